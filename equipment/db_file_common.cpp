#include "equipment/db_file_common.h"

#include "platform/ask/ask.h"
#include "platform/records/binary_io.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <new>

namespace kv {

int read_db_version(const std::string& path, double& version) {
    {
        TextReader text;
        double v = 0.0;
        if (text.open(path) == IO_OK && text.read({v}) == IO_OK) {
            version = v;
            return IO_OK;
        }
    }
    RecordReader records;
    int status = records.open(path);
    if (status != IO_OK) return status;
    double v = 0.0;
    status = records.read({v});
    if (status != IO_OK) return status;
    version = v;
    return IO_OK;
}

int refuse_database(const char* text, int status) {
    try {
        message_box("Error Loading Database", text, BoxButtons::Ok, BoxIcon::Error);
    } catch (const std::bad_alloc&) { // out of memory for the message: the status still tells
    }
    return status;
}

std::string db_file_path(const std::string& folder, const std::string& file) {
    std::string folder_native = native_path(trim_right(folder));
    while (folder_native.size() > 1 && folder_native.back() == '/')
        folder_native.pop_back();
    if (folder_native.empty()) return file;
    return folder_native + "/" + file;
}

} // namespace kv
