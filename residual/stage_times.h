#pragma once
// Wall-clock times of the stages of RESIDUAL calls, gathered only while a measuring
// caller (a benchmark) has set RESIDUAL_STAGE_TIMES; the solver itself never sets it.
#include "residual/solve_step.h"

#include <chrono>

namespace kv::residual {

enum class Stage { Read, Prepare, Profile, Fields, Assembly, Solve, Stresses, Finish, Write, Count };

struct StageTimes {
    double seconds[static_cast<int>(Stage::Count)] = {}; // summed over the calls
    std::chrono::steady_clock::time_point last;
    bool keep_system = false; // keep a copy of the last assembled system before its solve
    ResidualSystem system;
};

extern StageTimes* RESIDUAL_STAGE_TIMES;

// Starts the clock of a call.
void start_stages();
// Adds the time since the last mark to `stage`.
void mark_stage(Stage stage);

} // namespace kv::residual
