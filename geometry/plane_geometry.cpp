#include "geometry/plane_geometry.h"

#include <cmath>

namespace {
// Differences smaller than this in magnitude count as zero for the direction of a segment.
constexpr double ZERO_DIFFERENCE = 1e-12;
constexpr double PI = 3.141592653589793;
} // namespace

void GET_SEGMENT_ANGLE(double x1, double y1, double x2, double y2, double& angle) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const bool dx_zero = std::fabs(dx) < ZERO_DIFFERENCE;
    const bool dy_zero = std::fabs(dy) < ZERO_DIFFERENCE;
    if (dx_zero) {
        if (dy_zero)
            angle = 0.0;
        else
            angle = dy > 0.0 ? PI / 2.0 : -PI / 2.0;
        return;
    }
    if (dy_zero) {
        angle = dx > 0.0 ? 0.0 : PI;
        return;
    }
    if (dx < 0.0) {
        angle = dy > 0.0 ? std::atan(dy / dx) + PI : std::atan(dy / dx) - PI;
        return;
    }
    angle = std::atan(dy / dx);
}

void GET_LINE_DISTANCE(double px, double py, double ax, double ay, double bx, double by, double& d) {
    const double ex = ax - bx;
    const double ey = ay - by;
    double length = std::sqrt(ex * ex + ey * ey);
    if (length == 0.0) length = 1e-9;
    d = (-ex * (py - ay) + ey * (px - ax)) / length;
}
