#pragma once
// The schedule of one entry of a procedure series: the reference pulse of a range of pulses takes the
// entry's value and the other pulses of the range keep their ratio to it, so the shape of a
// multi-pulse schedule is the same in every entry. Shared by the engine's series and the wizard.
#include "wizard/pulse_profiles.h"

namespace kv {

// Pulses first .. last (as SCALE_PULSE_PROFILES takes them) and the reference pulse: the reference
// pulse's set value becomes `current` exactly, every other pulse of the range is scaled by the same
// factor and every profile of the range follows its set value. A reference pulse of set value 0 gives
// every pulse of the range `current`. Nothing for a capacitor discharge or a reference outside 1 .. 100.
void set_range_current(WeldSchedule& s, int first, int last, int reference, double current);

// The weld time (the flat part) of the reference pulse becomes `weld` ms, that of every other pulse of
// the range is scaled by the same factor, the profiles are rebuilt over the new times keeping their
// effective values, and the weld time of PROCESS_TIMES follows (update_weld_time).
void set_range_weld_time(WeldSchedule& s, int first, int last, int reference, double weld);

} // namespace kv
