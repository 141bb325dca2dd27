#include "geometry/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double PI = 3.141592653589793;

struct AngleCase {
    const char* name;
    double x1, y1, x2, y2;
    double expected;
};

TEST(SegmentAngle, AxesQuadrantsAndTheDeadZone) {
    const AngleCase cases[] = {
        {"east", 0, 0, 1, 0, 0.0},
        {"north", 0, 0, 0, 1, PI / 2},
        {"south", 0, 0, 0, -1, -PI / 2},
        {"west", 0, 0, -1, 0, PI},
        {"zero vector", 2, 3, 2, 3, 0.0},
        {"west with a tiny rise is still pi", 0, 0, -1, 1e-13, PI},
        {"west with a tiny fall is pi too", 0, 0, -1, -1e-13, PI},
        {"south with a tiny east offset", 0, 0, 1e-13, -1, -PI / 2},
        {"both differences in the dead zone", 0, 0, 1e-13, -1e-13, 0.0},
        {"north-east", 1, 1, 2, 2, PI / 4},
        {"north-west", 1, 1, 0, 2, 3 * PI / 4},
        {"south-west", 1, 1, 0, 0, -3 * PI / 4},
        {"south-east", 1, 1, 2, 0, -PI / 4},
        {"just outside the dead zone", 0, 0, -1, 2e-12, PI - 2e-12},
    };
    for (const AngleCase& c : cases) {
        double angle = 99.0;
        GET_SEGMENT_ANGLE(c.x1, c.y1, c.x2, c.y2, angle);
        EXPECT_NEAR(angle, c.expected, 1e-15) << c.name;
    }
}

TEST(SegmentAngle, AxisDirectionsAreExact) {
    double angle = 0.0;
    GET_SEGMENT_ANGLE(0, 0, -1, 1e-13, angle);
    EXPECT_EQ(angle, PI);
    GET_SEGMENT_ANGLE(0, 0, 1e-13, 5, angle);
    EXPECT_EQ(angle, PI / 2);
}

struct DistanceCase {
    const char* name;
    double px, py, ax, ay, bx, by;
    double expected;
};

TEST(LineDistance, SignedAndScaledByTheLineLength) {
    const DistanceCase cases[] = {
        {"left of an eastward line", 0, 1, 0, 0, 1, 0, 1.0},
        {"right of an eastward line", 0, -1, 0, 0, 1, 0, -1.0},
        {"on the line beyond its end", 7, 0, 0, 0, 1, 0, 0.0},
        {"long line is normalised", 3, 4, 0, 0, 2, 0, 4.0},
        {"westward line flips the sign", 0, 1, 1, 0, 0, 0, -1.0},
        {"diagonal line", 0, 1, 0, 0, 1, 1, std::sqrt(0.5)},
        {"degenerate line gives zero", 5, 5, 1, 1, 1, 1, 0.0},
    };
    for (const DistanceCase& c : cases) {
        double d = 99.0;
        GET_LINE_DISTANCE(c.px, c.py, c.ax, c.ay, c.bx, c.by, d);
        EXPECT_NEAR(d, c.expected, 1e-15) << c.name;
    }
}

} // namespace
