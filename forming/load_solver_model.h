#pragma once
// Loading the solver model at the start of every FORMING call, and the small set-up routines it uses.
#include "forming/solver_state.h"

#include <cstdint>

namespace kv::forming {

// Rebuilds the solver model in SOLVER_STATE from the job's files on cleared storage: the data file, the
// companion file (entry status 40), the mesh, then, outside modes 8 and 9, the process list and the peak
// temperatures, the time step of the current phase, the press tools and their motion and the local
// thickness. The initial contact codes are -1 for every node and 0 for the first node of every boundary
// edge; `work` receives the node coordinates and tool contours as loaded. `geometry_method` is replaced
// by the data file's own. status: 1; -100 or -999 from the data file; -109 from the mesh; -120 when the
// process list stays locked or unreadable; -119 when the job needs its restart state (a process time
// above 1e-6 s, or a further weld on the same sheets) and .rsg is missing or damaged; -31 when an
// electrode is deformed too much. Mode 9 also selects the press tools.
void LOAD_SOLVER_MODEL(const char* base, int32_t mode, int32_t& geometry_method, int32_t& status,
                       CallWork& work, double required_version);

// EQUATION_COUNT = 2 x NODE_COUNT. status: always 1.
void BANDWIDTH_SETUP(int32_t& status);

// TOOL_SIDE of every tool by its contour points outside the y range of the mesh: +1 above, -1 below, the
// last such point deciding; 0 for a tool with no such point and for tools of loading kind 9 or 10.
void SET_TOOL_SIDES();

// ELEMENT_LOCAL_THICKNESS of every element (mm): the sum of the signed distances of its centre from the
// boundary sides of its own object that the vertical through the centre crosses.
void COMPUTE_LOCAL_THICKNESS();

// An off or idle phase whose save count is below 1 takes the time step and save count of the phase
// before it (off from hold, then idle from off).
void fill_idle_phases();

// TIME_STEP, SAVE_INTERVAL and BASE_TIME_STEP for the phase that CURRENT_TIME lies in: the phase's step
// and save count, or the remaining time and 1 when the phase ends within its step. A save count below 1
// is taken as 1.
void choose_phase_step();

// 1, or -31 when ELECTRODE_DAMAGE_STOP is 1 and more than trunc(0.618 m) of the m electrode elements
// have an effective strain above 0.3 in magnitude (single-precision constants).
int check_electrode_damage();

} // namespace kv::forming
