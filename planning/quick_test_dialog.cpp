// The quick test dialog: every edit goes into the weld task model at once and the model is redrawn;
// the refresh brings the schedule in line (planning/quick_test_schedule.h) and shows it.
#include "planning/quick_test_dialog.h"

#include "equipment/equipment_db.h"
#include "model/force_loading.h"
#include "model/machine_forces.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/dialog_fields.h"
#include "planning/procedure_setup.h"
#include "planning/quick_test_schedule.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "platform/system/threads.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;
using namespace quick_test;

constexpr int SPIN_START = 5000;
constexpr double TINY = 1e-6;

// Kept for the life of the program: the last position of each spin control and, for the controls
// that can ask a question, whether their question is open.
struct State {
    int steps = SPIN_START, step_time = SPIN_START, force = SPIN_START;
    int pulses = SPIN_START, value = SPIN_START, weld = SPIN_START;
    bool value_asking = false, value_spin_asking = false, force_asking = false, force_spin_asking = false;
};
State state;

MachineModel& mm() {
    return MACHINE_MODEL;
}
WeldTaskInput& input() {
    return WELD_TASK_INPUT;
}
WeldPulses& pulses() {
    return mm().WELD_PULSES;
}
bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
bool is_cd() {
    return mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
double frequency() {
    return mm().SUPPLY_VALUES(SV_FREQUENCY);
}
int pulse_count() {
    return std::clamp(mm().POWER_SUPPLY(PS_PULSE_COUNT), 1, PULSE_CAPACITY);
}
double& step_force() {
    return input().FORCE_PROFILE.force(quick_current_step());
}
std::string f3(double v) {
    return shown_real(v, 10, 3);
}
std::string f4(double v) {
    return shown_real(v, 10, 4);
}
std::string shown_time(double ms) {
    return f3(time_shown(mm(), ms));
}
double effective(int i) {
    return effective_pulse_value(mm(), i);
}
void redraw() {
    weld_task_dialog_host().redraw_model();
}
int spin(Dialog& d, int id, int& last) {
    const int pos = d.position(id);
    const int delta = pos - last;
    last = pos;
    return delta;
}

// A number typed into a time, frequency or force field: its magnitude, the field rewritten when it
// was negative. False for a blank or unreadable text, which changes nothing.
bool read_magnitude(Dialog& d, int id, int decimals, double& v) {
    if (!read_field(d, id, v)) return false;
    if (v < 0.0) {
        v = -v;
        d.set_text(id, shown_real(v, 10, decimals));
    }
    v = round_decimals(v, decimals);
    return true;
}

const char* time_unit_text() {
    const bool ms = mm().MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || frequency() < TINY;
    return ms ? "(ms)" : german() ? "(Zyklen)" : "(cycle)";
}

void show_angle(Dialog& d) {
    if (is_cd() || mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_DC) {
        d.set_text(ANGLE, "");
        d.set_text(ANGLE_UNIT, "");
        return;
    }
    const int m = mm().MACHINE_SETTINGS(MS_MACHINE);
    const bool percent = !Array1<double, MACHINE_CAPACITY>::in_range(m) || MACHINE_DB.angle_unit(m) == 1;
    const double a = pulses().conduction_angle(quick_current_pulse());
    d.set_text(ANGLE, shown_real(percent ? a : 180.0 * a / 100.0, 10, 1));
    d.set_text(ANGLE_UNIT, percent ? "(%)" : "( \xC2\xB0)");
}

void show_weld_time(Dialog& d) {
    d.set_text(WELD_TIME, shown_time(mm().PROCESS_TIMES(PT_WELD_TIME)));
}

void time_part(Dialog& d) {
    const bool no_cycles = frequency() < TINY || is_cd();
    d.set_enabled(CYCLES, !no_cycles);
    const bool ms = mm().MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || frequency() < TINY;
    d.set_checked(ms ? MILLISECONDS : CYCLES, true);
    const int ids[5] = {SQUEEZE, WELD_TIME, HOLD, OFF, IDLE};
    for (int i = 0; i < 5; ++i)
        d.set_text(ids[i], shown_time(mm().PROCESS_TIMES(i + 1)));
    d.set_text(PROCESS_UNIT, time_unit_text());
    d.set_text(PULSE_UNIT, time_unit_text());
}

void force_part(Dialog& d) {
    d.set_checked(mm().MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND ? UNIT_POUNDS : UNIT_KN, true);
    const int s = input().FORCE_STEP_COUNT(1), k = quick_current_step();
    d.set_text(STEPS, shown_int(s));
    d.set_enabled(STEP_BAR, s > 1);
    d.set_enabled(STEP_NUMBER, s > 1);
    d.set_text(SLOPE, shown_time(input().FORCE_PROFILE.ramp_time(k)));
    d.set_text(STEP_TIME, shown_time(input().FORCE_PROFILE.hold_time(k)));
    d.set_text(STEP_NUMBER, shown_int(k));
    d.set_range(STEP_BAR, 1, s + 9);
    d.set_position(STEP_BAR, k);
    d.set_text(FORCE, f4(step_force()));
    const int word = input().STACK_OPTIONS.stack_word;
    d.set_checked(word == 3 ? BOTH : word == 2 ? LOWER : UPPER, true);
    mark_loaded_electrodes(word);
}

void labels(Dialog& d) {
    for (int id : {BY_VOLTAGE, BY_CURRENT, BY_POWER})
        d.set_checked(id, false);
    if (is_cd()) {
        d.set_text(FREQUENCY_LABEL, "Capacitance:");
        d.set_text(FREQUENCY_UNIT, "(mF)");
        d.set_text(SET_LABEL, german() ? "Maximale Spannung:" : "Peak Voltage:");
        d.set_text(SET_UNIT, "(V)");
        return;
    }
    const int mode = mm().MACHINE_SETTINGS(MS_CONTROL_MODE);
    if (mode == 0 || mode == 1 || mode == 3)
        d.set_checked(mode == 0 ? BY_VOLTAGE : mode == 1 ? BY_CURRENT : BY_POWER, true);
    d.set_text(FREQUENCY_LABEL, german() ? "Frequenz:" : "Frequency:");
    d.set_text(FREQUENCY_UNIT, "(Hz)");
    const char* de = mode == 1 ? "Schwei\xC3\x9Fstrom (RMS):" : mode == 3 ? "Leistung:" : "Spannung:";
    d.set_text(SET_LABEL, german() ? de : "RMS:");
    d.set_text(SET_UNIT, mode == 1 ? "(kA)" : mode == 3 ? "(kW)" : "(V)");
}

void pulse_part(Dialog& d) {
    const int n = pulse_count(), p = quick_current_pulse();
    const WeldPulses& w = pulses();
    d.set_text(PULSE_NUMBER, shown_int(p));
    d.set_range(PULSE_BAR, 1, n + 9);
    d.set_position(PULSE_BAR, p);
    d.set_text(UP_SLOPE, shown_time(w.up_slope(p)));
    d.set_text(WELD, shown_time(w.weld(p)));
    const bool cd = is_cd();
    for (int id : {BY_CURRENT, BY_POWER, FREQUENCY, PULSES, PULSES_SPIN, DOWN_SLOPE})
        d.set_enabled(id, !cd);
    d.set_enabled(BY_VOLTAGE, true);
    if (cd) {
        d.set_checked(BY_VOLTAGE, true);
        for (int id : {PULSES, DOWN_SLOPE, COOL, ANGLE, ANGLE_UNIT})
            d.set_text(id, "");
        for (int id : {PULSE_BAR, PULSE_NUMBER, COOL})
            d.set_enabled(id, false);
        d.set_text(SET_VALUE, f3(w.cd_peak_voltage));
        return;
    }
    d.set_text(PULSES, shown_int(n));
    d.set_enabled(PULSE_BAR, n > 1);
    d.set_enabled(PULSE_NUMBER, n > 1);
    d.set_text(DOWN_SLOPE, shown_time(w.down_slope(p)));
    // The last pulse has no cool time.
    const bool cool = n > 1 && p < n;
    d.set_enabled(COOL, cool);
    d.set_text(COOL, cool ? shown_time(w.cool(p)) : "");
    d.set_text(SET_VALUE, f3(effective(p)));
    show_angle(d);
}

// --- Process times -----------------------------------------------------------------------------

void process_time(Dialog& d, int id) {
    double v = 0.0;
    if (!read_magnitude(d, id, 3, v)) return;
    const int slot = id == SQUEEZE ? 1 : id == HOLD ? 3 : id == OFF ? 4 : 5;
    const double ms = process_time_stored(v);
    mm().PROCESS_TIMES(slot) = ms;
    if (id == SQUEEZE) {
        // The electrode presses over a third of the squeeze time; the steps return with the refresh
        // that every button runs before it writes.
        input().FORCE_PROFILE.ramp_time(1) = ms / 3.0;
        if (quick_current_step() == 1) d.set_text(SLOPE, shown_time(ms / 3.0));
        SET_FORCE_LOADING();
    }
    if (id != IDLE) redraw();
    if (id == HOLD) FILL_QUICK_TEST(d);
}

// --- Force control -----------------------------------------------------------------------------

void step_count(Dialog& d, int n) {
    double f = 0.0;
    // Steps added take the force of the field, or without one the force of the current step.
    if (read_field(d, FORCE, f)) {
        if (raise_new_step_force(f)) d.set_text(FORCE, f4(f));
    } else {
        f = step_force();
    }
    SET_FORCE_STEP_COUNT(n, f);
    redraw();
    FILL_QUICK_TEST(d);
}

void step_time(Dialog& d, int id) {
    double v = 0.0;
    if (!read_magnitude(d, id, 3, v)) return;
    const int k = quick_current_step();
    (id == SLOPE ? input().FORCE_PROFILE.ramp_time(k) : input().FORCE_PROFILE.hold_time(k)) =
        time_stored(mm(), v);
    BUILD_FORCE_PROFILE();
    redraw();
}

bool force_question(double f) {
    return confirm_high_force(f, mm().MACHINE_SETTINGS(MS_FORCE_UNIT), HIGH_FORCE_CONFIRMED);
}

void force_typed(Dialog& d) {
    double f = 0.0;
    if (state.force_asking || !read_magnitude(d, FORCE, 4, f)) return;
    // A refused, raised or limited force is shown as it is kept.
    if (!enter_step_force(quick_current_step(), f, state.force_asking, force_question) || step_force() != f)
        d.set_text(FORCE, f4(step_force()));
    redraw();
}

void force_spun(Dialog& d) {
    if (state.force_spin_asking) return;
    const int delta = spin(d, FORCE_SPIN, state.force);
    if (!spin_step_force(quick_current_step(), delta, state.force_spin_asking, force_question)) return;
    d.set_text(FORCE, f4(step_force()));
    FILL_QUICK_TEST(d);
}

void force_unit(Dialog& d, int unit) {
    if (!convert_force_unit(unit)) return;
    d.set_text(FORCE, f4(step_force()));
    FILL_QUICK_TEST(d);
}

void loading(Dialog& d, int word) {
    input().STACK_OPTIONS.stack_word = word;
    mark_loaded_electrodes(word);
    FILL_QUICK_TEST(d);
}

// --- Electrical control ------------------------------------------------------------------------

void frequency_typed(Dialog& d) {
    double f = 0.0;
    if (!read_magnitude(d, FREQUENCY, 3, f)) return;
    change_quick_frequency(f);
    FILL_QUICK_TEST(d);
}

void pulse_count_changed(Dialog& d, int n) {
    // Pulses added take the value of the field, or without one the set value of the current pulse.
    double x = pulses().set_value(quick_current_pulse());
    if (std::clamp(n, 1, PULSE_CAPACITY) > 1 && read_field(d, SET_VALUE, x)) {
        x = round_decimals(x, 3);
        if (x < 0.001) {
            x = 0.001;
            d.set_text(SET_VALUE, f3(x));
        }
    }
    set_pulse_count(mm(), quick_reference_pulse(), n, x);
    redraw();
    FILL_QUICK_TEST(d);
}

void pulse_time(Dialog& d, int id) {
    double t = 0.0;
    if (!read_magnitude(d, id, 3, t)) return;
    const PulseTime which = id == UP_SLOPE     ? PulseTime::UpSlope
                            : id == WELD       ? PulseTime::Weld
                            : id == DOWN_SLOPE ? PulseTime::DownSlope
                                               : PulseTime::Cool;
    if (is_cd() && which != PulseTime::UpSlope && which != PulseTime::Weld) return;
    enter_pulse_time(mm(), quick_reference_pulse(), which, t);
    show_weld_time(d);
    if (id == WELD && !is_cd()) d.set_text(SET_VALUE, f3(effective(quick_current_pulse())));
    redraw();
}

void weld_spun(Dialog& d) {
    spin_weld_time(mm(), quick_reference_pulse(), spin(d, WELD_SPIN, state.weld));
    const int p = is_cd() ? 1 : quick_current_pulse();
    d.set_text(WELD, shown_time(pulses().weld(p)));
    show_weld_time(d);
    if (!is_cd()) d.set_text(SET_VALUE, f3(effective(p)));
    redraw();
}

void set_value_typed(Dialog& d) {
    double x = 0.0;
    if (state.value_asking || !read_field(d, SET_VALUE, x)) return;
    const double typed = x;
    x = std::max(round_decimals(x, 3), 0.001);
    state.value_asking = true;
    const bool taken = enter_set_value(mm(), quick_reference_pulse(), HIGH_CURRENT_CONFIRMED, x);
    state.value_asking = false;
    if (!taken) {
        d.set_text(SET_VALUE,
                   f3(is_cd() ? pulses().cd_peak_voltage : pulses().set_value(quick_current_pulse())));
        return;
    }
    if (x != round_decimals(typed, 3)) d.set_text(SET_VALUE, f3(x)); // raised or cut to the machine
    show_angle(d);
    redraw();
}

void set_value_spun(Dialog& d) {
    if (state.value_spin_asking) return;
    const int delta = spin(d, SET_VALUE_SPIN, state.value);
    double y = 0.0;
    state.value_spin_asking = true;
    const bool taken = spin_set_value(mm(), quick_reference_pulse(), delta, HIGH_CURRENT_CONFIRMED, y);
    state.value_spin_asking = false;
    if (!taken) return;
    d.set_text(SET_VALUE, f3(y));
    show_angle(d);
    redraw();
    FILL_QUICK_TEST(d);
}

// --- Buttons -----------------------------------------------------------------------------------

// The model brought in line and written; a failed or declined write is shown and reported false.
bool write_data_file(Dialog& d) {
    sleep_ms(10);
    FILL_QUICK_TEST(d);
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) SHOW_STATUS(status);
    return status >= 0;
}

void start(Dialog& d) {
    // Only a written data file is handed to the simulation: after a failed write the dialog stays.
    if (!write_data_file(d)) return;
    d.close(1);
    FILL_QUICK_TEST(d);
}

void save_and_back(Dialog& d) {
    write_data_file(d);
    d.close(0);
    FILL_QUICK_TEST(d);
}

void cancel(Dialog& d) {
    reload_weld_task();
    d.close(0);
    FILL_QUICK_TEST(d);
}

} // namespace
} // namespace kv

void OPEN_QUICK_TEST(int& result) {
    using namespace kv;
    auto d = dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? DLG_QUICK_TEST_GERMAN : DLG_QUICK_TEST);
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return;
    }
    WIZARD_STEP = 6;
    d->set_enabled(WELD_TIME, false);
    state = {};
    for (int id : std::initializer_list<int>{FORCE_SPIN, STEPS_SPIN, STEP_TIME_SPIN, PULSES_SPIN,
                                             SET_VALUE_SPIN, WELD_SPIN}) {
        d->set_range(id, 0, 10000);
        d->set_position(id, SPIN_START);
    }
    mark_loaded_electrodes(input().STACK_OPTIONS.stack_word);
    d->set_text(PULSES, shown_int(pulse_count()));
    WORKSPACE_PAGE = 2;
    DISPLAY_MODE = 0;
    weld_task_dialog_host().use_upper_area();
    FILL_QUICK_TEST(*d);
    for (int id : std::initializer_list<int>{
             MILLISECONDS, CYCLES,     SQUEEZE,        HOLD,        OFF,       IDLE,
             STEPS,        STEPS_SPIN, STEP_BAR,       SLOPE,       STEP_TIME, STEP_TIME_SPIN,
             FORCE,        FORCE_SPIN, UNIT_KN,        UNIT_POUNDS, UPPER,     LOWER,
             BOTH,         BY_VOLTAGE, BY_CURRENT,     BY_POWER,    FREQUENCY, PULSES,
             PULSES_SPIN,  PULSE_BAR,  UP_SLOPE,       WELD,        WELD_SPIN, DOWN_SLOPE,
             COOL,         SET_VALUE,  SET_VALUE_SPIN, START,       CANCEL,    SAVE_AND_BACK})
        d->set_callback(id, QUICK_TEST_CB);
    result = d->run_modal() == 1 ? 1 : 0;
}

void FILL_QUICK_TEST(kv::dialogs::Dialog& d) {
    using namespace kv;
    normalise_quick_test_schedule();
    time_part(d);
    force_part(d);
    labels(d);
    d.set_text(FREQUENCY, f3(frequency()));
    pulse_part(d);
    redraw();
}

void QUICK_TEST_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    int n = 0;
    switch (id) {
    case MILLISECONDS:
    case CYCLES:
        mm().MACHINE_SETTINGS(MS_TIME_UNIT) = id == MILLISECONDS ? 1 : 2;
        return FILL_QUICK_TEST(d);
    case SQUEEZE:
    case HOLD:
    case OFF:
    case IDLE:
        return process_time(d, id);
    case STEPS:
        if (read_field(d, STEPS, n)) step_count(d, n);
        return;
    case STEPS_SPIN:
        return step_count(d, input().FORCE_STEP_COUNT(1) - spin(d, STEPS_SPIN, state.steps));
    case STEP_BAR:
        input().FORCE_STEP_COUNT(2) =
            std::clamp(d.position(STEP_BAR), 1, std::max(input().FORCE_STEP_COUNT(1), 1));
        FILL_QUICK_TEST(d);
        return;
    case SLOPE:
    case STEP_TIME:
        return step_time(d, id);
    case STEP_TIME_SPIN:
        spin_step_time(spin(d, STEP_TIME_SPIN, state.step_time));
        d.set_text(STEP_TIME, shown_time(input().FORCE_PROFILE.hold_time(quick_current_step())));
        BUILD_FORCE_PROFILE();
        return FILL_QUICK_TEST(d);
    case FORCE:
        return force_typed(d);
    case FORCE_SPIN:
        return force_spun(d);
    case UNIT_KN:
    case UNIT_POUNDS:
        return force_unit(d, id == UNIT_KN ? FORCE_UNIT_KN : FORCE_UNIT_POUND);
    case UPPER:
    case LOWER:
    case BOTH:
        return loading(d, id == UPPER ? 1 : id == LOWER ? 2 : 3);
    case BY_VOLTAGE:
    case BY_CURRENT:
    case BY_POWER:
        set_control_mode(mm(), id == BY_VOLTAGE ? 0 : id == BY_CURRENT ? 1 : 3);
        return FILL_QUICK_TEST(d);
    case FREQUENCY:
        return frequency_typed(d);
    case PULSES:
        if (read_field(d, PULSES, n)) pulse_count_changed(d, n);
        return;
    case PULSES_SPIN:
        return pulse_count_changed(d, pulse_count() - spin(d, PULSES_SPIN, state.pulses));
    case PULSE_BAR:
        mm().POWER_SUPPLY(PS_CURRENT_PULSE) = std::clamp(d.position(PULSE_BAR), 1, pulse_count());
        return FILL_QUICK_TEST(d);
    case UP_SLOPE:
    case WELD:
    case DOWN_SLOPE:
    case COOL:
        return pulse_time(d, id);
    case WELD_SPIN:
        return weld_spun(d);
    case SET_VALUE:
        return set_value_typed(d);
    case SET_VALUE_SPIN:
        return set_value_spun(d);
    case START:
        return start(d);
    case SAVE_AND_BACK:
        return save_and_back(d);
    case CANCEL:
        return cancel(d);
    default:
        return;
    }
}
