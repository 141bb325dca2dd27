// "Load Electrode from Database File" and "Load Workpiece from Database File": the close question, the
// database prompt, the file read as chosen, and the list dialog whose selected entries are appended to
// the store under "_k" names.
#include "ui/equipment/shape_editor.h"

#include "equipment/other_db_file.h"
#include "platform/records/paths.h"
#include "ui/materials/import_dialog.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

struct ImportSide {
    bool electrodes;
    int english, german;
    int list, button, file_static;
    const char* caption;
    ShapeImportList* imports;
    int (*append)();
    bool close_when_nothing_selected;
};

// The close question says what Close All does to the databases: it reads them again from the program
// folder, so what the editor changed and did not save is lost.
constexpr const char* kElectrodeQuestion =
    "This operation will close all opened datafiles first. \n\n"
    "Changes to the electrode database that have not been saved will be discarded. \n\n"
    "Do you want to close all opened datafiles and, Continue?         \n\n";
constexpr const char* kWorkpieceQuestion =
    "This operation will close all opened datafiles first. \n\n"
    "Changes to the workpiece database that have not been saved will be discarded. \n\n"
    "Do you want to close all opened datafiles and, Continue?         \n\n";

const ImportSide kElectrodes{true,
                             177,
                             345,
                             1749,
                             1607,
                             1606,
                             "Load Electrode from other Database File",
                             &IMPORT_ELECTRODE_LIST,
                             append_imported_electrodes,
                             false};
const ImportSide kWorkpieces{false,
                             178,
                             346,
                             1750,
                             1612,
                             1610,
                             "Load Workpiece from other Database File",
                             &IMPORT_WORKPIECE_LIST,
                             append_imported_workpieces,
                             true};

// The selection as the list shows it, in list order.
void collect_selection(const ImportSide& side, Dialog& d) {
    ShapeImportList& imp = *side.imports;
    imp.selection.fill(0);
    imp.selected_count = 0;
    for (int item : d.selected_items(side.list)) {
        if (imp.selected_count >= SHAPE_ENTRY_CAPACITY) break;
        imp.selection(++imp.selected_count) = item;
    }
}

void import_cb(const ImportSide& side, Dialog& d, int id) {
    if (id == side.list) {
        collect_selection(side, d);
    } else if (id == side.button) {
        collect_selection(side, d);
        if (side.imports->selected_count == 0) {
            if (side.close_when_nothing_selected) d.close(id);
            return;
        }
        side.append();
        d.close(id);
    } else if (id == dialogs::kOkCommand || id == dialogs::kCancelCommand) {
        d.close(id);
    }
}

// The file the prompt chose: its name keeps an extension other than ".dbs", which the prompt leaves.
std::string chosen_file(const std::string& name) {
    const std::string n(trim_right(name));
    return std::filesystem::path(n).has_extension() ? n : n + ".dbs";
}

void import_entries(const ImportSide& side, const char* question, int& flag) {
    std::string name, folder;
    if (!ask_import_database(side.caption, question, flag, name, folder)) return;
    const std::string file = chosen_file(name);
    int status = 0;
    read_other_shape_file((std::filesystem::path(folder) / file).string(), side.electrodes, status);
    if (status < 0) return;
    const int resource = LANGUAGE == LANGUAGE_GERMAN ? side.german : side.english;
    dialogs::run_modal_dialog(resource, [&](Dialog& d) {
        d.set_text(side.file_static, file);
        ShapeImportList& imp = *side.imports;
        imp.selection.fill(0);
        imp.selected_count = 0;
        std::vector<std::string> names;
        const int count = std::clamp<int32_t>(imp.list.count, 0, SHAPE_ENTRY_CAPACITY);
        for (int i = 1; i <= count; ++i)
            names.emplace_back(trim_blanks(imp.list.entry(i).name));
        d.set_items(side.list, std::move(names));
        if (count > 0) d.set_selected(side.list, std::clamp<int32_t>(imp.list.current, 1, count), true);
        for (int id : {side.list, side.button, dialogs::kOkCommand, dialogs::kCancelCommand})
            d.set_callback(id, [&side](Dialog& dialog, int control_id, dialogs::DialogEvent) {
                import_cb(side, dialog, control_id);
            });
    });
    flag = -1;
}

} // namespace

} // namespace kv

void IMPORT_ELECTRODES(int& flag) {
    kv::import_entries(kv::kElectrodes, kv::kElectrodeQuestion, flag);
}

void IMPORT_WORKPIECES(int& flag) {
    kv::import_entries(kv::kWorkpieces, kv::kWorkpieceQuestion, flag);
}
