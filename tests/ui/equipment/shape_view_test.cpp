// The shape views on the graphics window of the started program: the fit and its margins, the refit of
// display mode 0, arcs and their fills on the current object, the selected point and the empty entry.
#include "shape_editor_fixture.h"

#include "app/frame_layout.h"
#include "model/program_state.h"

#include <vector>

namespace kv::test {
namespace {

class ShapeView : public ShapeEditors {
  protected:
    void SetUp() override {
        ShapeEditors::SetUp();
        SET_DRAWING_AREA(LAYOUT_EDITOR);
    }
    // Object 1 of entry 1 of `db` takes these points; the entry has that one object.
    static void set_entry(ShapeDb& db, std::vector<OutlinePoint> pts) {
        ShapeEntry& e = db.entry(1);
        e.object_count = 1;
        e.point_count(1) = static_cast<int32_t>(pts.size());
        for (std::size_t j = 0; j < pts.size(); ++j)
            e.points(static_cast<int>(j) + 1, 1) = pts[j];
        e.cooling(1) = COOLING_NONE;
        db.current = 1;
        db.current_object = 1;
        db.selected_point = 0;
    }
    static double aspect() {
        return (VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1) - 8.0) /
               (VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1) - 8.0);
    }
    // A world window of the same aspect as the viewport, whose lower part lies off the test's image,
    // around (-8 .. 16, -10 .. 14) mm.
    static void show_window() {
        const double w = VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1);
        const double h = VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1);
        WORLD_WINDOW(RECT_X1) = -8.0;
        WORLD_WINDOW(RECT_X2) = -8.0 + 24.0 * w / h;
        WORLD_WINDOW(RECT_Y1) = -10.0;
        WORLD_WINDOW(RECT_Y2) = 14.0;
        DISPLAY_MODE = 5;
    }
    // A red pixel within `r` pixels of world point (x, y).
    bool red_near(double x, double y, int r = 2) {
        int px = 0, py = 0;
        pixel_of(x, y, px, py);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (pixel(px + dx, py + dy) == qRgb(255, 0, 0)) return true;
        return false;
    }
};

TEST_F(ShapeView, TheFitKeepsItsMarginsByTheShapeOfTheEntry) {
    struct Case {
        const char* what;
        ShapeKind kind;
        double width, height; // of a rectangle from the origin, mm
    };
    const Case cases[] = {
        {"wide electrode", ShapeKind::Electrode, 40, 2},
        {"wide workpiece", ShapeKind::Workpiece, 40, 2},
        {"tall electrode", ShapeKind::Electrode, 2, 40},
        {"tall workpiece", ShapeKind::Workpiece, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeDb& db = *shape_view_side(c.kind).db;
        set_entry(db, {{0, 0, 0}, {c.width, 0, 0}, {c.width, c.height, 0}, {0, c.height, 0}});
        MOUSE_EDIT.mode = EDIT_SHAPE_PICK;
        SHAPE_PICK_WORDS.point_selected = 1;
        fit_shape_view(c.kind);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE); // a fit ends the mouse editing
        EXPECT_EQ(SHAPE_PICK_WORDS.point_selected, 0);
        const double a = aspect();
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        if (c.width / c.height > a) {
            const double H = c.width / a, m = c.kind == ShapeKind::Electrode ? 0.05 : 0.1;
            x1 = -0.1 * H;
            x2 = c.width + 0.1 * H;
            y1 = c.height / 2 - H / 2 - m * H;
            y2 = c.height / 2 + H / 2 + m * H;
        } else {
            const double W = a * c.height;
            x1 = c.width / 2 - W / 2 - 0.1 * c.height;
            x2 = c.width / 2 + W / 2 + 0.1 * c.height;
            y1 = -0.1 * c.height;
            y2 = c.height + 0.1 * c.height;
        }
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_X1), x1);
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_X2), x2);
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_Y1), y1);
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_Y2), y2);
        EXPECT_DOUBLE_EQ(SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED), x1);
        EXPECT_DOUBLE_EQ(SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED), y2);
        EXPECT_EQ(ZOOM_SLIDERS(1), ZOOM_RESET_1);
    }
}

TEST_F(ShapeView, AnEntryWithoutPointsIsFittedAsAMillimetreBoxAtTheOrigin) {
    set_entry(ELECTRODE_DB, {});
    FIT_ELECTRODE_VIEW();
    EXPECT_LT(WORLD_WINDOW(RECT_X1), 0.0);
    EXPECT_GT(WORLD_WINDOW(RECT_X2), 1.0);
    EXPECT_LT(WORLD_WINDOW(RECT_Y1), 0.0);
    EXPECT_GT(WORLD_WINDOW(RECT_Y2), 1.0);
    EXPECT_LT(WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1), 2.0);
    EXPECT_LT(WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1), 2.0);
    DISPLAY_MODE = 5;
    DRAW_ELECTRODE_SHAPE(); // draws nothing but the background and the axes
}

TEST_F(ShapeView, ModeZeroRefitsEveryDrawingWhileTheEditorsModesKeepTheZoom) {
    set_entry(ELECTRODE_DB, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    FIT_ELECTRODE_VIEW();
    const double fitted = WORLD_WINDOW(RECT_X2);
    WORLD_WINDOW(RECT_X2) = fitted + 5.0; // a zoom
    DISPLAY_MODE = 5;
    DRAW_ELECTRODE_SHAPE();
    EXPECT_EQ(WORLD_WINDOW(RECT_X2), fitted + 5.0);
    DISPLAY_MODE = 0;
    DRAW_ELECTRODE_SHAPE();
    EXPECT_EQ(WORLD_WINDOW(RECT_X2), fitted);
}

TEST_F(ShapeView, ArcsBulgeOutOfAndCutIntoTheCurrentObject) {
    // a 10 mm square: the closing segment from (0, 10) to (0, 0) an arc of r 6 counter-clockwise
    // (a bulge of sagitta 6 - sqrt(11) = 2.683 left of x = 0), the right side an arc of r -6 clockwise
    // (a bay as deep into the square), the bottom side an arc of radius 1 over a chord of 10, which
    // no circle allows
    set_entry(ELECTRODE_DB, {{0, 0, 1}, {10, 0, -6}, {10, 10, 0}, {0, 10, 6}});
    show_window();
    DRAW_ELECTRODE_SHAPE();
    save_graphics_png(*frame, "shape_view_arcs");
    EXPECT_EQ(pixel_at(-2, 5), qRgb(255, 255, 0));   // the bulge
    EXPECT_EQ(pixel_at(-3, 5), qRgb(255, 255, 255)); // beyond it
    EXPECT_EQ(pixel_at(3, 5), qRgb(255, 255, 0));    // the square
    EXPECT_EQ(pixel_at(8, 5), qRgb(255, 255, 255));  // the bay
    EXPECT_TRUE(red_near(-2.683, 5));                // the closing arc's outline
    EXPECT_TRUE(red_near(10 - 2.683, 5));            // the bay's outline
    EXPECT_FALSE(red_near(5, 0, 1));                 // the rejected arc: a gap
    EXPECT_TRUE(red_near(5, 10));                    // a straight side
}

TEST_F(ShapeView, TheSelectedPointIsMarkedOnlyWhenAsked) {
    set_entry(ELECTRODE_DB, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    ELECTRODE_DB.selected_point = 3;
    show_window();
    DRAW_ELECTRODE_SHAPE();
    const double s = shape_view_step();
    EXPECT_NE(pixel_at(10 + 2 * s, 10 + 2 * s), qRgb(0, 0, 0));
    SHAPE_PICK_WORDS.point_selected = 1;
    DRAW_ELECTRODE_SHAPE();
    EXPECT_EQ(pixel_at(10 + 0.3 * s, 10 + 0.3 * s), qRgb(255, 0, 0)); // the dot
    EXPECT_EQ(pixel_at(10 + 2 * s, 10), qRgb(0, 0, 0));               // the cross
}

} // namespace
} // namespace kv::test
