// Wizard step 6: the process times, the electrode force as a table of steps with the loading
// electrode, and on Next the mesh of the task at its element target.
#include "model/force_loading.h"
#include "model/machine_forces.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/workspace_dialog.h"
#include "wizard/schedule_controls.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/density_points.h"
#include "workspace/geometry_selection.h"
#include "workspace/mesh_driver.h"

#include <algorithm>
#include <cmath>
#include <string>

int MESH_BUSY = 0;

namespace kv {
namespace {

using dialogs::Dialog;

using namespace schedule_controls;
constexpr int TIME_UNIT = 1421; // the unit of the process times

constexpr int SPIN_START = 5000;
constexpr const char* FORCE_QUESTION =
    "The given weld force seems too high.  \nPlease notice that the unit of weld force is \"kN\".     "
    "       \n\nDo you still want to continue with such a high weld force?\t     ";

struct State {
    int spin_steps = SPIN_START, spin_time = SPIN_START, spin_force = SPIN_START;
    bool force_busy = false, spin_busy = false; // the force question of that control is open
};
State state;

MachineModel& mm() {
    return MACHINE_MODEL;
}
WeldTaskInput& input() {
    return WELD_TASK_INPUT;
}
int& steps() {
    return input().FORCE_STEP_COUNT(1);
}
int& shown() {
    return input().FORCE_STEP_COUNT(2);
}
int step_k() {
    return std::clamp(shown(), 1, FORCE_STEP_CAPACITY);
}
double frequency() {
    return mm().SUPPLY_VALUES(SV_FREQUENCY);
}
bool cycles_shown() {
    return mm().MACHINE_SETTINGS(MS_TIME_UNIT) == 2 && frequency() >= 1e-6;
}
bool kn() {
    return mm().MACHINE_SETTINGS(MS_FORCE_UNIT) == 1;
}
std::string f3(double v) {
    return wizard::fixed_text(v, 10, 3);
}
std::string f4(double v) {
    return wizard::fixed_text(v, 10, 4);
}
void redraw() {
    wizard_host().redraw_model();
}
// A process time as shown; profile times count cycles of the whole-number frequency.
double shown_time(double ms) {
    return cycles_shown() ? ms / (1000.0 / frequency()) : ms;
}
double shown_profile_time(double ms) {
    return cycles_shown() ? ms / (1000.0 / std::trunc(frequency())) : ms;
}

bool confirm_force(double f) {
    if (!kn() || f <= 999.9999 || HIGH_FORCE_CONFIRMED != 0) return true;
    if (message_box("Weld Force Settings", FORCE_QUESTION, BoxButtons::YesNo, BoxIcon::Warning,
                    BoxAnswer::No) != BoxAnswer::Yes)
        return false;
    HIGH_FORCE_CONFIRMED = 1;
    return true;
}

// A typed time: its magnitude rounded to 3 decimals, in cycles when cycles are shown; false when the
// field does not read as a number.
bool read_time(Dialog& d, int id, bool profile, double& ms) {
    double v = 0.0;
    if (!wizard::read_field(d, id, v)) return false;
    if (v < 0.0) {
        v = -v;
        d.set_text(id, f3(v));
    }
    v = round_decimals(v, 3);
    const double f = profile ? std::trunc(frequency()) : frequency();
    ms = cycles_shown() && f > 1e-6 ? v * 1000.0 / f : v;
    return true;
}

void process_time(Dialog& d, int id) {
    const int slot = id == SQUEEZE ? 1 : id == HOLD ? 3 : id == OFF ? 4 : 5;
    double ms = 0.0;
    if (!read_time(d, id, false, ms)) return;
    mm().PROCESS_TIMES(slot) = ms;
    if (id == SQUEEZE) {
        input().FORCE_PROFILE.ramp_time(1) = ms / 3.0;
        if (step_k() == 1) d.set_text(SLOPE, f3(shown_profile_time(ms / 3.0)));
        SET_FORCE_LOADING();
    }
    if (id != IDLE) redraw();
}

void profile_time(Dialog& d, int id) {
    double ms = 0.0;
    if (!read_time(d, id, true, ms)) return;
    (id == SLOPE ? input().FORCE_PROFILE.ramp_time(step_k()) : input().FORCE_PROFILE.hold_time(step_k())) =
        ms;
    BUILD_FORCE_PROFILE();
    redraw();
}

void force_typed(Dialog& d) {
    double f = 0.0;
    if (state.force_busy || !wizard::read_field(d, FORCE, f)) return;
    if (f < 0.0) {
        f = -f;
        d.set_text(FORCE, f4(f));
    }
    f = round_decimals(f, 4);
    if (!enter_step_force(step_k(), f, state.force_busy, confirm_force)) {
        d.set_text(FORCE, f4(input().FORCE_PROFILE.force(step_k())));
        return;
    }
    // A limited force is shown as it is kept; one raised to 0.0001 is not.
    if (input().FORCE_PROFILE.force(step_k()) != std::max(f, f32(0.0001)))
        d.set_text(FORCE, f4(input().FORCE_PROFILE.force(step_k())));
    redraw();
}

void force_spun(Dialog& d) {
    if (state.spin_busy) return;
    const int pos = d.position(FORCE_SPIN);
    const int step = pos - state.spin_force;
    state.spin_force = pos;
    // Taken without the machine limit: the refresh below applies it.
    if (!spin_step_force(step_k(), step, state.spin_busy, confirm_force)) return;
    d.set_text(FORCE, f4(input().FORCE_PROFILE.force(step_k())));
    FILL_WIZARD_STEP6(d);
}

void step_time_spun(Dialog& d) {
    const int pos = d.position(STEP_TIME_SPIN);
    spin_step_time(pos - state.spin_time);
    state.spin_time = pos;
    BUILD_FORCE_PROFILE();
    FILL_WIZARD_STEP6(d);
}

// The step count becomes n: new steps take the force shown and the times of the step shown. The
// count stays within what an electrode profile holds.
void step_count(Dialog& d, int n) {
    n = std::clamp(n, 1, FORCE_STEPS_IN_PROFILE);
    // An empty force box gives the force of the step shown, as the box shows it after a refresh.
    double f = input().FORCE_PROFILE.force(std::min(step_k(), n));
    if (n > 1 && !trim_blanks(d.text(FORCE)).empty()) {
        if (!wizard::read_field(d, FORCE, f)) return;
        if (raise_new_step_force(f)) d.set_text(FORCE, f4(f));
    }
    SET_FORCE_STEP_COUNT(n, f);
    FILL_WIZARD_STEP6(d);
}

void loading(Dialog& d, int word) {
    input().STACK_OPTIONS.stack_word = word;
    mark_loaded_electrodes(word);
    FILL_WIZARD_STEP6(d);
}

} // namespace

int mesh_element_target(int elements_per_sheet, const WeldTaskInput& w) {
    const int e = elements_per_sheet;
    long sum = 0;
    const int sheets = std::clamp(w.SHEET_COUNT, 0, SHEET_CAPACITY);
    for (int s = 1; s <= sheets; ++s)
        sum += e + (w.SHEET_DIMENSIONS(3, s) > 1e-6 ? e / 10 : 0);
    const long target = sheets == 0 || sum <= 0 ? std::max(200L, 2L * e) : sum;
    return int(std::clamp(target, 200L, 5000L));
}

namespace {

void next(Dialog& d) {
    wizard::next_pause();
    if (MESH_BUSY == 1) return;
    // The step table is what the profiles hold when the task is written and meshed.
    BUILD_FORCE_PROFILE();
    wizard::save_shown();
    OBJECT_MODEL.MESH_ELEMENT_TARGET = mesh_element_target(PREFERENCES.PREF_ELEMENTS_PER_SHEET, input());
    MESH_BUSY = 1;
    MARK_ELECTRODE_SIDES();
    int status = 0;
    GENERATE_MESH(0, status);
    MESH_BUSY = 0;
    if (status < 0) return; // the mesh driver has shown its message
    d.close(WIZARD_NEXT);
}

} // namespace
} // namespace kv

void FILL_WIZARD_STEP6(kv::dialogs::Dialog& d) {
    using namespace kv;
    if (frequency() < 1e-6 || mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD) {
        mm().MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
        d.set_enabled(CYCLES, false);
    } else {
        d.set_enabled(CYCLES, true);
    }
    const bool cycles = cycles_shown();
    d.set_checked(MILLISECONDS, !cycles);
    d.set_checked(CYCLES, cycles);
    const int ids[5] = {SQUEEZE, WELD_TIME, HOLD, OFF, IDLE};
    for (int i = 0; i < 5; ++i)
        d.set_text(ids[i], f3(shown_time(mm().PROCESS_TIMES(i + 1))));
    d.set_text(TIME_UNIT, cycles ? (LANGUAGE == LANGUAGE_GERMAN ? "(Zyklen)" : "(cycle)") : "(ms)");
    d.set_checked(UNIT_KN, kn());
    d.set_checked(UNIT_POUNDS, !kn());
    if (steps() > FORCE_STEPS_IN_PROFILE) steps() = FORCE_STEPS_IN_PROFILE;
    if (steps() > 1) {
        d.set_text(STEPS, std::to_string(steps()));
    } else {
        steps() = 1;
        shown() = 1;
        d.set_text(STEPS, "1");
    }
    shown() = std::clamp(shown(), 1, steps());
    d.set_enabled(STEP_NUMBER, steps() > 1);
    d.set_enabled(STEP_BAR, steps() > 1);
    const int k = step_k();
    d.set_text(SLOPE, f3(shown_profile_time(input().FORCE_PROFILE.ramp_time(k))));
    d.set_text(STEP_TIME, f3(shown_profile_time(input().FORCE_PROFILE.hold_time(k))));
    d.set_text(STEP_NUMBER, std::to_string(k));
    d.set_range(STEP_BAR, 1, steps() + 9);
    d.set_position(STEP_BAR, k);
    input().FORCE_PROFILE.force(k) = limited_to_machine_force(input().FORCE_PROFILE.force(k));
    d.set_text(FORCE, f4(input().FORCE_PROFILE.force(k)));
    const int word = input().STACK_OPTIONS.stack_word;
    d.set_checked(BOTH, word == 3);
    d.set_checked(LOWER, word == 2);
    d.set_checked(UPPER, word != 2 && word != 3);
    UPDATE_ELECTRODE_FORCE();
    BUILD_FORCE_PROFILE();
    redraw();
}

void WIZARD_STEP6_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    int n = 0;
    switch (id) {
    case MILLISECONDS:
    case CYCLES:
        mm().MACHINE_SETTINGS(MS_TIME_UNIT) = id == MILLISECONDS ? 1 : 2;
        return FILL_WIZARD_STEP6(d);
    case SQUEEZE:
    case HOLD:
    case OFF:
    case IDLE:
        return process_time(d, id);
    case STEPS:
        if (wizard::read_field(d, STEPS, n)) step_count(d, n);
        return;
    case STEPS_SPIN: {
        const int pos = d.position(STEPS_SPIN);
        n = steps() + (state.spin_steps - pos);
        state.spin_steps = pos;
        return step_count(d, n);
    }
    case STEP_BAR:
        shown() = std::clamp(d.position(STEP_BAR), 1, std::max(steps(), 1));
        return FILL_WIZARD_STEP6(d);
    case SLOPE:
    case STEP_TIME:
        return profile_time(d, id);
    case STEP_TIME_SPIN:
        return step_time_spun(d);
    case FORCE:
        return force_typed(d);
    case FORCE_SPIN:
        return force_spun(d);
    case UNIT_KN:
    case UNIT_POUNDS:
        if (!convert_force_unit(id == UNIT_KN ? 1 : 2)) return;
        d.set_text(FORCE, f4(input().FORCE_PROFILE.force(step_k())));
        return FILL_WIZARD_STEP6(d);
    case UPPER:
    case LOWER:
    case BOTH:
        return loading(d, id == UPPER ? 1 : id == LOWER ? 2 : 3);
    case WIZ_SAVE:
        BUILD_FORCE_PROFILE();
        wizard::save_shown();
        return;
    case WIZ_NEXT:
        return next(d);
    case WIZ_BACK:
        return d.close(WIZARD_BACK);
    case WIZ_CANCEL:
        wizard::reload_data_file();
        WIZARD_STEP = WIZARD_NO_STEP;
        return d.close(WIZARD_CANCEL);
    default:
        return;
    }
}

void RUN_WIZARD_STEP6(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(6, [](dialogs::Dialog& d) {
        MESH_BUSY = 0;
        state = {};
        d.set_enabled(WELD_TIME, false);
        for (int id : {FORCE_SPIN, STEPS_SPIN, STEP_TIME_SPIN}) {
            d.set_range(id, 0, 10000);
            d.set_position(id, SPIN_START);
        }
        WORKSPACE_PAGE = 2;
        DISPLAY_MODE = 0;
        wizard_host().set_drawing_area(1);
        use_upper_drawing_area();
        FILL_WIZARD_STEP6(d);
        wizard::register_all(d, WIZARD_STEP6_CB);
    });
}
