#pragma once
// The time and the numbers of the increment a FORMING call is about to run.

namespace kv::forming {

// NEW_TIME = CURRENT_TIME + TIME_STEP; INCREMENT_NUMBER = trunc((NEW_TIME + 1e-6) / TIME_STEP) (the new
// time over the current step, not a count of calls); PHASE_STEP_NUMBER = the number of the step within
// the phase NEW_TIME falls in, trunc((NEW_TIME - phase start) / phase time step + 1e-6), where a time
// within 1e-6 s of a phase's start already belongs to that phase. A quotient that is not finite or does
// not fit an integer gives 0.
void number_increment();

} // namespace kv::forming
