#include "residual/skyline_profile.h"

#include "residual/residual_state.h"

#include <algorithm>

namespace kv::residual {

void element_skyline_profile() {
    ResidualState& s = RESIDUAL_STATE;
    s.RES_EQUATION_COUNT = 2 * s.RES_NODE_COUNT;
    auto& column = s.RES_SKYLINE_DIAGONAL;
    column.resize(s.RES_EQUATION_COUNT);
    for (int e = 1; e <= s.RES_ELEMENT_COUNT; ++e) {
        const int m = std::min(
            {s.RES_ELEMENTS(1, e), s.RES_ELEMENTS(2, e), s.RES_ELEMENTS(3, e), s.RES_ELEMENTS(4, e)});
        for (int c = 1; c <= 4; ++c) {
            const int n = s.RES_ELEMENTS(c, e);
            column(2 * n - 1) = std::max(column(2 * n - 1), 2 * (n - m) + 1);
            column(2 * n) = std::max(column(2 * n), 2 * (n - m) + 2);
        }
    }
    for (int k = 2; k <= s.RES_EQUATION_COUNT; ++k)
        column(k) += column(k - 1);
    s.RES_SKYLINE_SIZE = s.RES_EQUATION_COUNT > 0 ? column(s.RES_EQUATION_COUNT) : 0;
}

} // namespace kv::residual
