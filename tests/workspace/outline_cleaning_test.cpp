// Rounding, outline clean-up and the rounding of density points.
#include "geometry_test_support.h"

#include <utility>
#include <vector>

namespace {

using namespace geom_test;
using Points = std::vector<std::pair<double, double>>;

TEST(RoundDecimals, RoundsHalvesAwayFromZeroAndLeavesTinyValues) {
    struct Case {
        double value;
        int n;
        double expected;
    };
    const Case cases[] = {
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {2.34567, 2, 2.35},
        {5e-11, 4, 5e-11},
        {-1e-10, 2, -1e-10},
        {1e-12, 0, 1e-12},
        {3.0, 0, 3.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {1.23456789, 4, 1.2346},
        {0.00004, 4, 0.0},
        {-0.00005, 4, -0.0001},
        // Beyond the 32-bit range of the scaled value the integer part is kept, not wrapped.
        {300000.12345, 4, 300000.1235},
    };
    for (const Case& c : cases) {
        double v = c.value;
        ROUND_DECIMALS(v, c.n);
        EXPECT_DOUBLE_EQ(v, c.expected) << c.value << " to " << c.n;
    }
}

TEST_F(GeometryTest, StraightPointsGoOnlyBetweenTwoStraightSides) {
    // A 4 x 2 rectangle with two extra points on its bottom side and one on its top side.
    const int plain =
        add_object(SHEET, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}, {0, 2, 0}});
    // The same point with an arc leaving it, or arriving at it, is kept.
    const int arc_after =
        add_object(SHEET, 1, {{10, 0, 0}, {12, 0, 5.0}, {14, 0, 0}, {14, 2, 0}, {10, 2, 0}});
    const int arc_before =
        add_object(SHEET, 1, {{20, 0, -5.0}, {22, 0, 0}, {24, 0, 0}, {24, 2, 0}, {20, 2, 0}});
    CLEAN_OUTLINES(1);
    EXPECT_EQ(points_of(plain), (Points{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(arc_after), 5);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(arc_before), 5);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(2, arc_after).r, 5.0);

    // Any other mode keeps straight points but still rounds.
    const int again = add_object(SHEET, 1, {{0, 0, 0}, {1.00004, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}});
    CLEAN_OUTLINES(0);
    EXPECT_EQ(points_of(again), (Points{{0, 0}, {1.0, 0}, {4, 0}, {4, 2}, {0, 2}}));
}

TEST_F(GeometryTest, ACornerOnTheSideOfATallerNeighbourIsInsertedThere) {
    // A 1 x 2 block and beside it a 1 x 1 block touching the lower half of its right side.
    const int tall = add_rect(SHEET, 1, 0, 0, 1, 2);
    const int small = add_rect(SHEET, 1, 1, 0, 2, 1);
    EXPECT_EQ(CLEAN_OUTLINES(1), 0);
    EXPECT_EQ(points_of(tall), (Points{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(3, tall).r, 0.0);
    EXPECT_EQ(points_of(small), (Points{{1, 0}, {2, 0}, {2, 1}, {1, 1}}));
    // A second call finds nothing more to do.
    CLEAN_OUTLINES(1);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(tall), 5);
}

TEST_F(GeometryTest, APointOnAnArcSideIsNotInserted) {
    const int rounded = add_object(SHEET, 1, {{0, 0, 0}, {1, 0, 3.0}, {1, 2, 0}, {0, 2, 0}});
    add_rect(SHEET, 1, 1, 0, 2, 1);
    CLEAN_OUTLINES(1);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(rounded), 4);
}

TEST_F(GeometryTest, InsertionIntoAFullOutlineIsRefused) {
    // A 1 x 2 block whose right side is cut into 47 pieces holds 50 points. The neighbour's corner at
    // y = 1.25 lies inside one piece but cannot be added; the block's points on the neighbour's side
    // still go into the neighbour.
    auto& o = OBJECT_MODEL;
    const int full = add_object(SHEET, 1, {{0, 0, 0}});
    for (int i = 0; i <= 47; ++i)
        o.OBJECT_OUTLINES(i + 2, full) = {1, 2.0 * i / 47.0, 0};
    o.OBJECT_OUTLINES(50, full) = {0, 2, 0};
    o.OUTLINE_POINT_COUNT(full) = 50;
    const int neighbour = add_rect(SHEET, 1, 1, 0, 2, 1.25);
    // Mode 0: the straight points of the full block stay.
    EXPECT_EQ(CLEAN_OUTLINES(0), 1);
    EXPECT_EQ(o.OUTLINE_POINT_COUNT(full), 50);
    EXPECT_EQ(o.OBJECT_OUTLINES(50, full).y, 2.0);
    EXPECT_EQ(o.OUTLINE_POINT_COUNT(neighbour), 4 + 29); // y = 2i/47 below 1.25: i = 1 .. 29
}

TEST_F(GeometryTest, RepeatedPointsKeepTheLastOfTheirGroup) {
    const int k = add_object(
        SHEET, 1, {{0, 0, 0.5}, {4, 0, 0}, {4, 2, 0}, {4.000004, 2.000004, 0}, {0, 2, 0}, {0, 0, 0.25}});
    CLEAN_OUTLINES(0);
    EXPECT_EQ(points_of(k), (Points{{4, 0}, {4, 2}, {0, 2}, {0, 0}}));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, k).r, 0.25);
}

TEST_F(GeometryTest, DensityPointsRoundToThreeDecimalsAndLaterDuplicatesWin) {
    auto& o = OBJECT_MODEL;
    const double rows[][4] = {
        {1.0004, 2.0, 5, 0.5}, {3.0, 3.0, 2, 1.0}, {1.0001, 2.0, 7, 0.25}, {-0.0006, 1.2344, 1, 1}};
    for (int j = 1; j <= 4; ++j)
        for (int c = 1; c <= 4; ++c)
            o.DENSITY_POINTS(j, c) = rows[j - 1][c - 1];
    o.DENSITY_POINT_COUNT = 4;
    ROUND_DCP_COORDS();
    ASSERT_EQ(o.DENSITY_POINT_COUNT, 3);
    const double expected[][4] = {{3.0, 3.0, 2, 1.0}, {1.0, 2.0, 7, 0.25}, {-0.001, 1.234, 1, 1}};
    for (int j = 1; j <= 3; ++j)
        for (int c = 1; c <= 4; ++c)
            EXPECT_DOUBLE_EQ(o.DENSITY_POINTS(j, c), expected[j - 1][c - 1]) << j << "," << c;
}

} // namespace
