// IMPORT_MATERIALS and its dialog "Load Material from Database File".
#include "ui/materials/import_dialog.h"

#include "materials/import/import_loads.h"
#include "materials/import/other_material_db.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kv {
namespace {

CloseAllRoutine g_close_all = nullptr;

constexpr const char* kCaption = "Load Material from Database File";

// The weld task is closed through the model reset, which reloads MATERIAL_DB from its file: the
// question says so, since edits of the open editor not yet saved are lost with it.
constexpr const char* kCloseQuestion =
    "This operation will need to close all opened datafiles first. \n\n"
    "Changes to the material database that have not been saved will be discarded. \n\n"
    "Do you want to close all opened datafiles and, Continue?         \n\n";

std::vector<std::string> trimmed_names(const auto& names, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.emplace_back(trim_blanks(names(i)));
    return out;
}

} // namespace

CloseAllRoutine set_import_close_all(CloseAllRoutine routine) {
    const CloseAllRoutine previous = g_close_all;
    g_close_all = routine;
    return previous;
}

void FILL_IMPORT_MATERIALS(dialogs::Dialog& dialog) {
    const MaterialDb& from = OTHER_MATERIAL_DB;
    const int categories = std::clamp(from.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
    if (OTHER_SELECTED_CATEGORY < 2) OTHER_SELECTED_CATEGORY = 1;
    dialog.set_items(IMPORT_CATEGORY_LIST, trimmed_names(from.DB_CATEGORY_NAMES, 1, categories));
    // A store without categories selects none and offers no material.
    dialog.set_selection(IMPORT_CATEGORY_LIST,
                         OTHER_SELECTED_CATEGORY <= categories ? OTHER_SELECTED_CATEGORY : 0);

    const MaterialRange range = category_materials(from, OTHER_SELECTED_CATEGORY);
    dialog.set_items(IMPORT_MATERIAL_LIST, trimmed_names(from.DB_MATERIAL_NAMES, range.first, range.last));
    if (!range.empty()) {
        OTHER_SELECTED_MATERIAL = std::clamp(OTHER_SELECTED_MATERIAL, range.first, range.last);
        dialog.set_selection(IMPORT_MATERIAL_LIST, OTHER_SELECTED_MATERIAL - range.first + 1);
    }
    dialog.set_enabled(IMPORT_LOAD_CATEGORY, !range.empty());
    dialog.set_enabled(IMPORT_LOAD_MATERIAL, !range.empty());
}

void IMPORT_MATERIALS_CB(dialogs::Dialog& dialog, int control_id) {
    switch (control_id) {
    case IMPORT_CATEGORY_LIST:
        OTHER_SELECTED_CATEGORY = dialog.selection(IMPORT_CATEGORY_LIST);
        FILL_IMPORT_MATERIALS(dialog);
        break;
    case IMPORT_MATERIAL_LIST: {
        const int p = dialog.selection(IMPORT_MATERIAL_LIST);
        if (OTHER_SELECTED_CATEGORY < 2) {
            OTHER_SELECTED_CATEGORY = 1;
            OTHER_SELECTED_MATERIAL = p;
        } else {
            OTHER_SELECTED_MATERIAL =
                p + category_materials(OTHER_MATERIAL_DB, OTHER_SELECTED_CATEGORY).first - 1;
        }
        FILL_IMPORT_MATERIALS(dialog);
        break;
    }
    case IMPORT_LOAD_CATEGORY:
        if (load_selected_category()) dialog.close(dialogs::kOkCommand);
        break;
    case IMPORT_LOAD_MATERIAL:
        if (load_selected_material()) dialog.close(dialogs::kOkCommand);
        break;
    case dialogs::kOkCommand:
    case dialogs::kCancelCommand:
        dialog.close(control_id);
        break;
    default:
        break;
    }
}

int SHOW_IMPORT_MATERIALS_DIALOG(const std::string& file_name) {
    const int resource = LANGUAGE == LANGUAGE_GERMAN ? IMPORT_DIALOG_GERMAN : IMPORT_DIALOG_ENGLISH;
    return dialogs::run_modal_dialog(resource, [&](dialogs::Dialog& d) {
        d.set_text(IMPORT_FILE_NAME, trim_blanks(file_name));
        FILL_IMPORT_MATERIALS(d);
        for (int id : {IMPORT_CATEGORY_LIST, IMPORT_MATERIAL_LIST, IMPORT_LOAD_MATERIAL, IMPORT_LOAD_CATEGORY,
                       dialogs::kOkCommand, dialogs::kCancelCommand})
            d.set_callback(id, [](dialogs::Dialog& dialog, int control_id, dialogs::DialogEvent) {
                IMPORT_MATERIALS_CB(dialog, control_id);
            });
    });
}

bool ask_import_database(const char* caption, const char* question, int& closed, std::string& name,
                         std::string& folder) {
    if (!trim_right(JOB_BASE_NAME).empty()) {
        if (message_box(caption, question, BoxButtons::YesNo, BoxIcon::Question, BoxAnswer::No) !=
                BoxAnswer::Yes ||
            g_close_all == nullptr)
            return false;
        g_close_all(closed);
    }
    return ask_file_name(FileNamePrompt::ASK_DATABASE_FILE, LANGUAGE, name, folder);
}

void IMPORT_MATERIALS(int& status) {
    int closed = 0;
    std::string name, folder;
    if (!ask_import_database(kCaption, kCloseQuestion, closed, name, folder)) return;
    // The prompt gives the name without ".dbs"; a file of the database kind always has it.
    const std::string file = name + ".dbs";
    int read = 0;
    READ_OTHER_MATERIAL_DB((std::filesystem::path(folder) / file).string(), read);
    if (read < 0) return;
    SHOW_IMPORT_MATERIALS_DIALOG(file);
    status = -1;
}

} // namespace kv
