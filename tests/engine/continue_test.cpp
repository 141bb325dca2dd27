// Continue of a single run (kind 0, continue 1) on the coarse two-sheet job: a weld stopped part way
// and continued ends where the unbroken weld ends, a prolonged schedule appends only its new steps, and
// results it cannot go on from are refused with their status and left as they are.
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "engine/run_restart.h"
#include "engine/spd_system.h"
#include "job_fixture.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "run_files.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <unistd.h>

namespace kv {
namespace {

using test::read_run_files;
using test::ReuseSetting;
using test::RunFiles;
using test::TwoSheetJob;
namespace fs = std::filesystem;

class Continue : public TwoSheetJob {
  protected:
    static EngineRequest request(int resume) {
        return {JOB_BASE_NAME, PROGRAM_FOLDER, 0, resume, 0, "", false};
    }

    // A run (resume 0) or a continue (1); `stop_at` > 0 asks to stop before the step that poll
    // number `stop_at` comes before.
    static int run(int resume, int stop_at = 0) {
        RunControl control;
        int polls = 0;
        if (stop_at > 0) control.stop_requested = [&polls, stop_at] { return ++polls == stop_at; };
        JobOutput output;
        return run_engine(request(resume), output, control);
    }
};

TEST_F(Continue, AWeldStoppedPartWayAndContinuedEndsAsTheUnbrokenWeld) {
    // A weld hot enough to melt, so that the melted zone and the metallurgy carry over too.
    set_single_pulse_schedule({9.0, 20.0, 10.0, 10.0, 2.5});
    save_job();
    // The polls come before steps 0 .. 54: 10 squeeze steps, 40 weld steps saved every 10, 5 hold steps.
    struct Case {
        bool reuse;
        std::vector<int> stops; // the stops of the run and of the continues after it
        test::RunTolerance tolerance;
    };
    const test::RunTolerance exact;
    const Case cases[] = {
        {false, {21}, exact},       // right after a saved step
        {false, {26}, exact},       // inside the weld, between saved steps: the stop's own save
        {false, {6, 12, 3}, exact}, // stopped three times, in the squeeze, the weld and again
        {false, {26, 1}, exact},    // the continue stopped before its first step
        // The solvers reuse their factorisations (a continued run factors afresh): solver tolerance.
        {true, {30}, {1e-4, 0.1, 0.1, 0.01, true, true}},
    };
    for (const Case& c : cases) {
        ::testing::Message trace;
        trace << "reuse " << c.reuse << ", stops";
        for (int stop : c.stops)
            trace << " " << stop;
        SCOPED_TRACE(trace);
        const ReuseSetting setting(c.reuse);
        ASSERT_EQ(run(0), 1);
        const RunFiles unbroken = read_run_files();
        ASSERT_EQ(unbroken.times.at("tem").size(), static_cast<std::size_t>(SAVED_STEPS));
        int resume = 0;
        for (int stop : c.stops) {
            ASSERT_EQ(run(resume, stop), STATUS_STOPPED_BY_USER);
            resume = 1;
        }
        ASSERT_EQ(run(1), 1);
        expect_same_run(read_run_files(), unbroken, c.tolerance);
    }
}

TEST_F(Continue, AProlongedOffTimeAppendsOnlyTheNewSteps) {
    save_job();
    ASSERT_EQ(run(0), 1);
    std::map<std::string, std::string> before;
    for (const char* ext : {"tem", "cud", "vol", "trt", "frm", "par"})
        ASSERT_EQ(read_whole_file(job(ext).string(), before[ext]), IO_OK);
    // Results that reach the end: nothing to do, nothing touched.
    ASSERT_EQ(run(1), 1);
    for (const auto& [ext, bytes] : before) {
        std::string now;
        ASSERT_EQ(read_whole_file(job(ext).string(), now), IO_OK);
        EXPECT_EQ(now, bytes) << ext;
    }
    // "Please prolong the Off-time for cooling and continue simulation": 10 ms more in steps of 2 ms,
    // saved at its end.
    MACHINE_MODEL.PROCESS_TIMES(4) = 10.0;
    SIM_CONTROL.SIM_TIME_STEPS(5) = 2.0;
    SIM_CONTROL.SIM_SAVE_STEPS(4) = 5;
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(run(1), 1);
    for (const auto& [ext, bytes] : before) {
        std::string now;
        ASSERT_EQ(read_whole_file(job(ext).string(), now), IO_OK);
        EXPECT_GT(now.size(), bytes.size()) << ext;
        EXPECT_EQ(now.substr(0, bytes.size()), bytes) << ext; // the old records as they were
    }
    const RunFiles after = read_run_files();
    ASSERT_EQ(after.times.at("tem").size(), static_cast<std::size_t>(SAVED_STEPS + 1));
    EXPECT_DOUBLE_EQ(after.times.at("tem").back(), after.list.final_time());
    EXPECT_GT(after.list.final_time(), after.times.at("tem")[SAVED_STEPS - 1] + 9.9);
}

TEST_F(Continue, TheComputationTimeOfTheEarlierRunsGoesOnInTheResultsList) {
    save_job();
    ASSERT_EQ(run(0, 30), STATUS_STOPPED_BY_USER);
    // The stopped run's list says it took 7 s after 5 s of runs before it.
    {
        ResultFile in;
        ASSERT_EQ(in.open(job("lst").string(), false), IO_OK);
        ResultsList list;
        ASSERT_EQ(read_results_list(in.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), list),
                  READ_DONE);
        in.close();
        list.middle[2] = 5.0;
        list.middle[4] = 7.0;
        ASSERT_EQ(write_results_list(job("lst").string(), VERSION_TABLE(VERSION_OPEN_FILE), list), IO_OK);
    }
    ASSERT_EQ(run(1), 1);
    const RunFiles after = read_run_files();
    EXPECT_EQ(after.list.middle[2], 12.0);
    EXPECT_GE(after.list.middle[4], 0.0);
}

TEST_F(Continue, ResultsItCannotGoOnFromAreRefusedAndLeftAsTheyAre) {
    save_job();
    // No results at all: the job runs from the start (a batch continue's entries after the latest
    // simulated one).
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(read_run_files().times.at("tem").size(), static_cast<std::size_t>(SAVED_STEPS));
    ASSERT_EQ(run(0, 30), STATUS_STOPPED_BY_USER);
    std::string ers, list;
    ASSERT_EQ(read_whole_file(job("ers").string(), ers), IO_OK);
    ASSERT_EQ(read_whole_file(job("lst").string(), list), IO_OK);
    auto put = [&](const std::string& bytes) {
        std::ofstream(job("ers"), std::ios::binary | std::ios::trunc) << bytes;
    };
    auto expect_refused = [&](int status, const std::string& what) {
        EXPECT_EQ(run(1), status) << what;
        std::string now;
        ASSERT_EQ(read_whole_file(job("lst").string(), now), IO_OK);
        EXPECT_EQ(now, list) << what;
    };
    // A damaged restart file: cut anywhere, or a count or index that is not the task's. The second
    // record holds the counts, 4-byte words after its frame; record 1 is 28 bytes with its frame.
    constexpr std::size_t WORDS = 28 + 4;
    constexpr std::size_t WELD_RECORD = 4 + 2 * 4 + 7 * 8 + 4;
    auto weld_record = [](int32_t weld) {
        std::string b(WELD_RECORD, '\0');
        const int32_t length = WELD_RECORD - 8;
        std::memcpy(&b[0], &length, 4);
        std::memcpy(&b[4], &weld, 4);
        std::memcpy(&b[WELD_RECORD - 4], &length, 4);
        return b;
    };
    auto with_word = [&](int word, int32_t value) {
        std::string b = ers;
        std::memcpy(&b[WORDS + 4 * static_cast<std::size_t>(word)], &value, 4);
        return b;
    };
    const std::pair<std::string, std::string> damaged[] = {
        {"", "empty"},
        {ers.substr(0, 20), "cut in the first record"},
        {ers.substr(0, ers.size() / 2), "cut in the middle"},
        {ers.substr(0, ers.size() - 3), "cut in the last record"},
        {ers + "x", "a byte after the end"},
        {with_word(0, 1 << 30), "a node count of a billion"},
        {with_word(0, -1), "a negative node count"},
        {with_word(2, 3), "another element count"},
        {with_word(6, 1 << 30), "too many interval steps"},
        {with_word(7, -5), "a negative tool count"},
        {with_word(10, 7), "a stop flag that is no flag"},
        {with_word(11, 9), "a phase the schedule has not"},
        {with_word(1, 5), "heat for some nodes only"},
        {"KVENGINE RESTART" + ers, "not a record file"},
        // The last record (the sequence of welds: two words, then seven doubles) of weld 0, or of
        // weld 2 whose start is not one schedule on.
        {ers.substr(0, ers.size() - WELD_RECORD) + weld_record(0), "weld 0"},
        {ers.substr(0, ers.size() - WELD_RECORD) + weld_record(2),
         "weld 2 where the results list is in weld 1"},
    };
    for (const auto& [bytes, what] : damaged) {
        put(bytes);
        expect_refused(STATUS_RESULTS_TOO_OLD, what);
    }
    // No restart file: a run that crashed.
    fs::remove(job("ers"));
    expect_refused(STATUS_RESULTS_TOO_OLD, "no restart file");
    // The deformation solver stepped in the results but not now, and the other way round.
    put(with_word(13, 1));
    expect_refused(STATUS_CONTINUE_WITHOUT_DEFORMATION, "results with deformation");
    put(ers);
    SIM_CONTROL.SIM_MODELS.mechanical = 1;
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    {
        JobOutput output;
        EXPECT_EQ(run_engine(request(1), output), STATUS_CONTINUE_WITH_DEFORMATION);
    }
    SIM_CONTROL.SIM_MODELS.mechanical = 0;
    SAVE_DATA_FILE(status);
    // The restart state of an earlier time than the results list.
    ASSERT_EQ(run(1, 5), STATUS_STOPPED_BY_USER);
    ASSERT_EQ(read_whole_file(job("lst").string(), list), IO_OK);
    const std::string later = [&] {
        std::string b;
        EXPECT_EQ(read_whole_file(job("ers").string(), b), IO_OK);
        return b;
    }();
    put(ers);
    expect_refused(STATUS_RESULTS_TOO_OLD, "a restart state of another time");
    put(later);
    // A mesh made again since: the results belong to another mesh.
    WRITE_MESH_FILE(status);
    ASSERT_EQ(status, 0);
    fs::last_write_time(job("msh"), fs::last_write_time(job("lst")) + std::chrono::seconds(2));
    expect_refused(STATUS_RESULTS_TOO_OLD, "a newer mesh");
    fs::last_write_time(job("msh"), fs::last_write_time(job("lst")) - std::chrono::seconds(2));
    // A sequence of welds whose choice no run models now.
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 3;
    SAVE_DATA_FILE(status);
    expect_refused(STATUS_NOT_AVAILABLE, "two welds on sheets moved by dx");
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
    SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 1;
    SAVE_DATA_FILE(status);
    EXPECT_EQ(run(1), 1);
}

// Sequences of three welds of 55 steps each (the polls come before steps 0 .. 164): stopped inside
// weld 2, between welds 1 and 2, and several times over the sequence, then continued, they end as the
// unbroken sequence, on new sheets and on the same sheets.
TEST_F(Continue, ASequenceOfWeldsStoppedAndContinuedEndsAsTheUnbrokenSequence) {
    set_single_pulse_schedule({9.0, 20.0, 10.0, 10.0, 2.5});
    const ReuseSetting setting(false);
    const std::vector<int> stop_lists[] = {
        {81},        // inside the weld of weld 2, between saved steps: the stop's own save
        {56},        // after the last step of weld 1, before weld 2 starts
        {26, 60, 1}, // in weld 1, then in weld 2, then before the continue's first step
        {111, 30},   // between welds 2 and 3, then inside weld 3
    };
    for (int sheets : {NEW_WELD_SHEETS_NEW, NEW_WELD_SHEETS_SAME_POSITION}) {
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
        SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = sheets;
        save_job();
        ASSERT_EQ(run(0), 1);
        const RunFiles unbroken = read_run_files();
        ASSERT_EQ(unbroken.times.at("tem").size(), static_cast<std::size_t>(3 * SAVED_STEPS));
        ASSERT_EQ(unbroken.welds.at("tem").back(), 3);
        for (const std::vector<int>& stops : stop_lists) {
            ::testing::Message trace;
            trace << "sheets " << sheets << ", stops";
            for (int stop : stops)
                trace << " " << stop;
            SCOPED_TRACE(trace);
            int resume = 0;
            for (int stop : stops) {
                ASSERT_EQ(run(resume, stop), STATUS_STOPPED_BY_USER);
                resume = 1;
            }
            ASSERT_EQ(run(1), 1);
            expect_same_run(read_run_files(), unbroken, test::RunTolerance{});
        }
    }
}

// What a sequence's results allow once the job has changed: more welds go on from the end of the
// last, a longer schedule in weld 1 runs every weld with it, other process times after weld 1 are
// refused with the files as they were, and a sequence at its end is left as it is.
TEST_F(Continue, ASequenceGoesOnOnlyWhereItsWeldsKeepOneSchedule) {
    const ReuseSetting setting(false);
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
    save_job();
    ASSERT_EQ(run(0), 1);
    const RunFiles three = read_run_files();
    auto files = [&] {
        std::map<std::string, std::string> bytes;
        for (const char* ext : {"tem", "cud", "vol", "trt", "frm", "par", "lst", "ers"})
            EXPECT_EQ(read_whole_file(job(ext).string(), bytes[ext]), IO_OK) << ext;
        return bytes;
    };
    int status = 0;
    auto save_data = [&] {
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
    };
    // Two welds continued as three: the third weld added as the unbroken sequence of three makes it.
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    save_job();
    ASSERT_EQ(run(0), 1);
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
    save_data();
    ASSERT_EQ(run(1), 1);
    expect_same_run(read_run_files(), three, test::RunTolerance{});
    // At its end, and with fewer welds asked for than it has: nothing to do, nothing touched.
    const std::map<std::string, std::string> before = files();
    EXPECT_EQ(run(1), 1);
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    save_data();
    EXPECT_EQ(run(1), 1);
    EXPECT_EQ(files(), before);
    // A prolonged off time: weld 3 (and the welds before it) ran the shorter schedule, and weld k's
    // process time starts (k - 1) schedules on; refused, the files as they were.
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
    MACHINE_MODEL.PROCESS_TIMES(4) = 10.0;
    SIM_CONTROL.SIM_TIME_STEPS(5) = 2.0;
    SIM_CONTROL.SIM_SAVE_STEPS(4) = 5;
    save_data();
    EXPECT_EQ(run(1), STATUS_RESULTS_TOO_OLD);
    EXPECT_EQ(files(), before);
    // Stopped in weld 1, the sequence runs the prolonged schedule from there on as a whole.
    MACHINE_MODEL.PROCESS_TIMES(4) = 0.0;
    save_job();
    ASSERT_EQ(run(0, 30), STATUS_STOPPED_BY_USER);
    MACHINE_MODEL.PROCESS_TIMES(4) = 10.0;
    save_data();
    ASSERT_EQ(run(1), 1);
    const RunFiles prolonged = read_run_files();
    EXPECT_EQ(prolonged.times.at("tem").size(), static_cast<std::size_t>(3 * (SAVED_STEPS + 1)));
    ASSERT_EQ(run(0), 1);
    expect_same_run(prolonged, read_run_files(), test::RunTolerance{});
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// The restart file of a task of one element: what is written is read back, every cut of it and every
// count that is not the task's is refused but the cut before the record of the sequence of welds (the
// layout before it, weld 1), and the fuzz seeds read.
TEST(RestartFile, ReadsWhatItWroteAndRefusesEveryCutOrForeignCount) {
    RunTask task;
    task.mesh.x = {0.0, 1e-3, 1e-3, 0.0};
    task.mesh.y = {0.0, 0.0, 1e-3, 1e-3};
    task.mesh.corners = {{0, 1, 2, 3}};
    task.mesh.object = {0};
    task.object_kind = {2};
    RunRestart r;
    r.step = 10;
    r.saved = 3;
    r.stop_saved = true;
    r.phase = 2;
    r.time = 10.0;
    r.heated = true;
    r.temperature = r.peak = r.heating_rate = r.x = r.y = r.heat = r.capacity = {300.0, 310.0, 320.0, 330.0};
    r.peak_by_object = {330.0};
    r.metallurgy.peak = r.metallurgy.t800 = r.temperature;
    MetallurgyFields& f = r.metallurgy.fields;
    f.cr7 = f.t85 = f.aus = f.mar = f.bai = f.pel = f.hdv = {1.0, 2.0, 3.0, 4.0};
    r.side_codes.assign(SIDE_SLOTS, 3);
    r.side_values.assign(SIDE_SLOTS, 0.25);
    r.element_values = {0.5, 0.5};
    r.splash = {12.5, 1, 0.3};
    r.circuit = {400.0, 1500.0};
    r.interval_start = 8.0;
    r.interval_steps = {{8.0, 10.0, 4e6, 1.0, 2e3}};
    r.layer_area = {0.0};
    r.layer_reach = {-INFINITY};
    r.start_tools = {{1, {0.0, 1.0, 1.0, 1.0}}};
    r.data_version = 11.6;
    r.weld = 3;
    r.weld_closed = true;
    r.process_times = {10.0, 20.0, 10.0, 5.0, 0.0};
    r.weld_start = 2 * 45.0;
    r.weld_heat = 12.5;
    const fs::path path = fs::temp_directory_path() / ("kv_restart_" + std::to_string(::getpid()) + ".ers");
    ASSERT_EQ(write_restart_file(path.string(), r), IO_OK);
    RunRestart back;
    ASSERT_EQ(read_restart_file(path.string(), task, back), IO_OK);
    EXPECT_EQ(back.step, 10);
    EXPECT_EQ(back.saved, 3);
    EXPECT_TRUE(back.stop_saved && back.heated);
    EXPECT_EQ(back.temperature, r.temperature);
    EXPECT_EQ(back.heat, r.heat);
    EXPECT_EQ(back.metallurgy.fields.hdv, f.hdv);
    EXPECT_EQ(back.side_codes, r.side_codes);
    EXPECT_EQ(back.splash.flag, 1);
    EXPECT_EQ(back.circuit, r.circuit);
    ASSERT_EQ(back.interval_steps.size(), 1u);
    EXPECT_EQ(back.interval_steps[0].i2, 4e6);
    EXPECT_EQ(back.layer_reach[0], -INFINITY);
    ASSERT_EQ(back.start_tools.size(), 1u);
    EXPECT_EQ(back.start_tools[0].xy, r.start_tools[0].xy);
    EXPECT_EQ(back.data_version, 11.6);
    EXPECT_TRUE(back.weld_record && back.weld_closed);
    EXPECT_EQ(back.weld, 3);
    EXPECT_EQ(back.weld_start, 90.0);
    EXPECT_EQ(back.weld_heat, 12.5);
    EXPECT_EQ(back.process_times, r.process_times);
    std::string bytes;
    ASSERT_EQ(read_whole_file(path.string(), bytes), IO_OK);
    constexpr std::size_t WELD_RECORD = 4 + 2 * 4 + 7 * 8 + 4;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
        if (cut == bytes.size() - WELD_RECORD) {
            ASSERT_EQ(read_restart_file(path.string(), task, back), IO_OK);
            EXPECT_FALSE(back.weld_record);
            EXPECT_EQ(back.weld, 1);
            EXPECT_EQ(back.weld_start, 0.0);
        } else {
            ASSERT_NE(read_restart_file(path.string(), task, back), IO_OK) << cut;
        }
    }
    // The record of the sequence of welds damaged: a weld beyond the capacity or below 1, a flag that is
    // no flag, a value that is not finite, a negative process time, a start that is not two schedules on.
    {
        const std::size_t at = bytes.size() - WELD_RECORD + 4;
        auto with = [&](std::size_t offset, auto value) {
            std::string b = bytes;
            std::memcpy(&b[at + offset], &value, sizeof value);
            return b;
        };
        const std::pair<std::string, const char*> damaged[] = {
            {with(0, int32_t{0}), "weld 0"},
            {with(0, int32_t{201}), "weld 201"},
            {with(4, int32_t{2}), "closed 2"},
            {with(16, double{NAN}), "heat NaN"},
            {with(8, double{INFINITY}), "start infinite"},
            {with(24, double{-1.0}), "negative squeeze time"},
            {with(8, double{89.0}), "start 89 ms"},
            {bytes.substr(0, bytes.size() - 4) + std::string(8, '\0') + bytes.substr(bytes.size() - 4),
             "a record longer"},
        };
        for (const auto& [b, what] : damaged) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
            EXPECT_EQ(read_restart_file(path.string(), task, back), IO_BAD) << what;
        }
    }
    // A task of another mesh: two nodes more.
    RunTask other = task;
    other.mesh.x.resize(6, 0.0);
    other.mesh.y.resize(6, 0.0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(read_restart_file(path.string(), other, back), IO_BAD);
    // A value that is not finite.
    r.temperature[2] = NAN;
    ASSERT_EQ(write_restart_file(path.string(), r), IO_OK);
    EXPECT_EQ(read_restart_file(path.string(), task, back), IO_BAD);
    fs::remove(path);
    EXPECT_EQ(read_restart_file(path.string(), task, back), IO_OPEN);
    // The seeds: one of the layout before the sequence's record (weld 1), one in weld 2.
    const std::string seeds = std::string(KV_SOURCE_DIR) + "/tests/fuzz/corpus/engine_restart/";
    ASSERT_EQ(read_restart_file(seeds + "one_element.ers", task, back), IO_OK);
    EXPECT_FALSE(back.weld_record);
    EXPECT_EQ(back.weld, 1);
    ASSERT_EQ(read_restart_file(seeds + "one_element_weld2.ers", task, back), IO_OK);
    EXPECT_TRUE(back.weld_record);
    EXPECT_EQ(back.weld, 2);
}

} // namespace
} // namespace kv
