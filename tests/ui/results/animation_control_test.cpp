// The animation control driven through its dialog as a user would, on a temperature run of 24 saved steps:
// squeeze 0 and 2 ms, weld 4 to 19 ms every ms, hold 20 to 30 ms every 2 ms (the phase end saved).
#include "display_job.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/system/threads.h"
#include "results/step_files.h"
#include "ui/results/animation_control.h"
#include "ui/results/animation_seek.h"
#include "ui/results/animation_thread.h"
#include "view/view_lock.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using kv::dialogs::Dialog;

std::vector<double> hold_grid() {
    std::vector<double> t = {0, 2};
    for (int s = 4; s < 20; ++s)
        t.push_back(s);
    for (int s = 20; s <= 30; s += 2)
        t.push_back(s);
    return t;
}

// The dialogs above the control as the test scripts them: the Goto dialog's answer (none: cancelled)
// and the kind of image chosen; the rest cancelled.
struct ScriptedControlHost : kv::HeadlessAnimationControlHost {
    std::optional<std::pair<double, int32_t>> go_to;
    int image_type = 0;
    void answer_goto(double t, int32_t w) { go_to = std::make_pair(t, w); }
    bool enter_process_time(double& t, int32_t& w) override {
        if (!go_to) return false;
        t = go_to->first;
        w = go_to->second;
        return true;
    }
    int select_image_type() override { return image_type; }
};

class AnimationControlTest : public kv_test::DisplayJobTest {
  protected:
    ScriptedControlHost control_;
    void SetUp() override {
        DisplayJobTest::SetUp();
        write_results();
        MACHINE_MODEL.PROCESS_TIMES(1) = 4, MACHINE_MODEL.PROCESS_TIMES(2) = 16,
        MACHINE_MODEL.PROCESS_TIMES(3) = 10;
        MACHINE_MODEL.PROCESS_TIMES(4) = 0, MACHINE_MODEL.PROCESS_TIMES(5) = 0;
        SIM_CONTROL.SIM_TIME_STEPS(2) = 1, SIM_CONTROL.SIM_TIME_STEPS(3) = 1,
        SIM_CONTROL.SIM_TIME_STEPS(4) = 1;
        SIM_CONTROL.SIM_SAVE_STEPS(1) = 2, SIM_CONTROL.SIM_SAVE_STEPS(2) = 1,
        SIM_CONTROL.SIM_SAVE_STEPS(3) = 2;
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
        write_steps(hold_grid(), {});
        DISPLAY_MODE = 11;
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        BUSY_LEVEL = 0;
        kv::animation_words().image_series = 0;
        kv::animation_words().redraw_only = 0;
        kv::reset_animation_words();
        kv::animation_control_slot().install(&control_);
        kv::dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        clear_times();
        results_host_.field = [] {
            std::lock_guard lock(times_mutex);
            times.push_back(STEP_TIME);
        };
    }
    void TearDown() override {
        kv::stop_animation();
        kv::animation_control_slot().install(nullptr);
        DisplayJobTest::TearDown();
    }
    // The step files of the times given, each of its weld (none: weld 1).
    void write_steps(const std::vector<double>& at, const std::vector<int>& welds) {
        kv::StepFileWriter tem(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION);
        kv::StepFileWriter frm(kv::StepQuantity::Positions, kv::PROGRAM_VERSION);
        for (size_t s = 0; s < at.size(); ++s) {
            kv::StepTime t;
            t.time = at[s];
            t.weld_number = welds.empty() ? 1 : welds[s];
            tem.add_step(t, std::vector<double>(6, 20.0 + s));
            frm.add_step(t, std::vector<double>{0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1});
        }
        ASSERT_EQ(tem.write(job_file("tem")), kv::IO_OK);
        ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        ASSERT_EQ(FIELD_FILE.open(job_file("tem"), true), kv::IO_OK);
        ASSERT_EQ(GEOMETRY_FILE.open(job_file("frm"), true), kv::IO_OK);
    }
    static void settle() {
        // Serving events: the worker hands its message boxes to the GUI thread.
        while (kv::animation_running() || kv::animation_command() == kv::ANIMATION_ONE_MOVE) {
            kv::process_events();
            kv::sleep_ms(2);
        }
    }
    // Clicks a button and waits for the worker it started.
    static void press(Dialog& d, int id) {
        EXPECT_TRUE(d.click(id)) << id;
        settle();
    }
    // Reads forward to the step at time `t` and shows it, as a run of forward presses would.
    static void stand_at(double t) {
        {
            kv::ViewLock lock;
            while (STEP_TIME < t - 1e-9)
                ASSERT_EQ(READ_NEXT_SAVED_STEP(), kv::READ_DONE);
        }
    }
    static void clear_times() {
        std::lock_guard lock(times_mutex);
        times.clear();
    }
    static std::vector<double> drawn_times() {
        std::lock_guard lock(times_mutex);
        return times;
    }
    static double last_drawn() {
        std::lock_guard lock(times_mutex);
        return times.empty() ? -1.0 : times.back();
    }
    // Opens the control over the first step as the result display does, running `script` in it.
    void run_control(std::function<void(Dialog&)> script) {
        ASSERT_TRUE(kv::start_animation(kv::ANIMATION_ONE_MOVE));
        settle();
        responder_->answer(kv::DLG_ANIMATION_CONTROL, [script](Dialog& d) {
            script(d);
            if (d.is_open()) press(d, kv::AC_OK);
        });
        EXPECT_TRUE(kv::OPEN_ANIMATION_CONTROL());
        EXPECT_TRUE(responder_->problems().empty());
    }
    kv::dialogs::ScopedDialogResponder responder_;
    static inline std::mutex times_mutex;
    static inline std::vector<double> times;
};

TEST_F(AnimationControlTest, SpeedStopsAtBothEndsAndRewritesTheNumber) {
    run_control([](Dialog& d) {
        EXPECT_EQ(d.text(kv::AC_SPEED), "1");
        for (int i = 0; i < 4; ++i)
            press(d, kv::AC_SLOWER);
        EXPECT_EQ(kv::animation_words().speed.load(), 1);
        EXPECT_EQ(d.text(kv::AC_SPEED), "-3");
        for (int i = 0; i < 9; ++i)
            press(d, kv::AC_FASTER);
        EXPECT_EQ(kv::animation_words().speed.load(), 9);
        EXPECT_EQ(d.text(kv::AC_SPEED), "50");
    });
}

TEST_F(AnimationControlTest, MovesAtTheEndsDoNothing) {
    run_control([](Dialog& d) {
        clear_times();
        press(d, kv::AC_FIRST);
        press(d, kv::AC_BACK); // time 0 of weld 1
        EXPECT_TRUE(drawn_times().empty());
        press(d, kv::AC_LAST);
        EXPECT_EQ(drawn_times(), (std::vector<double>{30}));
        press(d, kv::AC_LAST);
        press(d, kv::AC_FORWARD);
        EXPECT_EQ(drawn_times().size(), 1u);
        press(d, kv::AC_FIRST);
        EXPECT_EQ(last_drawn(), 0.0);
        press(d, kv::AC_FORWARD);
        press(d, kv::AC_FORWARD);
        EXPECT_EQ(last_drawn(), 4.0);
    });
}

TEST_F(AnimationControlTest, BackStepsOnTheSaveGridOfEachPhase) {
    struct Case {
        double at, shown;
    };
    // The first squeeze interval acts as the first-step button; the phase bounds take the finer grid
    // before them, the coarser one after.
    for (const Case c : {Case{2, 0}, Case{4, 2}, Case{10, 9}, Case{20, 19}, Case{24, 22}, Case{30, 28}}) {
        SCOPED_TRACE(c.at);
        run_control([c](Dialog& d) {
            stand_at(c.at);
            clear_times();
            press(d, kv::AC_BACK);
            EXPECT_EQ(drawn_times(), (std::vector<double>{c.shown}));
            EXPECT_EQ(STEP_TIME, c.shown);
        });
        write_steps(hold_grid(), {});
    }
}

TEST_F(AnimationControlTest, GotoFindsTheLastStepAtOrBeforeTheTime) {
    struct Case {
        double from, want;
        int32_t weld;
        double shown; // -1: nothing drawn
    };
    const Case cases[] = {
        {5, 21, 1, 20},    // inside the first save interval of the hold: its start
        {5, 25, 1, 24},    // the last hold step before
        {24, 10.5, 1, 10}, // earlier: rewinds
        {10, 10, 1, -1},   // the displayed time and weld
        {10, -1, 1, -1},   // below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        control_.answer_goto(c.want, c.weld);
        run_control([c](Dialog& d) {
            stand_at(c.from);
            clear_times();
            press(d, kv::AC_GOTO);
            if (c.shown < 0) {
                EXPECT_TRUE(drawn_times().empty());
                EXPECT_EQ(STEP_TIME, c.from);
            } else {
                EXPECT_EQ(drawn_times(), (std::vector<double>{c.shown}));
            }
        });
        write_steps(hold_grid(), {});
    }
}

TEST_F(AnimationControlTest, CancelledGotoDoesNothing) {
    control_.go_to.reset(); // the Goto dialog cancelled
    run_control([](Dialog& d) {
        stand_at(6);
        clear_times();
        press(d, kv::AC_GOTO);
        EXPECT_TRUE(drawn_times().empty());
        EXPECT_EQ(STEP_TIME, 6.0);
    });
}

TEST_F(AnimationControlTest, SecondWeldStepsBackIntoTheFirstAndGotoRewindsToAnEarlierWeld) {
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    std::vector<double> at = hold_grid(), both = at;
    both.insert(both.end(), at.begin(), at.end());
    std::vector<int> welds(at.size(), 1);
    welds.resize(both.size(), 2);
    write_steps(both, welds);
    run_control([&](Dialog& d) {
        {
            kv::ViewLock lock;
            for (size_t s = 0; s < at.size() + 1; ++s)
                ASSERT_EQ(READ_NEXT_SAVED_STEP(), kv::READ_DONE);
        }
        ASSERT_EQ(STEP_WELD_NUMBER, 2);
        ASSERT_EQ(STEP_TIME, 2.0);
        clear_times();
        press(d, kv::AC_BACK); // the first interval of weld 2: the last step of weld 1
        EXPECT_EQ(drawn_times(), (std::vector<double>{30}));
        EXPECT_EQ(STEP_WELD_NUMBER, 1);
    });
    control_.answer_goto(26, 1);
    write_steps(both, welds);
    run_control([&](Dialog& d) {
        {
            kv::ViewLock lock;
            for (size_t s = 0; s < at.size() + 2; ++s)
                ASSERT_EQ(READ_NEXT_SAVED_STEP(), kv::READ_DONE);
        }
        ASSERT_EQ(STEP_TIME, 4.0); // weld 2
        clear_times();
        press(d, kv::AC_GOTO);
        EXPECT_EQ(drawn_times(), (std::vector<double>{26}));
        EXPECT_EQ(STEP_WELD_NUMBER, 1);
    });
}

TEST_F(AnimationControlTest, PhaseWithoutSavedStepsIsSkippedBySeeks) {
    SIM_CONTROL.SIM_SAVE_STEPS(3) = 0; // the hold saves nothing: no division by zero
    control_.answer_goto(25, 1);
    run_control([](Dialog& d) {
        stand_at(10);
        clear_times();
        press(d, kv::AC_BACK);
        EXPECT_EQ(drawn_times(), (std::vector<double>{9}));
        press(d, kv::AC_GOTO); // beyond the last phase with saved steps: to the end of the files
        EXPECT_EQ(drawn_times().size(), 2u);
        EXPECT_TRUE(std::isfinite(STEP_TIME));
    });
}

TEST_F(AnimationControlTest, PlayStopsOnForwardAndTheNextForwardStepsAtNormalSpeed) {
    run_control([](Dialog& d) {
        EXPECT_TRUE(d.click(kv::AC_PLAY));
        for (int id :
             {kv::AC_FIRST, kv::AC_BACK, kv::AC_LAST, kv::AC_GOTO, kv::AC_MESH, kv::AC_ZOOM, kv::AC_OK})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_TRUE(d.enabled(kv::AC_SLOWER) && d.enabled(kv::AC_FASTER) && d.enabled(kv::AC_FORWARD));
        EXPECT_TRUE(d.press_escape()); // the close box while playing is ignored
        EXPECT_TRUE(d.is_open());
        while (drawn_times().size() < 5)
            kv::sleep_ms(1);
        press(d, kv::AC_FORWARD);
        EXPECT_EQ(kv::animation_command(), kv::ANIMATION_IDLE);
        EXPECT_TRUE(d.enabled(kv::AC_OK));
        const double stopped = last_drawn();
        EXPECT_EQ(STEP_TIME, stopped);
        clear_times();
        press(d, kv::AC_FORWARD);
        EXPECT_EQ(kv::animation_words().speed.load(), kv::DEFAULT_ANIMATION_SPEED);
        EXPECT_EQ(d.text(kv::AC_SPEED), "1");
        const std::vector<double> grid = hold_grid();
        const auto next = std::upper_bound(grid.begin(), grid.end(), stopped);
        EXPECT_EQ(drawn_times(), (std::vector<double>{next == grid.end() ? grid.front() : *next}));
    });
}

TEST_F(AnimationControlTest, ClosingWhileIdleClosesTheFilesAndFreesTheMenus) {
    USER_SCALES(11).flag = 1;
    menus_enabled = 0;
    responder_->answer(kv::DLG_ANIMATION_CONTROL, [](Dialog& d) {
        EXPECT_EQ(BUSY_LEVEL, 1);
        EXPECT_TRUE(d.press_escape());
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_TRUE(kv::OPEN_ANIMATION_CONTROL());
    EXPECT_FALSE(FIELD_FILE.is_open());
    EXPECT_FALSE(GEOMETRY_FILE.is_open());
    EXPECT_EQ(USER_SCALES(11).flag, 0);
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(menus_enabled, 2);
    EXPECT_FALSE(kv::animation_running());
}

TEST_F(AnimationControlTest, IsothermButtonByMode) {
    for (int mode : {11, 12, 20}) {
        SCOPED_TRACE(mode);
        DISPLAY_MODE = mode;
        ISOTHERM_KIND = 3;
        write_steps(hold_grid(), {});
        run_control([mode](Dialog& d) {
            EXPECT_EQ(d.enabled(kv::AC_ISOTHERM), mode != 12);
            EXPECT_EQ(d.enabled(kv::AC_NUGGET), mode == 11);
            EXPECT_EQ(d.text(kv::AC_ISOTHERM), mode == 20 ? "Coord" : "Isotherm");
            EXPECT_EQ(d.text(kv::AC_SCALE), mode == 20 ? "Node" : "Scale");
            EXPECT_EQ(d.text(kv::AC_IMAGE), "Image");
        });
        EXPECT_EQ(ISOTHERM_KIND, mode == 12 ? 0 : 3);
    }
}

TEST_F(AnimationControlTest, MeshAndNuggetSwitchesStepAndRedraw) {
    RESULT_VIEW_STATE.mesh_overlay = 0;
    VIEW_OPTIONS.nugget_fill = 0;
    run_control([](Dialog& d) {
        std::vector<int> overlay, fill;
        for (int i = 0; i < 3; ++i) {
            press(d, kv::AC_MESH);
            overlay.push_back(RESULT_VIEW_STATE.mesh_overlay);
            press(d, kv::AC_NUGGET);
            fill.push_back(VIEW_OPTIONS.nugget_fill);
        }
        EXPECT_EQ(overlay, (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(fill, (std::vector<int>{2, 1, 0}));
        EXPECT_EQ(drawn_times().size(), 7u); // the first step and six redraws
    });
}

TEST_F(AnimationControlTest, ImageSeriesSavesOnePictureMoreThanSteps) {
    const std::filesystem::path folder = std::filesystem::path(JOB_BASE_NAME).parent_path() / "anim";
    std::filesystem::create_directories(folder);
    control_.image_type = 2;
    kv::ScopedResponder user;
    user->choose_file((folder / "weld.bmp").string());
    user->answer_box(kv::BoxAnswer::Ok);
    run_control([&](Dialog& d) {
        EXPECT_TRUE(d.click(kv::AC_IMAGE));
        settle();
        EXPECT_FALSE(d.enabled(kv::AC_OK));
        EXPECT_FALSE(d.enabled(kv::AC_PLAY));
        press(d, kv::AC_FORWARD);
        EXPECT_TRUE(d.enabled(kv::AC_OK));
        EXPECT_EQ(kv::animation_words().image_series.load(), 0);
    });
    int pictures = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pictures += e.path().extension() == ".bmp";
    EXPECT_EQ(pictures, 25);
    EXPECT_TRUE(user->problems().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "weld_000025.bmp"));
}

TEST_F(AnimationControlTest, BothTemplatesRender) {
    for (int id : {kv::DLG_ANIMATION_CONTROL, kv::DLG_ANIMATION_CONTROL_DE})
        EXPECT_TRUE(kv::dialogs::render_template_png(id, kv::screenshots_folder() + "/animation_control_" +
                                                             std::to_string(id) + ".png"));
}

} // namespace
