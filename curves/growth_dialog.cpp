// The weld growth dialog, its rows of the curve dialogs' callback and the growth command.
#include "curves/growth_dialog.h"

#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_frame.h"
#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/growth_marks.h"
#include "curves/growth_state.h"
#include "curves/growth_table.h"
#include "curves/lobe_dialog.h"
#include "curves/lobe_series.h"
#include "curves/lobe_table.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "results/joint_strength.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int32_t LAST_SCROLL_POSITION = 5000;

namespace kv {
namespace {

using dialogs::Dialog;

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

void plot() {
    if (DISPLAY_MODE == 97)
        redraw_lobes();
    else
        PLOT_RESULT_CURVES();
}

std::string table_of(int criterion) {
    return DISPLAY_MODE == 97 ? lobe_table_path(BATCH_LIST(0), criterion)
                              : growth_table_path(BATCH_LIST(0), criterion);
}

std::string signed_whole(double v) {
    const long long n = std::llround(v);
    return (n >= 0 ? "+" : "") + std::to_string(n);
}

} // namespace

void read_quality(int criterion) {
    std::array<double, 4> v{};
    if (read_quality_line(table_of(criterion), v)) {
        QUALITY_RANGE.lower = v[0];
        QUALITY_RANGE.second = v[1];
        QUALITY_RANGE.upper = v[2];
        SPLASH_FACTOR = QUALITY_RANGE.splash = v[3];
        return;
    }
    SPLASH_FACTOR = QUALITY_RANGE.splash = QUALITY_RANGE.applied.splash;
    if (criterion == CRITERION_NUGGET) {
        QUALITY_RANGE.lower = QUALITY_RANGE.applied.lower;
        QUALITY_RANGE.second = QUALITY_RANGE.applied.second;
        QUALITY_RANGE.upper = QUALITY_RANGE.applied.upper;
        return;
    }
    double* targets[3] = {&QUALITY_RANGE.lower, &QUALITY_RANGE.second, &QUALITY_RANGE.upper};
    for (int i = 0; i < 3; ++i) {
        int32_t choice = QUALITY_SHEET, where = -(i + 1), kind = criterion, failure = 0;
        double strength = 0.0;
        EVALUATE_SHEET_STRENGTH(choice, where, kind, strength, failure);
        *targets[i] = BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS ? strength / KN_PER_POUND : strength;
    }
}

void fill_quality_edits(Dialog& d) {
    d.set_text(ID_QUALITY_LOWER, trim_right(edit_f(QUALITY_RANGE.lower, 10, 2)));
    d.set_text(ID_QUALITY_SECOND, trim_right(edit_f(QUALITY_RANGE.second, 10, 1)));
    d.set_text(ID_QUALITY_UPPER, trim_right(edit_f(QUALITY_RANGE.upper, 10, 2)));
    d.set_text(ID_SPLASH_LIMIT, signed_whole(SPLASH_FACTOR));
}

namespace {

void splash_controls(Dialog& d) {
    const bool nugget = QUALITY_CRITERION == CRITERION_NUGGET;
    if (!nugget) d.set_text(ID_SPLASH_LIMIT, "");
    d.set_enabled(ID_SPLASH_LIMIT, nugget);
    d.set_enabled(ID_SPLASH_SPIN, nugget);
}

void growth_common_ending(Dialog& d) {
    if (!d.has_control(ID_QUALITY_SECOND)) return;
    if (QUALITY_CRITERION != CRITERION_NUGGET) d.set_text(ID_QUALITY_SECOND, "");
    d.set_enabled(ID_QUALITY_SECOND, QUALITY_CRITERION == CRITERION_NUGGET);
}

// A number typed into an edit: blank or not a number gives false.
bool typed_number(const Dialog& d, int id, double& v) {
    const std::string text(trim_blanks(d.text(id)));
    if (text.empty()) return false;
    TextReader in;
    in.assign(text);
    return in.read({v}) == IO_OK;
}

// The data-file cursor within the horizontal user range.
void keep_file_in_user_range(Dialog& d) {
    if (CURVE_USER_SCALES(0).flag == 1)
        CURVE_SELECTION(SELECTED_DATA_FILE) =
            keep_in_user_range(CURVE_SELECTION(SELECTED_DATA_FILE), BATCH_COUNT, 1, CURVE_X_VALUES,
                               CURVE_USER_SCALES(0).lower, CURVE_USER_SCALES(0).upper);
    d.set_position(ID_STEP_BAR, CURVE_SELECTION(SELECTED_DATA_FILE));
    d.set_text(ID_SELECTED_FILE, std::to_string(CURVE_SELECTION(SELECTED_DATA_FILE)));
}

// A choice list changed: the series is evaluated again unless the choice stayed.
void choice_changed(int j, int s) {
    if (s != GROWTH_CHOICES(j)) {
        CURVE_SELECTION(SELECTION_MOVED) = 0;
        CURVE_SELECTION(VIEW_ONLY) = 0;
    } else {
        CURVE_SELECTION(VIEW_ONLY) = CURVE_SELECTION(SELECTION_MOVED);
    }
    GROWTH_CHOICES(j) = s;
}

bool growth_control_action(Dialog& d, int id, const CurvePlan&) {
    if (DISPLAY_MODE == 97) return lobe_control(d, id);
    if (DISPLAY_MODE != 96) return true;
    if (id == ID_QUANTITY) {
        const int s = d.selection(ID_QUANTITY);
        QUALITY_SHEET = s;
        read_quality(QUALITY_CRITERION);
        fill_quality_edits(d);
        choice_changed(1, s);
        plot();
    } else if (id == ID_STEP_BAR) {
        CURVE_SELECTION(SELECTION_MOVED) = 1;
        CURVE_SELECTION(SELECTED_DATA_FILE) = d.position(ID_STEP_BAR);
        keep_file_in_user_range(d);
        plot();
    } else if (id == ID_SCALE) {
        CURVE_SELECTION(VIEW_ONLY) = 1;
        SET_CURVE_SCALE();
        if (CURVE_USER_SCALES(0).flag == 1) {
            keep_file_in_user_range(d);
            plot();
        }
    }
    return true;
}

// New quality values or criterion: the edits, the splash controls and a fresh evaluation.
bool refresh_and_evaluate(Dialog& d) {
    fill_quality_edits(d);
    splash_controls(d);
    CURVE_SELECTION(SELECTION_MOVED) = 0;
    CURVE_SELECTION(VIEW_ONLY) = 0;
    if (DISPLAY_MODE == 96 || DISPLAY_MODE == 97) plot();
    return true;
}

bool on_second_choice(Dialog& d, const CurvePlan&) {
    if (DISPLAY_MODE != 96) return true;
    choice_changed(2, d.selection(ID_SECOND_CHOICE));
    plot();
    return true;
}

bool on_criterion(Dialog& d, const CurvePlan&) {
    const int c = d.selection(ID_CRITERION) - 1;
    if (c == QUALITY_CRITERION || c < 0 || c > 3) return false;
    QUALITY_CRITERION = c;
    if (DISPLAY_MODE == 96) QUALITY_SHEET = GROWTH_CHOICES(1);
    if (DISPLAY_MODE == 96 || DISPLAY_MODE == 97) read_quality(c);
    return refresh_and_evaluate(d);
}

bool store_typed(Dialog& d, int id, double& stored) {
    double v = 0.0;
    if (!typed_number(d, id, v)) return false;
    ROUND_DECIMALS(v, 3);
    if (std::fabs(v - stored) >= 1e-4) stored = v;
    return false;
}
bool on_lower(Dialog& d, const CurvePlan&) {
    return store_typed(d, ID_QUALITY_LOWER, QUALITY_RANGE.lower);
}
bool on_second(Dialog& d, const CurvePlan&) {
    return store_typed(d, ID_QUALITY_SECOND, QUALITY_RANGE.second);
}
bool on_upper(Dialog& d, const CurvePlan&) {
    return store_typed(d, ID_QUALITY_UPPER, QUALITY_RANGE.upper);
}

void set_splash_limit(Dialog& d, double v, bool show_sign) {
    if (std::fabs(v - SPLASH_FACTOR) < 0.001) return;
    SPLASH_FACTOR = QUALITY_RANGE.splash = v;
    d.set_text(ID_SPLASH_LIMIT, show_sign ? signed_whole(v) : std::to_string(std::llround(v)));
}

bool on_splash_limit(Dialog& d, const CurvePlan&) {
    double v = 0.0;
    if (!typed_number(d, ID_SPLASH_LIMIT, v)) return false;
    ROUND_DECIMALS(v, 0);
    const bool clamped = v > 5.0 || v < -5.0;
    v = std::clamp(v, -5.0, 5.0);
    if (clamped) d.set_text(ID_SPLASH_LIMIT, std::to_string(std::llround(v)));
    set_splash_limit(d, v, !clamped);
    return false;
}

bool on_splash_spin(Dialog& d, const CurvePlan&) {
    const int p = d.position(ID_SPLASH_SPIN);
    double v = SPLASH_FACTOR - (LAST_SCROLL_POSITION - p);
    LAST_SCROLL_POSITION = p;
    ROUND_DECIMALS(v, 0);
    set_splash_limit(d, std::clamp(v, -5.0, 5.0), true);
    return false;
}

bool on_update(Dialog& d, const CurvePlan&) {
    const QualityRange& q = QUALITY_RANGE;
    const bool same =
        std::fabs(q.lower - q.applied.lower) < 1e-4 && std::fabs(q.second - q.applied.second) < 1e-4 &&
        std::fabs(q.upper - q.applied.upper) < 1e-4 && std::fabs(SPLASH_FACTOR - q.applied.splash) < 1e-4;
    if (same) return false;
    if (QUALITY_CRITERION == CRITERION_NUGGET) {
        QUALITY_RANGE.applied.lower = q.lower;
        QUALITY_RANGE.applied.second = q.second;
        QUALITY_RANGE.applied.upper = q.upper;
        QUALITY_RANGE.applied.splash = SPLASH_FACTOR;
    }
    return refresh_and_evaluate(d);
}

} // namespace

void default_quality() {
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    if (p.nugget_min_diameter < 1e-4) p.nugget_min_diameter = 3.5;
    if (p.nugget_min_height < 1e-4) p.nugget_min_height = 5.0;
    if (p.nugget_max_diameter < 1e-4) p.nugget_max_diameter = 6.5;
    QUALITY_RANGE.lower = QUALITY_RANGE.applied.lower = p.nugget_min_diameter;
    QUALITY_RANGE.second = QUALITY_RANGE.applied.second = p.nugget_min_height;
    QUALITY_RANGE.upper = QUALITY_RANGE.applied.upper = p.nugget_max_diameter;
    SPLASH_FACTOR = QUALITY_RANGE.splash = QUALITY_RANGE.applied.splash =
        SIM_CONTROL.NUGGET_TARGET.splash_modifier;
}

namespace {

std::string id4(int id) {
    return edit_i(id, 4);
}

void fill_choices(Dialog& d) {
    d.set_enabled(ID_QUANTITY, true);
    d.set_items(ID_QUANTITY, growth_choice_items(false, german()));
    const std::vector<std::string> second = growth_choice_items(true, german());
    d.set_items(ID_SECOND_CHOICE, second);
    d.set_enabled(ID_SECOND_CHOICE, !second.empty());
    // Every stored choice within the items of its own list.
    const int counts[2] = {d.item_count(ID_QUANTITY), d.item_count(ID_SECOND_CHOICE)};
    for (int j = 1; j <= 2; ++j)
        if (GROWTH_CHOICES(j) < 1 || GROWTH_CHOICES(j) > std::max(counts[j - 1], 1)) GROWTH_CHOICES(j) = 1;
    d.set_selection(ID_QUANTITY, GROWTH_CHOICES(1));
    if (!second.empty()) d.set_selection(ID_SECOND_CHOICE, GROWTH_CHOICES(2));
}

void clear_screen() {
    curve_shell_host().clear_screen();
}

} // namespace

bool batch_entries_share_name() {
    const std::string name(trim_right(BATCH_LIST(0)));
    if (trim_blanks(name).empty()) return false;
    for (int k = 1; k <= std::min(BATCH_COUNT, BATCH_CAPACITY); ++k)
        if (BATCH_LIST(k).compare(0, name.size(), name) != 0) return false;
    return true;
}

bool series_interface_form() {
    return VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 &&
           VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
}

bool series_display_failed() {
    if (DISPLAY_STATUS >= 0) return false;
    DISPLAY_STATUS = 1;
    clear_screen();
    return true;
}

bool count_series_steps(void (*choices)()) {
    clear_curve_user_scales();
    CURVE_SELECTION(SELECTION_MOVED) = 0;
    CURVE_SELECTION(VIEW_ONLY) = 0;
    choices();
    int count = 0;
    COUNT_CURVE_STEPS(count);
    return series_display_failed();
}

void run_series_dialog(dialogs::Dialog& d, std::initializer_list<int> ids) {
    if (series_display_failed()) return;
    for (const int id : ids)
        d.set_callback(id, CURVES_CB);
    d.run_modal();
}

void run_series_command(bool is_series, int mode, void (*open)(), bool keep_quantity, bool& done) {
    if (!is_series) {
        refuse_series();
        return;
    }
    const int i0 = enter_series_view(mode);
    open();
    const int q0 = CURVE_QUANTITY;
    reload_batch_entry(i0);
    if (keep_quantity) CURVE_QUANTITY = q0;
    curve_shell_host().enable_menus();
    done = true;
}

bool is_growth_series() {
    if (!batch_entries_share_name()) return false;
    const auto& s = SIM_CONTROL;
    return (s.PROCEDURE_TYPE == 1 || s.PROCEDURE_TYPE == 3) && s.PROCEDURE_PARAMETERS.words(1) == 1 &&
           BATCH_COUNT >= 1 && BATCH_COUNT == s.PROCEDURE_PARAMETERS.current.count;
}

bool read_quality_line(const std::string& path, std::array<double, 4>& values) {
    if (!file_exists(path)) return false;
    TextReader in;
    if (in.open(path) != IO_OK || in.skip(6) != IO_OK) return false;
    std::array<double, 4> v{};
    if (in.read({v[0], v[1], v[2], v[3]}) != IO_OK) return false;
    values = v;
    return true;
}

std::vector<std::string> growth_criterion_items(bool de, bool pounds) {
    if (de)
        return {"Durchmesser der Schweißlinse  (mm)",
                pounds ? "Kopfzugfestigkeit   (pounds)" : "Kopfzugfestigkeit     (kN)",
                pounds ? "Zugscherfestigkeit   (pounds)" : "Zugscherfestigkeit     (kN)",
                pounds ? "Schälfestigkeit          (pounds)" : "Schälfestigkeit         (kN)"};
    if (pounds)
        return {"Weld Nugget Diameter             (mm)", "Weld Cross Tension Strength   (pounds)",
                "Weld Tensile Shear Strength    (pounds)", "Weld Peel Strength                   (pounds)"};
    return {"Weld Nugget Diameter\t\t               (mm)", "Weld Cross Tension Strength     (kN)",
            "Weld Tensile Shear Strength      (kN)", "Weld Peel Strength                    (kN)"};
}

std::vector<std::string> growth_choice_items(bool second, bool de) {
    std::vector<std::string> items;
    if (series_interface_form()) {
        const int n = INTERFACE_ORDER(0);
        if (second && n < 2) return items;
        for (int i = 1; i <= n; ++i)
            items.push_back((second ? "" : "Interface: ") + interface_label(i));
        return items;
    }
    if (second) {
        items = {"min.", "max."};
    } else {
        items = {de ? "Gesamt min." : "Overall min.", de ? "Gesamt max." : "Overall max."};
    }
    const int w = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
    for (int k = 1; k <= w; ++k)
        items.push_back((second ? "Obj. "
                         : de   ? "Blech/Objekt "
                                : "Sheet/Object ") +
                        id4(WELD_TASK_INPUT.WORKPIECE_LIST(k)));
    return items;
}

namespace {

// The growth and lobe dialogs in the shared callback of the curve dialogs.
class GrowthCurveDialogHost final : public CurveDialogHost {
  public:
    bool growth_control(Dialog& d, int id, const CurvePlan& plan) override {
        return growth_control_action(d, id, plan);
    }
    void common_ending(Dialog& d) override { growth_common_ending(d); }
};

} // namespace

void install_growth_dialog() {
    static GrowthCurveDialogHost host;
    curve_dialog_slot().install(&host);
    add_curve_control(ID_SECOND_CHOICE, on_second_choice);
    add_curve_control(ID_CRITERION, on_criterion);
    add_curve_control(ID_QUALITY_LOWER, on_lower);
    add_curve_control(ID_QUALITY_SECOND, on_second);
    add_curve_control(ID_QUALITY_UPPER, on_upper);
    add_curve_control(ID_SPLASH_LIMIT, on_splash_limit);
    add_curve_control(ID_SPLASH_SPIN, on_splash_spin);
    add_curve_control(ID_UPDATE, on_update);
}

void reload_batch_entry(int i0) {
    if (BATCH_INDEX < 1) BATCH_INDEX = i0;
    const auto load = [](int k) {
        JOB_BASE_NAME = std::string(trim_blanks(BATCH_LIST(k)));
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        return status >= 0;
    };
    bool loaded = BATCH_INDEX >= 1 && BATCH_INDEX <= BATCH_COUNT && load(BATCH_INDEX);
    if (!loaded && BATCH_INDEX != i0) {
        // The chosen entry cannot be read: back to the entry that was open.
        BATCH_INDEX = i0;
        loaded = i0 >= 1 && i0 <= BATCH_COUNT && load(i0);
    }
    if (!loaded) {
        // The batch stays open without a current data file.
        BATCH_INDEX = 0;
        JOB_BASE_NAME.clear();
    } else if (BATCH_INDEX != i0) {
        growth_shell_host().show_batch_entry();
    }
}

void open_quality(dialogs::Dialog& d, const std::string& nugget_table) {
    std::array<double, 4> v{};
    if (read_quality_line(nugget_table, v)) {
        QUALITY_RANGE.lower = v[0];
        QUALITY_RANGE.second = v[1];
        QUALITY_RANGE.upper = v[2];
        SPLASH_FACTOR = QUALITY_RANGE.splash = v[3];
    } else {
        default_quality();
    }
    fill_quality_edits(d);
    d.set_range(ID_SPLASH_SPIN, 1, 10000);
    d.set_position(ID_SPLASH_SPIN, 5000);
    LAST_SCROLL_POSITION = 5000;
}

void refuse_series() {
    const int last = std::clamp<int>(BATCH_COUNT, 0, BATCH_CAPACITY);
    message_box("Open File: " + std::string(trim_blanks(BATCH_LIST(last))),
                "Result files do not match the weld growth curve.", BoxButtons::Ok, BoxIcon::Error);
}

int enter_series_view(int mode) {
    DISPLAY_MODE = mode;
    curve_shell_host().set_drawing_area(CURVE_DRAWING_LAYOUT);
    return BATCH_INDEX;
}

HostSlot<GrowthShellHost>& growth_shell_slot() {
    static HeadlessGrowthShellHost headless;
    static HostSlot<GrowthShellHost> slot(headless);
    return slot;
}

} // namespace kv

void OPEN_GROWTH_CURVES() {
    using namespace kv;
    std::unique_ptr<dialogs::Dialog> d =
        dialogs::load_dialog(german() ? DLG_GROWTH_CURVES_DE : DLG_GROWTH_CURVES);
    if (!d || count_series_steps([] {
            GROWTH_CHOICES(1) = 1;
            GROWTH_CHOICES(2) = 2;
        }))
        return;
    CURVE_SELECTION(SELECTED_DATA_FILE) =
        std::max(1, std::min<int>(CURVE_SELECTION(SELECTED_DATA_FILE), BATCH_COUNT));
    d->set_range(ID_STEP_BAR, 1, BATCH_COUNT + 9);
    d->set_position(ID_STEP_BAR, CURVE_SELECTION(SELECTED_DATA_FILE));
    d->set_text(ID_SELECTED_FILE, std::to_string(CURVE_SELECTION(SELECTED_DATA_FILE)));
    QUALITY_CRITERION = CRITERION_NUGGET;
    open_quality(*d, growth_table_path(BATCH_LIST(0), CRITERION_NUGGET));
    if (DISPLAY_MODE == 96) {
        BATCH_FORCE_UNIT = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT);
        d->set_items(ID_CRITERION, growth_criterion_items(german(), BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS));
        d->set_selection(ID_CRITERION, 1);
        fill_choices(*d);
        PLOT_RESULT_CURVES();
    }
    run_series_dialog(*d, {ID_CRITERION, ID_QUANTITY, ID_SECOND_CHOICE, ID_STEP_BAR, ID_SCALE,
                           ID_QUALITY_LOWER, ID_QUALITY_SECOND, ID_QUALITY_UPPER, ID_SPLASH_LIMIT,
                           ID_SPLASH_SPIN, ID_UPDATE, ID_SELECTED_FILE, ID_CURVES_OK});
}

void MENU_GROWTH_CURVES(bool& done) {
    kv::run_series_command(kv::is_growth_series(), 96, OPEN_GROWTH_CURVES, true, done);
}
