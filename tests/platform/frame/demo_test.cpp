#include "frame_fixture.h"
#include "platform_demo.h"

#include "platform/frame/graphics_window.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

class Demo : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        demo = std::make_unique<demo::PlatformDemo>(*frame);
        demo->draw();
    }
    void TearDown() override {
        demo.reset();
        FrameTest::TearDown();
    }
    // The image pixel that shows world point (x, y).
    QPoint pixel(double x, double y) {
        demo::PlatformDemo& d = *demo;
        PixelRect v = d.viewport();
        GraphicsUnit probe(99, 1, 1);
        probe.set_viewport(v.x1, v.y1, v.x2, v.y2);
        probe.set_window(true, demo::kWorldX1, demo::kWorldY1, demo::kWorldX2, demo::kWorldY2);
        PixelPoint p = probe.world_to_viewport(x, y);
        return {v.x1 + p.x, v.y1 + p.y};
    }
    RgbWord at(double x, double y) { return rgb_word(frame->graphics().image().pixel(pixel(x, y))); }
    std::unique_ptr<demo::PlatformDemo> demo;
};

TEST_F(Demo, ThePictureHasItsShapesAndTextsWhereTheWorldWindowPutsThem) {
    EXPECT_EQ(at(30, 44), 0x0000FFu); // the star's upper arm: red
    EXPECT_EQ(at(30, 30), 0xFFFFFFu); // its centre, inside the outline twice: empty
    EXPECT_EQ(at(70, 30), 0xFF0000u); // the filled ellipse: blue
    EXPECT_EQ(at(56, 30), 0x008000u); // the left end of the outlined one: green
    EXPECT_EQ(at(95, 55), 0xFFFFFFu); // white paper
    EXPECT_EQ(rgb_word(frame->graphics().image().pixel(3, 3)), 0x808080u); // grey outside the viewport
    QImage img = frame->graphics().image();
    auto dark = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(img.pixel(x, y)) < 100;
        return n;
    };
    QPoint text = pixel(5, 57), up = pixel(92, 8);
    EXPECT_GT(dark(QRect(text, QSize(200, 14))), 100);             // the horizontal line of text
    EXPECT_GT(dark(QRect(up - QPoint(0, 60), QSize(12, 60))), 40); // the upright title
}

TEST_F(Demo, TheSavedBitmapHoldsThePixelsOfTheViewport) {
    std::string bmp = (std::filesystem::temp_directory_path() / "kv_demo_view.bmp").string();
    PixelRect v = demo->viewport();
    GraphicsUnit& g = frame->graphics();
    g.set_viewport(v.x1, v.y1, v.x2, v.y2);
    ASSERT_EQ(g.save_image(bmp, 0, 0, v.x2 - v.x1, v.y2 - v.y1), kImageOk);
    QImage back(QString::fromStdString(bmp));
    QImage shown =
        g.image().copy(QRect(QPoint(v.x1, v.y1), QPoint(v.x2, v.y2))).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), shown);
    std::filesystem::remove(bmp);
}

TEST_F(Demo, AWorkerWaitsForAClickAndMarksThePoint) {
    ASSERT_TRUE(press_menu(*frame, "View > Pick Point"));
    ASSERT_TRUE(wait_for_mouse_waiters(*frame));
    send_mouse(*frame, MouseGesture::Move, 50, 50); // moves do not end the wait
    QPoint p = pixel(50, 45);
    click(*frame, p.x(), p.y());
    ASSERT_TRUE(join_serving(demo->pick_thread()));
    ASSERT_TRUE(demo->picked().has_value());
    EXPECT_NEAR(demo->picked()->x, 50, 0.2);
    EXPECT_NEAR(demo->picked()->y, 45, 0.2);
    EXPECT_EQ(at(50, 45), 0x00AA00u);
    EXPECT_EQ(at(52, 45), 0x00AA00u);
    QImage shown = frame->graphics_window()->grab().toImage();
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, qRgb(0, 0xAA, 0) & 0xFFFFFF);
}

TEST_F(Demo, MenusOpenAFileAndShowBoxesThroughTheResponder) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "kv_demo_Weld1.dat";
    std::ofstream(file) << "x";
    user->choose_file(file.string());
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "File > Open Data File..."));
    EXPECT_EQ(demo->opened(), "kv_demo_Weld1.dat");
    ASSERT_EQ(user->prompts().size(), 1u);
    EXPECT_EQ(user->prompts()[0].title, "Open Data File");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Opened kv_demo_Weld1.dat");

    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Help > About"));
    EXPECT_EQ(user->boxes()[1].text, "Kavron platform demo\nVersion 11.6");
    EXPECT_EQ(user->boxes()[1].icon, BoxIcon::Information);

    EXPECT_FALSE(demo->grid());
    ASSERT_TRUE(press_menu(*frame, "View > Show Grid"));
    EXPECT_TRUE(demo->grid());
    EXPECT_TRUE(menu_action(*frame, "View > Show Grid")->isChecked());
    EXPECT_FALSE(press_menu(*frame, "View > Cooling at 700 \xB0"
                                    "C")); // greyed
    EXPECT_TRUE(user->problems().empty());
    std::filesystem::remove(file);
}

TEST_F(Demo, TheFrameRendersToAPngForALook) {
    frame->set_rect(0, 0, 404, 348);
    std::string png = render_frame_png(*frame, "platform_demo");
    ASSERT_FALSE(png.empty());
    QImage shot(QString::fromStdString(png));
    EXPECT_EQ(shot.size(), frame->window()->size());
    // The menu bar sits above the whole graphics area, which the frame leaves uncut.
    QRect client = frame->window()->centralWidget()->geometry();
    EXPECT_EQ(client.size(), QSize(400, 300));
    EXPECT_GT(client.top(), 0);
    EXPECT_EQ(client.bottom() + 1, shot.height());
    EXPECT_FALSE(save_graphics_png(*frame, "platform_demo_graphics").empty());
}

} // namespace
} // namespace kv::test
