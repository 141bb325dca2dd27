// The weld task description dialog: its opener and the callback of every control.
#include "planning/weld_task_dialog.h"

#include "equipment/equipment_db.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/weld_task_build.h"
#include "planning/weld_task_controls.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/mesh_driver.h"
#include "workspace/sheet_stack.h"
#include "workspace/sheet_stack_list.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

void HeadlessWeldTaskDialogHost::reload_job(int& status) {
    RESET_MODEL();
    LOAD_DATA_FILE(status);
}

HostSlot<WeldTaskDialogHost>& weld_task_dialog_slot() {
    static HeadlessWeldTaskDialogHost headless;
    static HostSlot<WeldTaskDialogHost> slot(headless);
    return slot;
}

void reload_weld_task() {
    int status = 0;
    weld_task_dialog_host().reload_job(status);
}

namespace wtd {
namespace {

using dialogs::Dialog;
using dialogs::DialogEvent;

constexpr int SPIN_RANGE = 10000;
constexpr int SPIN_START = 5000;
constexpr int SPIN_COUNT = 5; // thickness, width, coating, gap, sheet count
constexpr int STACK_CUT_OBJECTS = 92;
constexpr std::size_t NAME_LENGTH = 256;   // PROBLEM_ID, PROBLEM_NOTE
constexpr std::size_t NUMBER_LENGTH = 128; // WELD_TASK_NUMBER
constexpr double TINY = 1e-6;
constexpr double MISSING_DENSITY = 1000.0;

const int spin_ids[SPIN_COUNT] = {THICKNESS_SPIN, WIDTH_SPIN, COATING_SPIN, GAP_SPIN, SHEET_COUNT_SPIN};

// What the dialog keeps between callbacks (it is modal: one at a time).
struct State {
    int last[SPIN_COUNT] = {SPIN_START, SPIN_START, SPIN_START, SPIN_START, SPIN_START};
    bool meshing = false; // the mesh preview runs
    bool meshed = false;  // the preview meshed the model as it stands
};
State state;

int& last_position(int spin) {
    for (int i = 0; i < SPIN_COUNT; ++i)
        if (spin_ids[i] == spin) return state.last[i];
    return state.last[0];
}

WeldTaskInput& input() {
    return WELD_TASK_INPUT;
}
int sheets() {
    return std::clamp(input().SHEET_COUNT, 1, SHEET_CAPACITY);
}
int current() {
    return std::clamp(input().CURRENT_SHEET, 1, sheets());
}

// A free-form number of a field; false (nothing changes) for a blank or unreadable entry.
bool read_number(Dialog& d, int id, double& v) {
    const std::string text(trim_blanks(d.text(id)));
    double x = 0.0;
    if (text.empty() || !parse_real(text, x) || !std::isfinite(x)) return false;
    v = x;
    return true;
}
bool read_integer(Dialog& d, int id, int& v) {
    const std::string text(trim_blanks(d.text(id)));
    return !text.empty() && parse_int(text, v);
}

void fill(Dialog& d) {
    state.meshed = false;
    FILL_WELD_TASK(d);
}

// The switches every change reads back before the rebuild.
void common_tail(Dialog& d) {
    WeldTaskInput& w = input();
    w.STACK_OPTIONS.all_sheets = d.checked(ALL_SHEETS) ? 1 : 0;
    w.STACK_OPTIONS.shunt = d.checked(SHUNT) ? 1 : 0;
    w.ELECTRODE_PAIR(5) = d.checked(UPPER_FLIP) ? 1 : 0;
    w.ELECTRODE_PAIR(6) = d.checked(LOWER_FLIP) ? 1 : 0;
    w.STACK_OPTIONS.cooling_upper = d.checked(UPPER_WATER) || d.checked(UPPER_AIR) ? 1 : 0;
    w.STACK_OPTIONS.cooling_lower = d.checked(LOWER_WATER) || d.checked(LOWER_AIR) ? 1 : 0;
    fill(d);
}

double coating_density(int s) {
    const int p = db_material_position(input().SHEET_MATERIALS(s, 2));
    if (p == 0) return MISSING_DENSITY;
    double& rho = MATERIAL_DB.DB_CURVES(p).pairs(1, CURVE_MD).value;
    if (rho < TINY) rho = MISSING_DENSITY;
    return rho;
}

void show_count(Dialog& d) {
    const int n = sheets();
    d.set_text(SHEET_COUNT_EDIT, std::to_string(n));
    d.set_range(SHEET_SELECTOR, 1, n + 9);
    input().CURRENT_SHEET = current();
    show_current_sheet(d);
}

// The step of a spin bar for value v moving down (falling) or up.
struct Step {
    double size;
    int decimals;
};
Step length_step(double v, bool falling) {
    const double slack = falling ? 1e-6 : -1e-6;
    if (v <= 0.01 + slack) return {f32(0.001), 3};
    if (v <= 0.1 + slack) return {f32(0.01), 2};
    if (v <= 1.0 + slack) return {f32(0.1), 1};
    return {1.0, 0};
}

void apply_to_sheets(int row, double v, bool all) {
    WeldTaskInput& w = input();
    if (row == 0) { // the gap above a sheet
        if (all)
            for (int s = 1; s <= SHEET_CAPACITY; ++s)
                w.SHEET_GAPS(s) = v;
        else
            w.SHEET_GAPS(current()) = v;
        return;
    }
    if (all)
        for (int s = 1; s <= SHEET_CAPACITY; ++s)
            w.SHEET_DIMENSIONS(row, s) = v;
    else
        w.SHEET_DIMENSIONS(row, current()) = v;
}

// Thickness (row 1), width (2), gap (0): a typed value or a spin of `clicks` (p - q).
void length_value(Dialog& d, int row, int field, bool spin, int clicks) {
    WeldTaskInput& w = input();
    const int s = current();
    if (row == 0 && s >= sheets()) return; // no gap above the top sheet
    double v = row == 0 ? w.SHEET_GAPS(s) : w.SHEET_DIMENSIONS(row, s);
    if (spin) {
        const Step step = length_step(v, clicks > 0);
        v = round_decimals(v - clicks * step.size, step.decimals);
    } else if (!read_number(d, field, v)) {
        return;
    } else {
        v = round_decimals(v, row == 0 ? 2 : 3);
    }
    if (row == 0)
        v = std::max(v, 0.0);
    else
        v = std::max(v, 0.001);
    apply_to_sheets(row, v, row != 1 && w.STACK_OPTIONS.all_sheets == 1);
    d.set_text(field, fixed(v, 3));
    common_tail(d);
}

void coating_value(Dialog& d, bool spin, int clicks) {
    double& c = input().SHEET_DIMENSIONS(3, current());
    double v = c;
    if (spin) {
        const bool falling = clicks > 0;
        const bool fine = falling ? v <= 0.001001 : v <= 0.000999;
        v = fine ? v - clicks * 0.0001 : round_decimals(v - clicks * f32(0.001), 3);
        v = round_decimals(v, 4);
    } else {
        double shown = 0.0;
        if (!read_number(d, COATING, shown)) return;
        v = round_decimals(shown, 1) / 1000.0;
    }
    c = std::max(v, 0.0);
    d.set_text(COATING, fixed(c * 1000.0, 1));
    common_tail(d);
}

void coating_unit(Dialog& d, int unit) {
    int& word = MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD);
    if (word != unit) {
        word = unit;
        for (int s = 1; s <= sheets(); ++s) {
            double& c = input().SHEET_DIMENSIONS(3, s);
            if (c < TINY) continue;
            const double rho = coating_density(s);
            c = unit == 1 ? c * 1000.0 / rho : c * rho / 1000.0;
        }
    }
    d.set_text(COATING_LABEL, coating_label(unit));
    d.set_text(COATING, fixed(input().SHEET_DIMENSIONS(3, current()) * 1000.0, 1));
    common_tail(d);
}

void sheet_count(Dialog& d, int n) {
    input().SHEET_COUNT = std::clamp(n, 1, SHEET_CAPACITY);
    show_count(d);
}

// The material of a category and material list pair: a category choice takes its first material, a
// material choice the chosen entry of the category shown.
int chosen_material(Dialog& d, int category_id, int material_id, bool category_chosen, int fallback) {
    const int c = std::max(d.selection(category_id), 1);
    const auto [first, last] = category_span(c);
    const int p = first + (category_chosen ? 0 : std::max(d.selection(material_id), 1) - 1);
    return p >= first && p <= last ? MATERIAL_DB.DB_MATERIAL_IDS(p) : fallback;
}

void electrode_form(Dialog& d, int side) {
    const bool upper = side == 1;
    const int form = d.selection(upper ? UPPER_FORM : LOWER_FORM);
    CURRENT_ELECTRODE = form;
    if (form != ELECTRODE_FORM_CHOICE(side) && form >= 1 &&
        form <= std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY)) {
        const ShapeEntry& e = ELECTRODE_DB.entry(form);
        int channel = 0;
        for (int o = 1; o <= std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY); ++o)
            if (e.cooling(o) == COOLING_WATER || e.cooling(o) == COOLING_AIR) channel = e.cooling(o);
        const int water = upper ? UPPER_WATER : LOWER_WATER;
        const int air = upper ? UPPER_AIR : LOWER_AIR;
        int& cooled = upper ? input().STACK_OPTIONS.cooling_upper : input().STACK_OPTIONS.cooling_lower;
        if (channel != 0) {
            cooled = 1;
            d.set_enabled(water, true);
            d.set_enabled(air, true);
            d.set_checked(water, channel == COOLING_WATER);
            d.set_checked(air, channel == COOLING_AIR);
        } else if (cooled == 0) {
            d.set_checked(water, false);
            d.set_checked(air, false);
        }
    }
    ELECTRODE_FORM_CHOICE(side) = form;
    common_tail(d);
}

// Writes the data file as a planning task; false after showing why it was not written.
bool write_task() {
    SIM_CONTROL.PROCEDURE_TYPE = 4;
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        return false;
    }
    return true;
}

// The engine runs on the job's mesh: mesh the task unless the preview meshed it as it stands.
bool mesh_task() {
    if (state.meshed) return true;
    int status = 0;
    GENERATE_MESH(0, status);
    return status == 0;
}

void mesh_preview(Dialog& d) {
    if (state.meshing) return;
    int& target = OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::max(target, 100);
    d.set_text(ELEMENTS, std::to_string(target));
    state.meshing = true;
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        state.meshing = false;
        return;
    }
    GENERATE_MESH(0, status);
    if (status != 0) {
        DISPLAY_MODE = 0;
        state.meshing = false;
        return;
    }
    DISPLAY_MODE = 4;
    RESULT_VIEW_STATE.mesh_overlay = 1;
    RESULT_VIEW_STATE.full_symmetry = 1;
    mesh_driver_host().set_drawing_area(0);
    mesh_driver_host().draw_mesh(4);
    state.meshing = false;
    state.meshed = true;
    RESULT_VIEW_STATE.full_symmetry = 0;
}

void prepare_view() {
    WORKSPACE_PAGE = 0;
    DISPLAY_MODE = 0;
    mesh_driver_host().set_drawing_area(1);
}

void quick(Dialog& d) {
    if (weld_task_dialog_host().open_quick_test() == 1) {
        if (!write_task() || !mesh_task()) return;
        RESULT_VIEW_STATE.full_symmetry = 1;
        d.close(WELD_TASK_QUICK);
        return;
    }
    prepare_view();
    common_tail(d);
}

void save_as(Dialog& d) {
    const std::string job = JOB_BASE_NAME, folder = WORK_FOLDER;
    SIM_CONTROL.PROCEDURE_TYPE = 4;
    weld_task_dialog_host().save_data_as();
    if (JOB_BASE_NAME == job && WORK_FOLDER == folder) return;
    if (std::string(trim_blanks(BATCH_LIST(0))).empty()) {
        REPEAT_REQUEST = 1;
        MODEL_EDITABLE = 1;
        d.close(WELD_TASK_REOPEN);
        return;
    }
    // A job of a batch keeps its name.
    JOB_BASE_NAME = job;
    WORK_FOLDER = folder;
}

void cancel(Dialog& d) {
    if (NEW_INPUT_FLAG == 1) {
        int status = 0;
        SAVE_DATA_FILE(status);
    }
    reload_weld_task();
    WIZARD_STEP = 99;
    RESULT_VIEW_STATE.full_symmetry = 1;
    d.close(WELD_TASK_CANCELLED);
}

void text_field(Dialog& d, int id, std::string& into, std::size_t length) {
    into = d.text(id);
    if (into.size() > length) into.resize(length);
}

void real_field(Dialog& d, int id, double& into) {
    double v = 0.0;
    if (read_number(d, id, v)) into = round_decimals(v, 3);
}

// A spin bar event: the clicks since the last position.
int clicks(Dialog& d, int id) {
    int& q = last_position(id);
    const int p = d.position(id);
    const int n = p - q;
    q = p;
    return n;
}

void select_sheet(Dialog& d) {
    const int p = d.position(SHEET_SELECTOR);
    int s = sheets() - p + 1;
    if (s <= 0) s = 1;
    input().CURRENT_SHEET = s;
    show_current_sheet(d);
    common_tail(d);
}

void dispatch(Dialog& d, int id) {
    WeldTaskInput& w = input();
    switch (id) {
    case TASK_NUMBER:
        return text_field(d, id, MODEL_HEADER.WELD_TASK_NUMBER, NUMBER_LENGTH);
    case TASK_NAME:
        return text_field(d, id, MODEL_HEADER.PROBLEM_ID, NAME_LENGTH);
    case TASK_NOTE:
        return text_field(d, id, MODEL_HEADER.PROBLEM_NOTE, NAME_LENGTH);
    case SHEET_COUNT_SPIN: {
        const int n = clicks(d, id);
        // A model at the object limit takes no further sheet.
        if (n < 0 && OBJECT_MODEL.OBJECT_COUNT > STACK_CUT_OBJECTS) {
            last_position(id) -= n;
            d.set_position(id, last_position(id));
        } else {
            sheet_count(d, sheets() - n);
        }
        return common_tail(d);
    }
    case SHEET_COUNT_EDIT: {
        int n = 0;
        if (!read_integer(d, id, n)) return;
        w.SHEET_COUNT = std::clamp(n, 1, SHEET_CAPACITY);
        fill(d);
        show_count(d);
        return common_tail(d);
    }
    case SHEET_SELECTOR:
        return select_sheet(d);
    case THICKNESS:
        return length_value(d, 1, THICKNESS, false, 0);
    case THICKNESS_SPIN:
        return length_value(d, 1, THICKNESS, true, clicks(d, id));
    case WIDTH:
        return length_value(d, 2, WIDTH, false, 0);
    case WIDTH_SPIN:
        return length_value(d, 2, WIDTH, true, clicks(d, id));
    case GAP:
        return length_value(d, 0, GAP, false, 0);
    case GAP_SPIN:
        return length_value(d, 0, GAP, true, clicks(d, id));
    case COATING:
        return coating_value(d, false, 0);
    case COATING_SPIN:
        return coating_value(d, true, clicks(d, id));
    case UNIT_UM:
        return coating_unit(d, 1);
    case UNIT_GRAMS:
        return coating_unit(d, 2);
    case SIDE_UPPER:
    case SIDE_LOWER:
    case SIDE_BOTH:
        OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(current()) = id == SIDE_UPPER ? 1 : id == SIDE_LOWER ? 2 : 0;
        return common_tail(d);
    case CLAMPING_Y:
        w.STACK_OPTIONS.fixing_x = w.STACK_OPTIONS.fixing_x == 0 ? 2 : 0;
        return common_tail(d);
    case FIXING_X:
        if (w.STACK_OPTIONS.fixing_x == 3)
            w.STACK_OPTIONS.fixing_x = 2;
        else if (w.STACK_OPTIONS.fixing_x == 2)
            w.STACK_OPTIONS.fixing_x = 3;
        return common_tail(d);
    case SHEET_CATEGORY:
    case SHEET_MATERIAL:
        w.SHEET_MATERIALS(current(), 1) = chosen_material(
            d, SHEET_CATEGORY, SHEET_MATERIAL, id == SHEET_CATEGORY, w.SHEET_MATERIALS(current(), 1));
        return common_tail(d);
    case COATING_CATEGORY:
    case COATING_MATERIAL:
        w.SHEET_MATERIALS(current(), 2) = chosen_material(
            d, COATING_CATEGORY, COATING_MATERIAL, id == COATING_CATEGORY, w.SHEET_MATERIALS(current(), 2));
        return common_tail(d);
    case UPPER_CATEGORY:
    case UPPER_MATERIAL:
        w.ELECTRODE_PAIR(1) =
            chosen_material(d, UPPER_CATEGORY, UPPER_MATERIAL, id == UPPER_CATEGORY, w.ELECTRODE_PAIR(1));
        return common_tail(d);
    case LOWER_CATEGORY:
    case LOWER_MATERIAL:
        w.ELECTRODE_PAIR(2) =
            chosen_material(d, LOWER_CATEGORY, LOWER_MATERIAL, id == LOWER_CATEGORY, w.ELECTRODE_PAIR(2));
        return common_tail(d);
    case ADHESIVE:
        weld_task_dialog_host().open_adhesive();
        return common_tail(d);
    case UPPER_FORM:
        return electrode_form(d, 1);
    case LOWER_FORM:
        return electrode_form(d, 2);
    case UPPER_FLOW:
        return real_field(d, id, w.ELECTRODE_COOLING(1, 1));
    case UPPER_TEMP:
        return real_field(d, id, w.ELECTRODE_COOLING(1, 2));
    case LOWER_FLOW:
        return real_field(d, id, w.ELECTRODE_COOLING(2, 1));
    case LOWER_TEMP:
        return real_field(d, id, w.ELECTRODE_COOLING(2, 2));
    case MACHINE: {
        const int m = d.selection(id);
        if (m < 1 || m > std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY)) return;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE) = m;
        // The build copies the machine with both current-kind words and its frequency rule.
        MACHINE_MODEL.CURRENT_TOOL = 1;
        return fill(d);
    }
    case LIMIT_FORCE:
        w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE = d.checked(id) ? 1 : 0;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) = w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE;
        return;
    case NUGGET_DIAMETER:
        return real_field(d, id, SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_diameter);
    case NUGGET_HEIGHT:
        return real_field(d, id, SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_height);
    case SPLASH_PERCENT: {
        double v = 0.0;
        if (read_number(d, id, v))
            w.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT = std::trunc(std::clamp(v, -1e9, 1e9));
        return;
    }
    case ELEMENTS: {
        int n = 0;
        if (!read_integer(d, id, n)) return;
        if (n > MESH_ELEMENT_TARGET_LIMIT) {
            n = MESH_ELEMENT_TARGET_LIMIT;
            d.set_text(id, std::to_string(n));
        }
        OBJECT_MODEL.MESH_ELEMENT_TARGET = n;
        state.meshed = false;
        return;
    }
    case MESH:
        return mesh_preview(d);
    case PREFERRED:
        fill(d);
        weld_task_dialog_host().open_preferred_parameters();
        return;
    case QUICK:
        return quick(d);
    case SAVE:
        write_task();
        return;
    case SAVE_AS:
        return save_as(d);
    case START:
        if (!write_task() || !mesh_task()) return;
        RESULT_VIEW_STATE.full_symmetry = 1;
        return d.close(WELD_TASK_START);
    case dialogs::kOkCommand:
        write_task();
        RESULT_VIEW_STATE.full_symmetry = 1;
        return d.close(WELD_TASK_OK);
    case dialogs::kCancelCommand:
        return cancel(d);
    default:
        return common_tail(d);
    }
}

const int registered[] = {TASK_NUMBER,
                          TASK_NAME,
                          TASK_NOTE,
                          ADHESIVE,
                          SIDE_UPPER,
                          SIDE_LOWER,
                          SIDE_BOTH,
                          SHEET_COUNT_EDIT,
                          SHEET_COUNT_SPIN,
                          SHEET_SELECTOR,
                          THICKNESS,
                          THICKNESS_SPIN,
                          WIDTH,
                          WIDTH_SPIN,
                          ALL_SHEETS,
                          COATING,
                          COATING_LABEL,
                          COATING_SPIN,
                          GAP,
                          GAP_SPIN,
                          UNIT_UM,
                          UNIT_GRAMS,
                          CLAMPING_Y,
                          FIXING_X,
                          SHEET_CATEGORY,
                          SHEET_MATERIAL,
                          COATING_CATEGORY,
                          COATING_MATERIAL,
                          SHUNT,
                          UPPER_FORM,
                          UPPER_FLIP,
                          UPPER_CATEGORY,
                          UPPER_MATERIAL,
                          UPPER_AIR,
                          UPPER_WATER,
                          LOWER_FORM,
                          LOWER_FLIP,
                          LOWER_CATEGORY,
                          LOWER_MATERIAL,
                          LOWER_AIR,
                          LOWER_WATER,
                          UPPER_FLOW,
                          UPPER_TEMP,
                          LOWER_FLOW,
                          LOWER_TEMP,
                          MACHINE,
                          LIMIT_FORCE,
                          NUGGET_DIAMETER,
                          NUGGET_HEIGHT,
                          SPLASH_PERCENT,
                          ELEMENTS,
                          MESH,
                          PREFERRED,
                          QUICK,
                          START,
                          SAVE,
                          SAVE_AS,
                          dialogs::kOkCommand,
                          dialogs::kCancelCommand};

void open(Dialog& d) {
    WeldTaskInput& w = input();
    SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 1;
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
    w.CURRENT_SHEET = 1;
    WIZARD_STEP = 99;
    SELECTED_COUNT = 0;
    REPEAT_REQUEST = 0;
    RESULT_VIEW_STATE.full_symmetry = 0;
    state = State{};
    forget_told_electrodes();

    w.SHEET_COUNT = sheets();
    for (int id : spin_ids) {
        d.set_range(id, 0, SPIN_RANGE);
        d.set_position(id, SPIN_START);
    }
    // A model drawn without a description gets one from its sheet objects; a description of its own
    // stays as the user typed it (listing it back from the outlines kept to 4 decimals would change
    // a coating weight).
    bool has_sheets = false;
    for (int k = 1; k <= std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY); ++k)
        has_sheets = has_sheets || OBJECT_MODEL.OBJECT_KIND(k) == 2;
    if (w.SHEET_COUNT < 1 && has_sheets) LIST_SHEET_STACK();
    w.SHEET_COUNT = sheets();
    show_count(d);
    const int unit = MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD) == 2 ? 2 : 1;
    d.set_checked(unit == 2 ? UNIT_GRAMS : UNIT_UM, true);
    d.set_text(COATING_LABEL, coating_label(unit));
    show_current_sheet(d);
    d.set_checked(ALL_SHEETS, w.STACK_OPTIONS.all_sheets == 1);

    std::vector<std::string> forms;
    for (int e = 1; e <= std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY); ++e)
        forms.emplace_back(trim_blanks(ELECTRODE_DB.entry(e).name));
    d.set_items(UPPER_FORM, forms);
    d.set_items(LOWER_FORM, forms);
    d.set_selection(UPPER_FORM, w.ELECTRODE_PAIR(3));
    d.set_selection(LOWER_FORM, w.ELECTRODE_PAIR(4));
    ELECTRODE_FORM_CHOICE(1) = w.ELECTRODE_PAIR(3);
    ELECTRODE_FORM_CHOICE(2) = w.ELECTRODE_PAIR(4);

    SIM_CONTROL.PROCEDURE_TYPE = 4;
    int status = 0;
    SAVE_DATA_FILE(status);
    prepare_view();
    fill(d);
    for (int id : registered)
        d.set_callback(id, [](Dialog& dialog, int control, DialogEvent) { dispatch(dialog, control); });
}

} // namespace

std::string coating_label(int unit) {
    if (LANGUAGE == 2) return unit == 2 ? "Stärke pro Seite (g/m2)" : "Stärke pro Seite (um)";
    return unit == 2 ? "Thickness per side (g/m2)" : "Thickness per side (um)";
}

void show_current_sheet(Dialog& d) {
    const WeldTaskInput& w = input();
    const int n = sheets();
    const int s = current();
    d.set_text(SHEET_NUMBER, std::to_string(s));
    d.set_position(SHEET_SELECTOR, n - s + 1);
    d.set_text(THICKNESS, fixed(w.SHEET_DIMENSIONS(1, s), 3));
    d.set_text(WIDTH, fixed(w.SHEET_DIMENSIONS(2, s), 3));
    d.set_text(COATING, fixed(w.SHEET_DIMENSIONS(3, s) * 1000.0, 1));
    const bool gap = s < n;
    d.set_enabled(GAP, gap);
    d.set_enabled(GAP_SPIN, gap);
    d.set_text(GAP, gap ? fixed(w.SHEET_GAPS(s), 3) : "");
}

} // namespace wtd
} // namespace kv

void OPEN_WELD_TASK(int& status) {
    const int id = LANGUAGE == 2 ? kv::DLG_WELD_TASK_GERMAN : kv::DLG_WELD_TASK;
    status = kv::dialogs::run_modal_dialog(id, [](kv::dialogs::Dialog& d) { kv::wtd::open(d); });
}

void WELD_TASK_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent) {
    kv::wtd::dispatch(dialog, control_id);
}
