// The block-model picture: the highlight of the geometry page's selection and of the selected
// interface, the plain kind, the picked corner, the machine page's process panel, and the editor words
// the drawing leaves as they were.
#include "../view/view_fixture.h"
#include "image_counts.h"
#include "report/block_model.h"
#include "view/block_drawing.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/selection_transforms.h"
#include "workspace/workspace_words.h"

#include <QImage>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = rgb_word(255, 255, 255), kYellow = rgb_word(255, 255, 0),
                  kRed = rgb_word(255, 0, 0), kWeldBand = rgb_word(200, 200, 200), kBlack = rgb_word(0, 0, 0);

class BlockModel : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        fill(kWhite);
        WIZARD_STEP = 99;
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        kv::clear_selection();
        PROFILE_PANEL_OFF = 0;
        block(0, 0, 4, 2, 1, 25);
        block(4, 0, 8, 2, -1, -1);
        block(0, 2.5, 8, 5, 2, 26);
        BLOCK_MODEL.CURRENT_BLOCK = 1;
    }
    void TearDown() override {
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        kv::clear_selection();
        PROFILE_PANEL_OFF = 0;
        ViewTest::TearDown();
    }
    static void block(double x0, double y0, double x1, double y1, int index, int material) {
        kv::BlockModel& b = BLOCK_MODEL;
        const int k = ++b.BLOCK_COUNT;
        const PlanePoint ccw[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int c = 0; c < 4; ++c)
            b.BLOCK_CORNERS(c + 1, k) = ccw[c];
        b.BLOCK_ATTRIBUTES.material_index(k) = index;
        b.BLOCK_ATTRIBUTES.material(k) = material;
    }
    int count(RgbWord colour, int y_from = 0) const { return count_colour(unit_->image(), colour, y_from); }
    static void draw(int kind) { DRAW_BLOCK_MODEL(kind); }
};

TEST_F(BlockModel, GeometryPageHighlightsTheCurrentBlockWhenNothingIsSelected) {
    fill(kRed); // the picture whitens its window first
    draw(BLOCKS_GEOMETRY);
    EXPECT_EQ(at(0.3, 1.0), kYellow);
    EXPECT_EQ(at(5.0, 1.0), kWhite);
    EXPECT_EQ(at(2.0, 4.6), kWhite);
    EXPECT_GT(count(kRed), 20); // the outline and the labels of block 1
    EXPECT_EQ(SELECTED_COUNT, 1);
    EXPECT_EQ(SELECTED_ITEMS(1), 1);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 1);
    // A selection of two blocks: both lit, the current block unchanged by the drawing.
    fill(kWhite);
    SELECTED_COUNT = 2;
    SELECTED_ITEMS(1) = 2;
    SELECTED_ITEMS(2) = 3;
    draw(BLOCKS_GEOMETRY);
    EXPECT_EQ(at(0.3, 1.0), kWhite);
    EXPECT_EQ(at(5.0, 1.0), kYellow);
    EXPECT_EQ(at(0.3, 4.6), kYellow);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 1);
}

TEST_F(BlockModel, InterfacePageHighlightsTheBlocksOfTheSelectedInterface) {
    SIM_CONTROL.CONTACT_LIST(0) = 1;
    SIM_CONTROL.CONTACT_LIST(1) = 1;
    interface_id(SIM_CONTROL, 1) = -1;
    draw(BLOCKS_INTERFACES);
    EXPECT_EQ(at(5.0, 1.0), kYellow);
    EXPECT_EQ(at(0.3, 1.0), kWhite);
    EXPECT_EQ(SELECTED_COUNT, 0); // the geometry selection is not touched
    // The plain kind: no highlight and no labels (only outlines, none of them red).
    fill(kWhite);
    draw(BLOCKS_PLAIN);
    EXPECT_EQ(count(kYellow), 0);
    EXPECT_EQ(count(kRed), 0);
    const int plain = count(kWhite);
    fill(kWhite);
    draw(88);
    EXPECT_LT(count(kWhite), plain - 50); // the reports' kind adds the labels
}

TEST_F(BlockModel, PickedCornerIsMarkedOnlyOnAValidCurrentBlock) {
    GEOMETRY_EDIT_STATE.picked_corner = 3; // (4, 2) of block 1
    draw(BLOCKS_PLAIN);
    EXPECT_EQ(at(4.0, 2.0), kRed);
    EXPECT_EQ(at(4.0 + 2 * 0.045, 2.0), kBlack); // the cross, 3 D wide with D = 9 / 200
    const struct { int current, corner; } none[] = {{0, 3}, {4, 3}, {1, 0}, {1, 5}};
    for (const auto& c : none) {
        fill(kWhite);
        BLOCK_MODEL.CURRENT_BLOCK = c.current;
        GEOMETRY_EDIT_STATE.picked_corner = c.corner;
        draw(BLOCKS_PLAIN);
        EXPECT_EQ(count(kRed), 0) << c.current << " " << c.corner;
    }
}

TEST_F(BlockModel, MachinePageDrawsTheProcessPanelUnlessItIsSwitchedOff) {
    MACHINE_MODEL.PROCESS_TIMES(1) = 40;
    MACHINE_MODEL.PROCESS_TIMES(2) = 200;
    MACHINE_MODEL.PROCESS_TIMES(3) = 100;
    const int p = static_cast<int>(0.618f * static_cast<float>(kHeight));
    draw(BLOCKS_MACHINE);
    EXPECT_GT(count(kWeldBand, p + 16), 100); // the weld band of the chart below the model
    EXPECT_EQ(count(kWeldBand) - count(kWeldBand, p + 16), 0);
    EXPECT_EQ(count(kYellow), 0);
    fill(kRed);
    PROFILE_PANEL_OFF = 1;
    draw(BLOCKS_MACHINE);
    EXPECT_EQ(count(kWeldBand), 0);
    EXPECT_EQ(at(2.0, -1.5), kWhite); // below the model: the model's window, no chart
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 1);
}

} // namespace
} // namespace kv::test
