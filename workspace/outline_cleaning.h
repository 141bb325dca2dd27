#pragma once
// Outline clean-up and rounding of the contour-line model (outline convention: workspace/geometry_arcs.h).

// value := sign × trunc(|value| × 10ⁿ + 0.5) / 10ⁿ; values of magnitude at most 1e-10 unchanged.
void ROUND_DECIMALS(double& value, int n);
// Rounds every outline point to 4 decimals, removes straight points (mode 1 only), inserts a point
// of one object where it lies on a straight edge of another, and removes repeated points. An
// insertion into an outline that already holds 50 points is refused; the result is the number of
// insertions refused (0 when every touching point could be matched).
int CLEAN_OUTLINES(int mode);
// Rounds the density points to 3 decimals and drops a point that a later one repeats within 1e-6.
void ROUND_DCP_COORDS();
