// The parameter-curve dialog: the step count of the job, the dialog and the shared callback of the
// curve dialogs.
#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_frame.h"
#include "curves/curve_items.h"
#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/nodal_curves.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <map>

namespace kv {
namespace {

using dialogs::Dialog;

CurvePlan job_plan() {
    return current_curve_plan(job_process_values());
}

void clear_screen() {
    curve_shell_host().clear_screen();
}

// Selects the item of the list that shows CURVE_QUANTITY.
void select_quantity_item(Dialog& d, const CurvePlan& plan) {
    d.set_selection(ID_QUANTITY, item_of_quantity(plan, DISPLAY_MODE, CURVE_QUANTITY));
}

// Keeps the selected step inside the horizontal user range and shows it on the scroll bar.
void keep_step_in_user_range(Dialog& d) {
    if (CURVE_USER_SCALES(0).flag != 1) return;
    CURVE_SELECTION(SELECTED_STEP) =
        keep_in_user_range(CURVE_SELECTION(SELECTED_STEP), CURVE_STEP_COUNT, CURVE_STEP_STRIDE,
                           CURVE_X_VALUES, CURVE_USER_SCALES(0).lower, CURVE_USER_SCALES(0).upper);
    d.set_position(ID_STEP_BAR, CURVE_SELECTION(SELECTED_STEP));
}

bool growth_control(Dialog& d, int id, const CurvePlan& plan) {
    return curve_dialog_host().growth_control(d, id, plan);
}

bool on_ok(Dialog& d, const CurvePlan&) {
    d.close(ID_CURVES_OK);
    return true;
}

bool on_splash_mark(Dialog& d, const CurvePlan&) {
    SPLASH_MARK_OPTION = d.checked(ID_SPLASH_MARK) ? 1 : 0;
    if (DISPLAY_MODE < 96) PLOT_RESULT_CURVES();
    return true;
}

bool on_step(Dialog& d, const CurvePlan& plan, int step) {
    const int q = stepped_quantity(plan, DISPLAY_MODE, CURVE_QUANTITY, step);
    if (q != CURVE_QUANTITY) {
        CURVE_QUANTITY = q;
        PLOT_RESULT_CURVES();
    }
    select_quantity_item(d, plan);
    return true;
}

bool on_previous(Dialog& d, const CurvePlan& plan) {
    return on_step(d, plan, -1);
}
bool on_next(Dialog& d, const CurvePlan& plan) {
    return on_step(d, plan, +1);
}

bool on_quantity(Dialog& d, const CurvePlan& plan) {
    if (DISPLAY_MODE >= 96) return growth_control(d, ID_QUANTITY, plan);
    if (DISPLAY_MODE < 61 || DISPLAY_MODE > 63) return true;
    CURVE_QUANTITY = quantity_of_item(plan, DISPLAY_MODE, d.selection(ID_QUANTITY));
    PLOT_RESULT_CURVES();
    return true;
}

bool on_step_bar(Dialog& d, const CurvePlan& plan) {
    if (DISPLAY_MODE >= 96) return growth_control(d, ID_STEP_BAR, plan);
    CURVE_SELECTION(SELECTION_MOVED) = 1;
    CURVE_SELECTION(SELECTED_STEP) = d.position(ID_STEP_BAR);
    keep_step_in_user_range(d);
    PLOT_RESULT_CURVES();
    return true;
}

bool on_scale(Dialog& d, const CurvePlan& plan) {
    if (DISPLAY_MODE >= 96) return growth_control(d, ID_SCALE, plan);
    CURVE_SELECTION(VIEW_ONLY) = 1;
    SET_CURVE_SCALE();
    if (CURVE_USER_SCALES(0).flag == 1) {
        keep_step_in_user_range(d);
        PLOT_RESULT_CURVES();
    }
    return true;
}

// The rows of the parameter-curve dialog, then those that other dialogs add.
std::map<int, CurveControlAction>& control_rows() {
    static std::map<int, CurveControlAction> rows = {
        {ID_CURVES_OK, on_ok}, {ID_SPLASH_MARK, on_splash_mark}, {ID_PREVIOUS, on_previous},
        {ID_NEXT, on_next},    {ID_QUANTITY, on_quantity},       {ID_STEP_BAR, on_step_bar},
        {ID_SCALE, on_scale},
    };
    return rows;
}

bool is_parameter_row(int id) {
    return id == ID_CURVES_OK || id == ID_SPLASH_MARK || id == ID_PREVIOUS || id == ID_NEXT ||
           id == ID_QUANTITY || id == ID_STEP_BAR || id == ID_SCALE;
}

// The saved steps of the job's .tem file: the number of complete steps, or -1 when the file cannot be
// opened or a step cannot be read.
int count_temperature_steps() {
    ResultFile f;
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    if (open_step_file(f, StepQuantity::Temperature, version) != IO_OK) return -1;
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    std::vector<double> values(static_cast<std::size_t>(nodes), 0.0);
    for (int k = 0;; ++k) {
        StepTime t;
        const int rc = read_step(f, StepQuantity::Temperature, version, nodes, -1, t, values);
        if (rc == READ_END) return k;
        if (rc != READ_DONE) return -1;
    }
}

std::string job_path(const char* ext) {
    std::string path;
    if (!existing_job_file(ext, path)) new_job_file(ext, path);
    return path;
}

} // namespace

bool add_curve_control(int id, CurveControlAction action) {
    if (is_parameter_row(id)) return false;
    if (action)
        control_rows()[id] = action;
    else
        control_rows().erase(id);
    return true;
}

HostSlot<CurveDialogHost>& curve_dialog_slot() {
    static HeadlessCurveDialogHost headless;
    static HostSlot<CurveDialogHost> slot(headless);
    return slot;
}

} // namespace kv

void COUNT_CURVE_STEPS(int& count) {
    using namespace kv;
    READ_LST_HEADER();
    const int mode = DISPLAY_MODE;
    int k = 0;
    if (mode >= 91 && mode <= 95) {
        const std::string path = job_path("tem");
        if (!file_exists(path)) {
            report_missing_result(path, BoxIcon::Error);
            report_damaged_result();
            return;
        }
        if (mode == 91) {
            // The temperature curve reads the same file: its rows, kept, serve the plot that follows.
            adjust_node_pair(91);
            NodalRows rows;
            k = read_nodal_rows(91, rows) == NODAL_READ ? rows.count() : -1;
        } else {
            k = count_temperature_steps();
        }
    } else if (mode == 96 || mode == 97) {
        k = BATCH_COUNT - 1;
    } else {
        const std::string path = job_process_path();
        if (!file_exists(path)) {
            report_missing_result(path, BoxIcon::Error);
            report_damaged_result();
            return;
        }
        const ProcessTable* t = nullptr;
        k = job_process_table(t) == READ_DONE ? t->rows() : -1;
    }
    if (k < 0) {
        report_damaged_result();
        return;
    }
    CURVE_STEP_STRIDE = position_stride(k, FRAME_SIZE.child_width);
    count = position_count(k, FRAME_SIZE.child_width);
    if (DISPLAY_STATUS < 0) report_damaged_result();
}

void OPEN_PARAMETER_CURVES() {
    using namespace kv;
    DISPLAY_STATUS = 1;
    const CurvePlan plan = job_plan();
    const int mode = DISPLAY_MODE;
    std::unique_ptr<dialogs::Dialog> d =
        dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? DLG_PARAMETER_CURVES_DE : DLG_PARAMETER_CURVES);
    if (!d) return;
    clear_curve_user_scales();
    CURVE_SELECTION(SELECTION_MOVED) = 0;
    CURVE_SELECTION(VIEW_ONLY) = 0;
    int n = CURVE_STEP_COUNT;
    COUNT_CURVE_STEPS(n);
    CURVE_STEP_COUNT = n;
    if (DISPLAY_STATUS < 0) {
        DISPLAY_STATUS = 1;
        clear_screen();
        return;
    }
    CURVE_SELECTION(SELECTED_STEP) = std::min<int>(CURVE_SELECTION(SELECTED_STEP), n);
    d->set_range(ID_STEP_BAR, 1, n + 9);
    d->set_position(ID_STEP_BAR, CURVE_SELECTION(SELECTED_STEP));
    d->set_checked(ID_SPLASH_MARK, SPLASH_MARK_OPTION == 1);
    const bool de = LANGUAGE == LANGUAGE_GERMAN;
    if (mode >= 61 && mode <= 63) {
        CURVE_QUANTITY = quantity_in_range(plan, mode, CURVE_QUANTITY);
        const char* title = mode == 61   ? (de ? "Prozessparameter-Kurven" : "Process Parameter Curves")
                            : mode == 62 ? (de ? "Temperaturkurven" : "Peak Temperature Curves")
                                         : (de ? "Kontaktwiderstandskurve" : "Contact Resistance Curves");
        d->set_caption(title);
        d->set_items(ID_QUANTITY,
                     quantity_items(plan, mode, LANGUAGE, MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT)));
        select_quantity_item(*d, plan);
    } else {
        for (const int id : {ID_PREVIOUS, ID_NEXT, ID_QUANTITY})
            d->set_enabled(id, false);
    }
    PLOT_RESULT_CURVES();
    if (DISPLAY_STATUS < 0) {
        DISPLAY_STATUS = 1;
        clear_screen();
        return;
    }
    for (const int id : {ID_PREVIOUS, ID_NEXT, ID_QUANTITY, ID_STEP_BAR, ID_SCALE, ID_SPLASH_MARK})
        d->set_callback(id, CURVES_CB);
    d->set_callback(ID_CURVES_OK, CURVES_CB);
    d->run_modal();
}

void CURVES_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const CurvePlan plan = job_plan();
    const auto& rows = control_rows();
    const auto it = rows.find(id);
    const bool ending = it == rows.end() ? true : it->second(d, plan);
    if (ending) curve_dialog_host().common_ending(d);
}
