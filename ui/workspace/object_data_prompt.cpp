// The import of an object outline from a text file chosen by the user.
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "ui/workspace/inserting.h"
#include "words/view_state.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/object_import.h"

#include <filesystem>
#include <system_error>

void READ_OBJECT_DATA() {
    using namespace kv;
    // The prompt leaves the chosen file's folder as the current one, while the job's files are opened
    // in the current folder: it is put back, and the file read by its full path.
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    std::string name, folder;
    const bool chosen = ask_file_name(FileNamePrompt::ASK_OBJECT_DATA_FILE, LANGUAGE, name, folder);
    if (!ec) std::filesystem::current_path(before, ec);
    if (!chosen) return;
    const int before_count = IMPORTED_POINT_COUNT;
    const int status = read_object_data_file(object_data_path(folder, name));
    if (status == OBJECT_DATA_READ && IMPORTED_POINT_COUNT > 0) return;
    if (status != OBJECT_DATA_READ) IMPORTED_POINT_COUNT = before_count;
    message_box("Error Reading Object Data", "Error or no data in the selected file.            ",
                BoxButtons::Ok, BoxIcon::Error);
}
