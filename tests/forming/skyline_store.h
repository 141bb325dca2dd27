#pragma once
// Test systems in skyline storage (positions as in geometry/skyline_solve.h).

#include <cstddef>
#include <vector>

namespace skyline_store {

// The diagonal positions 0 .. n of the column heights height[1 .. n].
inline std::vector<int> running_diagonal(const std::vector<int>& height, int n) {
    std::vector<int> diag(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 1; j <= n; ++j)
        diag[static_cast<std::size_t>(j)] =
            diag[static_cast<std::size_t>(j) - 1] + height[static_cast<std::size_t>(j)];
    return diag;
}

} // namespace skyline_store
