#include "view_fixture.h"

#include "view/block_drawing.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/selection_transforms.h"

#include <QImage>

#include <string>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = 0xFFFFFF;

class BlockDrawing : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        fill(kWhite);
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        kv::clear_selection();
    }
    // Block k over [x0, x1] x [y0, y1], counter-clockwise unless `clockwise`.
    static void block(double x0, double y0, double x1, double y1, int index, int material,
                      bool clockwise = false) {
        BlockModel& b = BLOCK_MODEL;
        const int k = ++b.BLOCK_COUNT;
        const PlanePoint ccw[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int c = 0; c < 4; ++c)
            b.BLOCK_CORNERS(c + 1, k) = ccw[clockwise ? 3 - c : c];
        b.BLOCK_ATTRIBUTES.material_index(k) = index;
        b.BLOCK_ATTRIBUTES.material(k) = material;
    }
    int count(RgbWord colour) const {
        const QImage img = unit_->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += rgb_word(img.pixel(x, y)) == colour;
        return n;
    }
    // The picture of the two label lines written by hand, for comparison.
    QImage expected_labels(double xc, double yc, const std::string& first, const std::string& second, int dx1,
                           int dx2, RgbWord colour) {
        const QImage drawn = unit_->image();
        fill(kWhite);
        const double px = 12.0 / kWidth, py = 9.0 / kHeight;
        gfx::set_color_rgb(colour);
        gfx::set_font("t'Arial'h12w8");
        gfx::move_to_w(xc - dx1 * px, yc + 6 * py);
        gfx::out_text(first);
        gfx::set_font("t'Arial'h9w6");
        gfx::move_to_w(xc - dx2 * px, yc - 5 * py);
        gfx::out_text(second);
        QImage image = unit_->image();
        fill(kWhite);
        return image == drawn ? image : QImage();
    }
};

TEST_F(BlockDrawing, PlainKindOutlinesEveryBlockInItsColourWithoutLabels) {
    block(0, 0, 4, 2, 17, 25);   // navy
    block(0, 2, 4, 2.5, -3, -1); // teal
    block(4, 0, 8, 2, 12, 26);   // red becomes black
    FILL_BLOCKS(BLOCKS_PLAIN);
    EXPECT_EQ(at(2, 0), 0x800000u);
    EXPECT_EQ(at(2, 2.5), 0x808000u);
    EXPECT_EQ(at(8, 1), 0x000000u);
    EXPECT_EQ(at(2, 1), kWhite); // blocks are not filled
    EXPECT_EQ(at(2, 1.1), kWhite);
    EXPECT_EQ(count(0x800000) + count(0x808000) + count(0) + count(kWhite), (kWidth + 1) * (kHeight + 1));
}

TEST_F(BlockDrawing, HighlightedBlocksAreLeftToTheCaller) {
    block(0, 0, 4, 2, 1, 25);
    block(4, 0, 8, 2, -1, -1);
    SIM_CONTROL.CONTACT_LIST(0) = 1;
    SIM_CONTROL.CONTACT_LIST(1) = 1;
    SIM_CONTROL.CONTACT_LIST(2) = -1;
    BLOCK_MODEL.CURRENT_BLOCK = 2;
    struct Case {
        int kind;
        bool first, second;
    } cases[] = {{BLOCKS_GEOMETRY, true, false}, {BLOCKS_INTERFACES, true, false}, {88, true, true}};
    for (const Case& c : cases) {
        fill(kWhite);
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        kv::clear_selection();
        FILL_BLOCKS(c.kind);
        EXPECT_EQ(at(2, 0) != kWhite, c.first) << c.kind;
        EXPECT_EQ(at(6, 0) != kWhite, c.second) << c.kind;
    }
    FILL_BLOCKS(BLOCKS_GEOMETRY);
    EXPECT_EQ(SELECTED_COUNT, 1); // the empty selection became the current block
    EXPECT_EQ(SELECTED_ITEMS(1), 2);
}

TEST_F(BlockDrawing, LabelsShowTheMaterialIdOrErr) {
    for (int k = 1; k <= 9; ++k)
        block(0, 0, 4, 2, 1, 25, k == 9); // block 9 runs clockwise
    block(4, 2, 8, 4, -1, -1);            // block 10, an interface block
    struct Case {
        int block;
        double xc, yc;
        std::string second;
        int dx1, dx2;
    } cases[] = {{3, 2, 1, "(25)", 4, 8}, {9, 2, 1, "ERR", 4, 8}, {10, 6, 3, "(-1)", 8, 7}};
    for (const Case& c : cases) {
        fill(kWhite);
        LABEL_BLOCK(c.block, 0x0000FF);
        ASSERT_LT(count(kWhite), (kWidth + 1) * (kHeight + 1)) << c.block;
        EXPECT_FALSE(
            expected_labels(c.xc, c.yc, std::to_string(c.block), c.second, c.dx1, c.dx2, 0x0000FF).isNull())
            << c.block;
    }
}

} // namespace
} // namespace kv::test
