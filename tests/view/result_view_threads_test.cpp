// A worker draws the frames of a temperature animation under the view lock while the GUI thread reads
// the picture and runs a redraw command between frames: every picture read is one whole frame.
#include "result_view_fixture.h"

#include "results/result_files.h"
#include "view/result_field_view.h"
#include "view/result_panel.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"

#include <QImage>

#include <atomic>
#include <set>
#include <thread>

namespace kv::test {
namespace {

class ResultViewThreads : public ResultViewTest {};

TEST_F(ResultViewThreads, EveryPictureIsOneWholeFrame) {
    DISPLAY_MODE = 11;
    RESULT_VIEW_STATE.full_redraw = 0;
    constexpr int kFrames = 12;
    // Frame k: the whole field in band 2 k + 1, so that a picture of two frames has two colours.
    const auto frame_value = [](int k) { return 25.0 * (2 * k + 0.5); };
    std::atomic<bool> done{false};
    std::atomic<int> drawn{0}, read{0};
    std::thread worker([&] {
        for (int k = 0; k < kFrames; ++k) {
            {
                ViewLock lock;
                set_field([&](double, double) { return frame_value(k); });
                double t = STEP_TIME;
                DRAW_RESULT_PANEL(t);
                DRAW_RESULT_FIELD();
            }
            drawn = k + 1;
            // The next frame once the window has read a picture since this one (reads go on while it
            // is drawn).
            while (read < k + 1)
                std::this_thread::yield();
        }
        done = true;
    });
    std::set<RgbWord> frame_colours;
    for (int k = 0; k < kFrames; ++k)
        frame_colours.insert(band(2 * k + 1));
    int pictures = 0, redraws = 0;
    while (!done) {
        const int before = drawn;
        const QImage im = unit_->image();
        // The field of the elements (x 0.2 .. 3.8, y 0.2 .. 5.8) in one colour.
        std::set<RgbWord> seen;
        for (double x = 0.2; x < 3.9; x += 0.4)
            for (double y = 0.2; y < 5.9; y += 0.4) {
                const int px = static_cast<int>(std::lround((x + 1.0) * 50.0));
                const int py = static_cast<int>(std::lround((7.2 - y) / 7.7 * 386.0));
                seen.insert(rgb_word(im.pixel(px, py)));
            }
        read = before;
        if (!frame_colours.count(*seen.begin())) continue; // before the first frame
        EXPECT_EQ(seen.size(), 1u) << "a picture of two frames";
        ++pictures;
        // A redraw command of the GUI thread between two frames.
        if (pictures % 3 == 0) {
            ViewLock lock;
            RESULT_VIEW_STATE.full_redraw = 1;
            DRAW_RESULT_FIELD();
            RESULT_VIEW_STATE.full_redraw = 0;
            ++redraws;
        }
    }
    worker.join();
    EXPECT_EQ(field_at(2.0, 1.0), band(2 * (kFrames - 1) + 1));
    EXPECT_GE(pictures, kFrames);
    EXPECT_GT(redraws, 0);
}

// The host that start-up installs: the loaders' drawing of the view runs the panel and the field.
TEST_F(ResultViewThreads, TheLoadersDrawThroughTheHost) {
    result_drawing_slot().install(nullptr);
    install_result_drawing();
    EXPECT_NE(result_drawing_slot().installed(), nullptr);
    set_field([](double x, double) { return 250.0 * x; });
    MATERIAL_FIELD_MINIMA.fill(-1.0);
    draw_result_view();
    EXPECT_EQ(MATERIAL_FIELD_MINIMA(1), 0.0); // the panel ran
    EXPECT_EQ(field_at(0.55, 1.5), band(6));  // and the field
    result_drawing_slot().install(nullptr);
}

} // namespace
} // namespace kv::test
