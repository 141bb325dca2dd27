#pragma once
// Plane-geometry helpers shared by the meshers, the solvers and the program. Coordinates in mm, angles
// in radians, x to the right and y up. No failure is possible; nothing is kept between calls.

// The direction of the vector from (x1, y1) to (x2, y2) in (-pi, pi]: the two-argument arc tangent, with
// a coordinate difference of magnitude below 1e-12 counted as zero (so a vector along an axis gives
// exactly 0, pi/2, pi or -pi/2, and the zero vector gives 0).
void GET_SEGMENT_ANGLE(double x1, double y1, double x2, double y2, double& angle);

// The signed distance d of the point (px, py) from the line through (ax, ay) and (bx, by): the cross
// product of B - A and P - A divided by the length of AB, or by 1e-9 when A and B coincide exactly
// (d is then 0). Positive when P lies to the left of the direction from A to B.
void GET_LINE_DISTANCE(double px, double py, double ax, double ay, double bx, double by, double& d);
