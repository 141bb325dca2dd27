// The sheet list of the stack: sheets, coating amounts, adhesive layers, outer sheets and the nugget
// sheet.
#include "platform/records/f32.h"

#include "geometry_test_support.h"

#include <cmath>
#include <vector>

namespace {

using namespace geom_test;

// The tests lay out sheets, coatings and electrodes as rectangles, run the analysis routines on
// the shared global model and read back the sheet list, the outer sheets and the nugget target.
// BUILD_MATERIAL_LIST comes first, because it gives the objects the material slots that some tests
// then fill with constants or curves. FIND_NEIGHBOURS or LIST_SHEET_STACK follows and produces the
// results. Table-driven tests call SetUp again for every row so that object numbers start over,
// and sentinel values such as 555 and 42 show which fields a run leaves alone.
constexpr int COATING_MATERIAL = 8;

class SheetStackTest : public GeometryTest {
  protected:
    // An upper sheet (y 1.03 .. 2.03) with coatings of the given thickness on top and below, an
    // interface and a lower sheet (y 0 .. 1). Returns the upper sheet.
    static int coated_pair(double top_coat, double bottom_coat) {
        const int upper = add_rect(SHEET, 5, 0, 1.03, 5, 2.03);
        add_rect(COATING, COATING_MATERIAL, 0, 2.03, 5, 2.03 + top_coat);
        // The lower coating hangs from the upper sheet's underside and takes its thickness from
        // the interface, so bottom_coat must stay below 0.03; the largest case, 0.02, leaves an
        // interface of 0.01.
        add_rect(COATING, COATING_MATERIAL, 0, 1.03 - bottom_coat, 5, 1.03);
        add_rect(INTERFACE, -1, 0, 1.0, 5, 1.03 - bottom_coat);
        add_rect(SHEET, 5, 0, 0, 5, 1);
        return upper;
    }
    static void analyse() {
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
    }
};

// The upper coating is added first and sets the amount; the lower one replaces it only beyond the
// 2 % band. 0.0101 is 1 % off 0.01 and is ignored, while 0.01 replaces 0.02, so the result is not
// simply the larger value.
TEST_F(SheetStackTest, CoatingAmountTakesALaterCoatingOnlyWhenItDiffersByMoreThanTwoPercent) {
    struct Case {
        const char* name;
        double top, bottom, amount;
    };
    const Case cases[] = {{"equal coatings", 0.01, 0.01, 0.01},
                          {"1 % thicker below", 0.01, 0.0101, 0.01},
                          {"twice as thick below", 0.01, 0.02, 0.02},
                          {"half as thick below", 0.02, 0.01, 0.01}};
    for (const Case& c : cases) {
        SetUp();
        auto& in = WELD_TASK_INPUT;
        in.SHEET_MATERIALS(2, 2) = 555;
        const int upper = coated_pair(c.top, c.bottom);
        analyse();
        ASSERT_EQ(in.SHEET_COUNT, 2) << c.name;
        EXPECT_EQ(in.WORKPIECE_LIST(0), 2);
        EXPECT_EQ(in.WORKPIECE_LIST(1), upper);
        EXPECT_EQ(in.WORKPIECE_LIST(2), OBJECT_MODEL.OBJECT_COUNT);
        // SHEET_DIMENSIONS takes the value first (1 thickness, 2 width, 3 coating amount) and the
        // sheet second; SHEET_MATERIALS takes the sheet first.
        EXPECT_NEAR(in.SHEET_DIMENSIONS(1, 1), 1.0, 1e-12);
        EXPECT_NEAR(in.SHEET_DIMENSIONS(2, 1), 5.0, 1e-12);
        EXPECT_NEAR(in.SHEET_DIMENSIONS(3, 1), c.amount, 1e-12) << c.name;
        EXPECT_EQ(in.SHEET_MATERIALS(1, 1), 5);
        EXPECT_EQ(in.SHEET_MATERIALS(1, 2), COATING_MATERIAL);
        // The lower sheet has no coating: no amount, and its coating material stays.
        EXPECT_EQ(in.SHEET_DIMENSIONS(3, 2), 0.0);
        EXPECT_EQ(in.SHEET_MATERIALS(2, 2), 555);
    }
}

// With the stack word at 2 the amount is a mass per area, thickness in mm times density over 1000:
// 0.01 * 7140 / 1000 = 0.0714. A density of 0 counts as 1000 and gives 0.01.
TEST_F(SheetStackTest, CoatingMassUsesTheDatabaseDensityAndFillsAMissingOne) {
    struct Case {
        const char* name;
        bool in_database;
        double density, amount, stored_after;
    };
    const Case cases[] = {{"zinc of 7140 kg/m³", true, 7140.0, 0.0714, 7140.0},
                          {"no density: 1000 written", true, 0.0, 0.01, 1000.0},
                          {"not in the database: 1000, nothing written", false, 0.0, 0.01, 0.0}};
    for (const Case& c : cases) {
        SetUp();
        // Material 5 goes in first so that the coating material, if added, sits in slot 2, which
        // is read below.
        add_db_material(5, 1500.0, 7850.0);
        if (c.in_database) add_db_material(COATING_MATERIAL, 420.0, c.density);
        const auto& db = kv::MATERIAL_DB;
        const int count_before = db.DB_MATERIAL_COUNT;
        // The slot behind the last entry is watched because a search that finds nothing could end
        // there and write the default density into it.
        const double after_last = db.DB_CURVES(count_before + 1).pairs(1, kv::CURVE_MD).value;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
        coated_pair(0.01, 0.01);
        analyse();
        EXPECT_NEAR(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), c.amount, 1e-12) << c.name;
        EXPECT_EQ(db.DB_MATERIAL_COUNT, count_before) << c.name;
        if (c.in_database) {
            EXPECT_EQ(db.DB_CURVES(2).pairs(1, kv::CURVE_MD).value, c.stored_after) << c.name;
        }
        EXPECT_EQ(db.DB_CURVES(count_before + 1).pairs(1, kv::CURVE_MD).value, after_last) << c.name;
    }
}

TEST_F(SheetStackTest, AnAdhesiveLayerIsAnEntryOfItsHostSheetAndFollowsItsThickness) {
    auto& o = OBJECT_MODEL;
    auto& in = WELD_TASK_INPUT;
    const int upper = add_rect(SHEET, 5, 0, 1.2, 5, 2.2);
    const int glue = add_rect(COATING, COATING_MATERIAL, 0, 1.0, 5, 1.2);
    const int lower = add_rect(SHEET, 6, 0, 0, 5, 1.0);
    o.OBJECT_FLAGS.COATING_KIND(glue) = 1;
    o.COATING_SQUEEZE_MODE(glue) = 1;
    o.COATING_SQUEEZE_TEMPS(1, glue) = 300.0;
    o.COATING_SQUEEZE_TEMPS(2, glue) = 350.0;
    o.COATING_SQUEEZE_TEMPS(3, glue) = 7.0;
    in.SHEET_MATERIALS(2, 2) = 555;
    BUILD_MATERIAL_LIST();
    // The lower sheet's material melts higher, so the glue lies on it.
    MODEL_MATERIALS.MATERIAL_CONSTANTS(o.OBJECT_MATERIAL_INDEX(lower), 2) = 1500.0;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(o.OBJECT_MATERIAL_INDEX(upper), 2) = 1400.0;
    FIND_NEIGHBOURS();
    ASSERT_EQ(o.COATING_HOST(glue, 1), lower);
    ASSERT_EQ(in.WORKPIECE_LIST(2), lower);
    // The adhesive's material goes to column 3; column 2 keeps its sentinel and the coating amount
    // stays 0.
    EXPECT_EQ(in.SHEET_MATERIALS(2, 3), COATING_MATERIAL);
    EXPECT_EQ(in.SHEET_MATERIALS(2, 2), 555);
    EXPECT_EQ(in.SHEET_DIMENSIONS(3, 2), 0.0);
    EXPECT_EQ(in.ADHESIVE_LAYERS.words(1, 2), 1);
    EXPECT_EQ(in.ADHESIVE_LAYERS.words(2, 2), 1);
    EXPECT_NEAR(in.ADHESIVE_LAYERS.first(2), 0.2, 1e-12);
    EXPECT_EQ(in.ADHESIVE_LAYERS.values(1, 2), 300.0);
    EXPECT_EQ(in.ADHESIVE_LAYERS.values(2, 2), 350.0);
    EXPECT_EQ(in.ADHESIVE_LAYERS.values(3, 2), 7.0);

    // A thinner glue layer gives the thinner thickness, not the largest ever met.
    for (int j : {3, 4})
        o.OBJECT_OUTLINES(j, glue).y = 1.1;
    // The upper sheet's lower corners follow the glue's top down to 1.1, so the two still touch
    // and the glue is 1.1 - 1.0 = 0.1 thick.
    for (int j : {1, 2})
        o.OBJECT_OUTLINES(j, upper).y = 1.1;
    FIND_NEIGHBOURS();
    EXPECT_NEAR(in.ADHESIVE_LAYERS.first(2), 0.1, 1e-12);
}

// Point 1 of a rectangle is its lower-left corner. Both sheets start at y 0, so the one added
// first is top and bottom at once; raising the right one's point to 0.5 makes it the top although
// both upper edges stay at 1.
TEST_F(SheetStackTest, OuterSheetsComeFromTheFirstPointsAndTheEarlierWinsATie) {
    const int left = add_rect(SHEET, 5, 0, 0, 5, 1);
    const int right = add_rect(SHEET, 5, 5, 0, 10, 1);
    add_rect(ELECTRODE, 9, 0, 1, 3, 4);
    // In mode 2 the target object is left as set, so 42 must survive.
    SIM_CONTROL.NUGGET_TARGET.mode = 2;
    SIM_CONTROL.NUGGET_TARGET.object = 42;
    BUILD_MATERIAL_LIST();
    LIST_SHEET_STACK();
    EXPECT_EQ(TOP_SHEET, left);
    EXPECT_EQ(BOTTOM_SHEET, left);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, 42);
    EXPECT_DOUBLE_EQ(OBJECT_HEIGHT(3), 3.0);
    EXPECT_DOUBLE_EQ(OBJECT_WIDTH(3), 3.0);

    // The lower-left corner of the right sheet moves up: its first point is now the highest.
    OBJECT_MODEL.OBJECT_OUTLINES(1, right).y = 0.5;
    LIST_SHEET_STACK();
    EXPECT_EQ(TOP_SHEET, right);
    EXPECT_EQ(BOTTOM_SHEET, left);
}

// The rows fit a comparison of thickness times mean curve value: 2.0 * 0.2 = 0.4 against 0.2 picks
// the bottom sheet, 1.2 * 0.1 = 0.12 against 0.2 the top one. A tie goes to the top sheet.
TEST_F(SheetStackTest, NuggetSheetIsTheOuterSheetThatHeatsLess) {
    using Curve = std::vector<kv::CurvePoint>;
    struct Case {
        const char* name;
        double top_thickness, bottom_thickness;
        Curve top_curve, bottom_curve;
        bool top_expected;
    };
    const Curve flat{{20.0, 0.2}};
    const Case cases[] = {
        {"equal sheets: the top one", 1.0, 1.0, flat, flat, true},
        {"thinner top sheet", 1.0, 2.0, flat, flat, true},
        {"thicker top sheet", 2.0, 1.0, flat, flat, false},
        {"more resistive top sheet", 1.0, 1.0, {{20.0, 0.3}}, flat, false},
        // Mean up to the first point beyond two thirds of 900 degrees: (450 + 1000) / 700 = 2.07 < 2.2;
        // over the whole curve it would be 2.39.
        {"mean over the lower part of the curve",
         1.0,
         1.0,
         {{0.0, 1.0}, {300.0, 2.0}, {700.0, 3.0}, {900.0, 4.0}},
         {{20.0, 2.2}},
         true},
        // No span to average over: the first value counts, and the thicker top sheet still heats less.
        {"points of one temperature", 1.2, 1.0, {{20.0, 0.1}, {20.0, 5.0}}, {{20.0, 0.2}}, true},
    };
    for (const Case& c : cases) {
        SetUp();
        const int top = add_rect(SHEET, 5, 0, c.bottom_thickness, 5, c.bottom_thickness + c.top_thickness);
        const int bottom = add_rect(SHEET, 6, 0, 0, 5, c.bottom_thickness);
        BUILD_MATERIAL_LIST();
        auto& mm = MODEL_MATERIALS;
        // The sheets have different materials, 5 and 6, so each has its own slot; with a shared
        // material the second curve would overwrite the first.
        const int slots[2] = {OBJECT_MODEL.OBJECT_MATERIAL_INDEX(top),
                              OBJECT_MODEL.OBJECT_MATERIAL_INDEX(bottom)};
        const Curve* curves[2] = {&c.top_curve, &c.bottom_curve};
        for (int i = 0; i < 2; ++i) {
            mm.MATERIAL_CURVE_COUNTS(slots[i], kv::CURVE_R) = static_cast<int>(curves[i]->size());
            for (std::size_t j = 0; j < curves[i]->size(); ++j)
                mm.MATERIAL_CURVES(slots[i]).pairs(static_cast<int>(j) + 1, kv::CURVE_R) = (*curves[i])[j];
        }
        LIST_SHEET_STACK();
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, c.top_expected ? top : bottom) << c.name;
    }

    // A sheet without a material in the list leaves the choice as it was.
    OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 0;
    // The model is still that of the last row, where object 1 is the top sheet.
    SIM_CONTROL.NUGGET_TARGET.object = 42;
    LIST_SHEET_STACK();
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, 42);
}

} // namespace
