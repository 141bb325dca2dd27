// Mouse editing from the geometry page in the started program: Move P drags an outline point, Add
// DCP adds density points per click up to the limit, a right click ends either, and an edit whose
// workspace closed meanwhile touches no dialog.
#include "workspace_fixture.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/system/threads.h"
#include "ui/workspace/geometry_mouse.h"
#include "ui/workspace/object_drawing.h"
#include "words/view_state.h"
#include "workspace/outline_cleaning.h"

#include <cmath>

namespace kv::test {
namespace {

using dialogs::Dialog;

class GeometryMouse : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
    }
    // The window pixel of world point (x, y).
    static void pixel_of(double x, double y, int& px, int& py) {
        const double x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
        const double x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
        px = static_cast<int>(std::lround(x1 + (x - WORLD_WINDOW(RECT_X1)) * (x2 - x1) /
                                                   (WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1))));
        py = static_cast<int>(std::lround(y2 - (y - WORLD_WINDOW(RECT_Y1)) * (y2 - y1) /
                                                   (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1))));
    }
    // Presses the right button and waits for the edit's worker to end.
    void finish(ThreadId id) {
        send_mouse(*frame, MouseGesture::Press, 10, 10, Qt::RightButton);
        ASSERT_TRUE(join_serving(id));
        process_events();
    }
    static void fill_density(int n) {
        for (int j = 1; j <= n; ++j) {
            OBJECT_MODEL.DENSITY_POINTS(j, 1) = 0.01 * j;
            OBJECT_MODEL.DENSITY_POINTS(j, 2) = 0.0;
            OBJECT_MODEL.DENSITY_POINTS(j, 3) = 2.0;
        }
        OBJECT_MODEL.DENSITY_POINT_COUNT = n;
    }
    // A height of the window where no outline point lies near the axis, so that a click there is not
    // caught by one.
    static double free_height_on_axis() {
        const double y1 = WORLD_WINDOW(RECT_Y1), y2 = WORLD_WINDOW(RECT_Y2);
        for (int f = 1; f < 20; ++f) {
            const double y = y1 + f * (y2 - y1) / 20.0;
            bool near = false;
            for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
                for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
                    const OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
                    near |= std::fabs(p.x) < 3 * mark_size() && std::fabs(p.y - y) < 3 * mark_size();
                }
            if (!near) return y;
        }
        ADD_FAILURE() << "no free height";
        return y1;
    }
    int boxes_captioned(const char* caption) {
        int n = 0;
        for (const MessageBoxRequest& b : user->boxes())
            n += b.caption == caption;
        return n;
    }
};

TEST_F(GeometryMouse, MovePDragsAPointAndTheRightClickGivesThePageBack) {
    edit([&](Dialog& d) {
        Dialog& page = tab(d, 1);
        const int k = OBJECT_MODEL.CURRENT_OBJECT;
        const OutlinePoint start = OBJECT_MODEL.OBJECT_OUTLINES(2, k);
        ASSERT_TRUE(page.click(1682));
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_MOVING_POINTS);
        EXPECT_FALSE(page.enabled(1185));
        EXPECT_FALSE(d.enabled(WS_OK));
        const ThreadId id = mouse_edit_worker();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(wait_for_mouse_waiters(*frame));
        int px = 0, py = 0;
        pixel_of(start.x, start.y, px, py);
        send_mouse(*frame, MouseGesture::Press, px, py);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_DRAGGING);
        send_mouse(*frame, MouseGesture::Move, px + 15, py - 20, Qt::NoButton, Qt::NoModifier,
                   Qt::LeftButton);
        send_mouse(*frame, MouseGesture::Move, px + 30, py - 40, Qt::NoButton, Qt::NoModifier,
                   Qt::LeftButton);
        render_frame_png(*frame, "move_p_drag");
        send_mouse(*frame, MouseGesture::Release, px + 30, py - 40);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_MOVING_POINTS);
        const OutlinePoint dropped = pixel_to_world(px + 30, py - 40);
        const OutlinePoint& moved = OBJECT_MODEL.OBJECT_OUTLINES(2, k);
        EXPECT_TRUE(moved.x != start.x || moved.y != start.y);
        EXPECT_NEAR(moved.x, dropped.x, 1.5 * mark_size());
        EXPECT_NEAR(moved.y, dropped.y, 1.5 * mark_size());
        finish(id);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE);
        EXPECT_EQ(mouse_edit_worker(), 0u);
        for (int c : {1185, 1408, 1677, 1146, 1141})
            EXPECT_TRUE(page.enabled(c)) << c;
        for (int b : {WS_RESET, WS_ZOOM, WS_IMAGE, WS_SAVE_AS, WS_CANCEL, WS_OK})
            EXPECT_TRUE(d.enabled(b)) << b;
        EXPECT_EQ(page.text(1229).substr(page.text(1229).size() - 6), "0.0000");
        d.click(WS_CANCEL);
    });
    EXPECT_EQ(join_all_threads(0), 0);
}

TEST_F(GeometryMouse, AddDcpAddsTheFiftiethPointAtTheClickAndWarnsAtTheNext) {
    MODEL_HEADER.SYMMETRY_LINES = 1;
    edit([&](Dialog& d) {
        Dialog& page = tab(d, 1);
        ASSERT_EQ(MODEL_HEADER.SYMMETRY_LINES, 1);
        fill_density(49);
        NEW_DENSITY_VALUE = 3.0;
        ASSERT_TRUE(page.click(1677));
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_ADDING_DENSITY);
        EXPECT_EQ(POINTS_VIEW, 1);
        EXPECT_FALSE(page.enabled(1230));
        const ThreadId id = mouse_edit_worker();
        ASSERT_TRUE(wait_for_mouse_waiters(*frame));
        // left of the axis, away from every outline point
        int px = 0, py = 0;
        const double far_left =
            WORLD_WINDOW(RECT_X1) + 0.05 * (WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1));
        ASSERT_LT(far_left, 0.0);
        pixel_of(far_left, free_height_on_axis(), px, py);
        const OutlinePoint w = pixel_to_world(px, py);
        click(*frame, px, py);
        ASSERT_EQ(OBJECT_MODEL.DENSITY_POINT_COUNT, 50);
        EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(50, 1), 0.0);
        double y = w.y;
        ROUND_DECIMALS(y, 3);
        EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(50, 2), y);
        EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(50, 3), 3.0);
        EXPECT_EQ(SELECTED_DENSITY_POINT, 50);
        render_frame_png(*frame, "add_dcp_points");
        click(*frame, px + 5, py);
        EXPECT_EQ(OBJECT_MODEL.DENSITY_POINT_COUNT, 50);
        EXPECT_EQ(boxes_captioned(ADDING_DCP_CAPTION), 1);
        finish(id);
        EXPECT_EQ(POINTS_VIEW, 1);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE);
        EXPECT_TRUE(page.enabled(1230));
        EXPECT_TRUE(d.enabled(WS_OK));
        // a full list starts nothing
        ASSERT_TRUE(page.click(1677));
        EXPECT_EQ(boxes_captioned(ADDING_DCP_CAPTION), 2);
        EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE);
        EXPECT_EQ(mouse_edit_worker(), 0u);
        d.click(WS_OK);
    });
    load_file_model();
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINT_COUNT, 50);
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(50, 1), 0.0);
}

TEST_F(GeometryMouse, AnEditWhoseWorkspaceClosedTouchesNoDialog) {
    ThreadId id = 0;
    edit([&](Dialog& d) {
        ASSERT_TRUE(tab(d, 1).click(1677));
        id = mouse_edit_worker();
        ASSERT_TRUE(wait_for_mouse_waiters(*frame));
        close_workspace();
    });
    EXPECT_EQ(WORKSPACE_DIALOG, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(thread_running(id));
    finish(id);
    EXPECT_EQ(MOUSE_EDIT.mode, EDIT_NONE);
    EXPECT_EQ(join_all_threads(0), 0);
}

} // namespace
} // namespace kv::test
