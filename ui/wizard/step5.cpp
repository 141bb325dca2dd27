// Wizard step 5: the machine and the electrical weld schedule. The machine part of the refresh is the
// machine-settings page's own; the step adds its labels, the pulse shown and the enabling. Every
// change goes into MACHINE_MODEL at once and the model is drawn above the planned curves.
#include "equipment/equipment_db.h"
#include "equipment/machine_edit.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/workspace_dialog.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;
using namespace machine_page;

constexpr int SPIN_START = 5000;
constexpr const char* CURRENT_QUESTION =
    "The given weld current seems too high.  \nPlease notice that the unit of weld current is \"kA\".     "
    "       \n\nDo you still want to continue with such a high weld current?\t     ";

// What the step keeps between events.
struct State {
    int spin_pulses = SPIN_START, spin_value = SPIN_START, spin_weld = SPIN_START;
    bool value_busy = false, spin_busy = false; // the high-current question of that control is open
};
State state;

MachineModel& mm() {
    return MACHINE_MODEL;
}
bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
bool is_cd() {
    return mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
int pulses() {
    return std::clamp(mm().POWER_SUPPLY(PS_PULSE_COUNT), 1, PULSE_CAPACITY);
}
int current() {
    return std::clamp(mm().POWER_SUPPLY(PS_CURRENT_PULSE), 1, PULSE_CAPACITY);
}
std::string f3(double v) {
    return wizard::fixed_text(v, 10, 3);
}
double effective(int i) {
    double r = 0.0;
    int first = i, last = i;
    AVERAGE_PULSE_VALUE(mm(), first, last, r);
    return r;
}
void build_current_profile() {
    double y = 0.0;
    BUILD_PULSE_PROFILE(mm(), reference_pulse(), y);
}
void redraw() {
    wizard_host().redraw_model();
}

// The value the set-value field gives an event: what it shows, or with an empty or unreadable field
// the value the refresh shows there.
double set_value_field(const Dialog& d) {
    double x = 0.0;
    if (wizard::read_field(d, SET_VALUE, x)) return x;
    return is_cd() ? mm().WELD_PULSES.cd_peak_voltage : effective(current());
}

void show_angle(Dialog& d) {
    if (is_cd() || mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_DC) {
        d.set_text(ANGLE, "");
        d.set_text(ANGLE_UNIT, "");
        return;
    }
    const int m = mm().MACHINE_SETTINGS(MS_MACHINE);
    const bool percent = m >= 1 && m <= MACHINE_CAPACITY && MACHINE_DB.angle_unit(m) == 1;
    const double a = mm().WELD_PULSES.conduction_angle(current());
    d.set_text(ANGLE, wizard::fixed_text(percent ? a : a * 180.0 / 100.0, 10, 1));
    d.set_text(ANGLE_UNIT, percent ? "(%)" : "( \xC2\xB0)");
}

void labels(Dialog& d) {
    const int mode = mm().MACHINE_SETTINGS(MS_CONTROL_MODE);
    const bool g = german();
    auto radios = [&](int on) {
        for (int id : {BY_VOLTAGE, BY_CURRENT, BY_POWER})
            d.set_checked(id, id == on);
    };
    if (is_cd()) {
        radios(0);
        d.set_text(FREQUENCY_LABEL, "Capacitance:");
        d.set_text(FREQUENCY_UNIT, "(mF)");
        d.set_text(SET_LABEL, g ? "Maximale Spannung:" : "Peak Voltage:");
        d.set_text(SET_UNIT, "(V)");
        return;
    }
    if (mode != 0 && mode != 1 && mode != 3) return;
    radios(mode == 0 ? BY_VOLTAGE : mode == 1 ? BY_CURRENT : BY_POWER);
    d.set_text(FREQUENCY_LABEL, g ? "Frequenz:" : "Frequency:");
    d.set_text(FREQUENCY_UNIT, "(Hz)");
    const char* de = mode == 1 ? "Schwei\xC3\x9Fstrom (RMS):" : mode == 3 ? "Leistung:" : "Spannung:";
    d.set_text(SET_LABEL, g ? de : "RMS:");
    d.set_text(SET_UNIT, mode == 1 ? "(kA)" : mode == 3 ? "(kW)" : "(V)");
}

void time_unit(Dialog& d) {
    const double f = mm().SUPPLY_VALUES(SV_FREQUENCY);
    if (f < 1e-6 || is_cd()) {
        mm().MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
        d.set_enabled(CYCLES, false);
    } else {
        d.set_enabled(CYCLES, true);
    }
    const bool ms = mm().MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || f < 1e-6;
    d.set_checked(MILLISECONDS, ms);
    d.set_checked(CYCLES, !ms);
    d.set_text(PULSE_UNIT, ms ? "(ms)" : german() ? "(Zyklen)" : "(cycle)");
}

void set_fields(Dialog& d, int ids_off[], int n, bool enabled) {
    for (int k = 0; k < n; ++k)
        d.set_enabled(ids_off[k], enabled);
}

void pulse_part(Dialog& d) {
    WeldPulses& p = mm().WELD_PULSES;
    if (is_cd()) {
        update_weld_time(mm()); // only the weld time: up-slope and weld time of pulse 1
        d.set_text(PULSE_NUMBER, std::to_string(current()));
        d.set_text(UP_SLOPE, f3(time_shown(mm(), p.up_slope(current()))));
        d.set_text(WELD, f3(time_shown(mm(), p.weld(current()))));
        d.set_text(SET_VALUE, f3(p.cd_peak_voltage));
        build_current_profile();
        for (int id : {PULSES, DOWN_SLOPE, COOL})
            d.set_text(id, "");
        int off[] = {PULSES, PULSES_SPIN, PULSE_BAR, PULSE_NUMBER, DOWN_SLOPE,
                     COOL,   BY_CURRENT,  BY_POWER,  FREQUENCY};
        set_fields(d, off, 9, false);
        d.set_checked(BY_VOLTAGE, true);
        d.set_text(ANGLE, "");
        d.set_text(ANGLE_UNIT, "");
        return;
    }
    update_weld_time(mm());
    if (mm().POWER_SUPPLY(PS_PULSE_COUNT) <= 1) {
        mm().POWER_SUPPLY(PS_PULSE_COUNT) = 1;
        mm().POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
    }
    mm().POWER_SUPPLY(PS_CURRENT_PULSE) = std::min(current(), pulses());
    const int n = pulses(), c = current();
    d.set_text(PULSE_NUMBER, std::to_string(c));
    d.set_range(PULSE_BAR, 1, n + 9);
    d.set_position(PULSE_BAR, c);
    d.set_text(PULSES, std::to_string(n));
    int on[] = {PULSES, PULSES_SPIN, DOWN_SLOPE, BY_VOLTAGE, BY_CURRENT, BY_POWER, FREQUENCY};
    set_fields(d, on, 7, true);
    d.set_enabled(PULSE_BAR, n > 1);
    d.set_enabled(PULSE_NUMBER, n > 1);
    d.set_text(UP_SLOPE, f3(time_shown(mm(), p.up_slope(c))));
    d.set_text(WELD, f3(time_shown(mm(), p.weld(c))));
    d.set_text(DOWN_SLOPE, f3(time_shown(mm(), p.down_slope(c))));
    build_current_profile();
    if (n > 1) chain_pulses(mm());
    // The last pulse has no cool time.
    const bool cool = n > 1 && c < n;
    d.set_enabled(COOL, cool);
    d.set_text(COOL, cool ? f3(time_shown(mm(), p.cool(c))) : "");
    d.set_text(SET_VALUE, f3(effective(c)));
    show_angle(d);
}

// The high-current question; true to go on.
bool confirm_high(double x) {
    if (is_cd() || x <= 999.9999 || HIGH_CURRENT_CONFIRMED != 0) return true;
    if (message_box("Weld Current Settings", CURRENT_QUESTION, BoxButtons::YesNo, BoxIcon::Warning,
                    BoxAnswer::No) != BoxAnswer::Yes)
        return false;
    HIGH_CURRENT_CONFIRMED = 1;
    return true;
}

void set_value_typed(Dialog& d) {
    double x = 0.0;
    if (state.value_busy || !wizard::read_field(d, SET_VALUE, x)) return;
    const double before = is_cd() ? mm().WELD_PULSES.cd_peak_voltage : mm().WELD_PULSES.set_value(current());
    state.value_busy = true;
    const bool ok = confirm_high(x); // the value as typed: 999.9999 itself is no high current
    state.value_busy = false;
    if (!ok) {
        d.set_text(SET_VALUE, f3(before));
        return;
    }
    int confirmed = 1; // asked above
    enter_set_value(mm(), reference_pulse(), confirmed, x);
    if (!is_cd()) show_angle(d);
    redraw();
}

void set_value_spun(Dialog& d) {
    if (state.spin_busy) return;
    const int pos = d.position(SET_VALUE_SPIN);
    const int step = pos - state.spin_value;
    state.spin_value = pos;
    double y = 0.0;
    state.spin_busy = true;
    const bool taken = spin_set_value(mm(), reference_pulse(), step, HIGH_CURRENT_CONFIRMED, y);
    state.spin_busy = false;
    if (!taken) return;
    d.set_text(SET_VALUE, f3(y));
    if (!is_cd()) show_angle(d);
    redraw();
    FILL_WIZARD_STEP5(d);
}

void weld_spun(Dialog& d) {
    const int pos = d.position(WELD_SPIN);
    const int step = pos - state.spin_weld;
    state.spin_weld = pos;
    spin_weld_time(mm(), reference_pulse(), step);
    d.set_text(WELD, f3(time_shown(mm(), mm().WELD_PULSES.weld(current()))));
    if (!is_cd()) d.set_text(SET_VALUE, f3(effective(current())));
}

void pulse_time(Dialog& d, int id) {
    double t = 0.0;
    if (!wizard::read_field(d, id, t)) return;
    const PulseTime which = id == UP_SLOPE     ? PulseTime::UpSlope
                            : id == WELD       ? PulseTime::Weld
                            : id == DOWN_SLOPE ? PulseTime::DownSlope
                                               : PulseTime::Cool;
    enter_pulse_time(mm(), reference_pulse(), which, t);
    if (id == WELD && !is_cd()) d.set_text(SET_VALUE, f3(effective(current())));
    redraw();
}

void pulse_count(Dialog& d, int n) {
    double x = set_value_field(d);
    set_pulse_count(mm(), reference_pulse(), std::clamp(n, 1, PULSE_CAPACITY), x);
    redraw();
    FILL_WIZARD_STEP5(d);
}

void machine_chosen(Dialog& d, int m) {
    double x = set_value_field(d);
    mm().CURRENT_TOOL = 1;
    choose_machine(mm(), reference_pulse(), m, PREFERENCES.PREF_MAINS_FREQUENCY, PREFERENCES.PREF_TIME_UNIT,
                   x);
    FILL_WIZARD_STEP5(d);
}

// Leaves the step; the model the step closes on is the one Next wrote or Cancel reloaded.
void leave(Dialog& d, int code) {
    d.close(code);
}

} // namespace
} // namespace kv

void FILL_WIZARD_STEP5(kv::dialogs::Dialog& d) {
    using namespace kv;
    refresh_machine(d);
    labels(d);
    time_unit(d);
    d.set_text(FREQUENCY, f3(mm().SUPPLY_VALUES(SV_FREQUENCY)));
    pulse_part(d);
    redraw();
}

void WIZARD_STEP5_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    int n = 0;
    double f = 0.0;
    switch (id) {
    case MACHINE_LIST:
        d.set_position(MACHINE_BAR, d.selection(MACHINE_LIST));
        return machine_chosen(d, d.selection(MACHINE_LIST));
    case MACHINE_BAR:
        d.set_selection(MACHINE_LIST, d.position(MACHINE_BAR));
        return machine_chosen(d, d.position(MACHINE_BAR));
    case LIMIT_TO_MACHINE:
        mm().MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) = d.checked(LIMIT_TO_MACHINE) ? 1 : 0;
        break;
    case MILLISECONDS:
    case CYCLES:
        mm().MACHINE_SETTINGS(MS_TIME_UNIT) = id == MILLISECONDS ? 1 : 2;
        break;
    case BY_VOLTAGE:
    case BY_CURRENT:
    case BY_POWER:
        set_control_mode(mm(), id == BY_VOLTAGE ? 0 : id == BY_CURRENT ? 1 : 3);
        break;
    case FREQUENCY:
        if (!wizard::read_field(d, FREQUENCY, f)) return;
        change_frequency(mm(), reference_pulse(), f);
        redraw();
        break;
    case PULSES:
        if (!wizard::read_field(d, PULSES, n)) return;
        return pulse_count(d, n);
    case PULSES_SPIN: {
        const int pos = d.position(PULSES_SPIN);
        n = pulses() + (state.spin_pulses - pos);
        state.spin_pulses = pos;
        return pulse_count(d, n);
    }
    case PULSE_BAR:
        mm().POWER_SUPPLY(PS_CURRENT_PULSE) = std::clamp(d.position(PULSE_BAR), 1, pulses());
        redraw();
        break;
    case UP_SLOPE:
    case WELD:
    case DOWN_SLOPE:
    case COOL:
        return pulse_time(d, id);
    case WELD_SPIN:
        weld_spun(d);
        redraw();
        return;
    case SET_VALUE:
        return set_value_typed(d);
    case SET_VALUE_SPIN:
        return set_value_spun(d);
    case WIZ_SAVE:
        wizard::save_shown();
        return;
    case WIZ_NEXT:
        wizard::next_pause();
        wizard::save_shown(); // the step closes all the same
        return leave(d, WIZARD_NEXT);
    case WIZ_BACK:
        return leave(d, WIZARD_BACK);
    case WIZ_CANCEL:
        // The model is what the data file holds: no refresh follows the reload.
        wizard::reload_data_file();
        WIZARD_STEP = WIZARD_NO_STEP;
        return leave(d, WIZARD_CANCEL);
    default:
        break;
    }
    FILL_WIZARD_STEP5(d);
}

void RUN_WIZARD_STEP5(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(5, [](dialogs::Dialog& d) {
        const int word = WELD_TASK_INPUT.STACK_OPTIONS.stack_word;
        SELECTED_COUNT = word == 1 || word == 2 ? 1 : 2;
        SELECTED_ITEMS(1) = word == 2 ? 2 : 1;
        if (word != 1 && word != 2) SELECTED_ITEMS(2) = 2;
        state = {};
        d.set_text(PULSES, std::to_string(pulses()));
        for (int id : {PULSES_SPIN, SET_VALUE_SPIN, WELD_SPIN}) {
            d.set_range(id, 0, 10000);
            d.set_position(id, SPIN_START);
        }
        d.set_range(MACHINE_BAR, 1, std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY) + 9);
        d.set_position(MACHINE_BAR, mm().MACHINE_SETTINGS(MS_MACHINE));
        WORKSPACE_PAGE = 2;
        DISPLAY_MODE = 0;
        wizard_host().set_drawing_area(1);
        use_upper_drawing_area();
        FILL_WIZARD_STEP5(d);
        wizard::register_all(d, WIZARD_STEP5_CB);
    });
}
