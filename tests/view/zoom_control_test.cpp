// The zoom control driven through its dialog as a user would: the step buttons, the bars, Set Zoom,
// the two-point pick with its mouse clicks, Reset, Measure and the choice of template.
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/graphics/mouse.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "view/zoom_control.h"
#include "view/zoom_geometry.h"
#include "view_fixture.h"
#include "words/shell_state.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using kv::dialogs::Dialog;

struct Window {
    double x1, y1, x2, y2;
};

class ZoomControlTest : public kv::test::ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        kv::dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        DISPLAY_MODE = 0; // the input model: its redraw is a hook that counts
        WORKSPACE_PAGE = 1;
        BUSY_LEVEL = 0;
        saved_ = kv::view_slot().installed();
        redraws = fits = 0;
        fit_aspect = 0;
        kv::view_slot().install(&host_);
        // The home window: 12 x 9 mm, ratio 4/3.
        SAVED_WORLD_WINDOWS(kv::FIT_XMIN, kv::SAVED_FITTED) = -2;
        SAVED_WORLD_WINDOWS(kv::FIT_XMAX, kv::SAVED_FITTED) = 10;
        SAVED_WORLD_WINDOWS(kv::FIT_YMIN, kv::SAVED_FITTED) = -2;
        SAVED_WORLD_WINDOWS(kv::FIT_YMAX, kv::SAVED_FITTED) = 7;
    }
    void TearDown() override {
        kv::view_slot().install(saved_);
        ViewTest::TearDown();
    }
    // Runs the modal control with `script`, which ends with the dialog still open or closed.
    void run(std::function<void(Dialog&)> script) {
        responder_->answer(kv::DLG_ZOOM_SCREEN, [script](Dialog& d) {
            script(d);
            if (d.is_open()) {
                EXPECT_TRUE(d.click(kv::ZC_OK));
            }
        });
        EXPECT_TRUE(RUN_ZOOM_CONTROL());
        EXPECT_TRUE(responder_->problems().empty());
    }
    static Window world() {
        return {WORLD_WINDOW(kv::RECT_X1), WORLD_WINDOW(kv::RECT_Y1), WORLD_WINDOW(kv::RECT_X2),
                WORLD_WINDOW(kv::RECT_Y2)};
    }
    static void expect_world(const Window& w) {
        EXPECT_NEAR(WORLD_WINDOW(kv::RECT_X1), w.x1, 1e-9);
        EXPECT_NEAR(WORLD_WINDOW(kv::RECT_Y1), w.y1, 1e-9);
        EXPECT_NEAR(WORLD_WINDOW(kv::RECT_X2), w.x2, 1e-9);
        EXPECT_NEAR(WORLD_WINDOW(kv::RECT_Y2), w.y2, 1e-9);
    }
    static int pick_state() {
        kv::ViewLock lock;
        return ZOOM_RECT(kv::ZOOM_PICK_STATE);
    }
    // Waits, serving events, until the pick worker waits for a click.
    void await_waiter() {
        for (int i = 0; i < 2000 && unit_->mouse().waiting() == 0; ++i) {
            kv::process_events();
            kv::sleep_ms(1);
        }
        ASSERT_EQ(unit_->mouse().waiting(), 1);
    }
    void click_at(int x, int y) {
        await_waiter();
        unit_->mouse().deliver({kv::kMouseLeftDown, kv::kKeyLeftButton, x, y});
        unit_->mouse().deliver({kv::kMouseLeftUp, 0, x, y});
    }
    // Serves events, and what the worker handed to the dialogs' thread, until the pick has handed the
    // controls back.
    static void settle() {
        const auto done = [] { return pick_state() == kv::PICK_IDLE && !kv::zoom_pick_running(); };
        for (int i = 0; i < 2000 && !done(); ++i) {
            kv::dialogs::dialog_host().serve_until(done, std::chrono::milliseconds(2));
            kv::process_events();
        }
        EXPECT_TRUE(done());
    }
    static bool first_point_is(int x, int y) {
        kv::ViewLock lock;
        return ZOOM_MOUSE_PICK.pixels(1) == x && ZOOM_MOUSE_PICK.pixels(2) == y;
    }
    // Picks the pixels (x1, y1) and (x2, y2).
    void pick(Dialog& d, int x1, int y1, int x2, int y2) {
        ASSERT_TRUE(d.click(kv::ZC_PICK));
        click_at(x1, y1);
        // The worker has taken the first point before the second click comes.
        for (int i = 0; i < 2000 && !first_point_is(x1, y1); ++i)
            kv::sleep_ms(1);
        click_at(x2, y2);
        settle();
    }
    kv::dialogs::ScopedDialogResponder responder_;
    static inline int redraws = 0, fits = 0;
    static inline double fit_aspect = 0;
    // The program's side of the views: counts the model's redraws and the fits, and notes the busy
    // level at each enabling of the menus.
    struct CountingViewHost : kv::HeadlessViewHost {
        std::vector<int> busy_at_menus;
        void redraw_model() override { ++redraws; }
        void fit_view(double aspect, int) override {
            ++fits;
            fit_aspect = aspect;
        }
        void enable_menus() override { busy_at_menus.push_back(BUSY_LEVEL); }
    };
    CountingViewHost host_;
    kv::ViewHost* saved_ = nullptr;
};

TEST_F(ZoomControlTest, StepButtonsByStepSizeAndPosition) {
    struct Case {
        int button;
        bool fine;
        int zoom;     // the zoom position before
        int word;     // the position that moves: 1 zoom, 2 x, 3 y
        int expected; // its position after (the old one: refused)
    };
    const Case cases[] = {
        {kv::ZC_IN, false, 3990, 1, 3990},                                     // cut to 5: 3995 > 3991
        {kv::ZC_IN, true, 3990, 1, 3991},    {kv::ZC_IN, true, 3991, 1, 3991}, // refused
        {kv::ZC_OUT, false, 1271, 1, 1266},  {kv::ZC_OUT, false, 1272, 1, 1262},
        {kv::ZC_DOWN, false, 1272, 3, 205},  {kv::ZC_LEFT, false, 1272, 2, 195},
        {kv::ZC_UP, false, 3236, 3, 195},    {kv::ZC_RIGHT, false, 3236, 2, 205},
        {kv::ZC_RIGHT, false, 3235, 2, 210}, {kv::ZC_OUT, false, 12, 1, 12}, // 7 < 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " at " + std::to_string(c.zoom));
        set_window_mm(-2, -2, 10, 7);
        redraws = 0;
        run([&](Dialog& d) {
            if (c.fine) {
                d.click(kv::ZC_STEP_SIZE);
                EXPECT_EQ(d.text(kv::ZC_STEP_SIZE), ">");
            }
            ZOOM_SLIDERS(1) = c.zoom;
            const int before = ZOOM_SLIDERS(c.word);
            d.click(c.button);
            EXPECT_EQ(ZOOM_SLIDERS(c.word), c.expected);
            const int n = c.word == 3 ? before - c.expected : c.expected - before;
            EXPECT_EQ(redraws, n != 0 ? 1 : 0);
            if (c.word == 1)
                expect_world(
                    {-2 + 12.0 * n / 8040, -2 + 9.0 * n / 8040, 10 - 12.0 * n / 8040, 7 - 9.0 * n / 8040});
            else if (c.word == 2)
                expect_world({-2 + 12.0 * n / 810, -2, 10 + 12.0 * n / 810, 7});
            else
                expect_world({-2, -2 + 9.0 * n / 810, 10, 7 + 9.0 * n / 810});
            const int bar = c.word == 1 ? kv::ZC_ZOOM_BAR : c.word == 2 ? kv::ZC_X_BAR : kv::ZC_Y_BAR;
            if (n != 0) {
                EXPECT_EQ(d.position(bar), c.expected);
            }
        });
    }
}

TEST_F(ZoomControlTest, BarsMoveTheWindowWithinTheirReach) {
    run([](Dialog& d) {
        EXPECT_EQ(d.max_position(kv::ZC_ZOOM_BAR), 4000);
        EXPECT_EQ(d.max_position(kv::ZC_X_BAR), 400);
        EXPECT_EQ(d.position(kv::ZC_ZOOM_BAR), 2000);
        d.scroll_to(kv::ZC_ZOOM_BAR, 3991);
        EXPECT_EQ(ZOOM_SLIDERS(1), 2000);
        EXPECT_EQ(redraws, 0);
        d.scroll_to(kv::ZC_ZOOM_BAR, 3990);
        EXPECT_EQ(ZOOM_SLIDERS(1), 3990);
        expect_world({-2 + 12.0 * 1990 / 8040, -2 + 9.0 * 1990 / 8040, 10 - 12.0 * 1990 / 8040,
                      7 - 9.0 * 1990 / 8040});
        const Window zoomed = world();
        d.scroll_to(kv::ZC_Y_BAR, 210); // further down
        EXPECT_NEAR(WORLD_WINDOW(kv::RECT_Y1), zoomed.y1 - 9.0 * 10 / 810, 1e-9);
        d.scroll_to(kv::ZC_X_BAR, 391); // at the top less 9: refused
        EXPECT_EQ(ZOOM_SLIDERS(2), 200);
        EXPECT_EQ(redraws, 2);
    });
}

TEST_F(ZoomControlTest, SetZoomFitsTheTypedWindowOrIgnoresIt) {
    struct Case {
        const char* text;
        bool applied;
        Window expected;
        int redraws;
    };
    const double h = 10 / (12.0 / 9.0); // the height of a 10 mm wide window of the home ratio
    const Case cases[] = {
        {"0 0 0 0", false, {-2, -2, 10, 7}, 0},
        {"1 2 3", false, {-2, -2, 10, 7}, 0},
        {"nan 0 1 1", false, {-2, -2, 10, 7}, 0},
        {"", false, {-2, -2, 10, 7}, 0},
        {"0, 5, 10, 5", true, {0, 5 - h / 2, 10, 5 + h / 2}, 1},
        {"3 6 1 0", true, {-2, 0, 6, 6}, 1},               // narrower than the home ratio: y kept
        {"-19.82 0 27.82 1", false, {-2, -2, 10, 7}, 1},   // 3.97 times the home width
        {"-240000 0 240000 1", false, {-2, -2, 10, 7}, 1}, // 40000 times: no 16-bit wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        set_window_mm(-2, -2, 10, 7);
        redraws = 0;
        run([&](Dialog& d) {
            d.type_text(kv::ZC_WINDOW, c.text);
            d.click(kv::ZC_SET_ZOOM);
            expect_world(c.expected);
            EXPECT_EQ(redraws, c.redraws);
            if (std::string(c.text) == "0 0 0 0") {
                EXPECT_EQ(d.text(kv::ZC_WINDOW), "-2.000  -2.000   10.000   7.000");
            }
            if (!c.applied) {
                EXPECT_EQ(ZOOM_SLIDERS(1), 2000);
            }
        });
    }
}

TEST_F(ZoomControlTest, PickZoomsToTheClickedRectangleAndMeasures) {
    // 20 pixels per mm over x -2 .. 10 and y -2 .. 7 (pixel rows downwards).
    const auto px = [](double x) { return static_cast<int>(std::lround((x + 2) * 20)); };
    const auto py = [](double y) { return static_cast<int>(std::lround((7 - y) * 20)); };
    run([&](Dialog& d) {
        // Before any pick two clicks on one pixel leave the view.
        pick(d, px(1), py(1), px(1), py(1));
        expect_world({-2, -2, 10, 7});
        EXPECT_FALSE(d.enabled(kv::ZC_MEASURE));

        pick(d, px(0), py(0), px(4), py(3));
        EXPECT_NEAR(ZOOM_MEASURE.distance, 5.0, 1e-9);
        expect_world({0, 1.5 - 1.5, 4, 1.5 + 1.5}); // 4 x 3: the home ratio already
        EXPECT_TRUE(d.enabled(kv::ZC_MEASURE));
        EXPECT_TRUE(d.enabled(kv::ZC_OK));
        EXPECT_TRUE(d.enabled(kv::ZC_IN));
        const Window first = world();

        // Measure switches the texts between the window and the measurement and redraws.
        const int before = redraws;
        d.click(kv::ZC_MEASURE);
        EXPECT_EQ(redraws, before + 1);
        EXPECT_EQ(d.text(kv::ZC_LENGTH), "5.000");
        EXPECT_EQ(d.text(kv::ZC_DX), "4.000");
        EXPECT_EQ(d.text(kv::ZC_DY), "3.000");
        d.click(kv::ZC_MEASURE);
        EXPECT_EQ(d.text(kv::ZC_LENGTH), " ");
        EXPECT_EQ(d.text(kv::ZC_DX), "4.000");

        // One pixel again: the rectangle of the previous pick.
        d.scroll_to(kv::ZC_ZOOM_BAR, 1000);
        pick(d, 10, 10, 10, 10);
        expect_world(first);
    });
    EXPECT_EQ(unit_->mouse().registered_mask(), 0);
}

TEST_F(ZoomControlTest, CloseBoxDuringAPickEndsTheWaitAndAppliesNothing) {
    run([&](Dialog& d) {
        ASSERT_TRUE(d.click(kv::ZC_PICK));
        EXPECT_FALSE(d.enabled(kv::ZC_OK));
        EXPECT_TRUE(d.enabled(kv::ZC_PICK));
        EXPECT_FALSE(d.click(kv::ZC_IN));
        EXPECT_EQ(pick_state(), kv::PICK_WAITING);
        EXPECT_FALSE(d.click(kv::ZC_PICK) && pick_state() != kv::PICK_WAITING); // a second pick is refused
        click_at(20, 20);
        await_waiter();
        EXPECT_TRUE(d.press_escape());
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_FALSE(kv::zoom_pick_running());
    EXPECT_EQ(pick_state(), kv::PICK_IDLE);
    EXPECT_EQ(unit_->mouse().waiting(), 0);
    EXPECT_EQ(unit_->mouse().registered_mask(), 0);
    expect_world({-2, -2, 10, 7});
}

TEST_F(ZoomControlTest, ResetFitsByView) {
    // A result view: the keep-zoom word cleared, the view fitted anew.
    DISPLAY_MODE = 11;
    SAVED_WORLD_WINDOWS(kv::RECT_X1, kv::SAVED_RESULT_RESET) = 0;
    SAVED_WORLD_WINDOWS(kv::RECT_Y1, kv::SAVED_RESULT_RESET) = 0;
    SAVED_WORLD_WINDOWS(kv::RECT_X2, kv::SAVED_RESULT_RESET) = 8;
    SAVED_WORLD_WINDOWS(kv::RECT_Y2, kv::SAVED_RESULT_RESET) = 6;
    for (int w = 1; w <= 4; ++w)
        SAVED_WORLD_WINDOWS(w, kv::SAVED_LAST_FILE) = SAVED_WORLD_WINDOWS(w, kv::SAVED_RESULT_RESET);
    for (int w = 6; w <= 8; ++w)
        ZOOM_SLIDERS(w) = w == 6 ? 2000 : 200;
    KEEP_ZOOM = 1;
    run([](Dialog& d) {
        d.click(kv::ZC_IN);
        EXPECT_EQ(ZOOM_SLIDERS(6), 2010); // the result zoom kept
        d.click(kv::ZC_RESET);
        EXPECT_EQ(KEEP_ZOOM, 0);
        EXPECT_EQ(fits, 1);
        EXPECT_EQ(ZOOM_SLIDERS(1), 2000);
        expect_world({0, 0, 8, 6});
    });
    // The machine-settings page: the part of the viewport above the profile panel.
    DISPLAY_MODE = 0;
    WORKSPACE_PAGE = 2;
    fits = 0;
    run([](Dialog& d) { d.click(kv::ZC_RESET); });
    EXPECT_EQ(fits, 1);
    EXPECT_DOUBLE_EQ(fit_aspect, 240.0 / (static_cast<int>(0.618 * 180) - 16));
}

TEST_F(ZoomControlTest, TemplateByViewportAndLanguageAndTheModelessControlGreysTheMenus) {
    struct Case {
        int x1, language, id;
    };
    for (const Case c : {Case{0, 1, 219}, Case{9, 2, 280}, Case{10, 1, 220}, Case{130, 2, 278}}) {
        VIEWPORT.pixels(kv::RECT_X1) = c.x1;
        LANGUAGE = c.language;
        EXPECT_EQ(kv::zoom_template(), c.id);
    }
    VIEWPORT.pixels(kv::RECT_X1) = 0;
    LANGUAGE = kv::LANGUAGE_ENGLISH;
    responder_->answer(kv::DLG_ZOOM_SCREEN, [](Dialog& d) {
        EXPECT_EQ(BUSY_LEVEL, 2);
        d.press_escape(); // the close box closes as OK does
    });
    EXPECT_TRUE(OPEN_ZOOM_CONTROL());
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(host_.busy_at_menus, (std::vector<int>{2, 0}));
    EXPECT_TRUE(responder_->problems().empty());
}

TEST_F(ZoomControlTest, TemplatesRender) {
    for (int id : {kv::DLG_ZOOM_SCREEN, kv::DLG_ZOOM_SCREEN_DE, kv::DLG_ZOOM_OWNER, kv::DLG_ZOOM_OWNER_DE})
        EXPECT_TRUE(kv::dialogs::render_template_png(id, kv::screenshots_folder() + "/zoom_control_" +
                                                             std::to_string(id) + ".png"))
            << id;
}

} // namespace
