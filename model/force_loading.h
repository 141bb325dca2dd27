#pragma once
// The force profiles of the two electrodes, built from the force steps of the weld-task input and its
// loading word (1 the upper electrode presses, 2 the lower, any other both). The upper electrode
// presses downward (negative Fy), the lower upward. Tool 1 is the upper, tool 2 the lower electrode.

namespace kv {

// An electrode profile holds 50 points and N steps need 2N + 1: at most this many steps are loaded.
inline constexpr int FORCE_STEPS_IN_PROFILE = 24;

} // namespace kv

// Clears the profiles of all tools and builds those of tools 1 and 2 from FORCE_PROFILE (steps 1 ..
// the step count, at most FORCE_STEPS_IN_PROFILE); slope and step times below 0.001 ms in magnitude
// become 0.0001 in the step table. A tool that does not press stands still: by velocity, (0, 0, 0).
void BUILD_FORCE_PROFILE();

// Clears the profiles of all tools and loads the pressing electrodes with a single step: the force
// ELECTRODE_FORCE reached after a third of the squeeze time.
void SET_FORCE_LOADING();

// A force series entry (the weldability lobe over the force): the reference force step takes `force`
// and the other steps of first .. last keep their ratio to it (a reference of force 0 gives every step
// of the range `force`); ELECTRODE_FORCE becomes the largest force of the steps in use and the electrode
// profiles are rebuilt (BUILD_FORCE_PROFILE), as the force step of the input wizard makes them. Steps
// outside 1 .. 100 are not touched.
void SET_RANGE_FORCE(int first, int last, int reference, double force);
