#pragma once
// The process-time dialog of the animation control's Goto button and the isotherm dialog of the
// field views.
#include <cstdint>

namespace kv {

inline constexpr int DLG_PROCESS_TIME = 112;
inline constexpr int DLG_PROCESS_TIME_DE = 281;
inline constexpr int DLG_ISOTHERM = 140;
inline constexpr int DLG_ISOTHERM_DE = 274;

enum TimeDialogId : int {
    PT_TIME = 1204,
    PT_WELD = 1205,
    IS_NONE = 1398,
    IS_HAZ = 1399,
    IS_USER = 1400,
    IS_TEMPERATURE = 1401,
    IS_NODES = 1414,
    IS_NODE_1 = 1496,
    IS_NODE_2 = 1497,
};

} // namespace kv

// Asks for the process time (ms) to seek and, for a job of several welds, the weld. `time` is lowered
// to the sum of the phase times as it is typed; a field never typed in keeps what the caller passed.
// `weld` starts at 1 and is lowered to the weld count. True on OK; Cancel gives the time of the step
// on screen and false.
bool ENTER_PROCESS_TIME(double& time, int32_t& weld);

// Chooses ISOTHERM_KIND, ISOTHERM_TEMPERATURE and the node pair of ISOTHERM_SETTINGS; DIALOG_ACCEPTED
// 1 after OK. Cancel puts the four values back and gives false, so that the caller does not redraw.
bool DEFINE_ISOTHERM_LINE();
