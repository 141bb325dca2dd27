#pragma once
// SORT_CURVE_POINTS: puts the points of one curve into ascending order of their first value and then
// removes one point of the last pair of neighbours whose first values coincide within 1e-6. Generic in
// the point type: `at(j)` hands out point j (1-based) by reference and `key(point)` its first value, so
// the material curves, the flow-stress points and the equipment tables share this one routine.
#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

inline constexpr double kCoincidentPoints = 1e-6;
inline constexpr int kCurveSortCapacity = 50; // points a curve holds at most

// `reference` decides which point of the coinciding pair goes: the first when reference lies at least
// 1e-6 above the pair's first value, the second otherwise (the editor passes the value the changed
// point had before). Counts beyond the capacity are held to it; a removal lowers `count` by one.
template <class At, class Key> void SORT_CURVE_POINTS(At at, int& count, double reference, Key key) {
    const int n = std::min(count, kCurveSortCapacity);
    if (n < 1) return;
    // Selection sort with exchange; among coinciding points the first in the scan is taken.
    for (int i = 1; i <= n; ++i) {
        int candidate = i;
        for (int p = i + 1; p <= n; ++p)
            if (key(at(candidate)) - key(at(p)) >= kCoincidentPoints) candidate = p;
        if (candidate != i) std::swap(at(i), at(candidate));
    }
    if (n < 2) return;
    int pair = 0;
    for (int j = 1; j < n; ++j)
        if (std::abs(key(at(j)) - key(at(j + 1))) <= kCoincidentPoints) pair = j;
    if (pair == 0) return;
    const int removed = reference - key(at(pair)) < kCoincidentPoints ? pair + 1 : pair;
    for (int j = removed; j < n; ++j)
        at(j) = at(j + 1);
    count = n - 1;
}

// Points with a member `t` as their first value.
template <class At> void SORT_CURVE_POINTS(At at, int& count, double reference) {
    SORT_CURVE_POINTS(at, count, reference, [](const auto& point) { return point.t; });
}

} // namespace kv
