// The sheets on the sides of interfaces and the order and letters of interfaces and sheets.
#include "geometry_test_support.h"

#include <string>

namespace {

using namespace geom_test;

class InterfaceSheetsTest : public GeometryTest {
  protected:
    static void analyse() {
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
    }
};

TEST_F(InterfaceSheetsTest, AStripBetweenTwoSheetsNamesThemUpperFirst) {
    const int upper = add_rect(SHEET, 5, 0, 1.02, 5, 2.02);
    const int strip = add_rect(INTERFACE, -1, 0, 1, 5, 1.02);
    const int lower = add_rect(SHEET, 5, 0, 0, 5, 1);
    analyse();
    // Found lower first (the strip's first edge), then put in stack order.
    EXPECT_EQ(INTERFACE_SHEETS(1, strip), upper);
    EXPECT_EQ(INTERFACE_SHEETS(2, strip), lower);
    EXPECT_EQ(INTERFACE_SHEETS(1, upper), 0);
    EXPECT_EQ(INTERFACE_ORDER(0), 1);
    EXPECT_EQ(INTERFACE_ORDER(1), strip);
    EXPECT_EQ(INTERFACE_LETTERS(1), "AB");
    EXPECT_EQ(INTERFACE_LETTERS(2), "");
    EXPECT_EQ(SHEET_ORDER(0), 2);
    EXPECT_EQ(SHEET_ORDER(1), upper);
    EXPECT_EQ(SHEET_ORDER(2), lower);
    EXPECT_EQ(SHEET_LETTERS(1), "A");
    EXPECT_EQ(SHEET_LETTERS(2), "B");
    EXPECT_EQ(SHEET_LETTERS(3), "");
}

TEST_F(InterfaceSheetsTest, ACoatingStandsForItsCarrierAndEndEdgesAreNotSearched) {
    const int upper = add_rect(SHEET, 5, 0, 1.03, 5, 2.03);
    const int strip = add_rect(INTERFACE, -1, 0, 1.01, 5, 1.03);
    add_rect(COATING, 8, 0, 1, 5, 1.01);
    const int lower = add_rect(SHEET, 5, 0, 0, 5, 1);
    // A sheet on the strip's right end edge: end edges are not searched.
    add_rect(SHEET, 5, 5, 1.01, 6, 1.03);
    analyse();
    EXPECT_EQ(INTERFACE_SHEETS(1, strip), upper);
    EXPECT_EQ(INTERFACE_SHEETS(2, strip), lower);
    EXPECT_EQ(INTERFACE_ORDER(0), 1);
}

TEST_F(InterfaceSheetsTest, OverAGapTheNearestSheetBeyondTheStripIsTaken) {
    const int upper = add_rect(SHEET, 5, 0, 1.5, 5, 2.5);
    const int strip = add_rect(INTERFACE, -1, 0, 1.48, 5, 1.5);
    const int far_sheet = add_rect(SHEET, 5, 0, 0, 5, 1.0);
    const int near_sheet = add_rect(SHEET, 5, 20, 0.3, 25, 1.3);
    analyse();
    EXPECT_EQ(INTERFACE_SHEETS(1, strip), upper);
    EXPECT_EQ(INTERFACE_SHEETS(2, strip), near_sheet);

    // A gap tool between the strip and a sheet joins them (within 3e-4 of its faces), before the
    // nearest sheet is looked for; sheets elsewhere are not on its faces.
    for (int j = 1; j <= 2; ++j)
        OBJECT_MODEL.OBJECT_OUTLINES(j, strip).y = 1.4802;
    add_tool(7, {{-1, 1.0}, {6, 1.0}, {6, 1.48}, {-1, 1.48}});
    analyse();
    EXPECT_EQ(INTERFACE_SHEETS(2, strip), far_sheet);
    // The interface sides look across the tool within 1e-4 only.
    EXPECT_EQ(OBJECT_MODEL.INTERFACE_SIDES(2, strip), upper);
}

TEST_F(InterfaceSheetsTest, AnInterfaceWithNothingBeyondItHasNoSheetsAndNoPlace) {
    const int electrode = add_rect(ELECTRODE, 9, 0, 1.02, 3, 4);
    const int outer = add_rect(INTERFACE, -1, 0, 1, 3, 1.02);
    const int sheet = add_rect(SHEET, 5, 0, 0, 5, 1);
    CLEAN_OUTLINES(1);
    analyse();
    EXPECT_EQ(OBJECT_MODEL.INTERFACE_SIDES(1, outer), sheet);
    EXPECT_EQ(OBJECT_MODEL.INTERFACE_SIDES(2, outer), electrode);
    EXPECT_EQ(INTERFACE_SHEETS(1, outer), 0);
    EXPECT_EQ(INTERFACE_SHEETS(2, outer), 0);
    EXPECT_EQ(INTERFACE_ORDER(0), 0);
    EXPECT_EQ(SHEET_ORDER(0), 1);
}

TEST_F(InterfaceSheetsTest, ObjectsAtOrBelowZeroHeightAreNotOrdered) {
    const int upper = add_rect(SHEET, 5, 0, -1.0, 5, 0);
    const int strip = add_rect(INTERFACE, -1, 0, -1.02, 5, -1.0);
    const int lower = add_rect(SHEET, 5, 0, -2.02, 5, -1.02);
    analyse();
    EXPECT_EQ(INTERFACE_SHEETS(1, strip), lower);
    EXPECT_EQ(INTERFACE_SHEETS(2, strip), upper);
    EXPECT_EQ(INTERFACE_ORDER(0), 0);
    EXPECT_EQ(SHEET_ORDER(0), 0);
    EXPECT_EQ(SHEET_LETTERS(1), "");
}

TEST_F(InterfaceSheetsTest, SheetLettersStartAgainAfterZ) {
    for (int s = 0; s < 27; ++s)
        add_rect(SHEET, 5, 0, 1.0 + s, 5, 2.0 + s);
    analyse();
    ASSERT_EQ(SHEET_ORDER(0), 27);
    EXPECT_EQ(SHEET_ORDER(1), 27);
    EXPECT_EQ(SHEET_ORDER(27), 1);
    EXPECT_EQ(SHEET_LETTERS(1), "A");
    EXPECT_EQ(SHEET_LETTERS(26), "Z");
    EXPECT_EQ(SHEET_LETTERS(27), "A");
}

} // namespace
