#pragma once
// Rounding a value to a number of decimals, as the editors and the geometry clean-up store values.
#include <cmath>

namespace kv {

// sign × trunc(|value| × 10ⁿ + 0.5) / 10ⁿ: halves round away from zero; magnitudes up to 1e-10 are
// left as they are. The whole part is kept at any magnitude (no 32-bit cut that could wrap).
inline double round_decimals(double value, int n) {
    if (std::fabs(value) <= 1e-10) return value;
    const double scale = std::pow(10.0, n);
    return std::copysign(std::trunc(std::fabs(value) * scale + 0.5) / scale, value);
}

} // namespace kv
