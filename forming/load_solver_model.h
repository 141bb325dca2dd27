#pragma once
// Loading the solver model of one FORMING call from the job's files.
#include "forming/solver_state.h"

#include <cstdint>

namespace kv::forming {

// Rebuilds the solver model from the job <base> (256-character field) on cleared storage: the data
// file (READ_SOLVER_DAT, required_version), the companion file when ENTRY_STATUS is 40, the hold
// duration of word 13 when it is 41, the off and idle phases completed from the phases before them,
// then the mesh and the job's state; `work` receives the start copies of the node coordinates and
// the tool contours. status: 1, or the negative code of the first reader that failed (-100, -999 the
// data file); -104 when the rest of the load is not available in this build.
void LOAD_SOLVER_MODEL(const char* base, int32_t mode, int32_t& geometry_method, int32_t& status,
                       CallWork& work, double required_version);

} // namespace kv::forming
