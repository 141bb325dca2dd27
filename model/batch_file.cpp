#include "model/batch_file.h"

#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/shell_state.h"

#include <algorithm>

namespace kv {

int read_batch_file(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    TextReader in;
    if (in.open(path) != IO_OK) return IO_OPEN;
    std::string record;
    while (names.size() < static_cast<std::size_t>(BATCH_CAPACITY) && in.read_line(record) == IO_OK) {
        if (record.size() > BATCH_RECORD_LENGTH) record.resize(BATCH_RECORD_LENGTH);
        names.push_back(latin1_to_utf8(trim_right(record)));
    }
    return IO_OK;
}

int write_batch_file(const std::string& path, const std::vector<std::string>& names) {
    TextWriter out(path);
    for (const std::string& name : names) {
        std::string record = utf8_to_latin1(trim_right(name));
        record.resize(BATCH_RECORD_LENGTH, ' ');
        out.line(record);
    }
    return out.commit() == IO_OK ? IO_OK : IO_WRITE;
}

bool is_bare_batch_name(std::string_view name) {
    const std::string_view n = trim_right(name);
    if (trim_blanks(n).empty() || n == "." || n == "..") return false;
    return std::none_of(n.begin(), n.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f;
    });
}

} // namespace kv
