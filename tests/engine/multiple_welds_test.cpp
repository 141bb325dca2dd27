// A sequence of welds on the two-sheet job: every weld through the whole schedule of 40 ms, its steps
// numbered by their weld and timed within it in the step files, the process values running on over the
// sequence, each weld with an energy account of its own; new sheets start every weld from the initial
// state, the same sheets carry the state of the weld before.
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "job_fixture.h"
#include "platform/records/safe_file.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kv {
namespace {

using test::TwoSheetJob;
namespace fs = std::filesystem;

constexpr double SCHEDULE = 40.0; // ms: squeeze 10, weld 20, hold 10
// Two runs of the same weld agree to the heat step's own tolerance (its passes end once no node moves
// by more than 0.01 K; the linear solves start from the factorisations the run has made so far).
constexpr double TEMPERATURE_TOLERANCE = 0.05; // K

struct Frame {
    double time = 0.0;
    int weld = 0;
    std::vector<double> values;
};

class MultipleWeldsRun : public TwoSheetJob {
  protected:
    // Runs the saved job with its files; the state after the last step of each weld by its number.
    int run(std::map<int, RunState>* last = nullptr) {
        JobOutput output;
        RunControl control;
        control.on_step = [&](const RunState& s) {
            if (last) (*last)[s.weld] = s;
        };
        return run_engine({JOB_BASE_NAME, PROGRAM_FOLDER, 0, 0, 0, "", false}, output, control);
    }

    // Saves the job with `count` welds and the sheets choice `sheets` and runs it to its end.
    std::map<int, RunState> run_welds(int count, int sheets) {
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = count;
        SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = sheets;
        save_job();
        std::map<int, RunState> welds;
        EXPECT_EQ(run(&welds), 1);
        EXPECT_EQ(welds.size(), static_cast<std::size_t>(count));
        return welds;
    }

    static std::vector<Frame> frames(StepQuantity q) {
        const double version = VERSION_TABLE(VERSION_OPEN_FILE);
        const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
        ResultFile file;
        EXPECT_EQ(open_step_file(file, q, version), IO_OK);
        std::vector<Frame> out;
        for (;;) {
            Frame f;
            f.values.resize(static_cast<std::size_t>(nodes));
            StepTime t;
            const int rc = read_step(file, q, version, nodes, 0, t, f.values);
            if (rc != READ_DONE) {
                EXPECT_EQ(rc, READ_END);
                return out;
            }
            f.time = t.time;
            f.weld = t.weld_number;
            out.push_back(std::move(f));
        }
    }

    std::vector<double> node_field(const char* ext) const {
        ResultFile f;
        EXPECT_EQ(f.open(job(ext).string(), false), IO_OK) << ext;
        std::vector<double> v(static_cast<std::size_t>(MESH_COUNTS(MESH_NODE_COUNT)));
        EXPECT_EQ(read_node_numbers(f.text(), v), READ_DONE) << ext;
        return v;
    }

    ResultsList results_list() const {
        ResultFile file;
        ResultsList list;
        EXPECT_EQ(file.open(job("lst").string(), false), IO_OK);
        EXPECT_EQ(
            read_results_list(file.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), list),
            READ_DONE);
        return list;
    }

    static void expect_balanced(const RunState& s) {
        ASSERT_GT(s.joule_energy, 10.0);
        EXPECT_NEAR((s.heat_gain + s.heat_loss) / s.joule_energy, 1.0, 1e-3);
    }

    static void expect_near_all(const std::vector<double>& a, const std::vector<double>& b, double tolerance,
                                const char* what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t n = 0; n < a.size(); ++n)
            EXPECT_NEAR(a[n], b[n], tolerance) << what << " node " << n;
    }
};

// Three welds on new sheets: each is the single weld again (the job has no electrode to carry heat from
// one to the next), its frames numbered 1, 2 and 3 and timed within the weld, the process values one
// schedule later each, and the final files those of the single weld.
TEST_F(MultipleWeldsRun, NewSheetsStartEveryWeldAfreshAndNumberItsSteps) {
    set_single_pulse_schedule({15.0, 20.0, 10.0, 10.0, 2.5});
    save_job();
    std::map<int, RunState> single;
    ASSERT_EQ(run(&single), 1);
    const std::vector<Frame> one = frames(StepQuantity::Temperature);
    ProcessTable one_par;
    ASSERT_EQ(read_job_process_values(one_par), READ_DONE);
    const std::vector<double> one_peak = node_field("tpk"), one_mar = node_field("mar"),
                              one_aus = node_field("aus");
    const ResultsList one_list = results_list();
    ASSERT_EQ(one.size(), static_cast<std::size_t>(SAVED_STEPS));
    EXPECT_EQ(one.front().weld, 1);
    EXPECT_EQ(one_list.weld_number, 1);
    // The sheets pass Ac1: the metallurgy fields have a history to start over.
    double hottest = 0.0, austenite = 0.0;
    for (std::size_t n = 0; n < one_peak.size(); ++n) {
        hottest = std::max(hottest, one_peak[n]);
        austenite = std::max(austenite, one_aus[n]);
    }
    ASSERT_GT(hottest, 800.0);
    ASSERT_GT(austenite, 0.0);
    EXPECT_LE(austenite, 1.0); // a fraction, as the residual-stress solver reads it

    std::map<int, RunState> welds = run_welds(3, 1);
    ASSERT_EQ(welds.size(), 3u);
    for (const auto& [k, s] : welds) {
        SCOPED_TRACE(k);
        expect_balanced(s);
        EXPECT_NEAR(s.joule_energy, single[1].joule_energy, 1e-5 * single[1].joule_energy);
        EXPECT_DOUBLE_EQ(s.time, SCHEDULE);
        EXPECT_DOUBLE_EQ(s.weld_start, (k - 1) * SCHEDULE);
    }
    for (StepQuantity q : {StepQuantity::Temperature, StepQuantity::CurrentDensity, StepQuantity::Potential,
                           StepQuantity::TemperatureRate}) {
        SCOPED_TRACE(step_extension(q));
        const std::vector<Frame> all = frames(q);
        ASSERT_EQ(all.size(), 3 * one.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].weld, static_cast<int>(i / one.size()) + 1) << i;
            EXPECT_DOUBLE_EQ(all[i].time, one[i % one.size()].time) << i;
        }
        if (q != StepQuantity::Temperature) continue;
        for (std::size_t i = 0; i < all.size(); ++i)
            expect_near_all(all[i].values, one[i % one.size()].values, TEMPERATURE_TOLERANCE, "temperature");
    }
    ProcessTable par;
    ASSERT_EQ(read_job_process_values(par), READ_DONE);
    ASSERT_EQ(par.rows(), 3 * one_par.rows());
    for (int row = 1; row <= par.rows(); ++row) {
        const int k = (row - 1) / one_par.rows(), r = (row - 1) % one_par.rows() + 1;
        EXPECT_DOUBLE_EQ(par.at(row, 1), one_par.at(r, 1) + k * SCHEDULE) << row;
        EXPECT_NEAR(par.at(row, 3), one_par.at(r, 3), 1e-6 * (1.0 + one_par.at(r, 3))) << row; // current
    }
    // The results list holds the time within the last weld and its number; peaks and metallurgy are
    // those of one weld.
    const ResultsList list = results_list();
    EXPECT_EQ(list.weld_number, 3);
    EXPECT_DOUBLE_EQ(list.final_time(), SCHEDULE);
    EXPECT_NEAR(list.nugget_size(), one_list.nugget_size(), 1e-9);
    expect_near_all(node_field("tpk"), one_peak, TEMPERATURE_TOLERANCE, "peak");
    expect_near_all(node_field("mar"), one_mar, 1e-4, "martensite");
    expect_near_all(node_field("aus"), one_aus, 1e-4, "austenite");
}

// Two welds on the same sheets: the second starts from the state the first ended in, gets hotter, and
// keeps its own energy account.
TEST_F(MultipleWeldsRun, TheSameSheetsCarryTheirStateIntoTheNextWeld) {
    std::map<int, RunState> welds = run_welds(2, 2);
    ASSERT_EQ(welds.size(), 2u);
    expect_balanced(welds[1]);
    expect_balanced(welds[2]);
    const std::vector<Frame> all = frames(StepQuantity::Temperature);
    ASSERT_EQ(all.size(), 2u * SAVED_STEPS);
    const Frame& end_of_first = all[SAVED_STEPS - 1];
    const Frame& start_of_second = all[SAVED_STEPS];
    EXPECT_EQ(end_of_first.weld, 1);
    EXPECT_DOUBLE_EQ(end_of_first.time, SCHEDULE);
    EXPECT_EQ(start_of_second.weld, 2);
    EXPECT_DOUBLE_EQ(start_of_second.time, 0.0);
    EXPECT_EQ(start_of_second.values, end_of_first.values);
    auto hottest = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    EXPECT_GT(hottest(all.back().values), hottest(end_of_first.values) + 10.0);
    EXPECT_GT(hottest(node_field("tpk")), hottest(welds[1].peak) + 10.0);
    // The heat the first weld left is not the second's: its account starts where the first ended.
    EXPECT_LT(welds[2].heat_gain + welds[2].heat_loss, 1.01 * welds[2].joule_energy);
}

// A stop ends the sequence at the next step: after the first weld's last step no further weld starts;
// within the second weld the files keep the first weld whole and the second up to the state it stopped
// at.
TEST_F(MultipleWeldsRun, AStopEndsTheSequenceWhereItIs) {
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
    SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 2;
    save_job();
    constexpr int LAST_STEP = 55; // 10 squeeze, 40 weld and 5 hold steps
    const struct {
        int weld, step;
        std::size_t frames;
        double time;
    } cases[] = {{1, LAST_STEP, SAVED_STEPS, SCHEDULE}, {2, 5, SAVED_STEPS + 3, 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weld);
        bool stop = false;
        JobOutput output;
        RunControl control;
        control.on_step = [&](const RunState& s) { stop = stop || (s.weld == c.weld && s.step == c.step); };
        control.stop_requested = [&] { return stop; };
        ASSERT_EQ(run_engine({JOB_BASE_NAME, PROGRAM_FOLDER, 0, 0, 0, "", false}, output, control),
                  STATUS_STOPPED_BY_USER);
        const std::vector<Frame> all = frames(StepQuantity::Temperature);
        ASSERT_EQ(all.size(), c.frames);
        EXPECT_EQ(all.back().weld, c.weld);
        EXPECT_DOUBLE_EQ(all.back().time, c.time);
        const ResultsList list = results_list();
        EXPECT_EQ(list.weld_number, c.weld);
        EXPECT_DOUBLE_EQ(list.final_time(), c.time);
        ProcessTable par;
        ASSERT_EQ(read_job_process_values(par), READ_DONE);
        ASSERT_EQ(par.rows(), static_cast<int>(c.frames));
        EXPECT_DOUBLE_EQ(par.at(par.rows(), 1), (c.weld - 1) * SCHEDULE + c.time);
    }
}

// Sequences the engine does not model are refused before anything is written, naming the option, never
// run as another; a weld count of 0 runs one weld.
TEST_F(MultipleWeldsRun, SequencesTheEngineDoesNotModelAreRefused) {
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 0;
    save_job();
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(frames(StepQuantity::Temperature).size(), static_cast<std::size_t>(SAVED_STEPS));
    std::string list;
    ASSERT_EQ(read_whole_file(job("lst").string(), list), IO_OK);
    const struct {
        const char* name;
        int sheets;
    } cases[] = {{"sheets moved by dx", 3}, {"a batch of stack-ups", 4}, {"no sheets choice", 0}};
    for (const auto& c : cases) {
        for (const int kind : {0, 8}) {
            SCOPED_TRACE(std::string(c.name) + (kind == 8 ? " procedure" : " single run"));
            SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
            SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = c.sheets;
            SIM_CONTROL.PROCEDURE_TYPE = kind == 8 ? 1 : 0;
            save_job();
            EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, kind, 0, 0, "", false};
            JobOutput output;
            EXPECT_EQ(run_engine(r, output), STATUS_NOT_AVAILABLE);
            std::string after;
            ASSERT_EQ(read_whole_file(job("lst").string(), after), IO_OK);
            EXPECT_EQ(after, list);
            EXPECT_FALSE(fs::exists(dir_ / "job_WGC.fil"));
        }
    }
    // More welds than a task can have are refused as invalid input.
    SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 1;
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 200;
    EXPECT_EQ(multiple_welds_status(), 0);
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 201;
    EXPECT_EQ(multiple_welds_status(), STATUS_INVALID_INPUT);
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
    // The change flags, which the data file does not carry, are refused for either choice of sheets.
    for (int flag = 1; flag <= 3; ++flag)
        for (int sheets : {1, 2}) {
            SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = sheets;
            SIM_CONTROL.MULTIPLE_WELDS.change_flags.fill(0);
            EXPECT_EQ(multiple_welds_status(), 0);
            SIM_CONTROL.MULTIPLE_WELDS.change_flags(flag) = 1;
            EXPECT_EQ(multiple_welds_status(), STATUS_NOT_AVAILABLE) << flag << " " << sheets;
            SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
            EXPECT_EQ(multiple_welds_status(), 0) << "one weld";
            SIM_CONTROL.MULTIPLE_WELDS.weld_count = 3;
        }
}

} // namespace
} // namespace kv
