// The object-model drawing, checked on the backing image of the frame's graphics window: a world
// window of 40 x 40 mm in a 400 x 400 pixel viewport, 10 pixels a millimetre, x = 0 at pixel 100 and
// y = 0 at pixel 200.
#include "workspace_fixture.h"

#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "ui/workspace/object_drawing.h"
#include "view/mesh_colours.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"

namespace kv::test {
namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kYellow = 0x00FFFF; // red in the lowest byte
constexpr long kRed = 0x0000FF;
constexpr long kMarker = 0x123456;

class ObjectDrawing : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        VIEWPORT.pixels(RECT_X1) = 0;
        VIEWPORT.pixels(RECT_Y1) = 0;
        VIEWPORT.pixels(RECT_X2) = 400;
        VIEWPORT.pixels(RECT_Y2) = 400;
        WORLD_WINDOW(RECT_X1) = -10;
        WORLD_WINDOW(RECT_Y1) = -20;
        WORLD_WINDOW(RECT_X2) = 30;
        WORLD_WINDOW(RECT_Y2) = 20;
        gfx::set_viewport(0, 0, 400, 400);
        auto& om = OBJECT_MODEL;
        om = {};
        MODEL_HEADER.SYMMETRY_LINES = 0;
        // Object 1: the square 0 .. 10, counter-clockwise; object 2 the square 10 .. 20 beside it.
        square(1, 0.0);
        square(2, 10.0);
        om.OBJECT_COUNT = 2;
        om.CURRENT_OBJECT = 1;
        om.OBJECT_MATERIAL_INDEX(1) = 1;
        om.OBJECT_MATERIAL_INDEX(2) = 2;
        SELECTED_COUNT = 0;
        POINTS_VIEW = SELECTED_POINT = SELECTED_DENSITY_POINT = 0;
        MOUSE_EDIT = {};
    }
    void TearDown() override {
        SELECTED_COUNT = 0;
        PROFILE_PANEL_OFF = 0;
        Workspace::TearDown();
    }
    static void square(int k, double x0) {
        OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = 4;
        OBJECT_MODEL.OBJECT_OUTLINES(1, k) = {x0, 0, 0};
        OBJECT_MODEL.OBJECT_OUTLINES(2, k) = {x0 + 10, 0, 0};
        OBJECT_MODEL.OBJECT_OUTLINES(3, k) = {x0 + 10, 10, 0};
        OBJECT_MODEL.OBJECT_OUTLINES(4, k) = {x0, 10, 0};
    }
    static int px(double x) { return static_cast<int>(std::lround(100 + 10 * x)); }
    static int py(double y) { return static_cast<int>(std::lround(200 - 10 * y)); }
    static long at(double x, double y) { return active_graphics()->get_pixel(px(x), py(y)); }
    static void paint_marker() {
        active_graphics()->set_color_rgb(kMarker);
        active_graphics()->rectangle(Paint::Filled, 0, 0, 400, 400);
    }
    // Pixels of a colour other than white in the box of half-size r around (x, y).
    static int inked(double x, double y, int r) {
        int n = 0;
        for (int i = px(x) - r; i <= px(x) + r; ++i)
            for (int j = py(y) - r; j <= py(y) + r; ++j)
                n += active_graphics()->get_pixel(i, j) != kWhite;
        return n;
    }
    static bool any_of(double x, double y, int r, long colour) {
        for (int i = px(x) - r; i <= px(x) + r; ++i)
            for (int j = py(y) - r; j <= py(y) + r; ++j)
                if (active_graphics()->get_pixel(i, j) == colour) return true;
        return false;
    }
};

TEST_F(ObjectDrawing, NoCurrentObjectDrawsNothing) {
    paint_marker();
    OBJECT_MODEL.CURRENT_OBJECT = 0;
    DRAW_OBJECT_MODEL(1);
    EXPECT_EQ(at(5, 5), kMarker);
    EXPECT_EQ(at(25, 15), kMarker);
}

TEST_F(ObjectDrawing, TheSelectionIsFilledWithTheBulgeOfAnOutwardArcAndWithoutThatOfAnInwardOne) {
    // The top side from (10, 10) to (0, 10) as an arc of radius 6: it bulges 2.68 mm.
    OBJECT_MODEL.OBJECT_OUTLINES(3, 1).r = 6.0;
    DRAW_OBJECT_MODEL(1);
    EXPECT_EQ(at(2, 2), kYellow);
    EXPECT_EQ(at(5, 11.5), kYellow);
    EXPECT_EQ(at(12, 2), kWhite);        // object 2 is not selected
    EXPECT_TRUE(any_of(10, 5, 1, kRed)); // the selection's outline
    OBJECT_MODEL.OBJECT_OUTLINES(3, 1).r = -6.0;
    DRAW_OBJECT_MODEL(1);
    EXPECT_EQ(at(2, 2), kYellow);
    EXPECT_EQ(at(5, 8.5), kWhite);
    EXPECT_EQ(at(5, 11.5), kWhite);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 1);
}

TEST_F(ObjectDrawing, AnArcTooSmallForItsChordLeavesAGap) {
    OBJECT_MODEL.OBJECT_OUTLINES(3, 1).r = 2.0;
    DRAW_OBJECT_MODEL(3);
    EXPECT_EQ(at(5, 10), kWhite);
    EXPECT_EQ(at(5, 0), static_cast<long>(MATERIAL_COLOURS[1]));
}

TEST_F(ObjectDrawing, LabelsAreLeftOutOnPage8) {
    DRAW_OBJECT_MODEL(3);
    const int labelled = inked(15, 5, 12);
    DRAW_OBJECT_MODEL(8);
    EXPECT_GT(labelled, 0);
    EXPECT_EQ(inked(15, 5, 12), 0);
}

TEST_F(ObjectDrawing, OutlineColoursByMaterialIndex) {
    struct Case {
        int index;
        RgbWord colour;
    } cases[] = {{12, rgb_word(0, 0, 0)},     {15, rgb_word(0, 0, 0)},     {17, rgb_word(0, 0, 128)},
                 {-3, rgb_word(0, 128, 128)}, {14, rgb_word(255, 255, 0)}, {-16, rgb_word(0, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(outline_colour(c.index), c.colour) << c.index;
}

TEST_F(ObjectDrawing, Page2PlotsThePanelBelowTheModelUnlessItIsOff) {
    // The force plot notes where it was drawn; the current plot and the tools are the program's.
    struct PlotNoting : ProgramWorkspaceHost {
        PixelRect plotted;
        int plots = 0;
        void plot_planned_force() override {
            plotted = active_graphics()->viewport();
            ++plots;
        }
    } host;
    ScopedHost<WorkspaceHost> installed(workspace_slot(), host);
    PROFILE_PANEL_OFF = 1;
    DRAW_OBJECT_MODEL(2);
    EXPECT_EQ(host.plots, 0);
    PROFILE_PANEL_OFF = 0;
    DRAW_OBJECT_MODEL(2);
    ASSERT_EQ(host.plots, 1);
    const int ys = static_cast<int>(0.618f * 400.0f);
    EXPECT_EQ(host.plotted, (PixelRect{18, ys + 16, 400 - 18, 400 - 18}));
    EXPECT_EQ(active_graphics()->viewport(), (PixelRect{0, 0, 400, ys - 16}));
    EXPECT_EQ(at(5, 0), static_cast<long>(MATERIAL_COLOURS[1])); // the outlines without the tool drawing
}

TEST_F(ObjectDrawing, ADraggedPointSnapsToAnotherObjectsPointButNotToItsOwn) {
    MOUSE_EDIT.mode = EDIT_DRAGGING;
    MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 1;
    MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 2;
    // Near (20, 0) of object 2: within 1.5 marks (0.3 mm) in x and in y.
    MOUSE_EDIT.EDIT_PICK(PICK_X) = px(20.2);
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = py(0.2);
    draw_object_model(1, true);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(2, 1).x, 20.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(2, 1).y, 0.0);
    // Near (10, 10), which object 1 and object 2 share: object 2's point is taken, exactly.
    MOUSE_EDIT.EDIT_PICK(PICK_X) = px(4.1);
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = py(9.9);
    OBJECT_MODEL.OBJECT_OUTLINES(4, 1) = {4.0, 10.0, 0.0}; // object 1's own point there
    draw_object_model(1, true);
    EXPECT_NEAR(OBJECT_MODEL.OBJECT_OUTLINES(2, 1).x, 4.1, 1e-9);
    EXPECT_NEAR(OBJECT_MODEL.OBJECT_OUTLINES(2, 1).y, 9.9, 1e-9);
    // A redraw that the mouse callback did not ask for moves nothing.
    MOUSE_EDIT.EDIT_PICK(PICK_X) = px(20.2);
    DRAW_OBJECT_MODEL(1);
    EXPECT_NEAR(OBJECT_MODEL.OBJECT_OUTLINES(2, 1).x, 4.1, 1e-9);
}

TEST_F(ObjectDrawing, TheCursorKeepsToTheAxisAndShowsItsPosition) {
    MODEL_HEADER.SYMMETRY_LINES = 1;
    EXPECT_EQ(pixel_to_world(px(-3), py(4)).x, 0.0);
    EXPECT_NEAR(pixel_to_world(px(-3), py(4)).y, 4.0, 1e-9);
    EXPECT_EQ(cursor_label(pixel_to_world(px(-3), py(4))), "0.0000  4.0000");
    MODEL_HEADER.SYMMETRY_LINES = 3;
    EXPECT_EQ(pixel_to_world(px(-3), py(-4)).y, 0.0);
    EXPECT_EQ(cursor_label({12.5, -3.25, 0.0}), "12.5000  -3.2500");
    POINTS_VIEW = 1;
    NEW_DENSITY_VALUE = 2.5;
    EXPECT_EQ(cursor_label({12.5, -3.25, 0.0}), "2.500");
}

TEST_F(ObjectDrawing, PointsViewAndSelectedPoints) {
    OBJECT_MODEL.DENSITY_POINT_COUNT = 2;
    OBJECT_MODEL.DENSITY_POINTS(1, 1) = 5.0;
    OBJECT_MODEL.DENSITY_POINTS(1, 2) = -10.0;
    OBJECT_MODEL.DENSITY_POINTS(1, 3) = 3.0;
    OBJECT_MODEL.DENSITY_POINTS(2, 1) = 15.0;
    OBJECT_MODEL.DENSITY_POINTS(2, 2) = -10.0;
    OBJECT_MODEL.DENSITY_POINTS(2, 3) = 4.0;
    POINTS_VIEW = 1;
    DRAW_OBJECT_MODEL(8);
    EXPECT_TRUE(any_of(0, -0.2, 1, 0x808080));  // grey circle of radius h around the point (0, 0)
    EXPECT_EQ(at(5, -10), 0x000000);            // black density square
    EXPECT_GT(inked(5 + 1.5, -10 + 1.2, 6), 0); // its value beside it
    POINTS_VIEW = 0;
    SELECTED_POINT = 3;
    SELECTED_DENSITY_POINT = 2;
    DRAW_OBJECT_MODEL(3);
    EXPECT_EQ(at(10, 10), kRed); // red dot on point 3 of object 1
    EXPECT_TRUE(any_of(10 + 0.5, 10, 0, 0x000000) || any_of(10 + 0.5, 10, 1, 0x000000)); // the cross
    EXPECT_EQ(at(15, -10), kRed);  // red square of density point 2
    EXPECT_EQ(at(5, -10), kWhite); // density point 1 is not marked outside the points view
}

TEST_F(ObjectDrawing, ASecondRedrawDuringAMouseEditErasesOnlyAroundTheCursor) {
    MOUSE_EDIT.mode = EDIT_MOVING_POINTS;
    MOUSE_EDIT.EDIT_PICK(PICK_X) = px(2);
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = py(2);
    DRAW_OBJECT_MODEL(1);
    active_graphics()->set_color_rgb(kMarker);
    active_graphics()->rectangle(Paint::Filled, px(25), py(-15), px(25) + 2, py(-15) + 2);
    active_graphics()->rectangle(Paint::Filled, px(2), py(2), px(2) + 2, py(2) + 2);
    MOUSE_EDIT.EDIT_PICK(PICK_X) = px(3);
    DRAW_OBJECT_MODEL(1);
    EXPECT_EQ(at(25, -15), kMarker); // outside the cursor's box
    EXPECT_NE(active_graphics()->get_pixel(px(2) + 1, py(2) + 1), kMarker);
    EXPECT_EQ(MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_X), px(3));
}

TEST_F(ObjectDrawing, ASelectionOfSeveralObjectsIsDrawnWithoutChangingTheEditorWords) {
    square(3, -8.0);
    OBJECT_MODEL.OBJECT_COUNT = 3;
    OBJECT_MODEL.CURRENT_OBJECT = 1;
    SELECTED_COUNT = 3;
    SELECTED_ITEMS(1) = 2;
    SELECTED_ITEMS(2) = 3;
    SELECTED_ITEMS(3) = OBJECT_MODEL.OBJECT_COUNT + 1; // a tool: left to the tool drawing
    for (int page : {1, 2, 3, 8}) {
        DRAW_OBJECT_MODEL(page);
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 1);
        EXPECT_EQ(SELECTED_COUNT, 3);
        EXPECT_EQ(SELECTED_ITEMS(1), 2);
    }
    gfx::set_viewport(0, 0, 400, 400); // page 2 left the upper part for the model
    DRAW_OBJECT_MODEL(1);
    EXPECT_EQ(at(12, 2), kYellow);
    EXPECT_EQ(at(-6, 2), kYellow);
    EXPECT_EQ(at(5, 2), kWhite); // the current object is not among the selected
}

} // namespace
} // namespace kv::test
