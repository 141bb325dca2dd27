#include "forming/element_stress_field.h"

#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>

namespace kv::forming {

void COMPUTE_ELEMENT_STRESS(double* field, int capacity) {
    const SolverState& s = SOLVER_STATE;
    if (field == nullptr) return;
    const int n = std::clamp(std::min(s.ELEMENT_COUNT, capacity), 0, ELEMENT_CAPACITY);
    std::fill(field, field + n, 0.0);
    for (int e = 1; e <= n; ++e) {
        const double s1 = s.ELEMENT_STRESS(1, e), s2 = s.ELEMENT_STRESS(2, e), s3 = s.ELEMENT_STRESS(3, e);
        const double a = s1 - s2, b = s2 - s3, c = s3 - s1;
        const double v = std::sqrt(0.5 * (a * a + b * b + c * c)) * 950000.0 * s.ELEMENT_STRAIN_RATE(5, e);
        field[e - 1] = std::isnan(v) ? 0.0 : v;
    }
}

} // namespace kv::forming
