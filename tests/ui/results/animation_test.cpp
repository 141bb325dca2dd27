// The animation worker on a temperature run of 23 saved steps (times 0 to 22 ms).
#include "display_job.h"
#include "platform/system/threads.h"
#include "results/step_files.h"
#include "ui/results/animation_thread.h"
#include "view/view_lock.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace {

class AnimationTest : public kv_test::DisplayJobTest {
  protected:
    static constexpr int kSteps = 23;
    void SetUp() override {
        DisplayJobTest::SetUp();
        write_results();
        kv::StepFileWriter tem(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION);
        kv::StepFileWriter frm(kv::StepQuantity::Positions, kv::PROGRAM_VERSION);
        for (int s = 0; s < kSteps; ++s) {
            kv::StepTime t;
            t.time = s;
            tem.add_step(t, std::vector<double>(6, 20.0 + s));
            frm.add_step(t, std::vector<double>{0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1});
        }
        ASSERT_EQ(tem.write(job_file("tem")), kv::IO_OK);
        ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
        DISPLAY_MODE = 11;
        open_files();
        kv::animation_words().speed = 4;
        kv::animation_words().image_series = 0;
        kv::animation_words().redraw_only = 0;
        kv::reset_animation_words();
        {
            std::lock_guard lock(times_mutex);
            times.clear();
        }
        stop_after = 0;
        results_host_.field = [] {
            std::lock_guard lock(times_mutex);
            times.push_back(STEP_TIME);
            if (static_cast<int>(times.size()) == stop_after)
                kv::set_animation_command(kv::ANIMATION_ONE_MOVE);
        };
    }
    void TearDown() override {
        kv::stop_animation();
        DisplayJobTest::TearDown();
    }
    void open_files() {
        ASSERT_EQ(FIELD_FILE.open(job_file("tem"), true), kv::IO_OK);
        ASSERT_EQ(GEOMETRY_FILE.open(job_file("frm"), true), kv::IO_OK);
    }
    // Plays until the worker ends by itself.
    void run(int command) {
        ASSERT_TRUE(kv::start_animation(command));
        while (kv::animation_running())
            kv::sleep_ms(5);
        kv::stop_animation();
    }
    std::vector<double> drawn_times() {
        std::lock_guard lock(times_mutex);
        return times;
    }
    static inline std::mutex times_mutex;
    static inline std::vector<double> times;
    static inline std::atomic<int> stop_after = 0;
};

TEST_F(AnimationTest, FastSpeedDrawsEveryFifthStepAndStartsOverAfterTheLast) {
    kv::animation_words().speed = 6;
    stop_after = 7;
    run(kv::ANIMATION_PLAY);
    EXPECT_EQ(drawn_times(), (std::vector<double>{0, 5, 10, 15, 20, 22, 0}));
    EXPECT_EQ(kv::animation_command(), kv::ANIMATION_IDLE);
    EXPECT_EQ(DISPLAY_STATUS, 1);
}

TEST_F(AnimationTest, StopBetweenTwoFramesOfAFastSpeedLeavesTheStepReadOnScreen) {
    kv::animation_words().speed = 6; // every fifth step drawn
    ASSERT_TRUE(kv::start_animation(kv::ANIMATION_PLAY));
    // Stop while the worker stands on a step it read but the speed rule did not draw.
    for (bool stopped = false; !stopped && kv::animation_running(); kv::sleep_ms(1)) {
        kv::ViewLock lock;
        if (STEP_TIME >= 7 && static_cast<int>(STEP_TIME) % 5 != 0) {
            kv::set_animation_command(kv::ANIMATION_ONE_MOVE);
            stopped = true;
        }
    }
    kv::stop_animation();
    kv::ViewLock lock;
    ASSERT_FALSE(drawn_times().empty());
    EXPECT_EQ(drawn_times().back(), STEP_TIME);
}

TEST_F(AnimationTest, SlowSpeedDrawsEveryStep) {
    kv::animation_words().speed = 2;
    stop_after = 3;
    run(kv::ANIMATION_PLAY);
    EXPECT_EQ(drawn_times(), (std::vector<double>{0, 1, 2}));
}

TEST_F(AnimationTest, SingleMovesStepOnAndStopAtTheEnd) {
    run(kv::ANIMATION_ONE_MOVE);
    run(kv::ANIMATION_ONE_MOVE);
    EXPECT_EQ(drawn_times(), (std::vector<double>{0, 1}));
    EXPECT_EQ(kv::animation_words().step_end.load(), 0);
    {
        kv::ViewLock lock;
        for (int s = 2; s < kSteps; ++s)
            ASSERT_EQ(READ_NEXT_SAVED_STEP(), kv::READ_DONE);
    }
    FINAL_PROCESS_TIME = -1.0;
    run(kv::ANIMATION_ONE_MOVE);
    EXPECT_EQ(kv::animation_words().step_end.load(), 1);
    EXPECT_EQ(FINAL_PROCESS_TIME, 22.0);
    EXPECT_EQ(drawn_times().back(), 22.0);
    EXPECT_EQ(kv::animation_command(), kv::ANIMATION_IDLE);
}

TEST_F(AnimationTest, ImageSeriesSavesEveryFrameAndTheLastOnceMore) {
    const std::filesystem::path folder = std::filesystem::path(JOB_BASE_NAME).parent_path() / "series";
    std::filesystem::create_directories(folder);
    kv::set_image_series_name("  " + (folder / "weld").string() + "  ");
    kv::animation_words().image_series = 1;
    run(kv::ANIMATION_PLAY);
    EXPECT_EQ(drawn_times().size(), 24u);
    for (int i = 1; i <= 24; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "weld_%06d.bmp", i);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        char magic[2] = {};
        in.read(magic, 2);
        EXPECT_EQ(std::string(magic, 2), "BM") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "weld_000025.bmp"));
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "Series of images for animation saved successfully!");
    EXPECT_EQ(IMAGE_COUNTER, 24);
}

TEST_F(AnimationTest, ImageSeriesIntoAFolderThatCannotBeWrittenStopsAtTheFirstPicture) {
    const std::string name = JOB_BASE_NAME + "_missing/folder/weld";
    kv::set_image_series_name(name);
    kv::animation_words().image_series = 1;
    run(kv::ANIMATION_PLAY);
    EXPECT_EQ(drawn_times().size(), 1u);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "ERROR: Failed to save image file!\n" + name + "_000001.bmp");
}

TEST_F(AnimationTest, DamagedStepEndsThePlayAndHandsTheCloseToTheShell) {
    // The file ends inside the record of the third step.
    std::ifstream in(job_file("tem"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::size_t step = bytes.size() / kSteps;
    std::ofstream(job_file("tem"), std::ios::binary) << bytes.substr(0, 2 * step + step / 2);
    open_files();
    menus_enabled = 0;
    BUSY_LEVEL = 1;
    run(kv::ANIMATION_PLAY);
    EXPECT_EQ(drawn_times(), (std::vector<double>{0, 1}));
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].caption, "Results Display Error");
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_FALSE(FIELD_FILE.is_open());
    EXPECT_FALSE(GEOMETRY_FILE.is_open());
    EXPECT_EQ(kv::animation_command(), kv::ANIMATION_IDLE);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(menus_enabled, 1);
    EXPECT_EQ(BUSY_LEVEL, 0);
}

TEST(AnimationWords, StridesAndSeriesNames) {
    const int strides[] = {1, 1, 1, 1, 2, 5, 10, 20, 50};
    for (int s = 1; s <= 9; ++s)
        EXPECT_EQ(kv::frame_stride(s), strides[s - 1]) << s;
    EXPECT_EQ(kv::image_series_file(" C:\\Work\\weld ", 1), "C:/Work/weld_000001.bmp");
    EXPECT_EQ(kv::image_series_file("weld", 1234567), "weld_1234567.bmp");
    EXPECT_EQ(kv::image_series_file("/w/Task1_Steel_2x1.0mm", 7), "/w/Task1_Steel_2x1.0mm_000007.bmp");
}

} // namespace
