#include "wizard/schedule_editing.h"

#include "platform/ask/ask.h"
#include "platform/records/decimals.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

bool is_cd(const WeldSchedule& s) {
    return s.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}

int pulse_count(const WeldSchedule& s) {
    return std::clamp(s.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
}

void rescale(WeldSchedule& s, int reference_pulse, int i, double x) {
    int first = i, last = i;
    SCALE_PULSE_PROFILES(s, reference_pulse, first, last, x);
}

bool confirm_high_current() {
    return message_box(
               "Weld Current Settings",
               "The given weld current seems too high.  \nPlease notice that the unit of weld current is "
               "\"kA\".            \n\nDo you still want to continue with such a high weld current?\t     ",
               BoxButtons::YesNo, BoxIcon::Warning, BoxAnswer::No) == BoxAnswer::Yes;
}

} // namespace

bool machine_set_value_limit(const WeldSchedule& s, double& maximum) {
    const int m = s.MACHINE_SETTINGS(MS_MACHINE);
    if (!Array1<double, MACHINE_CAPACITY>::in_range(m)) return false;
    switch (s.MACHINE_SETTINGS(MS_CONTROL_MODE)) {
    case 0:
        maximum = MACHINE_DB.v_max(m);
        return true;
    case 1:
        maximum = MACHINE_DB.i_max(m);
        return true;
    case 3:
        maximum = MACHINE_DB.p_max(m);
        return true;
    default:
        return false;
    }
}

void chain_pulses(WeldSchedule& s) {
    const WeldPulses& p = s.WELD_PULSES;
    for (int i = 2; i <= pulse_count(s); ++i) {
        const int last = s.PULSE_POINT_COUNT(i - 1);
        if (p.cool(i - 1) < 1e-6 && p.up_slope(i) > 1e-6 && last >= 1 && last <= PULSE_POINT_CAPACITY)
            s.PULSE_CURVES(i)(1).y = s.PULSE_CURVES(i - 1)(last).y;
    }
}

void update_weld_time(WeldSchedule& s) {
    WeldPulses& p = s.WELD_PULSES;
    if (is_cd(s)) {
        s.PROCESS_TIMES(PT_WELD_TIME) = p.up_slope(1) + p.weld(1);
        return;
    }
    const int n = pulse_count(s);
    double total = 0.0;
    for (int i = 1; i <= n; ++i) {
        p.duration(i) = p.up_slope(i) + p.weld(i) + p.down_slope(i);
        total += p.duration(i) + p.cool(i);
    }
    if (n >= 1) total -= p.cool(n);
    s.PROCESS_TIMES(PT_WELD_TIME) = total;
}

double time_shown(const WeldSchedule& s, double ms) {
    const double f = s.SUPPLY_VALUES(SV_FREQUENCY);
    if (s.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || f < 1e-6) return ms;
    return ms / (1000.0 / f);
}

double time_stored(const WeldSchedule& s, double shown) {
    const double f = s.SUPPLY_VALUES(SV_FREQUENCY);
    if (s.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || f < 1e-6) return shown;
    const double whole = std::trunc(f);
    return 1000.0 * shown / (whole >= 1.0 ? whole : f);
}

void restrict_time_unit(WeldSchedule& s) {
    if (s.SUPPLY_VALUES(SV_FREQUENCY) < 1e-6 || is_cd(s)) s.MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
}

bool enter_set_value(WeldSchedule& s, int reference_pulse, int& high_current_confirmed, double& x) {
    x = round_decimals(x, 3);
    if (!is_cd(s) && x > 999.9999 && high_current_confirmed == 0) {
        if (!confirm_high_current()) return false;
        high_current_confirmed = 1;
    }
    double maximum = 0.0;
    if (s.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) == 1 && machine_set_value_limit(s, maximum) && x > maximum)
        x = maximum;
    WeldPulses& p = s.WELD_PULSES;
    if (is_cd(s)) {
        p.cd_peak_voltage = x;
        double ignored = x;
        BUILD_PULSE_PROFILE(s, reference_pulse, ignored);
        return true;
    }
    const int k = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    p.set_value(k) = x;
    p.base_set_value(k) = x;
    rescale(s, reference_pulse, k, x);
    chain_pulses(s);
    return true;
}

bool spin_set_value(WeldSchedule& s, int reference_pulse, int delta, int& high_current_confirmed, double& y) {
    WeldPulses& p = s.WELD_PULSES;
    if (is_cd(s)) {
        y = p.cd_peak_voltage = round_decimals(p.cd_peak_voltage - 0.1 * delta, 1);
        return true;
    }
    const int k = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    if (!Array1<double, PULSE_CAPACITY>::in_range(k)) return false;
    y = std::max(round_decimals(p.set_value(k) - 0.1 * delta, 1), 0.001);
    if (y > 999.9999 && high_current_confirmed == 0) {
        if (!confirm_high_current()) return false;
        high_current_confirmed = 1;
    }
    p.set_value(k) = y;
    rescale(s, reference_pulse, k, y);
    chain_pulses(s);
    return true;
}

void enter_pulse_time(WeldSchedule& s, int reference_pulse, PulseTime which, double& t) {
    t = round_decimals(std::fabs(t), 3);
    const double ms = time_stored(s, t);
    if (which == PulseTime::Weld && ms < 0.0001) return;
    WeldPulses& p = s.WELD_PULSES;
    if (is_cd(s)) {
        if (which == PulseTime::UpSlope)
            p.up_slope(1) = ms;
        else if (which == PulseTime::Weld)
            p.weld(1) = ms;
        else
            return;
        p.duration(1) = p.up_slope(1) + p.weld(1);
        s.PROCESS_TIMES(PT_WELD_TIME) = p.duration(1);
        double ignored = 0.0;
        BUILD_PULSE_PROFILE(s, reference_pulse, ignored);
        return;
    }
    const int k = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    if (!Array1<double, PULSE_CAPACITY>::in_range(k)) return;
    if (which == PulseTime::Cool) {
        p.cool(k) = ms;
        update_weld_time(s);
        chain_pulses(s);
        return;
    }
    double y = 0.0;
    int first = k, last = k;
    AVERAGE_PULSE_VALUE(s, first, last, y);
    (which == PulseTime::UpSlope ? p.up_slope(k)
     : which == PulseTime::Weld  ? p.weld(k)
                                 : p.down_slope(k)) = ms;
    update_weld_time(s);
    rescale(s, reference_pulse, k, y);
    BUILD_PULSE_PROFILE(s, reference_pulse, y);
    chain_pulses(s);
}

void set_pulse_count(WeldSchedule& s, int reference_pulse, int n, double& x) {
    n = std::clamp(n, 1, PULSE_CAPACITY);
    const int before = pulse_count(s);
    const int current = std::clamp(std::min(s.POWER_SUPPLY(PS_CURRENT_PULSE), n), 1, n);
    s.POWER_SUPPLY(PS_CURRENT_PULSE) = current;
    s.POWER_SUPPLY(PS_PULSE_COUNT) = n;
    if (n > before) {
        x = round_decimals(x, 3);
        WeldPulses& p = s.WELD_PULSES;
        for (int i = std::max(before, 0) + 1; i <= n; ++i) {
            p.set_value(i) = x;
            p.up_slope(i) = p.up_slope(current);
            p.weld(i) = p.weld(current);
            p.cool(i) = p.cool(current);
            rescale(s, reference_pulse, i, x);
        }
    }
    chain_pulses(s);
    update_weld_time(s);
}

void choose_machine(WeldSchedule& s, int reference_pulse, int machine, double mains_frequency,
                    int preferred_time_unit, double& x) {
    if (s.MACHINE_SETTINGS(MS_MACHINE) != machine) s.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) = 0;
    s.MACHINE_SETTINGS(MS_MACHINE) = machine;
    const bool was_cd = is_cd(s);
    if (Array1<double, MACHINE_CAPACITY>::in_range(machine))
        s.POWER_SUPPLY(PS_CURRENT_KIND) = MACHINE_DB.power_source(machine);
    if (was_cd && !is_cd(s)) s.SUPPLY_VALUES(SV_FREQUENCY) = mains_frequency;
    x = round_decimals(x, 3);
    WeldPulses& p = s.WELD_PULSES;
    if (is_cd(s)) {
        p.cd_peak_voltage = x;
        double ignored = x;
        BUILD_PULSE_PROFILE(s, reference_pulse, ignored);
        return;
    }
    if (was_cd) {
        for (int i = 1; i <= PULSE_CAPACITY; ++i)
            p.set_value(i) = x;
        s.MACHINE_SETTINGS(MS_TIME_UNIT) = preferred_time_unit;
    }
    for (int i = 1; i <= pulse_count(s); ++i)
        rescale(s, reference_pulse, i, p.set_value(i));
    chain_pulses(s);
}

void change_frequency(WeldSchedule& s, int reference_pulse, double& f, FrequencyRescale how) {
    f = round_decimals(f, 3);
    if (is_cd(s)) {
        s.SUPPLY_VALUES(SV_FREQUENCY) = f;
        return;
    }
    f = std::fabs(f);
    const int n = pulse_count(s);
    Array1<double, PULSE_CAPACITY> before{"before"};
    for (int i = 1; i <= n; ++i)
        before(i) = effective_pulse_value(s, i);
    s.SUPPLY_VALUES(SV_FREQUENCY) = f;
    restrict_time_unit(s);
    if (how == FrequencyRescale::SetValues) {
        rescale_all_pulses(s, reference_pulse);
        chain_pulses(s);
        return;
    }
    const int k = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    WeldPulses& p = s.WELD_PULSES;
    if (Array1<double, PULSE_CAPACITY>::in_range(k)) rescale(s, reference_pulse, k, p.set_value(k));
    for (int i = 1; i <= n; ++i)
        if (i != k) rescale(s, reference_pulse, i, before(i));
    chain_pulses(s);
}

void spin_weld_time(WeldSchedule& s, int reference_pulse, int delta) {
    WeldPulses& p = s.WELD_PULSES;
    double ignored = 0.0;
    if (is_cd(s)) {
        p.weld(1) = std::max(1.0, std::round(p.weld(1) - delta));
        update_weld_time(s);
        BUILD_PULSE_PROFILE(s, reference_pulse, ignored);
        return;
    }
    const int k = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    if (!Array1<double, PULSE_CAPACITY>::in_range(k)) return;
    double y = 0.0;
    int first = k, last = k;
    AVERAGE_PULSE_VALUE(s, first, last, y);
    const double f = s.SUPPLY_VALUES(SV_FREQUENCY);
    double& t = p.weld(k);
    if (f < 1e-6) {
        t = std::max(1.0, std::round(t - delta));
    } else {
        const double cycle = 1000.0 / f;
        const double from = s.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 ? t : std::round(t / cycle) * cycle;
        t = std::max(cycle, from - delta * cycle);
    }
    update_weld_time(s);
    rescale(s, reference_pulse, k, y);
    BUILD_PULSE_PROFILE(s, reference_pulse, y);
    chain_pulses(s);
}

void set_control_mode(WeldSchedule& s, int mode) {
    s.MACHINE_SETTINGS(MS_CONTROL_MODE) = mode;
    if (s.SUPPLY_VALUES(SV_THIRD) > 100.0 || s.SUPPLY_VALUES(SV_FREQUENCY) < 1e-6)
        s.SUPPLY_VALUES(SV_THIRD) = 100.0;
}

void rescale_all_pulses(WeldSchedule& s, int reference_pulse) {
    WeldPulses& p = s.WELD_PULSES;
    for (int i = 1; i <= PULSE_CAPACITY; ++i)
        p.base_set_value(i) = p.set_value(i);
    for (int i = 1; i <= PULSE_CAPACITY; ++i)
        rescale(s, reference_pulse, i, p.set_value(i));
}

} // namespace kv
