#pragma once
// The forces of a weld task's machine model: the unit they are held in, and the electrode force
// steps of the weld-task input that follow the profile of the tool pressing hardest.
#include "platform/records/f32.h"

namespace kv {

// kN per pound, as the program has always held it in single precision; forces stored in pounds
// depend on this factor.
inline constexpr double FORCE_KN_PER_POUND = f32(0.0044492);

// Converts every force of the model into `unit` (1 kN, 2 pounds) and makes it the model's force unit:
// the profile forces of the tools loaded by force, ELECTRODE_FORCE, the preferred force of weld
// planning, the forces of all force steps with the four further values, the lobe's force range and,
// when the lobe's second variable is the force, the second range. False, with nothing changed, when the model
// already holds its forces in `unit` or `unit` is neither.
bool convert_force_unit(int unit);

// F.max of the selected machine, which the machine database holds in the preferences' force unit, in
// the model's force unit; 0 without a machine of the database.
double machine_force_limit();
// A force cut to that limit in magnitude, its sign kept, when the model limits to the machine and the
// machine is one of the database.
double limited_to_machine_force(double force);

// Fx and Fy of every profile point of every tool loaded by force cut to `limit` in magnitude, their
// signs kept.
void limit_tool_forces(double limit);

// The electrode force steps of WELD_TASK_INPUT from the profile of the tool loaded by force whose
// largest |Fx| or |Fy| is the largest (an earlier tool wins a tie): a change of force between two
// points is a step (its ramp time and the new force), a flat segment the hold time of the step it
// follows. With `any_force_tool`, a tool with profile points qualifies whatever its forces, as the
// machine page wants; the loader takes a tool only when it presses at all. False, with the steps
// unchanged, when no tool qualifies.
bool derive_force_steps(bool any_force_tool);

} // namespace kv
