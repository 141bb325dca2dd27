// The machine-settings page: the electrical control, the pulses of the weld schedule and the process
// times. Only tool 1 edits them; the refresh greys these controls for every other tool.
#include "model/weld_task_model.h"
#include "platform/records/decimals.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv::machine_page {
namespace {

using dialogs::Dialog;

MachineModel& mm() {
    return MACHINE_MODEL;
}
bool is_cd() {
    return mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
bool no_frequency() {
    return mm().SUPPLY_VALUES(SV_FREQUENCY) < 1e-6;
}
int pulse_count() {
    return std::clamp(mm().POWER_SUPPLY(PS_PULSE_COUNT), 1, PULSE_CAPACITY);
}
int current_pulse() {
    return std::clamp(mm().POWER_SUPPLY(PS_CURRENT_PULSE), 1, pulse_count());
}
std::string f3(double v) {
    return field_f(v, 10, 3);
}

double average(int k) {
    int first = k, last = k;
    double y = mm().WELD_PULSES.set_value(k);
    AVERAGE_PULSE_VALUE(mm(), first, last, y);
    return y;
}

void rescale(int i, double x) {
    int first = i, last = i;
    SCALE_PULSE_PROFILES(mm(), reference_pulse(), first, last, x);
}

void refresh_and_redraw(Dialog& page) {
    FILL_MACHINE_PAGE(page);
    REDRAW_MODEL();
}

// The set-value field as a number; an empty or unreadable field counts as the value the page shows
// for the current pulse, never a number left over from another field.
double set_value_field(Dialog& page) {
    double x = 0.0;
    if (read_real(page.text(SET_VALUE), x)) return x;
    return is_cd() ? mm().WELD_PULSES.cd_peak_voltage : average(current_pulse());
}

void show_pulse_times(Dialog& page) {
    const WeldPulses& p = mm().WELD_PULSES;
    const int k = current_pulse();
    page.set_text(UP_SLOPE, shown_time(p.up_slope(k), false));
    page.set_text(WELD, shown_time(p.weld(k), false));
    page.set_text(DOWN_SLOPE, shown_time(p.down_slope(k), false));
    const bool cool = pulse_count() >= 2 && k < pulse_count();
    page.set_text(COOL, cool ? shown_time(p.cool(k), false) : "");
}

void show_angle(Dialog& page) {
    if (mm().POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_AC) return;
    const int m = mm().MACHINE_SETTINGS(MS_MACHINE);
    const bool percent =
        m >= 1 && m <= std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY) && MACHINE_DB.angle_unit(m) == 1;
    const double angle = mm().WELD_PULSES.conduction_angle(current_pulse());
    page.set_text(ANGLE, field_f(percent ? angle : angle * 180.0 / 100.0, 10, 1));
    page.set_text(ANGLE_UNIT, percent ? "(%)" : "( \xC2\xB0)");
}

void frequency(Dialog& page) {
    double f = 0.0;
    if (!read_real(page.text(FREQUENCY), f)) return;
    f = round_decimals(f, 3);
    WeldSchedule& s = mm();
    if (is_cd()) {
        s.SUPPLY_VALUES(SV_FREQUENCY) = f;
        REDRAW_MODEL();
        return;
    }
    if (f < 0.0) {
        f = -f;
        page.set_text(FREQUENCY, f3(f));
    }
    s.SUPPLY_VALUES(SV_FREQUENCY) = f;
    if (page.has_control(THIRD_VALUE)) {
        page.set_enabled(THIRD_VALUE, !no_frequency());
        if (no_frequency()) {
            page.set_text(THIRD_VALUE, "");
        } else {
            double& v = s.SUPPLY_VALUES(SV_THIRD);
            v = std::max(std::min(v, 100.0), 0.0);
            page.set_text(THIRD_VALUE, f3(v));
        }
    }
    restrict_time_unit(s);
    if (no_frequency()) page.set_checked(MILLISECONDS, true);
    page.set_enabled(CYCLES, !no_frequency());
    update_weld_time(s);
    const int times[5] = {SQUEEZE, WELD_TIME, HOLD, OFF, IDLE};
    for (int k = 0; k < 5; ++k)
        page.set_text(times[k], shown_time(s.PROCESS_TIMES(k + 1), true));
    const bool cycles = !no_frequency() && s.MACHINE_SETTINGS(MS_TIME_UNIT) == 2;
    const char* unit = !cycles ? "(ms)" : LANGUAGE == LANGUAGE_GERMAN ? "(Zyklen)" : "(cycle)";
    page.set_text(PROCESS_UNIT, unit);
    page.set_text(PULSE_UNIT, unit);
    show_pulse_times(page);
    // Every pulse follows its set value at once: a Save right after the change must not write
    // profiles that belong to the old frequency.
    for (int i = 1; i <= PULSE_CAPACITY; ++i)
        rescale(i, s.WELD_PULSES.set_value(i));
    chain_pulses(s);
    REDRAW_MODEL();
}

void third_value(Dialog& page) {
    double x = 0.0;
    if (!read_real(page.text(THIRD_VALUE), x)) return;
    x = round_decimals(x, 3);
    WeldSchedule& s = mm();
    if (is_cd()) {
        s.SUPPLY_VALUES(SV_THIRD) = x;
        REDRAW_MODEL();
        return;
    }
    if (x < 1e-6) return;
    if (x > 100.0 || no_frequency()) {
        x = 100.0;
        page.set_text(THIRD_VALUE, f3(x));
    } else if (s.POWER_SUPPLY(PS_SUPPLY_WORD) == SOURCE_AC && x < 1.0) {
        x = 1.0;
        page.set_text(THIRD_VALUE, f3(x));
    }
    s.SUPPLY_VALUES(SV_THIRD) = x;
    const int k = current_pulse();
    rescale(k, s.WELD_PULSES.set_value(k));
    chain_pulses(s);
    REDRAW_MODEL();
}

void process_time(Dialog& page, int id) {
    double t = 0.0;
    if (!read_real(page.text(id), t)) return;
    if (t < 0.0) {
        t = -t;
        page.set_text(id, f3(t));
    }
    t = round_decimals(t, 3);
    WeldSchedule& s = mm();
    const double f = s.SUPPLY_VALUES(SV_FREQUENCY);
    const double ms = s.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || f < 1e-6 ? t : 1000.0 * t / f;
    const int slot = id == SQUEEZE ? 1 : id == HOLD ? 3 : id == OFF ? 4 : 5;
    s.PROCESS_TIMES(slot) = ms;
    if (id != IDLE) REDRAW_MODEL();
}

void pulse_count_to(Dialog& page, int n) {
    n = std::clamp(n, 0, PULSE_CAPACITY);
    WeldSchedule& s = mm();
    if (n <= 1) {
        s.POWER_SUPPLY(PS_PULSE_COUNT) = 1;
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
        page.set_text(PULSES, "1");
        page.set_enabled(PULSE_BAR, false);
        page.set_text(COOL, "");
        page.set_enabled(COOL, false);
        update_weld_time(s);
        s.PROCESS_TIMES(PT_WELD_TIME) = s.WELD_PULSES.duration(1);
    } else {
        for (int id : {PULSE_BAR, WELD, COOL})
            page.set_enabled(id, true);
        double x = set_value_field(page);
        set_pulse_count(s, reference_pulse(), n, x);
        page.set_text(PULSES, field_i(n));
        page.set_text(SET_VALUE, f3(x));
    }
    refresh_and_redraw(page);
}

void pulse_time(Dialog& page, int id) {
    double t = 0.0;
    if (!read_real(page.text(id), t)) return;
    const bool negative = t < 0.0;
    const PulseTime which = id == UP_SLOPE     ? PulseTime::UpSlope
                            : id == WELD       ? PulseTime::Weld
                            : id == DOWN_SLOPE ? PulseTime::DownSlope
                                               : PulseTime::Cool;
    WeldSchedule& s = mm();
    enter_pulse_time(s, reference_pulse(), which, t);
    if (negative) page.set_text(id, f3(t));
    page.set_text(WELD_TIME, shown_time(s.PROCESS_TIMES(PT_WELD_TIME), true));
    if (which == PulseTime::Weld && !is_cd()) page.set_text(SET_VALUE, f3(average(current_pulse())));
    REDRAW_MODEL();
}

void weld_spin(Dialog& page) {
    MachinePageState& st = machine_page_state();
    const int d = page.position(WELD_SPIN) - st.spin_weld;
    st.spin_weld = page.position(WELD_SPIN);
    WeldSchedule& s = mm();
    WeldPulses& p = s.WELD_PULSES;
    const int k = current_pulse();
    if (is_cd()) {
        p.weld(1) = std::max(0.001, p.weld(1) - std::round(static_cast<double>(d)));
        p.duration(1) = p.up_slope(1) + p.weld(1);
        s.PROCESS_TIMES(PT_WELD_TIME) = p.duration(1);
        page.set_text(WELD, shown_time(p.weld(1), false));
        double ignored = 0.0;
        BUILD_PULSE_PROFILE(s, reference_pulse(), ignored);
    } else {
        double y = average(k);
        const double f = s.SUPPLY_VALUES(SV_FREQUENCY);
        if (f > 1e-6) {
            const double T = 1000.0 / f;
            if (s.MACHINE_SETTINGS(MS_TIME_UNIT) == 2) {
                const double c = std::round(p.weld(k) / T);
                p.weld(k) = std::max(T, (c - d) * T);
            } else {
                p.weld(k) = std::max(T, p.weld(k) - d * T);
            }
        } else {
            p.weld(k) = std::max(0.001, p.weld(k) - std::round(static_cast<double>(d)));
        }
        page.set_text(WELD, shown_time(p.weld(k), false));
        update_weld_time(s);
        rescale(k, y);
        BUILD_PULSE_PROFILE(s, reference_pulse(), y);
        page.set_text(SET_VALUE, f3(average(k)));
        chain_pulses(s);
    }
    page.set_text(WELD_TIME, shown_time(s.PROCESS_TIMES(PT_WELD_TIME), true));
    refresh_and_redraw(page);
}

void set_value(Dialog& page) {
    double x = 0.0;
    if (!read_real(page.text(SET_VALUE), x)) return;
    int asked = 1; // the page asks no question about a high value
    enter_set_value(mm(), reference_pulse(), asked, x);
    page.set_text(SET_VALUE, f3(x));
    show_angle(page);
    REDRAW_MODEL();
}

void set_value_spin(Dialog& page) {
    MachinePageState& st = machine_page_state();
    const int d = page.position(SET_VALUE_SPIN) - st.spin_value;
    st.spin_value = page.position(SET_VALUE_SPIN);
    WeldPulses& p = mm().WELD_PULSES;
    if (is_cd()) {
        p.cd_peak_voltage = std::min(100000.0, round_decimals(p.cd_peak_voltage - 0.1 * d, 1));
        page.set_text(SET_VALUE, f3(p.cd_peak_voltage));
    } else {
        const int k = current_pulse();
        const double v = round_decimals(p.set_value(k) - 0.1 * d, 1);
        p.set_value(k) = v;
        rescale(k, v);
        chain_pulses(mm());
        page.set_text(SET_VALUE, f3(v));
        show_angle(page);
    }
    refresh_and_redraw(page);
}

void ac_or_dc(Dialog& page, bool ac) {
    WeldSchedule& s = mm();
    for (int i = 1; i <= pulse_count(); ++i) {
        const double y = average(i);
        s.POWER_SUPPLY(PS_SUPPLY_WORD) = ac ? SOURCE_AC : SOURCE_DC;
        s.POWER_SUPPLY(PS_CURRENT_KIND) = ac ? SOURCE_AC : SOURCE_DC;
        rescale(i, y);
    }
    s.POWER_SUPPLY(PS_SUPPLY_WORD) = ac ? SOURCE_AC : SOURCE_DC;
    s.POWER_SUPPLY(PS_CURRENT_KIND) = ac ? SOURCE_AC : SOURCE_DC;
    chain_pulses(s);
    refresh_and_redraw(page);
}

} // namespace

bool schedule_control(Dialog& page, int id) {
    WeldSchedule& s = mm();
    switch (id) {
    case BY_VOLTAGE:
    case BY_CURRENT:
    case BY_POWER:
        set_control_mode(s, id == BY_VOLTAGE ? 0 : id == BY_CURRENT ? 1 : 3);
        page.set_checked(id, true);
        if (page.has_control(THIRD_VALUE) && page.enabled(THIRD_VALUE))
            page.set_text(THIRD_VALUE, f3(s.SUPPLY_VALUES(SV_THIRD)));
        refresh_and_redraw(page);
        return true;
    case CAPACITOR:
        s.POWER_SUPPLY(PS_PULSE_COUNT) = 1;
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
        s.MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
        s.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_CD;
        page.set_checked(CAPACITOR, true);
        refresh_and_redraw(page);
        return true;
    case AC:
    case DC:
        ac_or_dc(page, id == AC);
        return true;
    case FREQUENCY:
        frequency(page);
        return true;
    case THIRD_VALUE:
        third_value(page);
        return true;
    case MILLISECONDS:
    case CYCLES:
        s.MACHINE_SETTINGS(MS_TIME_UNIT) = id == MILLISECONDS ? 1 : 2;
        FILL_MACHINE_PAGE(page);
        return true;
    case SQUEEZE:
    case HOLD:
    case OFF:
    case IDLE:
        process_time(page, id);
        return true;
    case PULSES: {
        int n = 0;
        if (!read_int(page.text(PULSES), n)) return false;
        pulse_count_to(page, std::min(n, PULSE_CAPACITY));
        return true;
    }
    case PULSES_SPIN: {
        MachinePageState& st = machine_page_state();
        const int n =
            std::clamp(pulse_count() + (st.spin_pulses - page.position(PULSES_SPIN)), 1, PULSE_CAPACITY);
        st.spin_pulses = page.position(PULSES_SPIN);
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = std::min(current_pulse(), n);
        page.set_text(PULSES, field_i(n));
        pulse_count_to(page, n);
        return true;
    }
    case PULSE_BAR: {
        const int k = page.position(PULSE_BAR);
        if (k < 1 || k > pulse_count()) return false;
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = k;
        refresh_and_redraw(page);
        return true;
    }
    case UP_SLOPE:
    case WELD:
    case DOWN_SLOPE:
    case COOL:
        pulse_time(page, id);
        return true;
    case WELD_SPIN:
        weld_spin(page);
        return true;
    case SET_VALUE:
        set_value(page);
        return true;
    case SET_VALUE_SPIN:
        set_value_spin(page);
        return true;
    default:
        return false;
    }
}

} // namespace kv::machine_page
