#include "wizard/series_schedule.h"

#include "wizard/schedule_editing.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

bool is_cd(const WeldSchedule& s) {
    return s.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}

// The pulses of the range, clamped to the schedule's storage; false for an empty range.
bool range_pulses(int first, int last, int& from, int& to) {
    if (last >= 1000) last = first;
    from = std::max(first, 1);
    to = std::min(last, PULSE_CAPACITY);
    return from <= to;
}

// The pulses of the range and the reference pulse, each once.
std::vector<int> range_and_reference(int first, int last, int reference) {
    int from = 0, to = 0;
    std::vector<int> pulses;
    if (range_pulses(first, last, from, to))
        for (int j = from; j <= to; ++j)
            pulses.push_back(j);
    if (std::find(pulses.begin(), pulses.end(), reference) == pulses.end()) pulses.push_back(reference);
    return pulses;
}

} // namespace

void set_range_current(WeldSchedule& s, int first, int last, int reference, double current) {
    if (is_cd(s) || reference < 1 || reference > PULSE_CAPACITY) return;
    WeldPulses& p = s.WELD_PULSES;
    const double old = p.set_value(reference);
    for (int j : range_and_reference(first, last, reference)) {
        p.set_value(j) = j == reference || old == 0.0 ? current : p.set_value(j) * (current / old);
        // Each profile is scaled to its own set value (the reference pulse's ratio to its base is 1).
        p.base_set_value(j) = p.set_value(j);
    }
    for (int j : range_and_reference(first, last, reference)) {
        int a = j, b = j;
        SCALE_PULSE_PROFILES(s, reference, a, b, p.set_value(j));
    }
    chain_pulses(s);
}

void set_range_weld_time(WeldSchedule& s, int first, int last, int reference, double weld) {
    if (is_cd(s) || reference < 1 || reference > PULSE_CAPACITY) return;
    WeldPulses& p = s.WELD_PULSES;
    const double old = p.weld(reference);
    const std::vector<int> pulses = range_and_reference(first, last, reference);
    for (int j : pulses) {
        p.weld(j) = j == reference || old == 0.0 ? weld : p.weld(j) * (weld / old);
        p.base_set_value(j) = p.set_value(j);
    }
    update_weld_time(s);
    // Each profile is laid out again over its times, scaled to its set value.
    const int current_pulse = s.POWER_SUPPLY(PS_CURRENT_PULSE);
    for (int j : pulses) {
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = j;
        double ignored = 0.0;
        BUILD_PULSE_PROFILE(s, reference, ignored);
    }
    s.POWER_SUPPLY(PS_CURRENT_PULSE) = current_pulse;
    chain_pulses(s);
}

} // namespace kv
