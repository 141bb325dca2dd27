// The tool drawing: contour areas and the "ERR" flag, the fill and outline of the tools, the
// selection of the machine page, the skipped tools and the bad selection entries.
#include "../view/view_fixture.h"
#include "image_counts.h"
#include "report/tool_drawing.h"
#include "workspace/geometry_selection.h"

namespace kv::test {
namespace {

constexpr RgbWord kFill = rgb_word(192, 192, 192), kGrey = rgb_word(128, 128, 128),
                  kYellow = rgb_word(255, 255, 0), kRed = rgb_word(255, 0, 0),
                  kWhite = rgb_word(255, 255, 255);

class ToolDrawing : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        fill(kWhite);
        WIZARD_STEP = 99;
        SELECTED_COUNT = 0;
        SELECTED_TOOL_POINT = 0;
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        tool_drawing_slot().install(nullptr);
    }
    void TearDown() override {
        tool_drawing_slot().install(nullptr);
        SELECTED_COUNT = 0;
        ViewTest::TearDown();
    }
    static void tool(int c, std::initializer_list<PlanePoint> pts) {
        MACHINE_MODEL.TOOL_COUNT = std::max(MACHINE_MODEL.TOOL_COUNT, c);
        MACHINE_MODEL.TOOL_POINT_COUNT(c) = static_cast<int>(pts.size());
        int j = 0;
        for (const PlanePoint& p : pts)
            MACHINE_MODEL.TOOL_POINTS(++j, c) = p;
    }
    int count(RgbWord colour, int y_from = 0) const { return count_colour(unit_->image(), colour, y_from); }
};

TEST_F(ToolDrawing, AreaIsSignedByTheTurnOfTheContour) {
    tool(1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    tool(2, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});
    tool(3, {{0, 0}, {4, 0}});
    tool(4, {});
    const struct {
        int tool;
        double area;
    } cases[] = {{1, 100.0}, {2, -100.0}, {3, 0.0}, {4, 0.0}, {0, 0.0}, {21, 0.0}};
    for (const auto& c : cases) {
        double a = -1.0;
        COMPUTE_OUTLINE_AREA(c.tool, a);
        EXPECT_DOUBLE_EQ(a, c.area) << c.tool;
    }
}

TEST_F(ToolDrawing, FilledToolsWithNumbersAndTheErrFlag) {
    set_window_mm(-1, -1, 11, 8);
    tool(1, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});   // counter-clockwise
    tool(2, {{6, 3}, {10, 3}, {10, 0}, {6, 0}}); // clockwise
    DRAW_FILLED_OBJECTS(88);
    EXPECT_EQ(at(0.5, 0.5), kFill);
    EXPECT_EQ(at(9.5, 0.5), kFill);
    // Text below the number (the band of "ERR") only in the clockwise tool.
    auto text_below = [&](double x0, double x1) {
        int n = 0;
        for (double x = x0; x < x1; x += 0.05)
            for (double y = 0.3; y < 1.1; y += 0.05)
                n += at(x, y) != kFill;
        return n;
    };
    EXPECT_EQ(text_below(1.2, 2.8), 0);
    EXPECT_GT(text_below(7.2, 8.8), 10);
    const int with_numbers = count(kGrey);
    fill(kWhite);
    DRAW_FILLED_OBJECTS(8);
    EXPECT_LT(count(kGrey), with_numbers); // mode 8: outlines only
    EXPECT_EQ(at(0.5, 0.5), kFill);
}

TEST_F(ToolDrawing, SkippedToolsAndTheMachinePageSelection) {
    set_window_mm(-1, -1, 11, 8);
    tool(1, {{0, 10}, {4, 10}, {4, 12}, {0, 12}}); // above the visible range
    tool(2, {{6, 0}, {10, 0}, {10, 3}, {6, 3}});
    DRAW_FILLED_OBJECTS(88);
    EXPECT_EQ(at(6.5, 0.3), kFill);
    EXPECT_EQ(at(2, 7.9), kWhite);
    EXPECT_EQ(count(kYellow), 0);
    // Mode 2 with nothing selected takes the current tool; a selected tool is drawn even out of range.
    fill(kWhite);
    MACHINE_MODEL.CURRENT_TOOL = 2;
    DRAW_FILLED_OBJECTS(2);
    EXPECT_EQ(SELECTED_COUNT, 1);
    EXPECT_EQ(SELECTED_ITEMS(1), 2);
    EXPECT_EQ(at(6.5, 0.3), kYellow);
    EXPECT_GT(count(kRed), 0);
    // Selection entries outside the tools and a marked point beyond the tool's points draw nothing.
    fill(kWhite);
    SELECTED_COUNT = 2;
    SELECTED_ITEMS(1) = 0;
    SELECTED_ITEMS(2) = 21;
    SELECTED_TOOL_POINT = 9;
    DRAW_FILLED_OBJECTS(2);
    EXPECT_EQ(count(kYellow), 0);
    EXPECT_EQ(count(kRed), 0);
    EXPECT_EQ(at(6.5, 0.3), kFill);
    // The wizard's first steps draw nothing.
    fill(kWhite);
    WIZARD_STEP = 3;
    DRAW_FILLED_OBJECTS(88);
    EXPECT_EQ(count(kWhite), unit_->image().width() * unit_->image().height());
}

TEST_F(ToolDrawing, ShortToolsAndTheObjectPass) {
    set_window_mm(-1, -1, 11, 8);
    tool(1, {{1, 1}, {9, 1}});
    tool(2, {{5, 5}});
    // The object pass notes its mode.
    struct NotingOutlines : HeadlessToolDrawingHost {
        int outlines = -1;
        void draw_object_outlines(int mode) override { outlines = mode; }
    } host;
    ScopedHost<ToolDrawingHost> installed(tool_drawing_slot(), host);
    DRAW_FILLED_OBJECTS(88);
    EXPECT_EQ(host.outlines, 88);
    EXPECT_EQ(at(5, 1), kGrey); // the line of the two-point tool
    // The one-point tool: no line towards a second point (the unused point holds the origin).
    EXPECT_EQ(at(2.5, 2.5), kWhite);
    EXPECT_EQ(at(1, 3), kWhite);
    EXPECT_EQ(at(5, 3), kWhite); // nothing filled
}

} // namespace
} // namespace kv::test
