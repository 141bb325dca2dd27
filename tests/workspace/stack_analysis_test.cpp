// The whole analysis as the mesh driver runs it (clean-up, material list, relations, density
// points) on a three-sheet stack with coatings and interfaces, and on a stack with a gap.
#include "geometry_test_support.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace geom_test;
using Points = std::vector<std::pair<double, double>>;

void run_analysis() {
    CLEAN_OUTLINES(1);
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    MARK_ELECTRODE_SIDES();
}

TEST_F(GeometryTest, ThreeSheetStackWithCoatingsAndInterfaces) {
    // From the top: electrode, interface, coating on sheet A, sheet A, interface, sheet B, coating on
    // sheet B, interface, sheet C, interface, electrode. The electrodes and their interfaces are 3 mm
    // wide, the sheets 10 mm, so the interface corners end on the sides of the coating and sheet C.
    const int e1 = add_rect(ELECTRODE, 100, 0, 6.10, 3, 9.10);
    const int i1 = add_rect(INTERFACE, 0, 0, 6.08, 3, 6.10);
    const int c1 = add_rect(COATING, 8, 0, 6.07, 10, 6.08);
    const int s1 = add_rect(SHEET, 5, 0, 5.07, 10, 6.07);
    const int i2 = add_rect(INTERFACE, 0, 0, 5.05, 10, 5.07);
    const int s2 = add_rect(SHEET, 5, 0, 4.05, 10, 5.05);
    const int c2 = add_rect(COATING, 8, 0, 4.04, 10, 4.05);
    const int i3 = add_rect(INTERFACE, 0, 0, 4.02, 10, 4.04);
    const int s3 = add_rect(SHEET, 5, 0, 3.02, 10, 4.02);
    const int i4 = add_rect(INTERFACE, 0, 0, 3.0, 3, 3.02);
    const int e2 = add_rect(ELECTRODE, 100, 0, 0, 3, 3.0);
    add_tool(1, {{0, 9.1}, {3, 9.1}});
    add_tool(1, {{0, 0}, {3, 0}});
    run_analysis();
    const auto& o = OBJECT_MODEL;
    const auto& in = WELD_TASK_INPUT;

    // T-junctions: the interface corners are now points of the coating and of the lowest sheet.
    EXPECT_EQ(points_of(c1), (Points{{0, 6.07}, {10, 6.07}, {10, 6.08}, {3, 6.08}, {0, 6.08}}));
    EXPECT_EQ(points_of(s3), (Points{{0, 3.02}, {3, 3.02}, {10, 3.02}, {10, 4.02}, {0, 4.02}}));

    // Lists and relations.
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 3);
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 4);
    const int sides[][3] = {{i1, c1, e1}, {i2, s2, s1}, {i3, s3, c2}, {i4, e2, s3}};
    for (const auto& s : sides) {
        EXPECT_EQ(o.INTERFACE_SIDES(1, s[0]), s[1]) << "interface " << s[0];
        EXPECT_EQ(o.INTERFACE_SIDES(2, s[0]), s[2]) << "interface " << s[0];
    }
    EXPECT_EQ(o.COATING_HOST(c1, 1), s1);
    EXPECT_EQ(o.COATING_HOST(c2, 1), s2);
    EXPECT_EQ(o.COATING_HOST(c2, 2), 0);

    // Sheet list.
    ASSERT_EQ(in.SHEET_COUNT, 3);
    const int listed[] = {s1, s2, s3};
    const double coating[] = {0.01, 0.01, 0.0};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(in.WORKPIECE_LIST(s), listed[s - 1]);
        EXPECT_NEAR(in.SHEET_DIMENSIONS(1, s), 1.0, 1e-12);
        EXPECT_NEAR(in.SHEET_DIMENSIONS(2, s), 10.0, 1e-12);
        EXPECT_NEAR(in.SHEET_DIMENSIONS(3, s), coating[s - 1], 1e-12) << "sheet " << s;
    }
    EXPECT_EQ(in.SHEET_MATERIALS(1, 2), 8);
    EXPECT_EQ(TOP_SHEET, s1);
    EXPECT_EQ(BOTTOM_SHEET, s3);

    // Interface sheets and stack order: only the faying interfaces have sheets.
    const int sheets[][3] = {{i1, 0, 0}, {i2, s1, s2}, {i3, s2, s3}, {i4, 0, 0}};
    for (const auto& s : sheets) {
        EXPECT_EQ(INTERFACE_SHEETS(1, s[0]), s[1]) << "interface " << s[0];
        EXPECT_EQ(INTERFACE_SHEETS(2, s[0]), s[2]) << "interface " << s[0];
    }
    EXPECT_EQ(INTERFACE_ORDER(0), 2);
    EXPECT_EQ(INTERFACE_ORDER(1), i2);
    EXPECT_EQ(INTERFACE_ORDER(2), i3);
    EXPECT_EQ(INTERFACE_LETTERS(1), "AB");
    EXPECT_EQ(INTERFACE_LETTERS(2), "BC");
    EXPECT_EQ(SHEET_ORDER(0), 3);
    EXPECT_EQ(SHEET_ORDER(3), s3);
    EXPECT_EQ(SHEET_LETTERS(3), "C");

    // Classes: {part, contact, workpiece}.
    const int classes[][4] = {{e1, 1, 0, 0}, {i1, 0, 1, 0}, {c1, 0, 0, 1}, {s1, 0, 0, 1}, {i2, 0, 0, 1},
                              {c2, 0, 0, 1}, {i3, 0, 0, 1}, {i4, 0, 1, 0}, {e2, -1, 0, 0}};
    for (const auto& c : classes) {
        EXPECT_EQ(ELECTRODE_PART_FLAG(c[0]), c[1]) << "object " << c[0];
        EXPECT_EQ(ELECTRODE_CONTACT_FLAG(c[0]), c[2]) << "object " << c[0];
        EXPECT_EQ(WORKPIECE_PART_FLAG(c[0]), c[3]) << "object " << c[0];
    }

    // Density points: weld zone midway between the faces, one row per inner interface just above its
    // lower side, and the middle row.
    const double w = std::sqrt(3.0);
    const double expected[][4] = {
        {0, 4.55, 9, w},      {10, 4.55, 2, 1},     {0, 9.1, 1, 1},   {10, 9.1, 1, 1}, {0, 0, 1, 1},
        {10, 0, 1, 1},        {1.8, 6.1, 9, 1},     {1.8, 3.0, 9, 1}, {3, 9.1, 1, 1},  {3, 0, 1, 1},
        {3.125, 5.075, 9, w}, {3.125, 4.045, 9, w}, {6, 4.55, 2, 1},
    };
    ASSERT_EQ(o.DENSITY_POINT_COUNT, 13);
    for (int j = 1; j <= 13; ++j)
        for (int c = 1; c <= 4; ++c)
            EXPECT_NEAR(o.DENSITY_POINTS(j, c), expected[j - 1][c - 1], 1e-9)
                << "row " << j << ", value " << c;
}

TEST_F(GeometryTest, StackWithAGapBelowTheInterface) {
    struct Case {
        const char* name;
        bool gap_tool; // a gap tool joins the interface to the lower sheet as its second side
    };
    const Case cases[] = {{"open gap", false}, {"gap tool", true}};
    for (const Case& c : cases) {
        SetUp();
        add_rect(ELECTRODE, 100, 0, 3, 3, 6);
        const int upper = add_rect(SHEET, 5, 0, 2, 10, 3);
        const int strip = add_rect(INTERFACE, 0, 0, 1.98, 10, 2);
        const int lower = add_rect(SHEET, 5, 0, 0, 10, 1);
        add_rect(ELECTRODE, 100, 0, -3, 3, 0);
        add_tool(1, {{0, 6}, {3, 6}});
        add_tool(1, {{0, -3}, {3, -3}});
        if (c.gap_tool) add_tool(7, {{-1, 1}, {11, 1}, {11, 1.98}, {-1, 1.98}});
        run_analysis();
        EXPECT_EQ(OBJECT_MODEL.INTERFACE_SIDES(1, strip), upper) << c.name;
        EXPECT_EQ(OBJECT_MODEL.INTERFACE_SIDES(2, strip), c.gap_tool ? lower : upper) << c.name;
        EXPECT_EQ(INTERFACE_SHEETS(1, strip), upper) << c.name;
        EXPECT_EQ(INTERFACE_SHEETS(2, strip), lower) << c.name;
        EXPECT_EQ(INTERFACE_LETTERS(1), "AB") << c.name;
        EXPECT_EQ(WORKPIECE_PART_FLAG(strip), 1) << c.name;
        // The weld zone lies between the electrode faces (y 0 and 3) by the sheet thicknesses.
        EXPECT_NEAR(OBJECT_MODEL.DENSITY_POINTS(1, 2), 1.5, 1e-12) << c.name;
    }
}

} // namespace
