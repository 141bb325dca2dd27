#include "datafile_versions/before_v6/old_profile.h"

#include <algorithm>

namespace kv {

namespace {

OldLayoutScratch& scratch_area() {
    static OldLayoutScratch s;
    return s;
}

void empty_scratch(WeldTaskModel&, const LoopIndex&) {
    scratch_area() = OldLayoutScratch{};
}
void mark_profile(WeldTaskModel&, const LoopIndex&) {
    scratch_area().profile_read = true;
}
void mark_pulse_times(WeldTaskModel&, const LoopIndex&) {
    scratch_area().pulse_times_read = true;
}

// The profile as pulse p's curve; a count of 0 or less leaves no point.
void profile_into(MachineModel& mm, int p, const OldLayoutScratch& s) {
    const int n = std::clamp(s.profile_count, 0, OLD_PROFILE_CAPACITY);
    mm.PULSE_POINT_COUNT(p) = n;
    for (int j = 1; j <= n; ++j)
        mm.PULSE_CURVES(p)(j) = s.profile(j);
}

} // namespace

OldLayoutScratch& old_layout_scratch() {
    return scratch_area();
}

Node fresh_scratch() {
    return derive(empty_scratch);
}
Node profile_was_read() {
    return derive(mark_profile);
}
Node pulse_times_were_read() {
    return derive(mark_pulse_times);
}

void spread_profile(WeldTaskModel& model) {
    MachineModel& mm = model.MACHINE_MODEL;
    const OldLayoutScratch& s = scratch_area();
    const int pulses = std::min(mm.POWER_SUPPLY(PS_PULSE_COUNT), PULSE_CAPACITY);
    for (int p = 1; p <= pulses; ++p) {
        if (s.profile_read) profile_into(mm, p, s);
        if (s.pulse_times_read) {
            mm.WELD_PULSES.duration(p) = s.pulse_weld_time;
            mm.WELD_PULSES.cool(p) = s.pulse_cool_time;
        }
    }
}

void profile_into_pulse_one(WeldTaskModel& model) {
    MachineModel& mm = model.MACHINE_MODEL;
    mm.POWER_SUPPLY(PS_PULSE_COUNT) = 1;
    if (scratch_area().profile_read) profile_into(mm, 1, scratch_area());
}

} // namespace kv
