#pragma once
// Press tools and tool schedules: which tool presses and in which direction, every tool's velocity or
// target force at the end of the coming step, and the nominal contact pressure under the press tool.
#include "platform/records/fixed_array.h"

namespace kv::forming {

// Nominal contact pressure per interface number (1 .. 100, the magnitude of a CONTACT_LIST id), N/mm².
using InterfacePressures = kv::Array1<double, 100>;

// TOOL_PROFILE_MEAN of every tool, PRESS_TOOL and PRESS_TOOL_2 (0 for none), PRESS_DIRECTION (2 y, 1 x)
// and PRESS_CONTROL (1 when the first press tool found is loaded by force).
void SELECT_PRESS_TOOLS();

// TOOL_TARGET_FORCE (tools loaded by force) or TOOL_VELOCITY (the others) of every tool at the schedule
// time (CURRENT_TIME + TIME_STEP) in ms, and TOOLS_MOVING; a press-tool value within 1e-6 of 0 becomes
// 1e-6 with the sign of the tool's mean profile value (+ when the mean is 0 too).
void SCHEDULE_TOOL_MOTION();

// The two values of tool t's profile at `time` (ms; raised to PHASE_TIME_STEPS(1) when below that
// number); the outputs stay unchanged for a tool without profile points or a time that is not a number.
void INTERPOLATE_TOOL_PROFILE(double& time, int t, double& x, double& y);

// The press tool's target force over the area that the electrodes press, into the entry of every
// interface of the CONTACT_LIST; 0 where the area is empty (no electrode or no workpiece element) or
// degenerate; ids beyond the array are skipped.
void ESTIMATE_CONTACT_PRESSURE(InterfacePressures& pressure);

} // namespace kv::forming
