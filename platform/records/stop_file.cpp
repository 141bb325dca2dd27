#include "platform/records/stop_file.h"

#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"

#include <string_view>

namespace kv {

namespace {

bool write_stop_file(const std::string& folder, std::string_view text) {
    SafeOutputFile out(stop_file_path(folder));
    out.append(text);
    return out.commit() == IO_OK;
}

} // namespace

std::string stop_file_path(const std::string& program_folder) {
    return program_folder.empty() ? std::string("Status.tmp") : program_folder + "/Status.tmp";
}

bool clear_stop_file(const std::string& program_folder) {
    return write_stop_file(program_folder, "");
}

bool request_stop(const std::string& program_folder) {
    return write_stop_file(program_folder, " -8818\r\n");
}

bool stop_requested(const std::string& program_folder) {
    std::string text;
    if (read_whole_file(stop_file_path(program_folder), text) != IO_OK) return false;
    const std::string_view line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    std::string field;
    for (char c : line.substr(0, 6))
        if (c != ' ') field += c;
    int value = 0;
    return !field.empty() && parse_int(field, value) && value == STOP_VALUE;
}

} // namespace kv
