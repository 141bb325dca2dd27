// The Machine Database editor: refresh, the boxes, the machines and table buttons, and the writes.
#include "ui/equipment/machine_editor.h"

#include "ui/equipment/db_write_box.h"

#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "equipment/machine_edit.h"
#include "materials/import/import_loads.h"
#include "platform/ask/ask.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

double& value_field(int id, int m) {
    MachineDb& db = MACHINE_DB;
    switch (id) {
    case MC_V_MAX:
        return db.v_max(m);
    case MC_I_MAX:
        return db.i_max(m);
    case MC_P_MAX:
        return db.p_max(m);
    case MC_F_MAX:
        return db.f_max(m);
    case MC_T_MIN:
        return db.t_min(m);
    case MC_T_MAX:
        return db.t_max(m);
    case MC_R_SYS:
        return db.r_sys(m);
    case MC_LW_SYS:
        return db.lw_sys(m);
    case MC_C_SYS:
        return db.c_sys(m);
    case MC_M_SYS:
        return db.m_sys(m);
    case MC_D_SYS:
        return db.d_sys(m);
    case MC_K_SYS:
        return db.k_sys(m);
    case MC_VEL_MAX:
        return db.vel_max(m);
    case MC_ACC_MAX:
        return db.acc_max(m);
    default:
        return db.friction(m);
    }
}

constexpr int kValueBoxes[] = {MC_V_MAX, MC_I_MAX, MC_P_MAX, MC_F_MAX,   MC_R_SYS,   MC_LW_SYS,  MC_C_SYS,
                               MC_M_SYS, MC_D_SYS, MC_K_SYS, MC_VEL_MAX, MC_ACC_MAX, MC_FRICTION};
constexpr int kTableControls[] = {MC_ROW,        MC_TABLE_HEADING, MC_ROW_ADD, MC_ROW_REPLACE,
                                  MC_ROW_REMOVE, MC_PERCENT,       MC_DEGREES, MC_TABLE};
constexpr int kCdLabels[] = {1695, 1696, 1690, 1465};

bool is_value_box(int id) {
    return std::find(std::begin(kValueBoxes), std::end(kValueBoxes), id) != std::end(kValueBoxes);
}

// The machine the controls show, 0 when the store holds none.
int shown_machine() {
    MACHINE_COUNT = std::clamp<int32_t>(MACHINE_COUNT, 0, MACHINE_CAPACITY);
    if (MACHINE_COUNT == 0) return 0;
    CURRENT_MACHINE = std::clamp<int32_t>(CURRENT_MACHINE, 1, MACHINE_COUNT);
    return CURRENT_MACHINE;
}

std::string box_text(double v) {
    return std::string(trim_blanks(edit_f(v, 12, 3)));
}

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

void set_enabled(Dialog& d, std::span<const int> ids, bool on) {
    for (int id : ids)
        d.set_enabled(id, on);
}

void show_table(Dialog& d, int m) {
    const MachineDb& db = MACHINE_DB;
    const int source = db.power_source(m);
    set_enabled(d, kCdLabels, source == SOURCE_CD);
    const bool ac = source != SOURCE_DC && source != SOURCE_CD;
    set_enabled(d, kTableControls, ac);
    if (!ac) {
        d.set_items(MC_TABLE, {""});
        return;
    }
    d.set_text(MC_ROW, "");
    std::vector<std::string> rows;
    for (int j = 1; j <= angle_row_count(db, m); ++j)
        rows.push_back(angle_row_text(db, m, j));
    d.set_items(MC_TABLE, std::move(rows));
    const bool percent = db.angle_unit(m) == 1;
    d.set_checked(percent ? MC_PERCENT : MC_DEGREES, true);
    d.set_text(MC_TABLE_HEADING, std::string("I.rms (kA), ") + (german() ? "Phasenanschnitt" : "Cond.Angle") +
                                     (percent ? " (%)" : " ( \xC2\xB0)"));
}

// With no machine in the store nothing but Add New and the file buttons has a machine to act on.
void show_no_machine(Dialog& d) {
    d.set_text(MC_NAME, "");
    for (int id : kValueBoxes)
        d.set_text(id, "");
    for (int id : {MC_T_MIN, MC_T_MAX})
        d.set_text(id, "");
    d.set_items(MC_TABLE, {""});
    set_enabled(d, kTableControls, false);
    set_enabled(d, kCdLabels, false);
    for (int id : {MC_NAME, MC_AC, MC_DC, MC_CD, MC_T_MIN, MC_T_MAX, MC_REMOVE, MC_DUPLICATE})
        d.set_enabled(id, false);
    for (int id : kValueBoxes)
        d.set_enabled(id, false);
}

bool write_database() {
    int status = 0;
    WRITE_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT, status);
    if (status >= 0) return true;
    show_database_write_status(status, "Save Machine Database: ", "Machine.dbs");
    return false;
}

void store_box(Dialog& d, int id) {
    const int m = shown_machine();
    if (m == 0) return;
    if (id == MC_T_MIN || id == MC_T_MAX)
        store_machine_time(value_field(id, m), d.text(id), PREFERENCES.PREF_TIME_UNIT,
                           PREFERENCES.PREF_MAINS_FREQUENCY);
    else
        store_machine_value(value_field(id, m), d.text(id));
}

void rename(Dialog& d) {
    const int m = shown_machine();
    if (m == 0) return;
    MACHINE_DB.name(m) = first_characters(d.text(MC_NAME), kNameCharacters);
    d.set_item(MC_LIST, m, machine_list_item(MACHINE_DB, m));
}

void table_event(Dialog& d, int id) {
    const int m = shown_machine();
    if (m == 0) return;
    MachineDb& db = MACHINE_DB;
    const int k = d.selection(MC_TABLE);
    if (id == MC_TABLE) {
        if (k >= 1 && k <= angle_row_count(db, m)) d.set_text(MC_ROW, angle_row_text(db, m, k));
        return;
    }
    RowEdit result = RowEdit::Unchanged;
    if (id == MC_ROW_ADD) {
        result = add_angle_row(db, m, d.text(MC_ROW));
        if (result == RowEdit::ListFull) d.set_text(MC_ROW, "List full!");
    } else if (id == MC_ROW_REPLACE) {
        result = replace_angle_row(db, m, k, d.text(MC_ROW));
    } else {
        result = remove_angle_row(db, m, k);
    }
    if (result != RowEdit::Changed) return;
    FILL_MACHINE_EDITOR(d);
    // The only row left, reset to (0, 0), cannot be removed again.
    d.set_enabled(MC_ROW_REMOVE, !(id == MC_ROW_REMOVE && angle_row_count(db, m) == 1));
}

void set_source(int source) {
    if (const int m = shown_machine()) MACHINE_DB.power_source(m) = source;
}

} // namespace

void FILL_MACHINE_EDITOR(Dialog& d) {
    MachineDb& db = MACHINE_DB;
    const int m = shown_machine();
    const int count = MACHINE_COUNT;
    std::vector<std::string> items;
    for (int k = 1; k <= count; ++k)
        items.push_back(machine_list_item(db, k));
    d.set_items(MC_LIST, std::move(items));
    d.set_selection(MC_LIST, m);
    d.set_text(MC_NUMBER, std::to_string(m));
    d.set_text(MC_COUNT, std::to_string(count));
    d.set_range(MC_SCROLL, 1, count + 9);
    d.set_position(MC_SCROLL, std::max(m, 1));
    d.set_enabled(MC_SCROLL, true);
    const bool cycles = times_in_cycles(PREFERENCES.PREF_TIME_UNIT, PREFERENCES.PREF_MAINS_FREQUENCY);
    const char* time_unit = cycles ? (german() ? "(Zyklen)" : "(cycle)") : "(ms)";
    d.set_text(MC_T_MIN_UNIT, time_unit);
    d.set_text(MC_T_MAX_UNIT, time_unit);
    d.set_text(MC_FORCE_UNIT, PREFERENCES.PREF_FORCE_UNIT == 2 ? "(pounds)" : "(kN)");
    d.set_enabled(MC_ADD, count < MACHINE_CAPACITY);
    if (m == 0) {
        show_no_machine(d);
        return;
    }
    for (int id : {MC_NAME, MC_AC, MC_DC, MC_CD, MC_T_MIN, MC_T_MAX, MC_REMOVE, MC_DUPLICATE})
        d.set_enabled(id, true);
    for (int id : kValueBoxes)
        d.set_enabled(id, true);
    d.set_text(MC_NAME, db.name(m));

    if (db.power_source(m) != SOURCE_DC && db.power_source(m) != SOURCE_CD) db.power_source(m) = SOURCE_AC;
    const int source = db.power_source(m);
    d.set_checked(source == SOURCE_DC ? MC_DC : source == SOURCE_CD ? MC_CD : MC_AC, true);
    show_table(d, m);

    for (int id : kValueBoxes)
        d.set_text(id, box_text(value_field(id, m)));
    const double f = PREFERENCES.PREF_MAINS_FREQUENCY;
    const int unit = PREFERENCES.PREF_TIME_UNIT;
    d.set_text(MC_T_MIN, box_text(shown_machine_time(db.t_min(m), unit, f)));
    d.set_text(MC_T_MAX, box_text(shown_machine_time(db.t_max(m), unit, f)));
}

void MACHINE_EDITOR_CB(Dialog& d, int id) {
    int32_t& count = MACHINE_COUNT;
    int32_t& current = CURRENT_MACHINE;
    switch (id) {
    case MC_OK:
        if (write_database()) d.close(MC_OK);
        return;
    case MC_SAVE:
        write_database();
        return;
    case MC_CANCEL: // also Escape
        // A load that fails has shown its message and kept the store: the edits stay to be written.
        if (LOAD_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT) == DB_LOADED) d.close(MC_CANCEL);
        return;
    case dialogs::kOkCommand: // Enter closes nothing: only OK writes and closes
        return;
    case MC_REMOVE:
        if (remove_machine(MACHINE_DB, count, current)) FILL_MACHINE_EDITOR(d);
        return;
    case MC_ADD:
        if (add_new_machine(MACHINE_DB, count, current)) FILL_MACHINE_EDITOR(d);
        return;
    case MC_DUPLICATE:
        if (duplicate_machine(MACHINE_DB, count, current)) FILL_MACHINE_EDITOR(d);
        return;
    case MC_LIST:
        if (d.selection(MC_LIST) >= 1) current = d.selection(MC_LIST);
        FILL_MACHINE_EDITOR(d);
        return;
    case MC_SCROLL:
        current = d.position(MC_SCROLL);
        FILL_MACHINE_EDITOR(d);
        return;
    case MC_NAME:
        rename(d);
        return;
    case MC_AC:
    case MC_DC:
    case MC_CD:
        set_source(id == MC_AC ? SOURCE_AC : id == MC_DC ? SOURCE_DC : SOURCE_CD);
        FILL_MACHINE_EDITOR(d);
        return;
    case MC_PERCENT:
    case MC_DEGREES:
        if (const int m = shown_machine()) MACHINE_DB.angle_unit(m) = id == MC_PERCENT ? 1 : 2;
        FILL_MACHINE_EDITOR(d);
        return;
    case MC_TABLE:
    case MC_ROW_ADD:
    case MC_ROW_REPLACE:
    case MC_ROW_REMOVE:
        table_event(d, id);
        return;
    case MC_T_MIN:
    case MC_T_MAX:
        store_box(d, id);
        return;
    default:
        if (is_value_box(id)) store_box(d, id);
        return;
    }
}

} // namespace kv

void OPEN_MACHINE_EDITOR() {
    using namespace kv;
    const int resource = german() ? MACHINE_EDITOR_GERMAN : MACHINE_EDITOR_ENGLISH;
    // The run time writes "ERROR: Dialog not found." itself when the template cannot be made.
    dialogs::run_modal_dialog(resource, [](Dialog& d) {
        FILL_MACHINE_EDITOR(d);
        auto callback = [](Dialog& dialog, int control_id, dialogs::DialogEvent) {
            MACHINE_EDITOR_CB(dialog, control_id);
        };
        for (const dialogs::ControlTemplate& c : d.layout().controls)
            if (c.id > 0 && c.id != MC_NUMBER && c.id != MC_COUNT) d.set_callback(c.id, callback);
        d.set_callback(dialogs::kOkCommand, callback);
        d.set_callback(dialogs::kCancelCommand, callback);
    });
}
