// Direction angles, segment intersection, triangle shape, edge frames and unit vectors.
#include "meshing/mesh_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace kv::mesher;
constexpr double pi = std::numbers::pi;

TEST(PlanePrimitives, DirectionAngleCoversTheFullTurn) {
    struct Case {
        double dx, dy, angle;
    };
    const Case cases[] = {
        {1, 0, 0},           {0, 1, pi / 2},       {-1, 0, pi},         {0, -1, 3 * pi / 2},
        {1, -1, 7 * pi / 4}, {-1, -1, 5 * pi / 4}, {-1, 1, 3 * pi / 4}, {0.9e-5, -1, 3 * pi / 2},
        {0, 0, pi / 2},      {1, -1e-300, 0},
    };
    for (const Case& c : cases) {
        const double a = DIRECTION_ANGLE(2.0, 3.0, 2.0 + c.dx, 3.0 + c.dy);
        EXPECT_NEAR(a, c.angle, 1e-12) << c.dx << ", " << c.dy;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
}

TEST(PlanePrimitives, SegmentIntersectionIncludesTheEnds) {
    struct Case {
        double s[8];
        int hit;
        double xi, yi;
    };
    const Case cases[] = {
        {{0, 0, 2, 2, 0, 2, 2, 0}, 1, 1, 1},     // crossing
        {{0, 0, 1, 0, 1, 0, 1, 1}, 1, 1, 0},     // touching at an end
        {{0, 0, 1, 0, 2, -1, 2, 1}, -1, 2, 0},   // the lines meet beyond segment 1-2
        {{0, 0, 1, 0, 0, 1, 1, 1}, -1, 9, 9},    // parallel: the point is not set
        {{0, 0, 1, 0, 0.5, 0, 2, 0}, -1, 9, 9},  // collinear and overlapping
        {{0, 0, 1, 1e-6, 0, 1, 1, 1}, -1, 9, 9}, // nearly parallel
    };
    for (const Case& c : cases) {
        double xi = 9, yi = 9;
        int hit = 0;
        SEGMENT_INTERSECTION(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], xi, yi, hit);
        EXPECT_EQ(hit, c.hit) << c.s[4] << ", " << c.s[5];
        EXPECT_NEAR(xi, c.xi, 1e-12);
        EXPECT_NEAR(yi, c.yi, 1e-12);
    }
}

TEST(PlanePrimitives, TriangleShapeIsSmallestForTheEquilateral) {
    double area = 0, shape = 0;
    TRIANGLE_SHAPE(0, 0, 1, 0, 0.5, std::sqrt(3.0) / 2, area, shape);
    EXPECT_NEAR(area, std::sqrt(3.0) / 4, 1e-12);
    EXPECT_NEAR(shape, 12 / std::sqrt(3.0), 1e-9);
    TRIANGLE_SHAPE(0, 0, 3, 0, 3, 4, area, shape);
    EXPECT_NEAR(area, 6, 1e-12);
    EXPECT_NEAR(shape, 50.0 / 6, 1e-12);
    TRIANGLE_SHAPE(0, 0, 1, 0, 2, 0, area, shape);
    EXPECT_EQ(area, 0.0);
    EXPECT_EQ(shape, 9999.0);
    TRIANGLE_SHAPE(0, 0, 0.001, 0, 0, 0.001, area, shape); // squared area 2.5e-13: degenerate
    EXPECT_EQ(shape, 9999.0);
}

TEST(PlanePrimitives, EdgeFrameHasItsOriginAtTheMidpointAndTheRegionOnTheLeft) {
    RESET_MESH_TABLES();
    const int a = FIND_OR_ADD_NODE(1, 1);
    const int b = FIND_OR_ADD_NODE(1, 3);
    int created = 0;
    const int e = FIND_OR_ADD_EDGE(a, b, 1, created);
    double w[3][3], l[3][3];
    EDGE_FRAME(e, w, l);
    const double p[3] = {0, 2.5, 1};
    const double u = l[0][0] * p[0] + l[0][1] * p[1] + l[0][2];
    const double v = l[1][0] * p[0] + l[1][1] * p[1] + l[1][2];
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_NEAR(v, 1.0, 1e-12); // left of the upward edge
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += w[i][k] * l[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    const int c = FIND_OR_ADD_NODE(5, 5);
    EDGE_FRAME(FIND_OR_ADD_EDGE(c, c, 1, created), w, l);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::isfinite(l[i][j]) && std::isfinite(w[i][j]));
    EXPECT_NEAR(l[0][2], -5.0, 1e-12);
}

TEST(PlanePrimitives, UnitVectorScalesInPlace) {
    double v[3] = {3, 4, 0};
    UNIT_VECTOR(v);
    EXPECT_NEAR(v[0], 0.6, 1e-15);
    EXPECT_NEAR(v[1], 0.8, 1e-15);
    double z[3] = {0, 0, 0};
    UNIT_VECTOR(z);
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[1], 0.0);
}

} // namespace
