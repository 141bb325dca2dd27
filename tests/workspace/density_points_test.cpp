// Automatic density points of a welding stack.
#include "geometry_test_support.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace geom_test;
using Row = std::array<double, 4>;

class DensityPointsTest : public GeometryTest {
  protected:
    // Electrodes of width `face` and height 3 pressing a stack of sheets of width `width` (thicknesses
    // from the top down) that rests on y = 3; tools 1 and 2 on the outer faces of the electrodes.
    static void stack(std::vector<double> sheets, double face, double width, bool tools_swapped = false) {
        double top = 3.0;
        for (double t : sheets)
            top += t;
        add_rect(ELECTRODE, 9, 0, top, face, top + 3.0);
        double y = top;
        for (double t : sheets) {
            add_rect(SHEET, 5, 0, y - t, width, y);
            y -= t;
        }
        add_rect(ELECTRODE, 9, 0, 0, face, 3.0);
        const std::initializer_list<kv::PlanePoint> upper{{0, top + 3.0}, {face, top + 3.0}};
        const std::initializer_list<kv::PlanePoint> lower{{0, 0}, {face, 0}};
        add_tool(1, tools_swapped ? lower : upper);
        add_tool(1, tools_swapped ? upper : lower);
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
        PLACE_DENSITY_POINTS();
    }
    static std::vector<Row> rows() {
        std::vector<Row> out;
        for (int j = 1; j <= OBJECT_MODEL.DENSITY_POINT_COUNT; ++j)
            out.push_back({OBJECT_MODEL.DENSITY_POINTS(j, 1), OBJECT_MODEL.DENSITY_POINTS(j, 2),
                           OBJECT_MODEL.DENSITY_POINTS(j, 3), OBJECT_MODEL.DENSITY_POINTS(j, 4)});
        return out;
    }
};

TEST_F(DensityPointsTest, TwoEqualSheetsPutTheWeldZoneMidwayBetweenTheFaces) {
    stack({1.0, 1.0}, 3.0, 10.0);
    const std::vector<Row> expected{
        {0, 4, 9, std::sqrt(2.0)}, // weld zone, influence the root of the total thickness
        {10, 4, 2, 1},             // right edge at the middle height
        {0, 8, 1, 1},
        {10, 8, 1, 1},
        {0, 0, 1, 1},
        {10, 0, 1, 1}, // model corners
        {1.8, 5, 9, 1},
        {1.8, 3, 9, 1}, // electrode faces at 1.8 √t
        {3, 8, 1, 1},
        {3, 0, 1, 1}, // outer corners of the electrode groups
        {6, 4, 2, 1}, // middle row, every 2 face widths
    };
    const std::vector<Row> got = rows();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t j = 0; j < got.size(); ++j)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(got[j][c], expected[j][c], 1e-12) << "row " << j + 1;
}

TEST_F(DensityPointsTest, UnequalSheetsAddASecondWeldRowNearTheUpperFace) {
    // 1 mm above 2 mm between faces 3 mm apart: the zone lies 1 mm above the lower face, 0.5 mm from
    // the middle, more than 0.15 of the gap, so a row 1 mm below the upper face joins it.
    for (bool swapped : {false, true}) {
        SetUp();
        stack({1.0, 2.0}, 3.0, 10.0, swapped);
        const std::vector<Row> got = rows();
        ASSERT_GE(got.size(), 7u);
        EXPECT_NEAR(got[0][1], 4.0, 1e-12) << swapped;
        EXPECT_EQ(got[0][2], 9.0);
        EXPECT_NEAR(got[1][1], 4.5, 1e-12);
        EXPECT_NEAR(got[6][0], 0.0, 1e-12);
        EXPECT_NEAR(got[6][1], 5.0, 1e-12);
        EXPECT_EQ(got[6][2], 9.0);
        EXPECT_NEAR(got[7][0], 2.205, 1e-12); // 1.8 √1.5
        EXPECT_NEAR(got[7][1], 6.0, 1e-12);
    }
}

TEST_F(DensityPointsTest, WithoutSheetsTheWeldRowsFallOutAndRepeatsAreMerged) {
    stack({}, 3.0, 3.0);
    const std::vector<Row> expected{{3, 3, 2, 1}, {0, 6, 1, 1}, {0, 0, 1, 1}, {3, 6, 1, 1}, {3, 0, 1, 1}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(DensityPointsTest, AWideModelGetsAMiddleRowUpToTheCapacity) {
    stack({1.0, 1.0}, 1.0, 20.0);
    std::vector<double> middle_x;
    for (const Row& r : rows())
        if (r[2] == 2.0) middle_x.push_back(r[0]);
    // Row 2 on the right edge, then every 2 mm up to one face width before the edge.
    EXPECT_EQ(middle_x, (std::vector<double>{20, 2, 4, 6, 8, 10, 12, 14, 16, 18}));

    SetUp();
    stack({1.0, 1.0}, 1.0, 1000.0);
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINT_COUNT, kv::DENSITY_POINT_CAPACITY);
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS.misses(), 0);
    EXPECT_NEAR(OBJECT_MODEL.DENSITY_POINTS(kv::DENSITY_POINT_CAPACITY, 1), 2.0 * 40, 1e-12);
}

TEST_F(DensityPointsTest, ToolsWithoutPointsMarkNoGroup) {
    add_rect(SHEET, 5, 0, 1, 10, 2);
    add_rect(SHEET, 5, 0, 0, 10, 1);
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    PLACE_DENSITY_POINTS();
    // Without electrode groups the middle height is 0: the weld row and the right-edge row repeat the
    // lower corners and give way to them; every row built from a group box falls out.
    const std::vector<Row> expected{{0, 2, 1, 1}, {10, 2, 1, 1}, {0, 0, 1, 1}, {10, 0, 1, 1}};
    EXPECT_EQ(rows(), expected);
}

} // namespace
