// Wizard step 3: the sheets to be welded, their materials, coatings, gaps and clamping. Every change
// goes into the sheet table at once and the stack is rebuilt and drawn beside the step.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "ui/wizard/material_lists.h"
#include "ui/wizard/step3_stack.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "wizard/pulse_profiles.h"
#include "words/view_state.h"
#include "workspace/material_list.h"

#include <algorithm>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;

enum Step3Control : int {
    S3_COUNT = 1576,
    S3_COUNT_SPIN = 1587,
    S3_SHEET_NUMBER = 1583,
    S3_SHEET_BAR = 1582,
    S3_THICKNESS = 1568,
    S3_THICKNESS_SPIN = 1521,
    S3_WIDTH = 1527,
    S3_WIDTH_SPIN = 1528,
    S3_SHEET_CATEGORY = 1366,
    S3_SHEET_MATERIAL = 1248,
    S3_COATING_CATEGORY = 1558,
    S3_COATING_MATERIAL = 1541,
    S3_COATING = 1433,
    S3_COATING_SPIN = 1522,
    S3_COATING_LABEL = 1592,
    S3_MICRONS = 1590,
    S3_GRAMS = 1591,
    S3_UPPER = 1535,
    S3_LOWER = 1536,
    S3_BOTH = 1537,
    S3_GAP = 1569,
    S3_GAP_SPIN = 1523,
    S3_ALL_SHEETS = 1529,
    S3_CLAMPING_Y = 1713,
    S3_FIXING_X = 1714,
    S3_ADHESIVE = 1767,
};

constexpr int SPIN_RANGE = 10000;
constexpr int SPIN_START = 5000;
constexpr double TINY = 1e-6;
constexpr int GRAMS = 2;
constexpr int MICRONS = 1;

// What the step keeps between events.
struct State {
    int sheet_category = 0;
    int coating_category = 0;
    int count_spin = SPIN_START;
    int thickness_spin = SPIN_START;
    int width_spin = SPIN_START;
    int coating_spin = SPIN_START;
    int gap_spin = SPIN_START;
};
State state;

WeldTaskInput& input() {
    return WELD_TASK_INPUT;
}
int count() {
    return std::clamp(input().SHEET_COUNT, 1, SHEET_CAPACITY);
}
int current() {
    return std::clamp(input().CURRENT_SHEET, 1, count());
}
int& unit() {
    return MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD);
}

std::string coating_label() {
    const bool grams = unit() == GRAMS;
    if (LANGUAGE == LANGUAGE_GERMAN) return grams ? "Stärke pro Seite (g/m2)" : "Stärke pro Seite (um)";
    return grams ? "Thickness per side (g/m2)" : "Thickness per side (um)";
}

std::string length_text(double v) {
    return wizard::fixed_text(v, 10, 3);
}
std::string coating_text(double v) {
    return wizard::fixed_text(1000.0 * v, 10, 1);
}

// The per-sheet boxes of the current sheet.
void show_sheet(Dialog& d) {
    const int s = current();
    d.set_text(S3_SHEET_NUMBER, std::to_string(s));
    d.set_text(S3_THICKNESS, length_text(input().SHEET_DIMENSIONS(1, s)));
    d.set_text(S3_WIDTH, length_text(input().SHEET_DIMENSIONS(2, s)));
    d.set_text(S3_COATING, coating_text(std::max(0.0, input().SHEET_DIMENSIONS(3, s))));
}

void show_gap(Dialog& d) {
    const int s = current();
    const bool inner = s < count();
    d.set_text(S3_GAP, inner ? length_text(input().SHEET_GAPS(s)) : "");
    d.set_enabled(S3_GAP, inner);
    d.set_enabled(S3_GAP_SPIN, inner);
}

// The sheet bar after a change of the count: the current sheet within it, the top position the top sheet.
void show_sheet_bar(Dialog& d) {
    d.set_range(S3_SHEET_BAR, 1, count() + 9);
    if (input().CURRENT_SHEET > count()) input().CURRENT_SHEET = count();
    d.set_position(S3_SHEET_BAR, count() - current() + 1);
    show_sheet(d);
}

// A width or gap typed for one sheet goes to every sheet while "All sheets" is on.
void to_all_sheets(int row, double v) {
    if (input().STACK_OPTIONS.all_sheets != 1) return;
    for (int s = 1; s <= count(); ++s)
        (row == 0 ? input().SHEET_GAPS(s) : input().SHEET_DIMENSIONS(row, s)) = v;
}

// One spinner step of a sheet value: the step, the bound below which the finer step applies and the
// rounding of each decade. `d` > 0 moves the value down.
struct Decade {
    double bound; // the decade holds values up to this one (the finer step below it)
    double step;  // the step of one position
    int decimals; // rounding after the step; -1 none
    bool single;  // the step is a single-precision value multiplied in single precision
};
double spin(double v, int d, const Decade* decades, int n) {
    const Decade* use = &decades[n - 1];
    for (int i = 0; i < n - 1; ++i) {
        const double bound = decades[i].bound + (d > 0 ? 1e-6 : -1e-6);
        if (v <= bound) {
            use = &decades[i];
            break;
        }
    }
    const double change = use->single ? double(float(use->step) * float(d)) : use->step * d;
    const double out = v - change;
    return use->decimals < 0 ? out : round_decimals(out, use->decimals);
}

constexpr Decade thickness_decades[] = {{0.01, 0.001, -1, true}, {0.1, 0.01, 2, true}, {1e300, 0.1, 1, true}};
constexpr Decade width_decades[] = {
    {0.01, 0.001, -1, true}, {0.1, 0.01, 2, true}, {1.0, 0.1, 1, true}, {1e300, 1.0, 0, true}};
constexpr Decade gap_decades[] = {
    {0.01, 0.001, 3, true}, {0.1, 0.01, 2, true}, {1.0, 0.1, 1, true}, {1e300, 1.0, 0, true}};
constexpr Decade coating_decades[] = {{0.001, 0.0001, -1, false}, {1e300, 0.001, 3, false}};

void value_spin(Dialog& d, int id) {
    const int s = current();
    WeldTaskInput& w = input();
    int& last = id == S3_THICKNESS_SPIN ? state.thickness_spin
                : id == S3_WIDTH_SPIN   ? state.width_spin
                : id == S3_GAP_SPIN     ? state.gap_spin
                                        : state.coating_spin;
    const int position = d.position(id);
    const int moved = position - last;
    last = position;
    switch (id) {
    case S3_THICKNESS_SPIN:
        w.SHEET_DIMENSIONS(1, s) =
            std::max(f32(0.001), spin(w.SHEET_DIMENSIONS(1, s), moved, thickness_decades, 3));
        d.set_text(S3_THICKNESS, length_text(w.SHEET_DIMENSIONS(1, s)));
        break;
    case S3_WIDTH_SPIN:
        w.SHEET_DIMENSIONS(2, s) =
            std::max(f32(0.001), spin(w.SHEET_DIMENSIONS(2, s), moved, width_decades, 4));
        d.set_text(S3_WIDTH, length_text(w.SHEET_DIMENSIONS(2, s)));
        to_all_sheets(2, w.SHEET_DIMENSIONS(2, s));
        break;
    case S3_GAP_SPIN:
        w.SHEET_GAPS(s) = std::max(0.0, spin(w.SHEET_GAPS(s), moved, gap_decades, 4));
        d.set_text(S3_GAP, length_text(w.SHEET_GAPS(s)));
        to_all_sheets(0, w.SHEET_GAPS(s));
        break;
    default:
        w.SHEET_DIMENSIONS(3, s) = std::max(0.0, spin(w.SHEET_DIMENSIONS(3, s), moved, coating_decades, 2));
        d.set_text(S3_COATING, coating_text(w.SHEET_DIMENSIONS(3, s)));
        break;
    }
}

// Converts every coating between a thickness (mm) and a mass per area (kg/m²).
void convert_coatings(int to) {
    for (int s = 1; s <= count(); ++s) {
        double& c = input().SHEET_DIMENSIONS(3, s);
        if (c < TINY) continue;
        const double rho = wizard::coating_density(s);
        c = to == GRAMS ? c * rho / 1000.0 : c / rho * 1000.0;
    }
}

void show_unit(Dialog& d) {
    d.set_checked(unit() == GRAMS ? S3_GRAMS : S3_MICRONS, true);
    d.set_checked(unit() == GRAMS ? S3_MICRONS : S3_GRAMS, false);
    d.set_text(S3_COATING_LABEL, coating_label());
}

// A new count: the stack is rebuilt, then the sheet bar follows it.
void count_changed(Dialog& d, int n) {
    input().SHEET_COUNT = std::clamp(n, 1, SHEET_CAPACITY);
    FILL_WIZARD_STEP3(d);
    show_sheet_bar(d);
}

// Handles one event; false when it ends at once, without the common tail.
bool handle(Dialog& d, int id) {
    WeldTaskInput& w = input();
    const int s = current();
    double v = 0.0;
    int n = 0;
    switch (id) {
    case S3_COUNT:
        if (!wizard::read_field(d, id, n)) return false;
        count_changed(d, n);
        return true;
    case S3_COUNT_SPIN: {
        wizard::next_pause();
        const int position = d.position(id);
        int grown = count() + (state.count_spin - position);
        if (OBJECT_MODEL.OBJECT_COUNT > wizard::STACK_OBJECT_LIMIT && grown > count()) {
            grown = count();
            d.set_position(id, position + 1);
        }
        state.count_spin = d.position(id);
        d.set_text(S3_COUNT, std::to_string(std::clamp(grown, 1, SHEET_CAPACITY)));
        count_changed(d, grown);
        return true;
    }
    case S3_SHEET_BAR: {
        int sheet = count() - d.position(id) + 1;
        if (sheet < 1) {
            sheet = 1;
            d.set_position(id, count());
        }
        w.CURRENT_SHEET = sheet;
        show_sheet(d);
        show_gap(d);
        return true;
    }
    case S3_THICKNESS:
    case S3_WIDTH: {
        if (!wizard::read_field(d, id, v)) return false;
        const int row = id == S3_THICKNESS ? 1 : 2;
        v = round_decimals(v, 3);
        if (v < f32(0.001)) {
            v = f32(0.001);
            d.set_text(id, "0.001");
        }
        w.SHEET_DIMENSIONS(row, s) = v;
        if (row == 2) to_all_sheets(2, v);
        return true;
    }
    case S3_GAP:
        if (!wizard::read_field(d, id, v)) return false;
        v = round_decimals(v, 3);
        if (v < 0.0) {
            v = 0.0;
            d.set_text(id, "0.000");
        }
        w.SHEET_GAPS(s) = v;
        to_all_sheets(0, v);
        return true;
    case S3_COATING:
        if (!wizard::read_field(d, id, v)) return false;
        v = round_decimals(v, 1) / 1000.0;
        if (v < 0.0) {
            v = 0.0;
            d.set_text(id, "0.0");
        }
        w.SHEET_DIMENSIONS(3, s) = v;
        return true;
    case S3_THICKNESS_SPIN:
    case S3_WIDTH_SPIN:
    case S3_GAP_SPIN:
    case S3_COATING_SPIN:
        value_spin(d, id);
        return true;
    case S3_MICRONS:
    case S3_GRAMS: {
        const int to = id == S3_GRAMS ? GRAMS : MICRONS;
        if (unit() == to) return false;
        unit() = to;
        convert_coatings(to);
        w.SHEET_DIMENSIONS(3, s) = std::max(0.0, w.SHEET_DIMENSIONS(3, s));
        d.set_text(S3_COATING, coating_text(w.SHEET_DIMENSIONS(3, s)));
        show_unit(d);
        return true;
    }
    case S3_UPPER:
    case S3_LOWER:
    case S3_BOTH:
        OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(s) = id == S3_UPPER ? 1 : id == S3_LOWER ? 2 : 0;
        return true;
    case S3_SHEET_CATEGORY:
        state.sheet_category = d.selection(id);
        w.SHEET_MATERIALS(s, 1) = wizard::category_material(state.sheet_category, 1);
        return true;
    case S3_SHEET_MATERIAL:
        w.SHEET_MATERIALS(s, 1) = wizard::category_material(state.sheet_category, d.selection(id));
        return true;
    case S3_COATING_CATEGORY:
        state.coating_category = d.selection(id);
        w.SHEET_MATERIALS(s, 2) = wizard::category_material(state.coating_category, 1);
        return true;
    case S3_COATING_MATERIAL:
        w.SHEET_MATERIALS(s, 2) = wizard::category_material(state.coating_category, d.selection(id));
        return true;
    case S3_CLAMPING_Y:
        w.STACK_OPTIONS.fixing_x = w.STACK_OPTIONS.fixing_x == 0 ? 2 : 0;
        return true;
    case S3_FIXING_X:
        if (w.STACK_OPTIONS.fixing_x == 2)
            w.STACK_OPTIONS.fixing_x = 3;
        else if (w.STACK_OPTIONS.fixing_x == 3)
            w.STACK_OPTIONS.fixing_x = 2;
        return true;
    case S3_ADHESIVE:
        w.CURRENT_SHEET = s;
        OPEN_ADHESIVE();
        return true;
    case WIZ_SAVE:
        wizard::save_shown();
        return false;
    case WIZ_NEXT:
        wizard::next_pause();
        wizard::save_shown();
        d.close(WIZARD_NEXT);
        return true;
    case WIZ_BACK:
        d.close(WIZARD_BACK);
        return true;
    case WIZ_CANCEL:
        // The model is what the data file holds: no tail rebuilds the cancelled entries into it.
        wizard::reload_data_file();
        WIZARD_STEP = WIZARD_NO_STEP;
        d.close(WIZARD_CANCEL);
        return false;
    default:
        return true;
    }
}

} // namespace
} // namespace kv

void FILL_WIZARD_STEP3(kv::dialogs::Dialog& d) {
    using namespace kv;
    WeldTaskInput& w = input();
    const int s = current();
    COPY_DB_MATERIALS();
    state.sheet_category =
        wizard::show_material(d, S3_SHEET_CATEGORY, S3_SHEET_MATERIAL, w.SHEET_MATERIALS(s, 1));
    if (w.SHEET_DIMENSIONS(3, s) <= TINY) {
        wizard::blank_material_lists(d, S3_COATING_CATEGORY, S3_COATING_MATERIAL);
        d.set_checked(S3_BOTH, true);
        for (int id : {int(S3_UPPER), int(S3_LOWER), int(S3_BOTH)})
            d.set_enabled(id, false);
    } else {
        for (int id : {int(S3_UPPER), int(S3_LOWER), int(S3_BOTH)})
            d.set_enabled(id, true);
        state.coating_category =
            wizard::show_material(d, S3_COATING_CATEGORY, S3_COATING_MATERIAL, w.SHEET_MATERIALS(s, 2));
        const int side = OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(s);
        d.set_checked(side == 1 ? S3_UPPER : side == 2 ? S3_LOWER : S3_BOTH, true);
        // Automatic squeeze-out temperatures follow the coating's melting point (kept without one).
        double melting = 0.0;
        if (w.COATING_SQUEEZE.words(1, s) == 0 && wizard::melting_point(w.SHEET_MATERIALS(s, 2), melting)) {
            const auto& f = OBJECT_MODEL.SQUEEZE_TEMP_FACTORS;
            w.COATING_SQUEEZE.values(1, s) = f.f1 * melting;
            w.COATING_SQUEEZE.values(2, s) = f.f2 * melting;
        }
    }
    if (wizard::build_wizard_stack()) {
        d.set_text(S3_COUNT, std::to_string(w.SHEET_COUNT));
        show_sheet_bar(d);
        show_gap(d);
    }
    const int clamping = w.STACK_OPTIONS.fixing_x;
    d.set_checked(S3_CLAMPING_Y, clamping == 2 || clamping == 3);
    d.set_checked(S3_FIXING_X, clamping == 1 || clamping == 3);
    d.set_enabled(S3_FIXING_X, clamping == 2 || clamping == 3);
    WORKSPACE_PAGE = 1;
    wizard_host().set_drawing_area(0);
    BUILD_MATERIAL_LIST();
    wizard_host().redraw_model();
}

void WIZARD_STEP3_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    if (!handle(d, id)) return;
    input().STACK_OPTIONS.all_sheets = d.checked(S3_ALL_SHEETS) ? 1 : 0;
    FILL_WIZARD_STEP3(d);
}

void RUN_WIZARD_STEP3(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(3, [](dialogs::Dialog& d) {
        WeldTaskInput& w = input();
        w.CURRENT_SHEET = 1;
        state = {};
        d.set_text(S3_COUNT, std::to_string(w.SHEET_COUNT));
        d.set_range(S3_COUNT_SPIN, 0, SPIN_RANGE);
        d.set_position(S3_COUNT_SPIN, SPIN_START);
        d.set_text(S3_SHEET_NUMBER, "1");
        d.set_range(S3_SHEET_BAR, 1, count() + 9);
        d.set_position(S3_SHEET_BAR, count() - current() + 1);
        show_sheet(d);
        d.set_text(S3_GAP, length_text(w.SHEET_GAPS(1)));
        show_unit(d);
        d.set_checked(S3_ALL_SHEETS, w.STACK_OPTIONS.all_sheets == 1);
        for (int id : {int(S3_THICKNESS_SPIN), int(S3_WIDTH_SPIN), int(S3_COATING_SPIN), int(S3_GAP_SPIN)}) {
            d.set_range(id, 0, SPIN_RANGE);
            d.set_position(id, SPIN_START);
        }
        WORKSPACE_PAGE = 1;
        DISPLAY_MODE = 0;
        wizard_host().set_drawing_area(1);
        FILL_WIZARD_STEP3(d);
        wizard::register_all(d, WIZARD_STEP3_CB);
    });
}
