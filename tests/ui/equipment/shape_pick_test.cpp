// "Move P" in the electrode editor of the started program: a point picked up, dragged and dropped with
// the left button, snapped onto another object's point, the right button ending the pick with the
// position in the point entry, a second start and ">>" during a pick, and a pick ended by the program's
// end that touches nothing.
#include "shape_editor_fixture.h"

#include "model/program_state.h"
#include "platform/graphics/graphics_units.h"
#include "platform/system/threads.h"
#include "view/view_words.h"

#include <algorithm>

namespace kv::test {
namespace {

using dialogs::Dialog;

class ShapePick : public ShapeEditors {
  protected:
    // Entry 1 of the store: two squares 10 mm wide, object 1 at the origin and object 2 from x = 20,
    // the editor opened on it with `script` (no reload from the file).
    void open_on_squares(const std::function<void(Dialog&)>& script) {
        ShapeEntry& e = ELECTRODE_DB.entry(1);
        e.object_count = 2;
        for (int k = 1; k <= 2; ++k) {
            const double x0 = k == 1 ? 0.0 : 20.0;
            e.point_count(k) = 4;
            e.points(1, k) = {x0, 0, 0};
            e.points(2, k) = {x0 + 10, 0, 0};
            e.points(3, k) = {x0 + 10, 10, 0};
            e.points(4, k) = {x0, 10, 0};
            e.cooling(k) = COOLING_NONE;
        }
        CURRENT_ELECTRODE = 1;
        CURRENT_ELECTRODE_OBJECT = 1;
        dialog_user->answer(ELECTRODE_EDITOR_ENGLISH_NEW, script);
        OPEN_ELECTRODE_EDITOR();
        process_events();
    }
    // Arms the pick and waits until its worker waits for the mouse.
    ThreadId arm(Dialog& d) {
        EXPECT_TRUE(d.click(SE_MOVE_P));
        const ThreadId id = shape_pick_worker();
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(wait_for_mouse_waiters(*frame));
        return id;
    }
    void drag(double x0, double y0, double x1, double y1) {
        int px = 0, py = 0, qx = 0, qy = 0;
        pixel_of(x0, y0, px, py);
        pixel_of(x1, y1, qx, qy);
        send_mouse(*frame, MouseGesture::Press, px, py);
        send_mouse(*frame, MouseGesture::Move, (px + qx) / 2, (py + qy) / 2, Qt::NoButton, Qt::NoModifier,
                   Qt::LeftButton);
        send_mouse(*frame, MouseGesture::Move, qx, qy, Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
        send_mouse(*frame, MouseGesture::Release, qx, qy);
    }
    void right_button(double x, double y, ThreadId id) {
        int px = 0, py = 0;
        pixel_of(x, y, px, py);
        send_mouse(*frame, MouseGesture::Press, px, py, Qt::RightButton);
        EXPECT_TRUE(join_serving(id));
        process_events();
    }
};

TEST_F(ShapePick, APointIsDraggedDroppedAndTheRightButtonGivesTheControlsBack) {
    open_on_squares([&](Dialog& d) {
        const ThreadId id = arm(d);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_SHAPE_PICK);
        EXPECT_EQ(ZOOM_RECT(ZOOM_PICK_STATE), PICK_WAITING);
        for (int c : {SE_OK, SE_CANCEL, SE_IMAGE, SE_REMOVE, SE_INSERT, SE_ELECTRODE_LIST, SE_ELECTRODE_NAME})
            EXPECT_FALSE(d.enabled(c)) << c;
        for (int c : {SE_POINT_ADD, SE_POINT_LIST, SE_SAVE, SE_UNDO, SE_MOVE_P, SE_OBJECT_SCROLL})
            EXPECT_TRUE(d.enabled(c)) << c;
        EXPECT_EQ(d.click(SE_MOVE_P), true); // a second start while one runs: ignored
        EXPECT_EQ(shape_pick_worker(), id);

        const double s = shape_view_step();
        int px = 0, py = 0, qx = 0, qy = 0;
        pixel_of(10, 10, px, py);
        pixel_of(13, 14, qx, qy);
        send_mouse(*frame, MouseGesture::Press, px, py);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_DRAGGING);
        send_mouse(*frame, MouseGesture::Move, qx, qy, Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
        render_frame_png(*frame, "electrode_pick_drag");
        EXPECT_EQ(MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT), 1);
        EXPECT_EQ(MOUSE_EDIT.EDIT_TARGET(TARGET_POINT), 3);
        send_mouse(*frame, MouseGesture::Release, qx, qy);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_SHAPE_PICK);
        const OutlinePoint& moved = current_electrode().points(3, 1);
        EXPECT_NEAR(moved.x, 13.0, 1.5 * s);
        EXPECT_NEAR(moved.y, 14.0, 1.5 * s);

        // ">>" during the pick adds the entered point and the dragging goes on
        ASSERT_TRUE(d.type_text(SE_POINT, "5 -1 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        EXPECT_EQ(current_electrode().point_count(1), 5);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_SHAPE_PICK);
        drag(0, 10, 1, 11);
        EXPECT_NEAR(current_electrode().points(4, 1).x, 1.0, 1.5 * s);

        // the right button on the dropped point: its coordinates, 4 decimals, r 0
        const double mx = moved.x, my = moved.y;
        right_button(mx + 0.3 * s, my - 0.3 * s, id);
        EXPECT_EQ(shape_pick_worker(), 0u);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE);
        EXPECT_EQ(ZOOM_RECT(ZOOM_PICK_STATE), PICK_IDLE);
        EXPECT_EQ(d.text(SE_POINT), picked_point_text(mx, my));
        for (int c : {SE_OK, SE_CANCEL, SE_IMAGE, SE_REMOVE, SE_INSERT, SE_ELECTRODE_LIST, SE_ELECTRODE_NAME})
            EXPECT_TRUE(d.enabled(c)) << c;
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(join_all_threads(0), 0);
}

TEST_F(ShapePick, ADraggedPointSnapsOntoAnotherObjectButNotOntoItsOwn) {
    open_on_squares([&](Dialog& d) {
        const double s = shape_view_step();
        const ThreadId id = arm(d);
        drag(20, 0, 10 + 0.5 * s, 0.5 * s); // object 2's first point onto object 1's second
        EXPECT_EQ(current_electrode().points(1, 2).x, 10.0);
        EXPECT_EQ(current_electrode().points(1, 2).y, 0.0);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 2);
        drag(0, 10, 10 - 0.5 * s, 10 - 0.5 * s); // object 1's fourth point near its own third
        EXPECT_NE(current_electrode().points(4, 1).x, 10.0);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 1);
        // the right button away from every point: the cursor position itself
        int px = 0, py = 0;
        pixel_of(5, 5, px, py);
        double x = 0, y = 0;
        shape_pixel_to_world(px, py, x, y);
        right_button(5, 5, id);
        EXPECT_EQ(d.text(SE_POINT), picked_point_text(x, y));
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
}

TEST_F(ShapePick, APointDraggedLeftOfTheAxisAndBackLeavesNoMarksThere) {
    MODEL_HEADER.SYMMETRY_LINES = 1;
    open_on_squares([&](Dialog& d) {
        const ThreadId id = arm(d);
        const double s = shape_view_step();
        int px = 0, py = 0, lx = 0, ly = 0;
        pixel_of(0, 0, px, py);
        pixel_of(-2, 3, lx, ly);
        send_mouse(*frame, MouseGesture::Press, px, py);
        send_mouse(*frame, MouseGesture::Move, lx, ly, Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
        EXPECT_LT(current_electrode().points(1, 1).x, -1.0);
        send_mouse(*frame, MouseGesture::Move, px, py, Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
        send_mouse(*frame, MouseGesture::Release, px, py);
        // left of the axis (beyond the cross of the dropped point), between the squares' bottom and top,
        // every pixel is background again
        int top = 0, bottom = 0, unused = 0;
        pixel_of(0, 10, unused, top);
        pixel_of(0, 0, unused, bottom);
        int marks = 0;
        const QImage image = frame->graphics().image().copy();
        for (int y = top; y <= bottom; ++y)
            for (int x = VIEWPORT.pixels(RECT_X1) + 2; x < px - static_cast<int>(4 * s * (px - lx) / 2.0) - 2;
                 ++x)
                marks += (image.pixel(x, y) | 0xFF000000u) != qRgb(255, 255, 255);
        EXPECT_EQ(marks, 0);
        right_button(5, 5, id);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    MODEL_HEADER.SYMMETRY_LINES = 0;
}

TEST_F(ShapePick, APickEndedByTheProgramsEndTouchesNeitherViewNorDialog) {
    open_on_squares([&](Dialog& d) {
        const ThreadId id = arm(d);
        const QImage before = frame->graphics().image().copy();
        cancel_all_mouse_waits(); // what quitting does
        EXPECT_TRUE(join_serving(id));
        process_events();
        EXPECT_FALSE(d.enabled(SE_OK)); // no refresh ran
        EXPECT_EQ(frame->graphics().image(), before);
        d.close(SE_CANCEL);
    });
    EXPECT_EQ(join_all_threads(0), 0);
}

} // namespace
} // namespace kv::test
