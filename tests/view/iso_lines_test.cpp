// The nugget and the isotherm lines on a block of 1 mm squares with the field T = 100 x: the molten
// part filled or outlined from the side records, the isotherm at a user level and the heat-affected-zone
// line of each material, hidden parts and the mirrored pass.
#include "view/iso_lines.h"
#include "view_fixture.h"

#include "results/result_areas.h"

namespace kv::test {
namespace {

constexpr RgbWord kWhite = 0xFFFFFF, kFill = 0x666666, kOutline = 0x888888, kLine = 0x222222;

class IsoLines : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        fill(kWhite);
        // Object 1 a sheet (x 0 .. 4, y 0 .. 2, 4 x 2 elements), object 2 an interface (y 2 .. 3).
        add_block(0.0, 0.0, 4.0, 2.0, 4, 2, 1);
        add_block(0.0, 2.0, 4.0, 3.0, 4, 1, 2);
        set_objects({1, -1});
        OBJECT_MODEL.OBJECT_KIND(1) = 2;
        OBJECT_MODEL.OBJECT_KIND(2) = -1;
        MODEL_MATERIALS.MATERIAL_COUNT = 1;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(1, CONST_HAZ) = 150.0;
        for (int n = 1; n <= MESH_COUNTS(MESH_NODE_COUNT); ++n)
            RESULT_NODE_VALUES(n) = 100.0 * MESH_NODES(1, n);
        ELEMENT_SIDE_VALUES.fill(0.0);
        ELEMENT_SIDE_CODES.fill(0);
        ISOTHERM_KIND = 0;
    }
    // Element 1 (x 0 .. 1, y 0 .. 1) molten whole.
    static void melt_first() {
        for (int k = 1; k <= SIDE_SLOTS; ++k)
            ELEMENT_SIDE_VALUES(k, 1) = 1.0;
    }
    // True when a pixel within one pixel of the world point has the colour.
    bool near(double x, double y, RgbWord colour) const {
        for (double dx : {-0.05, 0.0, 0.05})
            for (double dy : {-0.05, 0.0, 0.05})
                if (at(x + dx, y + dy) == colour) return true;
        return false;
    }
    static void draw(int fill_mode) { DRAW_ISO_LINE(fill_mode); }
};

TEST_F(IsoLines, NuggetFillOutlineAndNothing) {
    melt_first();
    draw(0);
    EXPECT_EQ(at(0.5, 0.5), kWhite); // fill mode 0, no isotherm: nothing at all
    draw(1);
    EXPECT_EQ(at(0.5, 0.5), kFill);
    EXPECT_EQ(at(0.3, 0.8), kFill);
    EXPECT_EQ(at(1.5, 0.5), kWhite);

    // Outline: triangle 1 of element 2 (corners (1,0), (2,0), centre (1.5,0.5)) with f1 = 1, f2 = f3 = 0.5:
    // the front from (1.75, 0.25) to (1.25, 0.25); a wholly molten triangle has none.
    fill(kWhite);
    ELEMENT_SIDE_VALUES(side_slot(1, 1), 2) = 1.0;
    ELEMENT_SIDE_VALUES(side_slot(1, 2), 2) = 0.5;
    ELEMENT_SIDE_VALUES(side_slot(1, 3), 2) = 0.5;
    ELEMENT_SIDE_CODES(side_slot(1, 1), 2) = 1;
    ELEMENT_SIDE_CODES(side_slot(1, 2), 2) = 2;
    ELEMENT_SIDE_CODES(side_slot(1, 3), 2) = 3;
    draw(2);
    EXPECT_TRUE(near(1.5, 0.25, kOutline));
    EXPECT_FALSE(near(1.5, 0.1, kOutline));
    EXPECT_FALSE(near(0.5, 0.5, kOutline));
    EXPECT_EQ(at(0.5, 0.5), kWhite);
}

TEST_F(IsoLines, UserIsothermAndHeatAffectedZone) {
    const struct {
        const char* what;
        int kind;
        double level;
        double x;       // where the line runs in the sheet; 0 none
        bool interface; // the line runs on through the interface
    } cases[] = {
        {"user level 250: x = 2.5 through both objects", 2, 250.0, 2.5, true},
        {"a level above every value", 2, 500.0, 0.0, false},
        {"the sheet's heat-affected zone, 150: x = 1.5, none on the interface", 1, 0.0, 1.5, false},
        {"kind 3 draws no line here", 3, 150.0, 0.0, false},
    };
    for (const auto& c : cases) {
        fill(kWhite);
        ISOTHERM_KIND = c.kind;
        ISOTHERM_TEMPERATURE = c.level;
        draw(0);
        for (double x : {0.5, 1.5, 2.5, 3.5}) {
            const bool line = c.x != 0.0 && x == c.x;
            EXPECT_EQ(near(x, 0.5, kLine), line) << c.what << ", x " << x;
            EXPECT_EQ(near(x, 1.5, kLine), line) << c.what << ", x " << x;
            EXPECT_EQ(near(x, 2.5, kLine), line && c.interface) << c.what << ", x " << x;
        }
    }
}

// Kind 1 follows each material's own level: object 2 made a sheet of a second material (250 °C) gets
// its line at x = 2.5 while object 1 keeps x = 1.5; the pieces do not join.
TEST_F(IsoLines, HeatAffectedZoneOfEachMaterial) {
    set_objects({1, 2});
    OBJECT_MODEL.OBJECT_KIND(2) = 2;
    MODEL_MATERIALS.MATERIAL_COUNT = 2;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(2, CONST_HAZ) = 250.0;
    ISOTHERM_KIND = 1;
    draw(0);
    EXPECT_TRUE(near(1.5, 1.5, kLine));
    EXPECT_FALSE(near(2.5, 1.5, kLine));
    EXPECT_TRUE(near(2.5, 2.5, kLine));
    EXPECT_FALSE(near(1.5, 2.5, kLine));
}

TEST_F(IsoLines, HiddenPartsAndTheMirroredPass) {
    melt_first();
    ELECTRODE_PART_FLAG(1) = 1;
    VIEW_OPTIONS.electrodes = 0;
    draw(1);
    EXPECT_EQ(at(0.5, 0.5), kWhite);
    VIEW_OPTIONS.electrodes = 1;
    ELECTRODE_PART_FLAG(1) = 0;
    WORKPIECE_PART_FLAG(1) = 1;
    VIEW_OPTIONS.workpieces = 0;
    draw(1);
    EXPECT_EQ(at(0.5, 0.5), kWhite);
    VIEW_OPTIONS.workpieces = 1;

    // The full symmetric view about x = 0: the nugget on both sides, the mesh as it was.
    RESULT_VIEW_STATE.full_symmetry = 1;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    draw(1);
    EXPECT_EQ(at(0.5, 0.5), kFill);
    EXPECT_EQ(at(-0.5, 0.5), kFill);
    EXPECT_EQ(MESH_NODES(1, 2), 1.0);
    // An element wholly left of the window is skipped; one reaching into it is drawn whole.
    fill(kWhite);
    set_window_mm(0.6, -2, 12.6, 7);
    draw(1);
    EXPECT_EQ(at(0.8, 0.5), kFill);
}

} // namespace
} // namespace kv::test
