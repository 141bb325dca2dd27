// The weldability lobe dialog and command.
#include "curves/lobe_dialog.h"

#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_state.h"
#include "curves/growth_dialog.h"
#include "curves/growth_marks.h"
#include "curves/growth_state.h"
#include "curves/lobe_series.h"
#include "curves/lobe_state.h"
#include "curves/lobe_table.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "results/result_files.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>

namespace kv {
namespace {

using dialogs::Dialog;

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

bool sheets_only() {
    return !series_interface_form() && SIM_CONTROL.NUGGET_TARGET.mode == 2;
}

int currents() {
    return SIM_CONTROL.PROCEDURE_PARAMETERS.current.count;
}

int rows() {
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    return p.second_word == 2 ? p.force.count : p.weld_time.count;
}

void show_cell(Dialog& d, int column, int row) {
    LOBE_CELL(1) = column;
    LOBE_CELL(2) = row;
    d.set_text(ID_LOBE_COLUMN_LABEL, std::to_string(column));
    d.set_text(ID_LOBE_ROW_LABEL, std::to_string(row + 1));
}

bool on_cell(Dialog& d) {
    const int n = currents(), r = rows();
    const int column = d.position(ID_STEP_BAR);
    const int row = r - d.position(ID_LOBE_ROW);
    CURVE_SELECTION(SELECTED_DATA_FILE) = column + row * n;
    show_cell(d, column, row);
    CURVE_SELECTION(SELECTION_MOVED) = 1;
    redraw_lobes();
    return true;
}

bool on_lobe_row(Dialog& d, const CurvePlan&) {
    if (DISPLAY_MODE != 97) return true;
    return on_cell(d);
}

void fill_choice(Dialog& d) {
    d.set_enabled(ID_QUANTITY, true);
    d.set_items(ID_QUANTITY, lobe_choice_items(german()));
    // The stored choice within the items of its own list.
    const int item = QUALITY_SHEET - lobe_choice_offset();
    if (item < 1 || item > std::max(d.item_count(ID_QUANTITY), 1)) QUALITY_SHEET = 1 + lobe_choice_offset();
    d.set_selection(ID_QUANTITY, QUALITY_SHEET - lobe_choice_offset());
}

} // namespace

bool is_lobe_series() {
    if (!batch_entries_share_name()) return false;
    return SIM_CONTROL.PROCEDURE_TYPE == 3 && BATCH_COUNT >= 1 &&
           static_cast<long long>(currents()) * rows() == BATCH_COUNT;
}

std::vector<std::string> lobe_criterion_items(bool de, bool pounds) {
    if (de) return growth_criterion_items(true, pounds);
    if (pounds)
        return {"Weld Nugget Diameter           (mm)", "Weld Cross Tension Strength (pounds)",
                "Weld Tensile Shear Strength (pounds)", "Weld Peel Strength                (pounds)"};
    return {"Weld Nugget Diameter             (mm)", "Weld Cross Tension Strength   (kN)",
            "Weld Tensile Shear Strength   (kN)", "Weld Peel Strength                  (kN)"};
}

std::vector<std::string> lobe_choice_items(bool de) {
    std::vector<std::string> items;
    if (series_interface_form()) {
        for (int i = 1; i <= INTERFACE_ORDER(0); ++i)
            items.push_back("Interface: " + interface_label(i));
        return items;
    }
    if (!sheets_only()) items = {de ? "Gesamt min." : "Overall min.", de ? "Gesamt max." : "Overall max."};
    const int w = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
    for (int k = 1; k <= w; ++k)
        items.push_back((de ? "Blech/Objekt nr. " : "Sheet/Object no. ") +
                        edit_i(WELD_TASK_INPUT.WORKPIECE_LIST(k), 4));
    return items;
}

int lobe_choice_offset() {
    return sheets_only() ? 2 : 0;
}

void lobe_cell_of(int s, int n, int& column, int& row) {
    if (s <= 0 || n <= 0) {
        column = 1;
        row = 0;
        return;
    }
    column = (s - 1) % n + 1;
    row = (s - 1) / n;
}

bool lobe_control(Dialog& d, int id) {
    if (id == ID_QUANTITY) {
        const int s = d.selection(ID_QUANTITY) + lobe_choice_offset();
        if (s != QUALITY_SHEET) {
            CURVE_SELECTION(SELECTION_MOVED) = 0;
            CURVE_SELECTION(VIEW_ONLY) = 0;
        } else {
            CURVE_SELECTION(VIEW_ONLY) = 1;
        }
        QUALITY_SHEET = s;
        read_quality(QUALITY_CRITERION);
        fill_quality_edits(d);
        redraw_lobes();
    } else if (id == ID_STEP_BAR) {
        return on_cell(d);
    } else if (id == ID_SCALE) {
        // The Style button: the other variant, drawn from the kept tables.
        LOBE_PLOT_VARIANT = LOBE_PLOT_VARIANT == LOBE_MARKERS ? LOBE_CELLS : LOBE_MARKERS;
        CURVE_SELECTION(VIEW_ONLY) = 1;
        redraw_lobes();
    }
    return true;
}

} // namespace kv

void OPEN_LOBE_CURVES() {
    using namespace kv;
    std::unique_ptr<dialogs::Dialog> d =
        dialogs::load_dialog(german() ? DLG_LOBE_CURVES_DE : DLG_LOBE_CURVES);
    if (!d) return;
    add_curve_control(ID_LOBE_ROW, on_lobe_row);
    if (count_series_steps([] { QUALITY_SHEET = 1; })) return;
    const int n = currents(), r = rows();
    int column = 1, row = 0;
    lobe_cell_of(CURVE_SELECTION(SELECTED_DATA_FILE), n, column, row);
    show_cell(*d, column, row);
    d->set_range(ID_STEP_BAR, 1, n + 9);
    d->set_position(ID_STEP_BAR, column);
    d->set_range(ID_LOBE_ROW, 0, r + 9);
    d->set_position(ID_LOBE_ROW, r - row);
    QUALITY_CRITERION = CRITERION_NUGGET;
    open_quality(*d, lobe_table_path(BATCH_LIST(0), CRITERION_NUGGET));
    if (DISPLAY_MODE == 97) {
        // The lists are those of the series' own task.
        JOB_BASE_NAME = std::string(trim_blanks(BATCH_LIST(1)));
        int status = 0;
        LOAD_DATA_FILE(status);
        if (status < 0) {
            report_damaged_result();
            DISPLAY_STATUS = 1;
            return;
        }
        BATCH_FORCE_UNIT = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT);
        d->set_items(ID_CRITERION, lobe_criterion_items(german(), BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS));
        d->set_selection(ID_CRITERION, 1);
        d->set_text(ID_SCALE, german() ? "Darstellung" : "Style");
        fill_choice(*d);
        redraw_lobes();
    }
    run_series_dialog(*d, {ID_CRITERION, ID_QUANTITY, ID_STEP_BAR, ID_LOBE_ROW, ID_SCALE, ID_QUALITY_LOWER,
                           ID_QUALITY_SECOND, ID_QUALITY_UPPER, ID_SPLASH_LIMIT, ID_SPLASH_SPIN, ID_UPDATE,
                           ID_LOBE_COLUMN_LABEL, ID_LOBE_ROW_LABEL, ID_CURVES_OK});
}

void MENU_LOBE_CURVES(bool& done) {
    kv::run_series_command(kv::is_lobe_series(), 97, OPEN_LOBE_CURVES, false, done);
}
