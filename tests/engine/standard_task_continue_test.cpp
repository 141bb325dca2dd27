// Continue on standard task 1 as the program meshes it: the weld stopped at half its weld time and
// continued ends as the unbroken weld, with the rigid contact at the task's own time steps and with the
// deformation solver stepped on the coarse time line, and so does a coupled sequence of two welds.
#include "bench/engine_job.h"
#include "engine/job_output.h"
#include "run_files.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kv {
namespace {

namespace fs = std::filesystem;

class StandardTaskContinue : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(job_.program_folder, ec);
    }
    // A run (resume 0) or a continue (1), stopped before the first step past `stop_ms` of weld
    // `stop_weld_` when that is positive.
    int run(int resume, double stop_ms = 0.0) {
        EngineRequest r = job_;
        r.resume = resume;
        RunControl control;
        double reached = 0.0;
        int weld = 1;
        control.on_step = [&](const RunState& s) {
            reached = s.time;
            weld = s.weld;
        };
        if (stop_ms > 0.0)
            control.stop_requested = [&, stop_ms] { return weld >= stop_weld_ && reached >= stop_ms; };
        JobOutput output;
        return run_engine(r, output, control);
    }
    // Unbroken, then stopped at `stop_ms` and continued: the two runs' files.
    void expect_continue_ends_as_unbroken(double stop_ms, const test::RunTolerance& tolerance) {
        ASSERT_EQ(run(0), 1);
        expect_continue_ends_as(test::read_run_files(), stop_ms, tolerance);
    }
    // Stopped at `stop_ms` and continued: the files of the unbroken run `unbroken`.
    void expect_continue_ends_as(const test::RunFiles& unbroken, double stop_ms,
                                 const test::RunTolerance& tolerance) {
        ASSERT_EQ(run(0, stop_ms), STATUS_STOPPED_BY_USER);
        const test::RunFiles stopped = test::read_run_files();
        ASSERT_LT(stopped.times.at("tem").size(), unbroken.times.at("tem").size());
        EXPECT_GE(stopped.list.final_time(), stop_ms);
        ASSERT_EQ(run(1), 1);
        test::expect_same_run(test::read_run_files(), unbroken, tolerance);
    }
    EngineRequest job_ = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    int stop_weld_ = 1;
};

// Half the weld time of task 1 (squeeze then 200 ms of weld): every value as in the unbroken weld, to
// rounding with the solvers factoring every matrix, to the solvers' tolerance when they reuse earlier
// factorisations (a continued run factors afresh).
TEST_F(StandardTaskContinue, Task1StoppedAtHalfTheWeldTimeEndsAsTheUnbrokenWeld) {
    // The rigid stack (the mechanical model off): the continue of the electro-thermal state, cheaply.
    ASSERT_TRUE(bench::edit_job(job_, [] { SIM_CONTROL.SIM_MODELS.mechanical = 0; }));
    // Process times 1 and 2: squeeze and weld time, ms.
    const double half = MACHINE_MODEL.PROCESS_TIMES(1) + MACHINE_MODEL.PROCESS_TIMES(2) / 2;
    {
        SCOPED_TRACE("every matrix factored");
        const test::ReuseSetting exact(false);
        expect_continue_ends_as_unbroken(half, {});
    }
    // A node crossing a melting range in a saved step may settle within the pass tolerance elsewhere
    // (up to 2.1 K in the weld of this test, its peak by 0.17 K); the end state agrees within 0.1 K.
    SCOPED_TRACE("factorisations reused");
    expect_continue_ends_as_unbroken(half, {0.0, 0.1, 5.0, 0.01, false, false});
}

// Task 1 pressed without current by the deformation solver stepped on the coarse time line (whose 2 ms
// weld steps melt the electrode contacts even at 6 kA, engine/README.md): the solver goes on from its
// state and restart files of the increment the engine stopped at.
TEST_F(StandardTaskContinue, CoupledWeldStoppedInTheWeldEndsAsTheUnbrokenWeld) {
    ASSERT_TRUE(bench::set_weld_current(job_, 1, 0.0, true));
    const test::ReuseSetting exact(false);
    expect_continue_ends_as_unbroken(MACHINE_MODEL.PROCESS_TIMES(1) + 50.0,
                                     {1e-9, 1e-6, 1e-6, 1e-6, true, true});
}

// The computation time of the runs before a continue goes on in the results list of a coupled weld,
// whose last list is the one the engine writes for the deformation solver's closing call: the stopped
// run's list says 7 s after 5 s of runs before it, and the continued run's says 12 s before it.
TEST_F(StandardTaskContinue, CoupledWeldKeepsTheComputationTimeInItsResultsList) {
    ASSERT_TRUE(bench::set_weld_current(job_, 1, 0.0, true));
    ASSERT_EQ(run(0, MACHINE_MODEL.PROCESS_TIMES(1) + 20.0), STATUS_STOPPED_BY_USER);
    test::RunFiles stopped = test::read_run_files();
    stopped.list.middle[2] = 5.0;
    stopped.list.middle[4] = 7.0;
    std::string lst;
    ASSERT_TRUE(existing_job_file("lst", lst));
    ASSERT_EQ(write_results_list(lst, VERSION_TABLE(VERSION_OPEN_FILE), stopped.list), IO_OK);
    ASSERT_EQ(run(1), 1);
    const test::RunFiles after = test::read_run_files();
    EXPECT_EQ(after.list.middle[2], 12.0);
    EXPECT_GE(after.list.middle[4], 0.0);
}

// Two coupled welds of task 1 pressed without current, on new sheets and on the same sheets: stopped
// inside the second weld, or after the first one before the second starts (its closing call and mode 9
// then come in the continue), the sequence ends as the unbroken one.
TEST_F(StandardTaskContinue, CoupledSequenceStoppedAndContinuedEndsAsTheUnbrokenSequence) {
    const test::ReuseSetting exact(false);
    for (int sheets : {1, 2}) {
        ASSERT_TRUE(bench::set_weld_current(job_, 1, 0.0, true));
        ASSERT_TRUE(bench::edit_job(job_, [sheets] {
            SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
            SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = sheets;
        }));
        double schedule = 0.0; // ms
        for (int p = 1; p <= 5; ++p)
            schedule += MACHINE_MODEL.PROCESS_TIMES(p);
        const struct {
            int weld;
            double ms;
        } stops[] = {{2, MACHINE_MODEL.PROCESS_TIMES(1) + 50.0}, {1, schedule}};
        ASSERT_EQ(run(0), 1);
        const test::RunFiles unbroken = test::read_run_files();
        ASSERT_EQ(unbroken.welds.at("tem").back(), 2);
        for (const auto& stop : stops) {
            SCOPED_TRACE(::testing::Message()
                         << "sheets " << sheets << ", weld " << stop.weld << " at " << stop.ms << " ms");
            stop_weld_ = stop.weld;
            expect_continue_ends_as(unbroken, stop.ms, {1e-9, 1e-6, 1e-6, 1e-6, true, true});
        }
    }
}

} // namespace
} // namespace kv
