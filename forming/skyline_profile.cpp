#include "forming/skyline_profile.h"

#include "forming/solver_state.h"

#include <algorithm>

namespace kv::forming {

void initial_skyline_profile() {
    SolverState& s = SOLVER_STATE;
    auto& height = s.SKYLINE_DIAGONAL; // heights first, then their running sums in place
    height.fill(0);
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        int m = s.ELEMENT_NODES(1, e);
        for (int k = 2; k <= 4; ++k)
            m = std::min(m, s.ELEMENT_NODES(k, e));
        for (int k = 1; k <= 4; ++k) {
            const int n = s.ELEMENT_NODES(k, e);
            height(2 * n - 1) = std::max(height(2 * n - 1), 2 * (n - m) + 1);
            height(2 * n) = std::max(height(2 * n), 2 * (n - m) + 2);
        }
    }
    for (int i = 1; i <= EQUATION_CAPACITY; ++i)
        height(i) += height(i - 1);
    s.EQUATION_COUNT = 2 * s.NODE_COUNT;
    s.SKYLINE_LENGTH = height(s.EQUATION_COUNT);
    s.SKYLINE_RUNNING_LENGTH = s.SKYLINE_LENGTH;
}

} // namespace kv::forming
