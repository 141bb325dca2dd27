#pragma once
// Single-precision constants and data-file version comparison.
#include <cmath>

namespace kv {

// The value of a single-precision constant as the system holds it: float(x) widened to double.
constexpr double f32(double x) {
    return static_cast<double>(static_cast<float>(x));
}

// Versions compare as the single-precision value of their decimal text widened to double,
// equal within 1e-6: version_equals(v, 8.33) tests |v - f32(8.33)| < 1e-6.
inline bool version_equals(double v, double written) {
    return std::fabs(v - f32(written)) < 1e-6;
}

} // namespace kv
