// Whole runs of a small job through the engine's entry, its files read back by the result readers,
// and the statuses of the runs that cannot go through.
#include "engine/engine_run.h"
#include "engine/heat_conduction.h"
#include "engine/job_output.h"
#include "engine/run_schedule.h"
#include "job_fixture.h"
#include "platform/records/index_miss.h"
#include "platform/records/stop_file.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "tests/support/faults_stop.h"
#include "wizard/pulse_profiles.h"
#include "words/engine_progress.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <sys/wait.h>

namespace kv {
namespace {

using test::TwoSheetJob;
namespace fs = std::filesystem;

class EngineRun : public TwoSheetJob {
  public:
    void resave_split(bool keep_axis_node) {
        split_upper_sheet(keep_axis_node);
        int status = 0;
        WRITE_MESH_FILE(status);
        ASSERT_EQ(status, 0);
    }

  protected:
    EngineRequest request() const { return {JOB_BASE_NAME, PROGRAM_FOLDER, 0, 0, 0, "", false}; }

    // Saves the job and runs it without files; `last` receives the state after the last step.
    int run_saved_job(RunState& last) {
        save_job();
        NoOutput output;
        RunControl control;
        control.on_step = [&](const RunState& s) { last = s; };
        return run_engine(request(), output, control);
    }

    // Saved steps of one step file, the values of the last checked against `nodes`.
    int count_steps(StepQuantity q, int nodes, std::vector<double>* last = nullptr) {
        ResultFile file;
        if (open_step_file(file, q, VERSION_TABLE(VERSION_OPEN_FILE)) != IO_OK) return -1;
        std::vector<double> values(
            static_cast<std::size_t>(q == StepQuantity::Positions ? 2 * nodes : nodes));
        int count = 0;
        for (;;) {
            StepTime time;
            const int outcome =
                q == StepQuantity::Positions
                    ? read_step_positions(file, nodes, values)
                    : read_step(file, q, VERSION_TABLE(VERSION_OPEN_FILE), nodes, 0, time, values);
            if (outcome != READ_DONE) return outcome == READ_END ? count : -2;
            ++count;
            if (last) *last = values;
        }
    }
};

// An output with a fault of ours: at its first saved step it reads outside the storage of the mesh.
class OutputThatMisses : public NoOutput {
  public:
    int save_step(const RunTask&, const RunState&) override {
        if (!missed_) {
            missed_ = true;
            return MESH_COUNTS(0) == 0 ? 0 : -110; // the counts are 1-based
        }
        return 0;
    }

  private:
    bool missed_ = false;
};

// The test build stops at the miss with the storage's name.
TEST_F(EngineRun, StorageIndexedOutsideItsEntriesStopsTheTestBuild) {
    KV_SKIP_UNLESS_FAULTS_STOP();
    ASSERT_EQ(mesh_with_blocks(), 1);
    save_job();
    EXPECT_DEATH(
        {
            OutputThatMisses output;
            run_engine(request(), output);
        },
        R"(index out of range: MESH_COUNTS\(0\) outside \(1\.\.3\))");
}

// Where faults are counted the run ends as an internal error, never as a finished run, and the same
// job without the fault finishes.
TEST_F(EngineRun, StorageIndexedOutsideItsEntriesEndsTheRunAsAnInternalError) {
    ASSERT_EQ(mesh_with_blocks(), 1);
    save_job();
    const CountFaultsInstead counting;
    OutputThatMisses output;
    EXPECT_EQ(run_engine(request(), output), STATUS_INTERNAL_ERROR);
    NoOutput clean;
    EXPECT_EQ(run_engine(request(), clean), 1);
}

TEST_F(EngineRun, TwoSheetBlockTaskRunsItsScheduleAndLeavesItsFiles) {
    ASSERT_EQ(mesh_with_blocks(), 1);
    save_job();
    JobOutput output;
    std::vector<double> joule, stored;
    ASSERT_EQ(run_engine(request(), output), 1);
    const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
    std::vector<double> temperature;
    EXPECT_EQ(count_steps(StepQuantity::Temperature, nodes, &temperature), SAVED_STEPS);
    EXPECT_EQ(count_steps(StepQuantity::CurrentDensity, nodes), SAVED_STEPS);
    EXPECT_EQ(count_steps(StepQuantity::Potential, nodes), SAVED_STEPS);
    EXPECT_EQ(count_steps(StepQuantity::TemperatureRate, nodes), SAVED_STEPS);
    EXPECT_EQ(count_steps(StepQuantity::Positions, nodes), SAVED_STEPS);
    // The interface heats first and most.
    const int layer_node = node_at(0.0, SHEET + LAYER); // on the axis, lower face of the upper sheet
    ASSERT_GE(layer_node, 0);
    double hottest = 0;
    for (double t : temperature)
        hottest = std::max(hottest, t);
    EXPECT_GT(hottest, 200.0);
    EXPECT_NEAR(temperature[layer_node], hottest, 0.05 * (hottest - 20));

    ResultFile list;
    ASSERT_EQ(list.open(job("lst").string(), false), IO_OK);
    ResultsList read;
    ASSERT_EQ(read_results_list(list.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), read),
              READ_DONE);
    EXPECT_DOUBLE_EQ(read.final_time(), 40.0);
    ASSERT_EQ(read.node_values.size(), temperature.size());
    for (std::size_t n = 0; n < temperature.size(); ++n)
        EXPECT_DOUBLE_EQ(read.node_values[n], temperature[n]);

    // Process parameters: one record per saved step, the current in A and the resistance in µΩ
    // while the pulse flows, nothing after it; the material column holds the peak of the run so far.
    ProcessTable par;
    ASSERT_EQ(read_job_process_values(par), READ_DONE);
    ASSERT_EQ(par.rows(), SAVED_STEPS);
    const int p = par.process_values;
    EXPECT_DOUBLE_EQ(par.at(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(par.at(SAVED_STEPS, 1), 40.0);
    const int weld_row = 5; // 15 ms: the first save of the weld
    EXPECT_DOUBLE_EQ(par.at(weld_row, 1), 15.0);
    EXPECT_NEAR(par.at(weld_row, 3), 6000.0, 1e-6);
    EXPECT_GT(par.at(weld_row, 5), 10.0);
    EXPECT_NEAR(par.at(weld_row, 4), par.at(weld_row, 3) * par.at(weld_row, 3) * par.at(weld_row, 5) * 1e-6,
                1e-6);
    // RMS values over the interval: their product bounds the mean power (equal at a constant resistance).
    EXPECT_LE(par.at(weld_row, 4), par.at(weld_row, 2) * par.at(weld_row, 3) * (1.0 + 1e-9));
    EXPECT_GT(par.at(weld_row, 4), 0.9 * par.at(weld_row, 2) * par.at(weld_row, 3));
    EXPECT_GT(par.at(weld_row, p + 2), 0.5 * par.at(weld_row, 5)); // the interface is most of it
    EXPECT_DOUBLE_EQ(par.at(SAVED_STEPS, 3), 0.0);
    EXPECT_NEAR(par.at(SAVED_STEPS, p - 3), 2500.0, 1e-9); // the force profile has risen to 2.5 kN

    // Peak temperatures: at least the final ones, and their largest the material's peak.
    ResultFile tpk;
    ASSERT_EQ(tpk.open(job("tpk").string(), false), IO_OK);
    std::vector<double> peak(temperature.size());
    ASSERT_EQ(read_node_numbers(tpk.text(), peak), READ_DONE);
    double hottest_peak = 0;
    for (std::size_t n = 0; n < peak.size(); ++n) {
        EXPECT_GE(peak[n], temperature[n]);
        hottest_peak = std::max(hottest_peak, peak[n]);
    }
    EXPECT_DOUBLE_EQ(par.at(SAVED_STEPS, p + 1), hottest_peak);

    // The metallurgy node fields, one number per node each, shares as fractions within 0 .. 1 (the
    // result views and the residual-stress solver read them so).
    for (const char* ext : {"cr7", "t85", "aus", "mar", "bai", "pel", "hdv"}) {
        SCOPED_TRACE(ext);
        ResultFile f;
        ASSERT_EQ(f.open(job(ext).string(), false), IO_OK);
        std::vector<double> v(temperature.size());
        ASSERT_EQ(read_node_numbers(f.text(), v), READ_DONE);
        for (double x : v)
            EXPECT_TRUE(std::string(ext) == "cr7" || std::string(ext) == "hdv" || std::string(ext) == "t85"
                            ? std::isfinite(x)
                            : x >= 0.0 && x <= 1.0);
    }
}

TEST_F(EngineRun, JouleEnergyOfTheWholeWeldIsTheHeatStoredAndLost) {
    // Every joule of the weld stays in the sheets or leaves through their free surfaces; without a
    // transfer rate only radiation takes heat, with a strong one convection takes a large share.
    for (double rate : {0.0, 2e5}) {
        SCOPED_TRACE(rate);
        SIM_CONTROL.HEAT_LOSS(1) = rate;
        SIM_CONTROL.HEAT_LOSS(2) = 20.0;
        RunState last;
        ASSERT_EQ(run_saved_job(last), 1);
        EXPECT_GT(last.joule_energy, 10.0);
        EXPECT_NEAR((last.heat_gain + last.heat_loss) / last.joule_energy, 1.0, 1e-3);
        if (rate > 0.0)
            EXPECT_GT(last.heat_loss, 0.05 * last.joule_energy);
        else
            EXPECT_LT(last.heat_loss, 1e-3 * last.joule_energy);
    }
}

TEST_F(EngineRun, WordsChangedDuringTheRunLeaveItAsItStarted) {
    // The run takes the model's words once, as it starts: a force, a schedule and a step plan edited
    // after its first step change none of its later steps.
    RunState plain;
    ASSERT_EQ(run_saved_job(plain), 1);
    save_job();
    NoOutput output;
    RunControl control;
    RunState edited;
    control.on_step = [&](const RunState& s) {
        if (s.step == 1) {
            WELD_TASK_INPUT.ELECTRODE_FORCE *= 3.0;
            MACHINE_MODEL.TOOL_LOADING.kind(1) = 0;
            MACHINE_MODEL.PROCESS_TIMES(2) *= 2.0;
            SIM_CONTROL.SIM_TIME_STEPS(3) *= 0.5;
            SIM_CONTROL.NUGGET_TARGET.stop_at_melting = 1;
            PREFERENCES.PREF_MAINS_FREQUENCY = 60.0;
        }
        edited = s;
    };
    ASSERT_EQ(run_engine(request(), output, control), 1);
    EXPECT_EQ(edited.step, plain.step);
    EXPECT_EQ(edited.time, plain.time);
    EXPECT_EQ(edited.force, plain.force);
    EXPECT_EQ(edited.joule_energy, plain.joule_energy);
    EXPECT_EQ(edited.temperature, plain.temperature);
}

TEST_F(EngineRun, LongWeldStepsHeatLikeShortOnes) {
    // The weld of 10 ms in one step and in twenty: the cold film of the layer loses most of its
    // resistance early in the first step, which the long step takes again in parts.
    auto weld = [&](double step) {
        build_model();
        SIM_CONTROL.SIM_TIME_STEPS(3) = step;
        SIM_CONTROL.SIM_SAVE_STEPS(2) = 1;
        RunState last;
        EXPECT_EQ(run_saved_job(last), 1);
        return last;
    };
    const RunState fine = weld(0.5), coarse = weld(10.0);
    ASSERT_GT(fine.joule_energy, 10.0);
    EXPECT_NEAR(coarse.joule_energy / fine.joule_energy, 1.0, 0.02);
    const double fine_peak = *std::max_element(fine.peak.begin(), fine.peak.end());
    const double coarse_peak = *std::max_element(coarse.peak.begin(), coarse.peak.end());
    EXPECT_NEAR(coarse_peak, fine_peak, 0.05 * (fine_peak - 20.0)) << fine_peak;
    EXPECT_NEAR((coarse.heat_gain + coarse.heat_loss) / coarse.joule_energy, 1.0, 1e-3);
}

TEST_F(EngineRun, AcOverWholeHalfWavesHeatsLikeDcOfTheSameRms) {
    // Weld steps of one half-wave at 50 Hz: each step carries the same mean of i^2 under both supplies.
    // At 1.5 kA no step heats a node by more than HEAT_STEP_RISE_LIMIT, so each is taken whole.
    const auto weld_model = [this] {
        build_model();
        set_single_pulse_schedule({1.5, 20.0, 10.0, 10.0, 2.5});
        SIM_CONTROL.SIM_TIME_STEPS(3) = 10.0;
    };
    weld_model();
    PREFERENCES.PREF_MAINS_FREQUENCY = 50.0;
    double rise = 0.0;
    auto joule = [&] {
        RunState last;
        EXPECT_EQ(run_saved_job(last), 1);
        for (double t : last.peak)
            rise = std::max(rise, t - 20.0);
        return last.joule_energy;
    };
    const double dc = joule();
    weld_model();
    WeldSchedule& s = MACHINE_MODEL;
    const double set = effective_pulse_value(s, 1);
    s.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    s.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
    s.WELD_PULSES.conduction_angle(1) = 46.58;
    const double scale = set / effective_pulse_value(s, 1); // the profile becomes the peak
    for (int p = 1; p <= s.PULSE_POINT_COUNT(1); ++p)
        s.PULSE_CURVES(1)(p).y *= scale;
    ASSERT_GT(scale, 2.0);
    const double ac = joule();
    EXPECT_GT(dc, 1.0);
    EXPECT_LT(rise, HEAT_STEP_RISE_LIMIT);
    EXPECT_NEAR(ac / dc, 1.0, 1e-5);
}

TEST_F(EngineRun, ProcessValuesDescribeTheirSavedIntervalLikeAWeldMonitor) {
    // Weld steps of 0.5 ms saved every 2 (1 ms, a tenth of a half-wave at 50 Hz), DC and AC at the
    // same RMS: the power of each record times its interval sums to the Joule energy, and the RMS
    // current of every record inside the pulse's flat part is the set value (none falls on a crossing).
    for (const bool ac : {false, true}) {
        SCOPED_TRACE(ac ? "AC" : "DC");
        build_model();
        SIM_CONTROL.SIM_SAVE_STEPS(2) = 2;
        WeldSchedule& sch = MACHINE_MODEL;
        const double set = effective_pulse_value(sch, 1) * 1e3;
        if (ac) {
            sch.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
            sch.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
            sch.WELD_PULSES.conduction_angle(1) = 100.0;
            const double scale = set * 1e-3 / effective_pulse_value(sch, 1);
            for (int p = 1; p <= sch.PULSE_POINT_COUNT(1); ++p)
                sch.PULSE_CURVES(1)(p).y *= scale;
        }
        save_job();
        JobOutput output;
        RunState last;
        RunControl control;
        control.on_step = [&](const RunState& st) { last = st; };
        ASSERT_EQ(run_engine(request(), output, control), 1);
        ProcessTable t;
        ASSERT_EQ(read_job_process_values(t), READ_DONE);
        double energy = 0.0;
        int flat = 0;
        for (int r = 2; r <= t.rows(); ++r) {
            energy += t.at(r, 4) * (t.at(r, 1) - t.at(r - 1, 1)) * 1e-3;
            // Inside the weld (10 to 30 ms) from one half-wave after the start of the pulse's flat part.
            const double time = t.at(r, 1);
            if (time >= 22.0 && time <= 30.0) {
                ++flat;
                EXPECT_NEAR(t.at(r, 3) / set, 1.0, 2e-3) << time;
                // The resistance: mean power over RMS current squared (under AC over the half-wave
                // of the RMS values, which the interval's own power does not span).
                if (!ac) {
                    EXPECT_NEAR(t.at(r, 5), 1e6 * t.at(r, 4) / (t.at(r, 3) * t.at(r, 3)), 1e-6 * t.at(r, 5));
                }
            }
        }
        EXPECT_GT(flat, 5);
        EXPECT_NEAR(energy / last.joule_energy, 1.0, 5e-3);
    }
}

TEST_F(EngineRun, MeltingElectrodeStopsTheRunWhenTheTaskAsks) {
    // Both steel bodies as electrodes under ten times the current: they pass their solidus in the weld.
    const struct {
        int kinds, stop, status;
    } cases[] = {{1, 1, STATUS_ELECTRODE_MELTING}, {1, 2, 1}, {2, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds * 10 + c.stop);
        build_model();
        OBJECT_MODEL.OBJECT_KIND(1) = OBJECT_MODEL.OBJECT_KIND(3) = c.kinds;
        PREFERENCES.PREF_STOP_AT_MELTING = c.stop; // the data file takes the preference
        for (int p = 1; p <= MACHINE_MODEL.PULSE_POINT_COUNT(1); ++p)
            MACHINE_MODEL.PULSE_CURVES(1)(p).y *= 10.0;
        RunState last;
        EXPECT_EQ(run_saved_job(last), c.status);
        double hottest = 0.0;
        for (double t : last.temperature)
            hottest = std::max(hottest, t);
        EXPECT_GT(hottest, 1400.0); // melting was reached in every case
        if (c.status == STATUS_ELECTRODE_MELTING) {
            EXPECT_EQ(last.phase, PHASE_OF_WELD);
        }
    }
}

TEST_F(EngineRun, StopFileEndsTheRunWithReadableFiles) {
    save_job();
    JobOutput output;
    RunControl control;
    const std::string stop_folder = job_run_folder(JOB_BASE_NAME);
    control.on_step = [&](const RunState& s) {
        if (s.step == 12) request_stop(stop_folder);
    };
    ASSERT_TRUE(request_stop(job_run_folder(JOB_BASE_NAME))); // left from an earlier run
    EXPECT_EQ(run_engine(request(), output, control), STATUS_STOPPED_BY_USER);
    // Saved: the initial step, the squeeze's three and the state it stopped at (step 12; the weld's
    // first save would have come at step 20), in every step file.
    for (StepQuantity q : {StepQuantity::Temperature, StepQuantity::CurrentDensity, StepQuantity::Positions})
        EXPECT_EQ(count_steps(q, MESH_COUNTS(MESH_NODE_COUNT)), 5);
    ResultFile list;
    ASSERT_EQ(list.open(job("lst").string(), false), IO_OK);
    ResultsList read;
    EXPECT_EQ(read_results_list(list.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), read),
              READ_DONE);
    EXPECT_DOUBLE_EQ(read.final_time(), 11.0);
}

TEST_F(EngineRun, StopValueIsReadFromTheFirstSixColumns) {
    const struct {
        const char* text;
        bool stops;
    } cases[] = {{" -8818\r\n", true}, {"-8818", true}, {"  -8818", false},
                 {"", false},          {"stop", false}, {" -8817", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(stop_file_path(PROGRAM_FOLDER), std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(stop_requested(PROGRAM_FOLDER), c.stops);
    }
    fs::remove(stop_file_path(PROGRAM_FOLDER));
    EXPECT_FALSE(stop_requested(PROGRAM_FOLDER));
}

TEST_F(EngineRun, RunsThatCannotGoThroughEndWithTheirStatus) {
    struct Case {
        const char* name;
        void (*spoil)(EngineRun&);
        int status;
    };
    const Case cases[] = {
        {"missing mesh",
         [](EngineRun& j) {
             fs::remove(fs::path(JOB_BASE_NAME + ".msh"));
             (void)j;
         },
         STATUS_MESH_TOO_OLD},
        {"damaged mesh",
         [](EngineRun&) {
             std::ofstream(JOB_BASE_NAME + ".msh", std::ios::binary | std::ios::trunc) << "4.9\n";
         },
         STATUS_MESH_DAMAGED},
        {"damaged data file",
         [](EngineRun&) {
             std::string text;
             std::ifstream in(JOB_BASE_NAME + ".dat", std::ios::binary);
             text.assign(std::istreambuf_iterator<char>(in), {});
             std::ofstream(JOB_BASE_NAME + ".dat", std::ios::binary | std::ios::trunc)
                 << text.substr(0, text.size() / 3);
         },
         STATUS_INVALID_INPUT},
        {"missing data file", [](EngineRun&) { fs::remove(fs::path(JOB_BASE_NAME + ".dat")); },
         STATUS_DATA_FILE_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build_model();
        build_mesh();
        save_job();
        c.spoil(*this);
        JobOutput output;
        EXPECT_EQ(run_engine(request(), output), c.status);
        EXPECT_FALSE(fs::exists(job("tem")));
        JOB_BASE_NAME = (dir_ / "job").string();
    }
}

TEST_F(EngineRun, MaterialsWithoutAPropertyAreRefused) {
    const struct {
        int curve, status;
    } cases[] = {{CURVE_R, STATUS_NULL_RESISTIVITY},
                 {CURVE_TC, STATUS_NULL_CONDUCTIVITY},
                 {CURVE_HC, STATUS_NULL_HEAT_CAPACITY},
                 {CURVE_MD, STATUS_NULL_DENSITY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.curve);
        build_model();
        MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, c.curve) = 0;
        save_job();
        JobOutput output;
        EXPECT_EQ(run_engine(request(), output), c.status);
    }
}

TEST_F(EngineRun, OtherModePairsAreNotAvailableAndTouchNothing) {
    save_job();
    std::ofstream(stop_file_path(PROGRAM_FOLDER)) << " -8818\r\n";
    for (const auto& [kind, resume] : {std::pair{1, 0}, {2, 1}, {1, 1}, {2, 0}}) {
        EngineRequest r = request();
        r.kind = kind;
        r.resume = resume;
        JobOutput output;
        EXPECT_EQ(run_engine(r, output), STATUS_NOT_AVAILABLE);
    }
    EXPECT_TRUE(stop_requested(PROGRAM_FOLDER)); // the stop file was left alone
    EXPECT_FALSE(fs::exists(job("lst")));
}

// The standard output of a command; `exit_code` its exit code.
std::string command_output(const std::string& command, int* exit_code = nullptr) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p))
            out += buf.data();
        const int status = ::pclose(p);
        if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return out;
}

TEST_F(EngineRun, ProgramEndsWithTheStatusLineAndLinksNoQt) {
    save_job();
    const std::string engine = std::string(KV_PROGRAM_DIR) + "/KavronEngine";
    int exit_code = -1;
    const std::string out =
        command_output(engine + " '" + JOB_BASE_NAME + "' '" + PROGRAM_FOLDER + "' 0 0 0", &exit_code);
    ASSERT_FALSE(out.empty());
    const std::size_t last = out.find_last_of('\n', out.size() - 2);
    EXPECT_EQ(out.substr(last + 1), "1\n");
    EXPECT_EQ(exit_code, 0);
    // Before the status, the energy account of the run, balanced.
    const std::size_t before = out.find_last_of('\n', last - 1);
    double joule = 0, plastic = -1, stored = 0, losses = 0, balance = 1;
    ASSERT_EQ(std::sscanf(out.c_str() + before + 1,
                          "energy joule %lf J plastic %lf J stored %lf J losses %lf J balance %lf", &joule,
                          &plastic, &stored, &losses, &balance),
              5);
    EXPECT_GT(joule, 10.0);
    EXPECT_EQ(plastic, 0.0); // the rigid run does no plastic work
    EXPECT_NEAR(balance, (stored + losses - joule) / joule, 1e-5);
    EXPECT_LT(std::fabs(balance), 1e-3);
    EXPECT_TRUE(fs::exists(job("tem")));
    EXPECT_EQ(command_output(engine + " only-a-job", &exit_code), "-100\n");
    EXPECT_EQ(exit_code, ENGINE_EXIT_NOT_FINISHED);
    const std::string libraries = command_output("ldd " + engine);
    EXPECT_NE(libraries.find("libc"), std::string::npos);
    EXPECT_EQ(libraries.find("Qt"), std::string::npos);
}

// A task of two welds: the program closes each weld with its own balanced energy account, the first
// between the last step of the first weld and the first step of the second.
TEST_F(EngineRun, ProgramPrintsTheEnergyAccountOfEveryWeld) {
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 2;
    save_job();
    int exit_code = -1;
    const std::string out = command_output(std::string(KV_PROGRAM_DIR) + "/KavronEngine '" + JOB_BASE_NAME +
                                               "' '" + PROGRAM_FOLDER + "' 0 0 0",
                                           &exit_code);
    EXPECT_EQ(exit_code, 0);
    std::vector<std::string> lines;
    for (std::size_t a = 0, b = 0; (b = out.find('\n', a)) != std::string::npos; a = b + 1)
        lines.push_back(out.substr(a, b - a));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "1");
    std::vector<std::size_t> accounts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double joule = 0, plastic = -1, stored = 0, losses = 0, balance = 1;
        if (std::sscanf(lines[i].c_str(),
                        "energy joule %lf J plastic %lf J stored %lf J losses %lf J balance %lf", &joule,
                        &plastic, &stored, &losses, &balance) != 5)
            continue;
        accounts.push_back(i);
        EXPECT_GT(joule, 10.0) << i;
        EXPECT_LT(std::fabs(balance), 1e-3) << i;
    }
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1], lines.size() - 2);
    ASSERT_GT(accounts[0], 0u);
    EXPECT_EQ(lines[accounts[0] - 1].rfind("step 55 time 40.000 ms", 0), 0u) << lines[accounts[0] - 1];
    EXPECT_EQ(lines[accounts[0] + 1].rfind("step 1 time 1.000 ms", 0), 0u) << lines[accounts[0] + 1];
}

} // namespace
} // namespace kv
