// Whole welds of the standard tasks as the program meshes them (Work of the program folder), on a coarse
// time line: the nugget forms at the faying interface, grows with the current, splash comes at a
// current far too high, the galvanised stack of task 2 stays physical while its coatings melt, and the
// files of a run are read by the result readers.
#include "bench/engine_job.h"
#include "engine/current_search.h"
#include "engine/job_output.h"
#include "engine/series_table.h"
#include "model/batch_file.h"
#include "model/program_words/status_codes.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "workspace/job_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

namespace fs = std::filesystem;

struct Weld {
    int status = 0;
    RunState last;
};

class StandardTasks : public ::testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        for (const auto& d : folders_)
            fs::remove_all(d, ec);
    }
    Weld weld(double ka, RunOutput& output, int task = 1) {
        EngineRequest r = bench::copy_standard_task(KV_PROGRAM_DIR, task);
        folders_.push_back(r.program_folder);
        EXPECT_TRUE(bench::set_weld_current(r, task, ka, true));
        Weld w;
        RunControl control;
        control.on_step = [&](const RunState& s) { w.last = s; };
        w.status = run_engine(r, output, control);
        return w;
    }
    std::vector<std::string> folders_;
};

TEST_F(StandardTasks, NuggetGrowsWithTheCurrentAndSplashesWhenFarTooHigh) {
    const double currents[] = {6.0, 9.0, 10.0, 12.0, 16.0};
    std::vector<Weld> welds;
    for (double ka : currents) {
        NoOutput output;
        welds.push_back(weld(ka, output));
    }
    // No nugget at 6 kA; then one that grows over three currents. Splash is expulsion of liquid
    // steel: with the electrode contacts pressed over the whole face from the start, it comes only
    // when the current is far too high.
    const int statuses[] = {1, 1, 1, 1, STATUS_ELECTRODE_MELTING};
    for (std::size_t k = 0; k < welds.size(); ++k)
        EXPECT_EQ(welds[k].status, statuses[k]) << currents[k] << " kA";
    EXPECT_DOUBLE_EQ(welds[0].last.nugget, 0.0);
    EXPECT_GT(welds[1].last.nugget, 3.0);
    EXPECT_DOUBLE_EQ(welds[1].last.splash.time, 0.0);
    EXPECT_GT(welds[2].last.nugget, welds[1].last.nugget);
    EXPECT_GT(welds[2].last.nugget, 4.5);
    EXPECT_DOUBLE_EQ(welds[2].last.splash.time, 0.0);
    EXPECT_GT(welds[3].last.nugget, welds[2].last.nugget);
    // Far too high: splash during the weld time (after the squeeze of 20 ms).
    EXPECT_GT(welds[4].last.splash.time, 20.0);
    EXPECT_GT(welds[4].last.splash.value, 0.0);
    // Every joule of each whole weld stays in the mesh or leaves through its surfaces and channels,
    // across the contact ties as well.
    for (const Weld& w : welds) {
        EXPECT_GT(w.last.joule_energy, 100.0);
        EXPECT_NEAR((w.last.heat_gain + w.last.heat_loss) / w.last.joule_energy, 1.0, 1e-3);
    }
}

TEST_F(StandardTasks, GalvanisedStackOfTask2StaysBelowTheBoilingPointOfSteel) {
    // Task 2 at its own 10 kA: the zinc coatings melt at 419 °C under the electrodes and at the faying
    // sides long before the steel, in layers of a few micrometres. Nothing may get hotter than the
    // steel boils (iron: 2861 °C at 1 atm, CRC Handbook) however the coating nodes cross their
    // melting range, and the weld still forms its nugget with every joule accounted for.
    NoOutput output;
    const Weld w = weld(10.0, output, 2);
    ASSERT_EQ(w.status, 1);
    EXPECT_GT(w.last.nugget, 4.0);
    double peak = -INFINITY;
    for (double t : w.last.peak)
        peak = std::max(peak, t);
    EXPECT_GT(peak, 1515.0); // the steel melted
    EXPECT_LT(peak, 2861.0);
    EXPECT_NEAR((w.last.heat_gain + w.last.heat_loss) / w.last.joule_energy, 1.0, 0.01);
}

TEST_F(StandardTasks, RunLeavesEveryFileForTheResultReaders) {
    JobOutput output;
    const Weld w = weld(12.0, output);
    ASSERT_EQ(w.status, 1);
    for (const char* ext : {"lst", "lsg", "tem", "cud", "vol", "trt", "frm", "par", "tpk", "cr7", "t85",
                            "aus", "mar", "bai", "pel", "hdv"})
        EXPECT_TRUE(fs::exists(JOB_BASE_NAME + "." + ext)) << ext;
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    // The list carries the run's nugget and the sheet sizes it derives from.
    ResultFile list;
    ASSERT_EQ(list.open(JOB_BASE_NAME + ".lst", false), IO_OK);
    ResultsList read;
    ASSERT_EQ(read_results_list(list.text(), version, current_list_shape(), read), READ_DONE);
    EXPECT_NEAR(read.nugget_size(), w.last.nugget, 1e-3);
    EXPECT_GT(read.nugget_size(), 3.0);
    double molten = 0.0;
    for (double v : read.element_values)
        molten += v;
    EXPECT_GT(molten, 1.0);
    // The temperature steps carry the nugget in their time records, the last one that of the run.
    ResultFile tem;
    ASSERT_EQ(open_step_file(tem, StepQuantity::Temperature, version), IO_OK);
    const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
    std::vector<double> values(static_cast<std::size_t>(nodes));
    StepTime time, last;
    int steps = 0;
    while (read_step(tem, StepQuantity::Temperature, version, nodes, 0, time, values) == READ_DONE) {
        last = time;
        ++steps;
    }
    EXPECT_GT(steps, 10);
    EXPECT_NEAR(std::max(last.largest, last.nugget_size), w.last.nugget, 1e-3);
    // The process parameters: a row per saved step with the nugget and the molten volume.
    ProcessTable par;
    ASSERT_EQ(read_job_process_values(par), READ_DONE);
    EXPECT_EQ(par.rows(), steps);
    EXPECT_GT(par.at(par.rows(), 6), 1.0);
    if (par.process_values >= 11) {
        EXPECT_NEAR(par.at(par.rows(), 7), w.last.nugget, 1e-3);
    }
}

// Task 1 with the deformation solver stepped at every increment, through a schedule whose pulse
// carries no current: the run finishes, the sheets take the electrodes' indentation in the node
// positions of every saved step, and the electrodes' contact comes from the solver's state. The same
// job without the mechanical model keeps its positions and the schedule's force.
TEST_F(StandardTasks, DeformationSolverSteppedWithEveryIncrementMovesTheNodes) {
    struct Run {
        Weld weld;
        ProcessTable par;
        std::vector<double> first, last; // node positions of the first and last saved step, mm
        int frames = 0;
    };
    auto run = [&](bool mechanical) {
        Run r;
        EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
        folders_.push_back(job.program_folder);
        EXPECT_TRUE(bench::set_weld_current(job, 1, 0.0, true));
        EXPECT_TRUE(bench::edit_job(job, [&] { SIM_CONTROL.SIM_MODELS.mechanical = mechanical ? 1 : 0; }));
        JobOutput output;
        RunControl control;
        control.step_deformation = true;
        control.on_step = [&](const RunState& s) { r.weld.last = s; };
        r.weld.status = run_engine(job, output, control);
        EXPECT_EQ(read_job_process_values(r.par), READ_DONE);
        const double version = VERSION_TABLE(VERSION_OPEN_FILE);
        ResultFile frm;
        EXPECT_EQ(open_step_file(frm, StepQuantity::Positions, version), IO_OK);
        const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
        std::vector<double> xy(2 * static_cast<std::size_t>(nodes));
        StepTime time;
        while (read_step(frm, StepQuantity::Positions, version, nodes, 0, time, xy) == READ_DONE) {
            if (r.first.empty()) r.first = xy;
            r.last = xy;
            ++r.frames;
        }
        return r;
    };
    const Run coupled = run(true), rigid = run(false);
    for (const Run* r : {&coupled, &rigid}) {
        ASSERT_EQ(r->weld.status, 1);
        EXPECT_DOUBLE_EQ(r->weld.last.joule_energy, 0.0);
        ASSERT_GT(r->frames, 3);
        EXPECT_GT(r->par.rows(), 3);
    }
    EXPECT_EQ(coupled.frames, rigid.frames);
    // Without the mechanical model the force is the schedule's: 2.5 kN from the end of the ramp.
    const int force = rigid.par.process_values - 3;
    for (int row = 1; row <= rigid.par.rows(); ++row)
        if (rigid.par.at(row, 1) >= 20.0 - 1e-9) EXPECT_NEAR(rigid.par.at(row, force), 2500.0, 1e-6);
    // The positions move only with the mechanical model: the stack is pressed by more than a
    // micrometre and by less than half a millimetre anywhere.
    ASSERT_EQ(rigid.first, rigid.last);
    ASSERT_EQ(coupled.first.size(), coupled.last.size());
    double travel = 0.0;
    for (std::size_t i = 1; i < coupled.first.size(); i += 2)
        travel = std::max(travel, std::fabs(coupled.last[i] - coupled.first[i]));
    EXPECT_GT(travel, 1e-3);
    EXPECT_LT(travel, 0.5);
}

// Task 1 at its own 8.5 kA with the deformation solver stepped at every increment, at the task's time
// steps (the coupling is staggered: on the 2 ms weld steps of the coarse time line the first cycle
// heats the cold, small electrode contacts before the sheet can spread them) with a squeeze and hold
// cut to the force ramp and 40 ms: the press holds its force, the electrodes stay solid, the nugget
// reaches its recommended size, the upper press tool travels by the indentation while the fixed lower
// one stands, and every joule of Joule and plastic heat is accounted for.
TEST_F(StandardTasks, CoupledWeldHoldsTheForceAndFormsTheNugget) {
    EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    folders_.push_back(job.program_folder);
    ASSERT_TRUE(bench::edit_job(job, [] {
        SinglePulseSchedule s = standard_task_schedule(1);
        s.squeeze = 20.0;
        s.hold = 40.0;
        set_single_pulse_schedule(s);
    }));
    JobOutput output;
    RunControl control;
    control.step_deformation = true;
    Weld w;
    control.on_step = [&](const RunState& s) { w.last = s; };
    w.status = run_engine(job, output, control);
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 1);
    // A run that stops at electrode melting and finishes kept its electrodes solid.
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 1);
    ASSERT_EQ(w.status, 1);
    const RunState& s = w.last;
    EXPECT_GT(s.nugget, 4.5);
    EXPECT_LT(s.nugget, 6.0);
    EXPECT_GT(s.plastic_energy, 0.0);
    EXPECT_LT(s.plastic_energy, 0.05 * s.joule_energy);
    EXPECT_NEAR((s.heat_gain + s.heat_loss) / (s.joule_energy + s.plastic_energy), 1.0, 0.01);
    // From the end of the ramp the press reaction stays within 10 % of the scheduled 2.5 kN on both
    // electrodes.
    ProcessTable par;
    ASSERT_EQ(read_job_process_values(par), READ_DONE);
    const int p = par.process_values;
    ASSERT_GT(par.rows(), 10);
    double travel = 0.0;
    for (int row = 1; row <= par.rows(); ++row) {
        // The indentation never recedes while the press holds.
        EXPECT_GE(par.at(row, p - 1), travel - 1e-9) << "row " << row;
        travel = par.at(row, p - 1);
        EXPECT_EQ(par.at(row, p), 0.0) << "row " << row;
        if (par.at(row, 1) < 20.0 - 1e-9) continue;
        EXPECT_NEAR(par.at(row, p - 3), 2500.0, 250.0) << "row " << row;
        EXPECT_NEAR(par.at(row, p - 2), 2500.0, 250.0) << "row " << row;
    }
    EXPECT_GT(travel, 0.02);
    EXPECT_LT(travel, 0.5);
}

// The deformation solver takes the flow curve of every object: a material without one would give it a
// flow stress of 0 and a singular system, so such a task ends before its first increment and keeps no
// result file.
TEST_F(StandardTasks, MaterialWithoutFlowCurveEndsBeforeTheFirstIncrement) {
    EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    folders_.push_back(job.program_folder);
    EXPECT_TRUE(bench::set_weld_current(job, 1, 0.0, true));
    EXPECT_TRUE(bench::edit_job(job, [&] {
        for (int m = 1; m <= MODEL_MATERIALS.MATERIAL_COUNT; ++m)
            MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(m, CURVE_FS) = 0;
    }));
    JobOutput output;
    RunControl control;
    control.step_deformation = true;
    int steps = 0;
    control.on_step = [&](const RunState&) { ++steps; };
    EXPECT_EQ(run_engine(job, output, control), STATUS_NULL_FLOW_STRESS);
    EXPECT_EQ(steps, 0);
    for (const char* ext : {"lst", "lsg", "rsg", "tem", "frm", "par", "bcd"})
        EXPECT_FALSE(fs::exists(JOB_BASE_NAME + "." + ext)) << ext;
}

// The weld current for a nugget of 5 mm on task 1 (coarse time line), every entry a run of the engine
// program: rounds of eight over 6 to 16 kA, the job's data file at the current found (between 9 and
// 12 kA, where the engine's curve passes 5 mm), and the job's own run at it with a nugget of the
// target size within what a bracket of 0.05 kA leaves.
TEST_F(StandardTasks, TargetCurrentSearchFindsTheCurrentOfTheNuggetSize) {
    constexpr double TARGET = 5.0;
    EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    folders_.push_back(job.program_folder);
    ASSERT_TRUE(bench::set_weld_current(job, 1, 8.5, true));
    ASSERT_TRUE(bench::edit_job(job, [&] {
        SimControl& sc = SIM_CONTROL;
        sc.PROCEDURE_TYPE = 1;
        sc.PROCEDURE_PARAMETERS.words(1) = 2;
        sc.PROCEDURE_PARAMETERS.current = {6.0, 16.0, 0.0, 0};
        sc.PROCEDURE_PARAMETERS.verification_size = TARGET;
        sc.NUGGET_TARGET.measure = 1;
    }));
    job.kind = 8;
    RunControl control;
    control.series_program = (fs::path(KV_PROGRAM_DIR) / "KavronEngine").string();
    control.series_pool = 8;
    JobOutput output;
    ASSERT_EQ(run_engine(job, output, control), 1);
    const double size = target_nugget_size(job.job);
    EXPECT_NEAR(size, TARGET, 0.15);
    const int reference = SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    const double current = MACHINE_MODEL.WELD_PULSES.set_value(reference);
    EXPECT_GT(current, 9.0);
    EXPECT_LT(current, 12.0);
    // The entries of the rounds: each with the engine's files, or at the top of the range with
    // electrodes that melted, which the search takes as splash.
    std::vector<std::string> entries;
    ASSERT_EQ(read_batch_file(job.job + "_OPT.fil", entries), IO_OK);
    std::vector<EntryOutcome> table;
    ASSERT_EQ(read_series_table(job.job + "_OPT.runs/series.txt", SEARCH_CAPACITY, table), IO_OK);
    ASSERT_EQ(table.size(), entries.size());
    EXPECT_EQ(entries.size() % SEARCH_ROUND_RUNS, 0u);
    EXPECT_GE(entries.size(), 16u);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const bool complete = table[k].state == EntryState::Complete;
        EXPECT_TRUE(complete || table[k].status == STATUS_ELECTRODE_MELTING) << entries[k];
        EXPECT_EQ(fs::exists(fs::path(job.program_folder) / (entries[k] + ".tem")), complete) << entries[k];
    }
}

} // namespace
} // namespace kv
