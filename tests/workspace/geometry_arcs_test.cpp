// Direction angles, ray angles, arc centres and outline areas.
#include "geometry_test_support.h"

#include <cmath>
#include <numbers>

namespace {

using namespace geom_test;
constexpr double pi = std::numbers::pi;

struct DirectionCase {
    const char* name;
    double x2, y2, expected;
};

TEST(DirectionAngle, SnapsToTheAxesAndCoversEveryQuadrant) {
    const DirectionCase cases[] = {
        {"zero vector", 0, 0, 0},
        {"east", 1, 0, 0},
        {"west", -1, 0, pi},
        {"north", 0, 1, pi / 2},
        {"south", 0, -1, -pi / 2},
        {"west, y below the tolerance", -1, 5e-7, pi},
        {"south, x below the tolerance", 5e-7, -1, -pi / 2},
        {"south-west", -1, -1, -3 * pi / 4},
        {"north-west", -1, 1, 3 * pi / 4},
        {"north-east", 1, 1, pi / 4},
    };
    for (const DirectionCase& c : cases) {
        double a = 99.0;
        GET_DIRECTION_ANGLE(0.0, 0.0, c.x2, c.y2, a);
        EXPECT_DOUBLE_EQ(a, c.expected) << c.name;
    }
    // Only the difference of the two points counts.
    double a = 0.0;
    GET_DIRECTION_ANGLE(5.0, 7.0, 4.0, 6.0, a);
    EXPECT_DOUBLE_EQ(a, -3 * pi / 4);
}

struct RaysCase {
    const char* name;
    double px, py, qx, qy, expected;
};

TEST(AngleBetweenRays, IsSignedAndWrapsIntoMinusPiToPi) {
    const RaysCase cases[] = {
        {"quarter turn counter-clockwise", 1, 0, 0, 1, pi / 2},
        {"quarter turn clockwise", 0, 1, 1, 0, -pi / 2},
        {"half turn from north", 0, 1, 0, -1, -pi},
        {"half turn from south", 0, -1, 0, 1, pi},
        {"across the negative x axis", -1, 1e-3, -1, -1e-3, 2 * std::atan(1e-3)},
    };
    for (const RaysCase& c : cases) {
        double a = 99.0;
        GET_ANGLE_BETWEEN_RAYS(2.0, 3.0, 2.0 + c.px, 3.0 + c.py, 2.0 + c.qx, 3.0 + c.qy, a);
        EXPECT_NEAR(a, c.expected, 1e-12) << c.name;
    }
}

struct ArcCase {
    const char* name;
    double x1, y1, x2, y2, r;
    double cx, cy; // expected centre
};

TEST(ArcGeometry, ChoosesTheCentreByTheSignOfTheRadius) {
    const ArcCase cases[] = {
        {"counter-clockwise quarter", 1, 0, 0, 1, 1.0, 0, 0},
        {"clockwise quarter", 1, 0, 0, 1, -1.0, 1, 1},
        {"vertical chord, counter-clockwise", 1, -1, 1, 1, 2.0, 1 - std::sqrt(3.0), 0},
        {"vertical chord, clockwise", 1, -1, 1, 1, -2.0, 1 + std::sqrt(3.0), 0},
        {"horizontal chord, counter-clockwise (centre above)", -1, 0, 1, 0, 2.0, 0, std::sqrt(3.0)},
        {"horizontal chord, clockwise (centre below)", -1, 0, 1, 0, -2.0, 0, -std::sqrt(3.0)},
        {"downward chord, clockwise", 0, 1, 0, -1, -2.0, -std::sqrt(3.0), 0},
    };
    for (const ArcCase& c : cases) {
        double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
        int status = 0;
        GET_ARC_GEOMETRY(c.x1, c.y1, c.x2, c.y2, c.r, c1, c2, c3, c4, status);
        ASSERT_EQ(status, 1) << c.name;
        EXPECT_NEAR(c1, c.cx - c.r, 1e-12) << c.name;
        EXPECT_NEAR(c2, c.cy + c.r, 1e-12) << c.name;
        EXPECT_NEAR(c3, c.cx + c.r, 1e-12) << c.name;
        EXPECT_NEAR(c4, c.cy - c.r, 1e-12) << c.name;
        // The centre is |r| away from both ends and p1 turns into p2 by at most half a turn in the
        // direction of the arc.
        const double cx = c1 + c.r, cy = c2 - c.r;
        EXPECT_NEAR(std::hypot(c.x1 - cx, c.y1 - cy), std::fabs(c.r), 1e-9) << c.name;
        EXPECT_NEAR(std::hypot(c.x2 - cx, c.y2 - cy), std::fabs(c.r), 1e-9) << c.name;
        double turn = 0.0;
        GET_ANGLE_BETWEEN_RAYS(cx, cy, c.x1, c.y1, c.x2, c.y2, turn);
        EXPECT_GT(turn * c.r, 0.0) << c.name;
    }
}

TEST(ArcGeometry, RejectsChordsNotShorterThanTheDiameterAndLeavesTheOutputs) {
    struct Rejected {
        const char* name;
        double x1, y1, x2, y2, r;
    };
    const Rejected cases[] = {
        {"exact half circle", -1, 0, 1, 0, 1.0}, {"within 1e-6 of a half circle", -1, 0, 1, 0, 1.0000004},
        {"radius too small", 0, 0, 3, 0, 1.0},   {"straight side", 0, 0, 1, 0, 0.0},
        {"coincident points", 2, 2, 2, 2, 1.0},
    };
    for (const Rejected& c : cases) {
        double c1 = 7, c2 = 8, c3 = 9, c4 = 10;
        int status = 0;
        GET_ARC_GEOMETRY(c.x1, c.y1, c.x2, c.y2, c.r, c1, c2, c3, c4, status);
        EXPECT_EQ(status, -1) << c.name;
        EXPECT_EQ(c1, 7) << c.name;
        EXPECT_EQ(c2, 8) << c.name;
        EXPECT_EQ(c3, 9) << c.name;
        EXPECT_EQ(c4, 10) << c.name;
    }
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int status = 0;
    GET_ARC_GEOMETRY(-1, 0, 1, 0, 1.0000006, c1, c2, c3, c4, status);
    EXPECT_EQ(status, 1);
}

TEST_F(GeometryTest, CentroidGivesTheSignedAreaOfTheChords) {
    const int ccw = add_object(SHEET, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const int cw = add_object(SHEET, 1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    const int arcs = add_object(SHEET, 1, {{0, 0, 0.8}, {1, 0, -0.6}, {1, 1, 0.9}, {0, 1, 0}});
    const int empty = add_object(SHEET, 1, {});
    const int shifted = add_rect(SHEET, 1, 10, 20, 13, 22);
    struct AreaCase {
        const char* name;
        int object;
        double area;
    };
    const AreaCase cases[] = {{"counter-clockwise square", ccw, 1.0},
                              {"clockwise square", cw, -1.0},
                              {"arcs do not count", arcs, 1.0},
                              {"no points", empty, 0.0},
                              {"away from the origin", shifted, 6.0},
                              {"no such object", 9, 0.0},
                              {"object 0", 0, 0.0}};
    for (const AreaCase& c : cases) {
        double area = 99.0;
        GET_OBJECT_CENTROID(c.object, area);
        EXPECT_DOUBLE_EQ(area, c.area) << c.name;
    }
}

} // namespace
