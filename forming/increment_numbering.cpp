#include "forming/increment_numbering.h"

#include "forming/solver_state.h"

#include <climits>
#include <cmath>

namespace kv::forming {
namespace {

// trunc(v) as an integer; 0 for a value that is not finite or lies outside the integers.
int truncated(double v) {
    if (!std::isfinite(v) || v >= static_cast<double>(INT_MAX) || v <= static_cast<double>(INT_MIN)) return 0;
    return static_cast<int>(std::trunc(v));
}

} // namespace

void number_increment() {
    SolverState& s = SOLVER_STATE;
    s.NEW_TIME = s.CURRENT_TIME + s.TIME_STEP;
    s.INCREMENT_NUMBER = truncated((s.NEW_TIME + 1e-6) / s.TIME_STEP);

    const auto& d = s.PHASE_DURATIONS;
    const auto& h = s.PHASE_TIME_STEPS;
    const double t = s.NEW_TIME;
    if (t > d(1) + d(2) + d(3) + d(4) - 1e-6)
        s.PHASE_STEP_NUMBER = truncated((t - d(1) - d(2) - d(3) - d(4)) / h(5) + 1e-6);
    else if (t > d(1) + d(2) + d(3) - 1e-6)
        s.PHASE_STEP_NUMBER = truncated((t - d(1) - d(2) - d(3)) / h(4) + 1e-6);
    else if (t > d(1) + d(2) - 1e-6)
        s.PHASE_STEP_NUMBER = truncated((t - d(1) - d(2)) / h(3) + 1e-6);
    else if (t > d(1) - 1e-6)
        s.PHASE_STEP_NUMBER = truncated((t - d(1)) / h(2) + 1e-6);
    else
        s.PHASE_STEP_NUMBER = truncated(t / h(1) + 1e-6);
}

} // namespace kv::forming
