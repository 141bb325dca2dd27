#include "app/name_dialogs.h"

#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <string>

using kv::dialogs::Dialog;
using kv::dialogs::DialogEvent;

namespace kv {

bool is_plain_file_name(std::string_view text) {
    const std::string_view name = trim_right(text);
    if (name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace kv

void ASK_FILE_NAME_CB(Dialog& dialog, int control_id, DialogEvent) {
    if (control_id != kv::dialogs::kOkCommand) return;
    const std::string text = dialog.text(kv::FILE_NAME_EDIT);
    if (!kv::is_plain_file_name(text)) return; // a folder, a drive or a climb: stay open
    JOB_BASE_NAME = std::string(kv::trim_right(text));
    dialog.close(kv::dialogs::kOkCommand);
}

void ASK_FILE_NAME() {
    JOB_BASE_NAME.clear();
    kv::dialogs::run_modal_dialog(kv::FILE_NAME_DIALOG, [](Dialog& d) {
        d.set_callback(kv::FILE_NAME_EDIT, ASK_FILE_NAME_CB);
        d.set_callback(kv::dialogs::kOkCommand, ASK_FILE_NAME_CB);
    });
}

void ASK_WORK_FOLDER_CB(Dialog& dialog, int control_id, DialogEvent) {
    if (control_id == kv::WORK_FOLDER_EDIT) WORK_FOLDER = dialog.text(kv::WORK_FOLDER_EDIT);
    if (control_id == kv::dialogs::kOkCommand) dialog.close(kv::dialogs::kOkCommand);
}

void ASK_WORK_FOLDER() {
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    kv::dialogs::run_modal_dialog(kv::WORK_FOLDER_DIALOG, [&](Dialog& d) {
        d.set_text(kv::WORK_FOLDER_EDIT, current);
        WORK_FOLDER = current;
        d.set_callback(kv::WORK_FOLDER_EDIT, ASK_WORK_FOLDER_CB);
        d.set_callback(kv::dialogs::kOkCommand, ASK_WORK_FOLDER_CB);
    });
}

void ASK_LIST_FILE_NAME_CB(Dialog& dialog, int control_id, DialogEvent) {
    if (control_id == kv::LIST_FILE_NAME_EDIT) BATCH_LIST(0) = dialog.text(kv::LIST_FILE_NAME_EDIT);
    if (control_id == kv::dialogs::kOkCommand) dialog.close(kv::dialogs::kOkCommand);
}

void ASK_LIST_FILE_NAME() {
    BATCH_LIST(0).clear();
    kv::dialogs::run_modal_dialog(kv::LIST_FILE_NAME_DIALOG, [](Dialog& d) {
        d.set_callback(kv::LIST_FILE_NAME_EDIT, ASK_LIST_FILE_NAME_CB);
        d.set_callback(kv::dialogs::kOkCommand, ASK_LIST_FILE_NAME_CB);
    });
}

void FILL_THIN_LAYER_ENDS(Dialog& dialog) {
    kv::ObjectModel& om = OBJECT_MODEL;
    const int i = om.CURRENT_OBJECT;
    if (i < 1 || i > om.OBJECT_COUNT || i > kv::OBJECT_CAPACITY) return;
    const int n = om.OUTLINE_POINT_COUNT(i);
    int32_t& first = om.THIN_LAYER_ENDS(1, i);
    int32_t& second = om.THIN_LAYER_ENDS(2, i);
    first = std::min(first, n);
    second = std::min(second, n);
    if (first <= 0) {
        dialog.set_text(kv::THIN_LAYER_FIRST_END, "");
        dialog.set_text(kv::THIN_LAYER_SECOND_END, "");
        return;
    }
    dialog.set_text(kv::THIN_LAYER_FIRST_END, std::to_string(first));
    dialog.set_text(kv::THIN_LAYER_SECOND_END, second > 0 ? std::to_string(second) : "");
}
