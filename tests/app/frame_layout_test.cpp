#include "app/frame_layout.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

constexpr QRgb kPictureColour = qRgb(200, 30, 40);

class FrameLayout : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        PROGRAM_FOLDER = folder.path().string();
        QImage picture(800, 352, QImage::Format_RGB32);
        picture.fill(kPictureColour);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(BACKGROUND_PICTURE)), "BMP"));
        FRAME_SIZE = {};
        DISPLAY_MODE = -1;
    }
    QRgb pixel(int x, int y) { return frame->graphics().image().pixel(x, y) | 0xFF000000u; }
    int count(QRgb colour, QRect area) {
        QImage img = frame->graphics().image();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += (img.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
        return n;
    }
};

TEST_F(FrameLayout, TheBackgroundPictureShowsCentredOnlyOnALargeEnoughArea) {
    struct Case {
        int surface_width, surface_height;
        bool shown;
        int x, y;
    };
    const Case cases[] = {{820, 500, false, 10, 74},
                          {821, 401, true, 10, 24},
                          {900, 400, false, 50, 24},
                          {1000, 600, true, 100, 124}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surface_width) + " x " + std::to_string(c.surface_height));
        FRAME_SIZE.width = c.surface_width + 4;
        FRAME_SIZE.height = c.surface_height + 48;
        bool done = false;
        MENU_CLEAR_SCREEN(done);
        EXPECT_TRUE(done);
        EXPECT_EQ(DISPLAY_MODE, -1);
        EXPECT_EQ(pixel(c.x, c.y) == (kPictureColour | 0xFF000000u), c.shown);
        EXPECT_EQ(pixel(c.x - 1, c.y - 1), qRgb(128, 128, 128));
        EXPECT_EQ(VIEWPORT.pixels(RECT_X2), c.surface_width);
    }
}

TEST_F(FrameLayout, StartUpStopsOnlyBelowTheSmallestUsableArea) {
    struct Case {
        int width, height; // the usable frame area
        bool runs;
    };
    const Case cases[] = {{929, 700, false}, {1000, 679, false}, {929, 800, false}, {930, 680, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Frame::set_screen_size_for_tests(QSize(c.width, c.height + 26));
        const std::size_t before = user->boxes().size();
        EXPECT_EQ(lay_out_frame("Untitled", true), c.runs);
        ASSERT_EQ(user->boxes().size(), before + (c.runs ? 0 : 1));
        if (!c.runs) {
            EXPECT_EQ(user->boxes().back().caption, "Error Starting Kavron (R)");
            EXPECT_EQ(user->boxes().back().icon, BoxIcon::Error);
        } else {
            EXPECT_EQ(FRAME_SIZE.width, 930);
            EXPECT_EQ(FRAME_SIZE.height, 706);
            EXPECT_EQ(FRAME_SIZE.child_width, 926);
            EXPECT_EQ(FRAME_SIZE.child_height, 658);
        }
    }
}

TEST_F(FrameLayout, AScreenMadeSmallerLaterKeepsTheProgramRunningInAFittedFrame) {
    FRAME_SIZE.use_preferred = 1;
    FRAME_SIZE.width = 1200;
    FRAME_SIZE.height = 900;
    RESET_MAIN_WINDOW("job.dat");
    Frame::set_screen_size_for_tests(QSize(800, 600));
    RESET_MAIN_WINDOW("  Weld1.dat  ");
    EXPECT_TRUE(user->boxes().empty());
    EXPECT_EQ(frame->title(), "Kavron - Weld1.dat");
    EXPECT_LE(FRAME_SIZE.width, 800);
    EXPECT_LE(FRAME_SIZE.height, 600);
    EXPECT_EQ(frame->rect(), QRect(0, 0, FRAME_SIZE.width, FRAME_SIZE.height));
}

TEST_F(FrameLayout, RepeatedLayoutsKeepThePreferredFrameHeight) {
    // The graphics image is far lower than the screen, so the short-screen cut applies.
    FRAME_SIZE.use_preferred = 1;
    FRAME_SIZE.width = 1100;
    FRAME_SIZE.height = 900;
    for (int call = 1; call <= 4; ++call) {
        RESET_MAIN_WINDOW("Untitled");
        EXPECT_EQ(FRAME_SIZE.height, 892) << call;
        EXPECT_EQ(FRAME_SIZE.width, 1100);
    }
    FRAME_SIZE.use_preferred = 0;
    RESET_MAIN_WINDOW("Untitled");
    EXPECT_EQ(FRAME_SIZE.width, 1280);
    EXPECT_EQ(FRAME_SIZE.height, 1024);
    EXPECT_EQ(frame->title(), "Kavron - Untitled");
    EXPECT_EQ(DISPLAY_MODE, -1);
}

TEST_F(FrameLayout, OnlyTheFullLayoutsAskToWait) {
    QImage banner(20, 10, QImage::Format_RGB32);
    banner.fill(kPictureColour);
    ASSERT_TRUE(banner.save(QString::fromStdString(folder.file(BANNER_PICTURE)), "BMP"));
    RESET_MAIN_WINDOW("Untitled");
    const QRect surface(0, 0, FRAME_SIZE.width - 4, FRAME_SIZE.height - 48);
    const QRect middle(surface.center() - QPoint(200, 100), QSize(400, 200)); // where "Please wait..." goes
    const QRgb navy = qRgb(0, 0, 136);
    DISPLAY_MODE = 0;
    SET_DRAWING_AREA(LAYOUT_EDITOR);
    EXPECT_EQ(count(navy, middle), 0);
    EXPECT_EQ(VIEWPORT.pixels(RECT_X1), 408 + 4);
    EXPECT_EQ(VIEWPORT.pixels(RECT_Y1), 34);
    EXPECT_EQ(pixel(100, 100), qRgb(128, 128, 128)); // the editor strip stays grey
    SET_DRAWING_AREA(LAYOUT_FULL);
    EXPECT_GT(count(navy, middle), 20);
    EXPECT_EQ(VIEWPORT.pixels(RECT_X1), 4);
    EXPECT_EQ(pixel(100, 100), qRgb(255, 255, 255));
    // The banner picture at (4, 2) of the banner strip, which starts 4 pixels into the area.
    EXPECT_EQ(pixel(8, 6), kPictureColour | 0xFF000000u);
    EXPECT_EQ(pixel(7, 6), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(DRAWING_ASPECT, double(surface.width() - 11) / double(surface.height() - 43));
    // Layout 0 keeps the picture and the viewport and only fits.
    const QImage before = frame->graphics().image();
    SET_DRAWING_AREA(LAYOUT_KEEP);
    EXPECT_EQ(frame->graphics().image(), before);
    EXPECT_EQ(ZOOM_SLIDERS(ZOOM_FIT_LAYOUT), 0);
}

TEST_F(FrameLayout, AResultRedrawnInTheSameLayoutKeepsItsZoom) {
    RESET_MAIN_WINDOW("Untitled");
    JOB_BASE_NAME = "job";
    folder.touch("job.lsg"); // a deformation state whose first record cannot be read: no nodes
    MESH_COUNTS(MESH_NODE_COUNT) = 0;
    OBJECT_MODEL.OBJECT_COUNT = 0;
    DISPLAY_MODE = 10;
    ZOOM_SLIDERS(ZOOM_FIT_LAYOUT) = 0;
    SET_DRAWING_AREA(LAYOUT_FULL);
    EXPECT_EQ(ZOOM_SLIDERS(ZOOM_FIT_LAYOUT), LAYOUT_FULL);
    const double fitted = WORLD_WINDOW(RECT_X1);
    WORLD_WINDOW(RECT_X1) = fitted - 3.0; // the user zooms
    SET_DRAWING_AREA(LAYOUT_FULL);
    EXPECT_EQ(WORLD_WINDOW(RECT_X1), fitted - 3.0);
    SET_DRAWING_AREA(LAYOUT_EDITOR);
    SET_DRAWING_AREA(LAYOUT_FULL);
    EXPECT_EQ(WORLD_WINDOW(RECT_X1), fitted); // another layout in between refits
    // Fields leave room for the colour scale and the strip below.
    const int vw = VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1);
    const int vh = VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1);
    EXPECT_DOUBLE_EQ(DRAWING_ASPECT, double(vw - 154) / double(vh - 54));
    EXPECT_TRUE(user->boxes().empty());
    JOB_BASE_NAME.clear();
    DISPLAY_MODE = -1;
}

} // namespace
} // namespace kv::test
