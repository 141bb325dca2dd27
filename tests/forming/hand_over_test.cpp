// The in-process hand-over of FORMING: the first increments of standard task 1 on the files, and the
// same calls with the state and restart files held in memory and the process list handed over. The
// held bytes are those the files get, the files keep the initial state's saved step until the
// hand-over ends, and a call on another job meanwhile works on its files.
#include "forming/forming.h"
#include "forming/solver_state.h"
#include "task_job.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kv::forming;

std::string held_state_bytes() {
    std::string bytes(static_cast<std::size_t>(std::max(FORMING_HANDED_STATE(nullptr, 0), 0)), '\0');
    bytes.resize(
        static_cast<std::size_t>(FORMING_HANDED_STATE(bytes.data(), static_cast<int32_t>(bytes.size()))));
    return bytes;
}

class FormingHandOver : public forming_test::TaskJob {
  protected:
    void TearDown() override {
        FORMING_HAND_OVER(nullptr, 0);
        TaskJob::TearDown();
    }
};

TEST_F(FormingHandOver, KeepsTheFilesBytesInMemoryBetweenSavedSteps) {
    constexpr int INCREMENTS = 3;
    const fs::path road = dir_ / "files", handed = dir_ / "handed";
    fs::create_directories(road);
    fs::create_directories(handed);
    copy_task(forming_test::TASK_ONE, road);
    copy_task(forming_test::TASK_ONE, handed);
    ASSERT_EQ(call(FORMING_CONTACT_TABLE, 1, road), 1);
    const int nodes = SOLVER_STATE.NODE_COUNT;

    // The file road: the process list written before every call, the state after it.
    std::vector<std::string> states, restarts;
    double t = 0.0;
    for (int k = 0; k < INCREMENTS; ++k) {
        write_list(road, t, nodes, 20.0);
        ASSERT_EQ(call(1, 1, road), 1) << "increment " << k;
        states.push_back(kv_test::read_file(road / "job.lsg"));
        restarts.push_back(kv_test::read_file(road / "job.rsg"));
        t = SOLVER_STATE.NEW_TIME;
    }

    // The hand-over: no process list on disk at all, the same values handed in its place.
    const std::string base = forming_test::field((handed / "job").string());
    ASSERT_EQ(FORMING_HAND_OVER(base.data(), 1), FORMING_DONE);
    const std::vector<double> temperature(static_cast<std::size_t>(nodes), 20.0),
        peak(temperature.size(), 0.0);
    t = 0.0;
    std::string saved_step;
    for (int k = 0; k < INCREMENTS; ++k) {
        ASSERT_EQ(FORMING_HAND_INPUTS(t * 1000.0, temperature.data(), peak.data(), nodes, 0.0), FORMING_DONE);
        ASSERT_EQ(call(1, 1, handed), 1) << "increment " << k;
        EXPECT_TRUE(held_state_bytes() == states[k]) << "increment " << k;
        // Steps 1 to 3 of the squeeze are not saved (the engine's tests cover those that are): the file
        // keeps the initial state, which the first call saved.
        ASSERT_NE(SOLVER_STATE.PHASE_STEP_NUMBER % std::max(SOLVER_STATE.SAVE_INTERVAL, 1), 0);
        const std::string on_disk = kv_test::read_file(handed / "job.lsg");
        if (k == 0) saved_step = on_disk;
        EXPECT_GT(on_disk.size(), 0u);
        EXPECT_TRUE(on_disk == saved_step) << "increment " << k;
        EXPECT_FALSE(on_disk == states[k]) << "increment " << k;
        t = SOLVER_STATE.NEW_TIME;
    }
    EXPECT_FALSE(fs::exists(handed / "job.lst"));

    // Another job's call meanwhile works on its own files, and takes no handed values; the hand-over
    // is refused to it while this job holds it.
    EXPECT_EQ(FORMING_HAND_OVER(forming_test::field((road / "job").string()).data(), 1),
              FORMING_NOT_AVAILABLE);
    EXPECT_TRUE(held_state_bytes() == states.back());
    fs::remove(road / "job.tmp");
    ASSERT_EQ(call(FORMING_CONTACT_TABLE, 1, road), 1);
    EXPECT_TRUE(fs::exists(road / "job.tmp"));
    EXPECT_TRUE(kv_test::read_file(road / "job.lsg") == states.back());

    ASSERT_EQ(FORMING_HAND_OVER(nullptr, 0), FORMING_DONE);
    EXPECT_TRUE(held_state_bytes().empty());
    EXPECT_TRUE(kv_test::read_file(handed / "job.lsg") == states.back());
    EXPECT_TRUE(kv_test::read_file(handed / "job.rsg") == restarts.back());
}

} // namespace
