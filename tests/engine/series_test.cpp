// Procedure series: the names, checks and files of a series, and the driver running its entries
// against the stand-in engine (series_stand_in.cpp): the same files whatever the pool and the order the
// runs end in, the skip rule, Stop and a crashed entry.
#include "curves/growth_series.h"
#include "curves/series_entry.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "engine/current_search.h"
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "engine/series_files.h"
#include "engine/series_run.h"
#include "engine/series_table.h"
#include "engine/weld_planning.h"
#include "job_fixture.h"
#include "loader/datafile_loader.h"
#include "model/batch_file.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "results/planning_chart.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace kv {
namespace {

using test::TwoSheetJob;
namespace fs = std::filesystem;

constexpr const char* JOB = "Task1_Steel_2x1.0mm";

class Series : public TwoSheetJob {
  protected:
    void SetUp() override {
        TwoSheetJob::SetUp();
        JOB_BASE_NAME = (dir_ / JOB).string();
        growth(5.0, 11.0, 7);
    }

    static void growth(double imin, double imax, int n) {
        SimControl& sc = SIM_CONTROL;
        sc.PROCEDURE_TYPE = 1;
        sc.PROCEDURE_PARAMETERS.words(1) = 1;
        sc.PROCEDURE_PARAMETERS.words(PROCEDURE_SKIP_WORD) = 0;
        sc.PROCEDURE_PARAMETERS.current = {imin, imax, n > 1 ? (imax - imin) / (n - 1) : 0.0, n};
    }
    static void lobe(int ni, int n2, double ymin = 100.0, double ymax = 300.0) {
        SimControl& sc = SIM_CONTROL;
        sc.PROCEDURE_TYPE = 3;
        sc.PROCEDURE_PARAMETERS.current = {5.0, 11.0, 1.0, ni};
        sc.PROCEDURE_PARAMETERS.weld_time = {ymin, ymax, 0.0, n2};
        sc.PROCEDURE_PARAMETERS.second_word = 1;
    }
    static void skip_after_two_splashes() { SIM_CONTROL.PROCEDURE_PARAMETERS.words(PROCEDURE_SKIP_WORD) = 1; }

    void script(const std::string& text) const { std::ofstream(dir_ / "stand_in.txt") << text; }
    std::string entry(int k, int n = 7) const { return series_entry_name(std::string(JOB) + "_WGC", k, n); }
    bool has(const std::string& name) const { return fs::exists(dir_ / name); }

    // Saves the job and runs its series with the stand-in, `pool` runs at a time.
    int run_series(int pool, std::vector<std::string>* lines = nullptr) {
        EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, 8, 0, 0, "", false};
        RunControl control;
        control.series_program = KV_STAND_IN;
        control.series_pool = pool;
        control.on_line = [this, lines](const std::string& line) {
            if (lines) lines->push_back(line);
            if (on_line_) on_line_(line);
        };
        JobOutput output;
        return run_engine(r, output, control);
    }
    void reload() {
        JOB_BASE_NAME = (dir_ / JOB).string();
        int status = 0;
        LOAD_DATA_FILE(status);
    }
    // The nugget diameter of the stand-in's results at current i on the weld time in memory: its sizes are
    // the radii of the axisymmetric half model, which the nugget choice doubles.
    double stand_in_nugget(double i) const {
        const double doubled = MODEL_HEADER.SYMMETRY_LINES == 1 ? 2.0 : 1.0;
        return doubled * std::max(0.0, i - 4.0) *
               std::sqrt(MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME) / 200.0);
    }
    double job_current() {
        reload();
        return MACHINE_MODEL.WELD_PULSES.set_value(
            SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT));
    }

    // Every file under the folder but the databases, by path, with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& f : fs::recursive_directory_iterator(dir_)) {
            const std::string ext = f.path().extension().string();
            if (!f.is_regular_file() || ext == ".dbs" || ext == ".nam" || ext == ".lck" ||
                f.path().filename() == "stand_in.txt" || f.path().filename() == "Status.tmp")
                continue;
            std::string bytes;
            EXPECT_EQ(read_whole_file(f.path().string(), bytes), IO_OK);
            out[fs::relative(f.path(), dir_).string()] = bytes;
        }
        return out;
    }

    std::vector<EntryOutcome> table() const {
        std::vector<EntryOutcome> t;
        EXPECT_EQ(read_series_table((dir_ / (std::string(JOB) + "_WGC.runs/series.txt")).string(), 2500, t),
                  IO_OK);
        return t;
    }

    std::function<void(const std::string&)> on_line_;
};

// The entries begin with B, cut before their last "_" give B, and count with leading zeros.
TEST_F(Series, NamesItsEntriesAfterTheBatchFile) {
    struct Case {
        int type, ni, n2;
        std::string batch, first, last;
    } cases[] = {{1, 7, 1, "_WGC", "_WGC_1", "_WGC_7"}, {3, 7, 5, "_WBL", "_WBL_01", "_WBL_35"}};
    for (const Case& c : cases) {
        if (c.type == 1)
            growth(5.0, 11.0, c.ni);
        else
            lobe(c.ni, c.n2);
        SeriesPlan plan;
        ASSERT_EQ(plan_series(JOB_BASE_NAME, plan), 0);
        const std::string b = std::string(JOB) + c.batch;
        EXPECT_EQ(plan.batch, b);
        ASSERT_EQ(plan.count(), c.ni * c.n2);
        EXPECT_EQ(plan.entries.front(), std::string(JOB) + c.first);
        EXPECT_EQ(plan.entries.back(), std::string(JOB) + c.last);
        for (const std::string& e : plan.entries)
            EXPECT_EQ(e.substr(0, e.rfind('_')), b);
        EXPECT_TRUE(std::is_sorted(plan.entries.begin(), plan.entries.end()));
    }
}

// Entry k of a growth curve stands at the current the growth plot puts it at, bit for bit; a lobe's
// entry k at cell (i, j) with k = (i - 1) NI + j both ways.
TEST_F(Series, PlacesEachEntryWhereTheCurvesPlaceIt) {
    growth(4.0, 14.3, 11);
    SeriesPlan plan;
    ASSERT_EQ(plan_series(JOB_BASE_NAME, plan), 0);
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(plan.current(k), growth_current(k, 11)) << k;
    lobe(6, 5);
    ASSERT_EQ(plan_series(JOB_BASE_NAME, plan), 0);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 6; ++j) {
            const int k = lobe_entry(i, j, 6);
            EXPECT_EQ(plan.row(k), i);
            EXPECT_EQ(plan.column(k), j);
            EXPECT_EQ(plan.current(k), 5.0 + (j - 1) * ((11.0 - 5.0) / 5));
            EXPECT_EQ(plan.second(k), 100.0 + (i - 1) * ((300.0 - 100.0) / 4));
        }
}

// Refused before anything is written: beyond the batch's capacity, names beyond the name field, a
// phase with a duration and no time step.
TEST_F(Series, RefusesASeriesItCannotRunBeforeWritingAnything) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int status;
    } cases[] = {
        {"100 x 100 lobe", [] { lobe(100, 100); }, STATUS_BATCH_LIMIT},
        {"501 currents", [] { growth(5.0, 11.0, 501); }, STATUS_BATCH_LIMIT},
        {"zero weld time step", [] { SIM_CONTROL.SIM_TIME_STEPS(3) = 0.0; }, STATUS_INVALID_INPUT},
        {"name too long",
         [this] { JOB_BASE_NAME = (dir_ / std::string(250 - dir_.string().size(), 'D')).string(); },
         STATUS_JOB_NAME_REFUSED},
        {"target current without a target size", [] { SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2; },
         STATUS_INVALID_INPUT},
        {"verification without a target size", [] { SIM_CONTROL.PROCEDURE_TYPE = 2; }, STATUS_INVALID_INPUT},
        {"weld planning without a sheet stack", [] { SIM_CONTROL.PROCEDURE_TYPE = 4; }, STATUS_INVALID_INPUT},
    };
    for (const Case& c : cases) {
        reload();
        growth(5.0, 11.0, 7);
        c.set();
        save_job();
        const auto saved = files();
        EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, 8, 0, 0, "", false};
        RunControl control;
        control.series_program = KV_STAND_IN;
        JobOutput output;
        EXPECT_EQ(run_engine(r, output, control), c.status) << c.what;
        EXPECT_EQ(files(), saved) << c.what;
        for (const auto& f : fs::directory_iterator(dir_))
            EXPECT_EQ(f.path().string().find("_WGC"), std::string::npos) << c.what << f.path();
    }
}

// B.fil written whole (records of 256 characters), each entry's data file with its current and the
// series settings, its mesh file a copy of the job's.
TEST_F(Series, WritesTheBatchFileAndTheEntries) {
    lobe(3, 2);
    save_job();
    SeriesPlan plan;
    ASSERT_EQ(plan_series(JOB_BASE_NAME, plan), 0);
    std::string mesh;
    ASSERT_EQ(read_whole_file((dir_ / (std::string(JOB) + ".msh")).string(), mesh), IO_OK);
    ASSERT_EQ(write_series_files(plan, (dir_ / (std::string(JOB) + ".msh")).string()), 0);
    std::string fil;
    ASSERT_EQ(read_whole_file((dir_ / (std::string(JOB) + "_WBL.fil")).string(), fil), IO_OK);
    std::string expected;
    for (int k = 1; k <= 6; ++k) {
        std::string record = std::string(JOB) + "_WBL_" + std::to_string(k);
        record.resize(256, ' ');
        expected += record + "\r\n";
    }
    EXPECT_EQ(fil, expected);
    for (int k = 1; k <= 6; ++k) {
        std::string copy;
        ASSERT_EQ(read_whole_file(plan.entry_base(k) + ".msh", copy), IO_OK);
        EXPECT_EQ(copy, mesh);
        JOB_BASE_NAME = plan.entry_base(k);
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0);
        const int ref = SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
        EXPECT_NEAR(MACHINE_MODEL.WELD_PULSES.set_value(ref), plan.current(k), 1e-5) << k;
        EXPECT_NEAR(MACHINE_MODEL.WELD_PULSES.weld(ref), plan.second(k), 1e-4) << k;
        EXPECT_NEAR(MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME), plan.second(k), 1e-4) << k;
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 3);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.count, 3);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.count, 2);
    }
}

// A force lobe: the reference force step takes the level's force, the other step keeps its ratio, the
// electrode force is the largest step and the upper electrode's profile presses with it.
TEST_F(Series, WritesTheForceOfAForceLobe) {
    lobe(2, 3, 2.0, 6.0);
    SIM_CONTROL.PROCEDURE_PARAMETERS.second_word = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.force = {2.0, 6.0, 2.0, 3};
    auto& ranges = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    ranges(RANGE_FROM, RANGE_FORCE) = 1;
    ranges(RANGE_TO, RANGE_FORCE) = 2;
    ranges(RANGE_REFERENCE, RANGE_FORCE) = 1;
    WeldTaskInput& w = WELD_TASK_INPUT;
    w.FORCE_STEP_COUNT(1) = 2;
    w.FORCE_PROFILE.force(1) = 2.5;
    w.FORCE_PROFILE.force(2) = 5.0;
    w.FORCE_PROFILE.ramp_time(2) = w.FORCE_PROFILE.hold_time(2) = 1.0;
    save_job();
    SeriesPlan plan;
    ASSERT_EQ(plan_series(JOB_BASE_NAME, plan), 0);
    ASSERT_EQ(write_series_files(plan, (dir_ / (std::string(JOB) + ".msh")).string()), 0);
    for (int k = 1; k <= 6; ++k) {
        const double y = plan.second(k);
        EXPECT_EQ(y, 2.0 + (plan.row(k) - 1) * 2.0) << k;
        JOB_BASE_NAME = plan.entry_base(k);
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0);
        EXPECT_NEAR(w.FORCE_PROFILE.force(1), y, 1e-5) << k;
        EXPECT_NEAR(w.FORCE_PROFILE.force(2), 2.0 * y, 1e-5) << k;
        EXPECT_NEAR(w.ELECTRODE_FORCE, 2.0 * y, 1e-5) << k;
        EXPECT_NEAR(MACHINE_MODEL.TOOL_PROFILES(2, 1).b, -y, 1e-5) << k;
        EXPECT_NEAR(MACHINE_MODEL.TOOL_PROFILES(4, 1).b, -2.0 * y, 1e-5) << k;
    }
}

// Seven entries run one at a time, and eight at a time finishing in reverse order, leave the same
// files: B.fil, every entry's files, the series table.
TEST_F(Series, LeavesTheSameFilesWhateverThePoolAndTheOrder) {
    script("splash_above 9.5\n");
    save_job();
    const double weld = MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME);
    ASSERT_EQ(run_series(1), 1);
    const auto one = files();
    std::string reverse = "splash_above 9.5\n";
    for (int k = 1; k <= 7; ++k)
        reverse += "delay " + entry(k) + " " + std::to_string((8 - k) * 150) + "\n";
    script(reverse);
    ASSERT_EQ(run_series(8), 1);
    EXPECT_EQ(files(), one);
    const auto t = table();
    ASSERT_EQ(t.size(), 7u);
    for (int k = 1; k <= 7; ++k) {
        const double current = 5.0 + (k - 1);
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, EntryState::Complete) << k;
        // The stand-in's nugget of the entry's current.
        EXPECT_NEAR(t[static_cast<std::size_t>(k - 1)].nugget,
                    std::max(0.0, current - 4.0) * std::sqrt(weld / 200.0), 1e-5)
            << k;
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].splash_kind, current > 9.5 ? SPLASH_WELD : SPLASH_NONE)
            << k;
        // A growth curve's entries are opened as jobs: they keep their step files.
        EXPECT_TRUE(has(entry(k) + ".lst") && has(entry(k) + ".lsg") && has(entry(k) + ".tem") &&
                    has(entry(k) + ".frm"))
            << k;
    }
    EXPECT_FALSE(fs::exists(dir_ / (std::string(JOB) + "_WGC.runs") / entry(1)));
}

// Splashes at entries 4 and 5 with the skip on: 6 and 7 are not run; started ahead (and hanging), they
// are ended and leave nothing. One at a time they never start.
TEST_F(Series, SkipsTheEntriesAboveTwoSplashes) {
    skip_after_two_splashes();
    script("splash_above 7.5\ndelay " + entry(5) + " 300\nhang " + entry(6) + "\nhang " + entry(7) + "\n");
    save_job();
    ASSERT_EQ(run_series(8), 1);
    const auto ahead = files();
    ASSERT_EQ(run_series(1), 1);
    EXPECT_EQ(files(), ahead);
    const auto t = table();
    ASSERT_EQ(t.size(), 7u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, EntryState::Complete) << k;
    for (int k = 6; k <= 7; ++k) {
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, EntryState::Skipped) << k;
        EXPECT_FALSE(has(entry(k) + ".lst") || has(entry(k) + ".lsg")) << k;
        EXPECT_FALSE(fs::exists(dir_ / (std::string(JOB) + "_WGC.runs") / entry(k))) << k;
        EXPECT_TRUE(has(entry(k) + ".dat")) << k;
    }
}

// The lobe's rule runs row by row: two splashes in the first weld-time row skip the rest of that row
// only.
TEST_F(Series, SkipsRowByRowInALobe) {
    lobe(4, 2, 200.0, 50.0);
    skip_after_two_splashes();
    // Row 1 (200 ms): 5, 7, 9, 11 kA; the stand-in splashes above 6 kA: entries 2, 3 splash, 4 skipped.
    script("splash_above 6\n");
    save_job();
    ASSERT_EQ(run_series(3), 1);
    std::vector<EntryOutcome> t;
    ASSERT_EQ(read_series_table((dir_ / (std::string(JOB) + "_WBL.runs/series.txt")).string(), 2500, t),
              IO_OK);
    const EntryState expected[] = {EntryState::Complete, EntryState::Complete, EntryState::Complete,
                                   EntryState::Skipped,  EntryState::Complete, EntryState::Complete,
                                   EntryState::Complete, EntryState::Skipped};
    ASSERT_EQ(t.size(), 8u);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, expected[k - 1]) << k;
}

// Stop in the middle: the hanging entries stop with -88, the driver ends with -88 after them; the
// entry that finished is complete, the others have no results.
TEST_F(Series, StopsEveryRunningEntry) {
    std::string s = "delay " + entry(1) + " 0\n";
    for (int k = 2; k <= 7; ++k)
        s += "hang " + entry(k) + "\n";
    script(s);
    on_line_ = [this](const std::string& line) {
        if (line.starts_with("series 1 of 7")) request_stop(job_run_folder((dir_ / JOB).string()));
    };
    save_job();
    EXPECT_EQ(run_series(8), STATUS_STOPPED_BY_USER);
    const auto t = table();
    EXPECT_EQ(t[0].state, EntryState::Complete);
    EXPECT_TRUE(has(entry(1) + ".lst"));
    for (int k = 2; k <= 7; ++k) {
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, EntryState::Pending) << k;
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].status, STATUS_STOPPED_BY_USER) << k;
        EXPECT_FALSE(has(entry(k) + ".lst") || has(entry(k) + ".lsg")) << k;
    }
    // The request stays for the program to see; only the next series clears it.
    EXPECT_TRUE(stop_requested(job_run_folder((dir_ / JOB).string())));
}

// An entry whose process kills itself, or that finishes without saying how it splashed, fails with -89;
// the others complete and the driver ends with the status of that entry, naming it.
TEST_F(Series, GoesOnPastACrashedEntry) {
    for (const char* fault : {"crash ", "no_splash_line "}) {
        SCOPED_TRACE(fault);
        script(fault + entry(3) + "\n");
        std::vector<std::string> lines;
        save_job();
        EXPECT_EQ(run_series(4, &lines), STATUS_ENGINE_FAILED);
        const auto t = table();
        for (int k = 1; k <= 7; ++k) {
            EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state,
                      k == 3 ? EntryState::Failed : EntryState::Complete)
                << k;
            EXPECT_EQ(has(entry(k) + ".lst"), k != 3) << k;
        }
        EXPECT_EQ(t[2].status, STATUS_ENGINE_FAILED);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "entry " + entry(3) + " ended with status -89");
    }
}

// The skip rule counts the splashes that the entries' evaluation reports, not their records: entries 2
// and 3 record a splash that their evaluation rejects, so 4 and 5 are the two splashes and 6 and 7 are
// skipped.
TEST_F(Series, TheEvaluatedSplashDecidesTheSkipRule) {
    skip_after_two_splashes();
    script("splash_above 5.5\nrecord_only " + entry(2) + "\nrecord_only " + entry(3) + "\n");
    save_job();
    ASSERT_EQ(run_series(8), 1);
    const auto t = table();
    ASSERT_EQ(t.size(), 7u);
    const int kinds[] = {SPLASH_NONE, SPLASH_NONE, SPLASH_NONE, SPLASH_WELD, SPLASH_WELD};
    for (int k = 1; k <= 5; ++k) {
        const EntryOutcome& e = t[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(e.state, EntryState::Complete) << k;
        EXPECT_EQ(e.splash_kind, kinds[k - 1]) << k;
        EXPECT_DOUBLE_EQ(e.splash_time, kinds[k - 1] == SPLASH_WELD ? 50.0 : 0.0) << k;
    }
    for (int k = 6; k <= 7; ++k)
        EXPECT_EQ(t[static_cast<std::size_t>(k - 1)].state, EntryState::Skipped) << k;
}

// The table as it stands on disk, and read back with a search's values to every bit; a table without
// the value column reads with values 0; a count beyond the capacity, entries out of order or a record
// of another length are refused.
TEST(SeriesTable, WritesEveryEntryInEntryOrder) {
    const fs::path path =
        fs::temp_directory_path() / ("kv_series_table_" + std::to_string(::getpid()) + ".txt");
    const std::vector<EntryOutcome> entries = {{EntryState::Complete, 1, 4.5, 1, 50.0, 4.0 + 5 * 12.0 / 7},
                                               {EntryState::Failed, -89, 0.0, 0, 0.0, 0.1},
                                               {EntryState::Skipped, 0, 0.0, 0, 0.0}};
    ASSERT_EQ(write_series_table(path.string(), entries), IO_OK);
    std::string text;
    ASSERT_EQ(read_whole_file(path.string(), text), IO_OK);
    EXPECT_EQ(text, "series 3\r\n1 1 1 4.5 1 50 12.571428571428571\r\n2 2 -89 0 0 0 0.10000000000000001\r\n"
                    "3 3 0 0 0 0 0\r\n");
    std::vector<EntryOutcome> back;
    ASSERT_EQ(read_series_table(path.string(), 3, back), IO_OK);
    EXPECT_EQ(back, entries);
    EXPECT_EQ(read_series_table(path.string(), 2, back), IO_CAPACITY);
    std::ofstream(path) << "series 2\n1 1 1 4.5 1 50\n2 3 0 0 0 0\n";
    ASSERT_EQ(read_series_table(path.string(), 10, back), IO_OK);
    EXPECT_EQ(back,
              (std::vector<EntryOutcome>{{EntryState::Complete, 1, 4.5, 1, 50.0}, {EntryState::Skipped}}));
    for (const char* bad : {"series 2\n1 1 1 4.5 1 50\n3 1 1 4.5 1 50\n", "series 1\n1 1 1 4.5 1\n",
                            "series 1\n1 1 1 4.5 1 50 7 8\n", "series 2\n1 1 1 4.5 1 50 7\n"}) {
        std::ofstream(path) << bad;
        EXPECT_EQ(read_series_table(path.string(), 10, back), IO_BAD) << bad;
    }
    fs::remove(path);
}

// A series entry never clears its stop file: the real engine started after Stop stops at once and
// leaves the request.
TEST_F(Series, AnEntryStartedAfterStopStops) {
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    save_job();
    ASSERT_TRUE(request_stop(job_run_folder((dir_ / JOB).string())));
    EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, 0, 0, 0, "", false};
    r.series = true;
    JobOutput output;
    EXPECT_EQ(run_engine(r, output), STATUS_STOPPED_BY_USER);
    EXPECT_TRUE(stop_requested(job_run_folder((dir_ / JOB).string())));
}

// The real engine program as the entries' engine: a coarse growth row of the two-sheet job, three
// runs at a time. Every entry completes with the engine's files; its splash in the table is the one the
// growth plot evaluates on its files, not the record of its results list: at 40 kA the faying zone
// melts past the pressed contact (a record), but the job has no electrode from which a splash limit
// follows, and the plot's evaluation (like the engine's) lets a record stand only with molten electrode
// elements.
TEST_F(Series, RunsACoarseGrowthRowWithTheEngine) {
    growth(10.0, 40.0, 3);
    save_job();
    EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, 8, 0, 0, "", false};
    RunControl control;
    control.series_program = (fs::path(KV_PROGRAM_DIR) / "KavronEngine").string();
    control.series_pool = 3;
    JobOutput output;
    ASSERT_EQ(run_engine(r, output, control), 1);
    const auto t = table();
    ASSERT_EQ(t.size(), 3u);
    BATCH_COUNT = 3;
    for (int k = 1; k <= 3; ++k)
        BATCH_LIST(k) = (dir_ / entry(k, 3)).string();
    DISPLAY_MODE = 96; // the growth plot's
    SeriesGathering plot;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const EntryOutcome& e = t[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(e.state, EntryState::Complete);
        EXPECT_EQ(e.status, 1);
        EXPECT_TRUE(has(entry(k, 3) + ".lst") && has(entry(k, 3) + ".tem") && has(entry(k, 3) + ".par"));
        const int choices[2] = {0, 0};
        EntryValues v;
        ASSERT_EQ(plot.evaluate(k, choices, 1, v), 0);
        EXPECT_EQ(e.splash_kind, v.splash_kind);
        EXPECT_DOUBLE_EQ(e.splash_time, v.splash_time);
        EXPECT_EQ(e.splash_kind, SPLASH_NONE);
    }
    ResultFile file;
    ResultsList top;
    ASSERT_EQ(file.open((dir_ / (entry(3, 3) + ".lst")).string(), false), IO_OK);
    ASSERT_EQ(read_results_list(file.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), top),
              READ_DONE);
    EXPECT_GT(top.splash.time, 0.0);
}

// A round's decision on its points in current order: the first point reaching the target below the
// first splash closes the bracket from above; a nugget within 0.02 mm, or a bracket narrower than
// 0.05 kA, ends the search.
TEST(CurrentSearch, DecidesEachRoundOnTheFirstPointReachingTheTarget) {
    struct Case {
        const char* what;
        std::vector<SearchPoint> points;
        SearchDecision::Kind kind;
        double lo, hi, current;
    } cases[] = {
        {"narrowed",
         {{4, 0, false}, {6, 2.0, false}, {8, 5.5, false}, {10, 7, true}},
         SearchDecision::Narrowed,
         6,
         8,
         8},
        {"within the tolerance",
         {{4, 0, false}, {6, 4.99, false}, {8, 5.5, false}},
         SearchDecision::Found,
         0,
         0,
         6},
        {"bracket narrow", {{6, 4.0, false}, {6.04, 5.1, false}}, SearchDecision::Found, 6, 6.04, 6.04},
        {"splash below the target",
         {{4, 0, false}, {6, 3.0, true}, {8, 5.5, false}},
         SearchDecision::NotFound,
         0,
         0,
         0},
        {"never reached", {{4, 0, false}, {6, 3.0, false}}, SearchDecision::NotFound, 0, 0, 0},
        {"reached at the lowest", {{4, 5.5, false}, {6, 6.0, false}}, SearchDecision::NotFound, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SearchDecision d = decide_search_round(c.points, 5.0);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        if (d.kind == SearchDecision::NotFound) continue;
        EXPECT_EQ(d.current, c.current) << c.what;
        if (d.kind == SearchDecision::Narrowed) {
            EXPECT_EQ(d.lo, c.lo) << c.what;
            EXPECT_EQ(d.hi, c.hi) << c.what;
        }
    }
    const std::vector<double> first = search_round_currents(4.0, 11.0, true);
    const std::vector<double> later = search_round_currents(4.0, 13.0, false);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(later.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(i)], 4.0 + i);
        EXPECT_DOUBLE_EQ(later[static_cast<std::size_t>(i)], 5.0 + i);
    }
}

class TargetCurrent : public Series {
  protected:
    void SetUp() override {
        Series::SetUp();
        SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
        SIM_CONTROL.PROCEDURE_PARAMETERS.current = {4.0, 16.0, 0.0, 7};
        SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = TARGET;
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
    }
    std::string opt_entry(int k) const {
        return series_entry_name(std::string(JOB) + "_OPT", k, SEARCH_CAPACITY);
    }
    static constexpr double TARGET = 1.5; // mm
};

// Found: rounds of eight entries, the job's data file at a current whose nugget meets the target
// (within 0.02 mm, or the lowest current of a bracket narrower than 0.05 kA that reaches it), and the
// job simulated at it. Entries whose electrodes melt lie beyond the usable range like splash.
TEST_F(TargetCurrent, FindsTheCurrentAndSimulatesTheJobAtIt) {
    script("splash_above 12\nmelt_above 14\n");
    save_job();
    std::vector<std::string> lines;
    ASSERT_EQ(run_series(8, &lines), 1);
    const double current = job_current();
    const double size = stand_in_nugget(current);
    EXPECT_GE(size, TARGET - SEARCH_SIZE_TOLERANCE) << current;
    EXPECT_TRUE(size - TARGET <= SEARCH_SIZE_TOLERANCE ||
                stand_in_nugget(current - SEARCH_BRACKET_WIDTH) < TARGET)
        << current;
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.words(1), 2);
    // The job's own results are those of the real engine at that current.
    EXPECT_TRUE(has(std::string(JOB) + ".lst") && has(std::string(JOB) + ".tem"));
    std::vector<EntryOutcome> t;
    ASSERT_EQ(read_series_table((dir_ / (std::string(JOB) + "_OPT.runs/series.txt")).string(), 2500, t),
              IO_OK);
    ASSERT_GE(t.size(), 16u);
    EXPECT_EQ(t.size() % 8, 0u);
    std::vector<std::string> listed;
    ASSERT_EQ(read_batch_file((dir_ / (std::string(JOB) + "_OPT.fil")).string(), listed), IO_OK);
    ASSERT_EQ(listed.size(), t.size());
    for (std::size_t k = 1; k <= t.size(); ++k) {
        EXPECT_EQ(listed[k - 1], opt_entry(static_cast<int>(k)));
        // The first round over the range with its ends: 14.29 and 16 kA melt.
        const bool melts = k == 7 || k == 8;
        EXPECT_EQ(t[k - 1].state, melts ? EntryState::Failed : EntryState::Complete) << k;
        EXPECT_EQ(has(opt_entry(static_cast<int>(k)) + ".lst"), !melts) << k;
    }
    EXPECT_NEAR(t[0].nugget, 0.0, 1e-9);
    // The data file holds the current to six digits.
    EXPECT_NEAR(t[5].nugget, stand_in_nugget(4.0 + 5 * 12.0 / 7), 1e-4);
    EXPECT_EQ(lines.back().rfind("current found ", 0), 0u) << lines.back();
}

// The target lies above the first splash: -612, the job's data file as it was, byte for byte, and no
// results of the job.
TEST_F(TargetCurrent, LeavesTheDataFileWhenTheTargetLiesAboveSplash) {
    script("splash_above 6\n");
    save_job();
    std::string before;
    ASSERT_EQ(read_whole_file((dir_ / (std::string(JOB) + ".dat")).string(), before), IO_OK);
    EXPECT_EQ(run_series(8), STATUS_OPT_CURRENT_NOT_FOUND);
    std::string after;
    ASSERT_EQ(read_whole_file((dir_ / (std::string(JOB) + ".dat")).string(), after), IO_OK);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(has(std::string(JOB) + ".lst"));
}

// A data file of version 10.6 is refused with -999 before anything runs or is written, even with the
// reader of that version at hand.
TEST_F(TargetCurrent, RefusesADataFileOfAnOlderVersion) {
    save_job();
    int status = 0;
    WRITE_DAT_V10_6(status);
    ASSERT_EQ(status, 0);
    register_v10_early_readers();
    const auto saved = files();
    EXPECT_EQ(run_series(8), STATUS_DATA_FILE_TOO_OLD);
    EXPECT_EQ(files(), saved);
}

class Verification : public Series {
  protected:
    void SetUp() override {
        Series::SetUp();
        SIM_CONTROL.PROCEDURE_TYPE = 2;
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
    }
    // The nugget diameter of the stand-in's results at surface factor f (radii of a half model, which
    // the nugget choice doubles).
    static double stand_in_nugget(double f) {
        const double current = MACHINE_MODEL.WELD_PULSES.set_value(
            SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT));
        const double doubled = MODEL_HEADER.SYMMETRY_LINES == 1 ? 2.0 : 1.0;
        return doubled * std::max(0.0, current * (1.0 + std::log10(f) / 4.0) - 4.0) *
               std::sqrt(MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME) / 200.0);
    }
    std::string dat() const { return (dir_ / (std::string(JOB) + ".dat")).string(); }
};

// Found: the factor on the interface of the job's data file, where the nugget of the task's schedule
// meets the verification size; the sheets keep theirs.
TEST_F(Verification, WritesTheFactorThatMeetsTheVerificationSize) {
    constexpr double TARGET = 1.5;
    SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = TARGET;
    script("splash_above 1\n"); // splash does not decide a verification
    save_job();
    ASSERT_EQ(run_series(8), 1);
    reload();
    const double f = OBJECT_MODEL.OBJECT_SURFACE(2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_SURFACE(1), 1.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_SURFACE(3), 1.0);
    EXPECT_GT(f, SURFACE_FACTOR_MIN);
    EXPECT_LT(f, SURFACE_FACTOR_MAX);
    const double size = stand_in_nugget(f);
    EXPECT_GE(size, TARGET - SEARCH_SIZE_TOLERANCE) << f;
    EXPECT_TRUE(size - TARGET <= SEARCH_SIZE_TOLERANCE ||
                stand_in_nugget(f / std::pow(10.0, SEARCH_LOG_FACTOR_WIDTH)) < TARGET)
        << f;
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 2);
    EXPECT_TRUE(has(std::string(JOB) + "_VCR.fil"));
    EXPECT_FALSE(has(std::string(JOB) + ".lst"));
}

// Beyond reach: the target above the nugget at 10 (-622), no nugget at 10 (-621); the job's data
// file as it was, byte for byte.
TEST_F(Verification, LeavesTheDataFileWhenNoFactorMeetsTheSize) {
    struct Case {
        const char* what;
        double target, current;
        int status;
    } cases[] = {{"target above the nugget at 10", 3.0, 6.0, STATUS_OPT_FACTOR_AT_LIMIT},
                 {"no nugget at 10", 1.0, 3.0, STATUS_OPT_FACTOR_NOT_VERIFIED}};
    for (const Case& c : cases) {
        SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = c.target;
        MACHINE_MODEL.WELD_PULSES.set_value(
            SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT)) = c.current;
        ASSERT_GT(c.target, stand_in_nugget(SURFACE_FACTOR_MAX)) << c.what;
        script("");
        save_job();
        std::string before, after;
        ASSERT_EQ(read_whole_file(dat(), before), IO_OK);
        EXPECT_EQ(run_series(8), c.status) << c.what;
        ASSERT_EQ(read_whole_file(dat(), after), IO_OK);
        EXPECT_EQ(after, before) << c.what;
    }
}

class WeldPlanning : public Series {
  protected:
    void SetUp() override {
        Series::SetUp();
        SIM_CONTROL.PROCEDURE_TYPE = 4;
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
        // A range narrow enough that each search ends in two rounds.
        SIM_CONTROL.PROCEDURE_PARAMETERS.current = {9.5, 12.5, 0.5, 7};
        WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT = 95.0;
        // The sheet stack of a weld task description: sheet 1 the lower sheet (object 1), sheet 2 the
        // upper one (object 3).
        WeldTaskInput& w = WELD_TASK_INPUT;
        w.SHEET_COUNT = 2;
        w.WORKPIECE_LIST(0) = 2;
        w.WORKPIECE_LIST(1) = 1;
        w.WORKPIECE_LIST(2) = 3;
        for (int s = 1; s <= 2; ++s)
            w.SHEET_DIMENSIONS(1, s) = SHEET;
        // One pulse of 20 ms, as the job's own schedule, which keeps the real engine's runs of the
        // job short.
        w.WELD_CURRENT_CHOICE.PREFERRED_PULSE_TIME = 20.0;
        w.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT = 1;
    }
    void minimum(double d) { SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_diameter = d; }
    std::string wss() const { return (dir_ / (std::string(JOB) + ".wss")).string(); }
    // The nugget size and the height in % of the sheet of the job's own results.
    double job_nugget(double* height_percent = nullptr) {
        reload();
        double height = 0.0;
        const double size = target_nugget_size(JOB_BASE_NAME, &height);
        if (height_percent) *height_percent = 100.0 * height / SHEET;
        return size;
    }
    std::string bytes(const std::string& ext) const {
        std::string b;
        EXPECT_EQ(read_whole_file((dir_ / (std::string(JOB) + ext)).string(), b), IO_OK) << ext;
        return b;
    }
    // Continue Weld Planning on the job, or on the entry `job` of its series.
    int continue_planning(const std::string& job = JOB) {
        EngineRequest r{(dir_ / job).string(), PROGRAM_FOLDER, 8, 1, 0, "", false};
        RunControl control;
        control.series_program = KV_STAND_IN;
        control.series_pool = 8;
        JobOutput output;
        return run_engine(r, output, control);
    }
};

// The three stages: the lowest current reaching the minimum size, the lowest that splashes (within
// 0.05 kA of the stand-in's threshold), and the planned current at 95 % of it, which the job's data
// file keeps and whose run the job's files hold. Every record of the chart carries the progress, in
// the layout of the chart and the menus. Then stopped in stage 2: the chart and the job's files stay
// at stage 1; Continue Weld Planning resumes at stage 2 without running stage 1 again and leaves the
// chart and data file of the uninterrupted run, byte for byte, whether it names the job or an entry
// of its series.
TEST_F(WeldPlanning, FindsTheProcessWindowAndContinuesFromTheStageItReached) {
    minimum(4.0);
    script("splash_above 12\nmelt_above 12.3\n");
    save_job();
    ASSERT_EQ(run_series(8), 1);
    reload();
    PlanningChart c;
    ASSERT_EQ(read_planning_chart(wss(), c), READ_DONE);
    EXPECT_EQ(read_planning_progress(wss()), 3);
    ASSERT_EQ(c.points, 3);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.criterion, 1);
    EXPECT_EQ(c.header[0], 4.0);
    EXPECT_EQ(c.header[1], 95.0);
    const double i1 = c.point[0].current, i2 = c.point[1].current, i3 = c.point[2].current;
    EXPECT_GE(stand_in_nugget(i1), 4.0 - SEARCH_SIZE_TOLERANCE) << i1;
    EXPECT_TRUE(stand_in_nugget(i1) - 4.0 <= SEARCH_SIZE_TOLERANCE ||
                stand_in_nugget(i1 - SEARCH_BRACKET_WIDTH) < 4.0)
        << i1;
    EXPECT_GT(i2, 12.0);
    EXPECT_LT(i2 - SEARCH_BRACKET_WIDTH, 12.0);
    EXPECT_DOUBLE_EQ(i3, 0.95 * i2);
    EXPECT_NEAR(job_current(), i3, 1e-4);
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 4);
    // The start schedule's pulse time, which the chart's header carries.
    EXPECT_EQ(MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME), 20.0);
    EXPECT_EQ(c.header[2], 20.0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(c.point[static_cast<std::size_t>(k)].count, 3) << k;
    // Point 3 is the job's own run: its nugget and its height over the thinnest sheet.
    double height = 0.0;
    EXPECT_EQ(c.point[2].size, job_nugget(&height));
    EXPECT_NEAR(c.point[2].third, height, 1e-9);
    EXPECT_TRUE(has(std::string(JOB) + ".lst") && has(std::string(JOB) + ".lsg"));
    // The batch file lists the entries of both searches, the second numbered from 65.
    std::vector<std::string> listed;
    ASSERT_EQ(read_batch_file((dir_ / (std::string(JOB) + "_WSS.fil")).string(), listed), IO_OK);
    ASSERT_GE(listed.size(), 16u);
    EXPECT_EQ(listed.front(), std::string(JOB) + "_WSS_001");
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), std::string(JOB) + "_WSS_065") != listed.end());
    // Only the results list of an entry is read (by the searches and a continued planning): the
    // entries leave no step files, and their run folders are gone.
    auto no_step_files = [&](const std::string& e) {
        for (const char* ext : {".tem", ".cud", ".vol", ".trt", ".frm"})
            EXPECT_FALSE(has(e + ext)) << e << ext;
    };
    for (const std::string& e : listed) {
        EXPECT_TRUE(has(e + ".dat")) << e;
        // Every entry whose electrodes did not melt keeps its results list.
        JOB_BASE_NAME = (dir_ / e).string();
        int status = 0;
        LOAD_DATA_FILE(status);
        const double current = MACHINE_MODEL.WELD_PULSES.set_value(
            SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT));
        ASSERT_GT(current, 0.0) << e;
        EXPECT_EQ(has(e + ".lst"), current <= 12.3) << e << " " << current;
        no_step_files(e);
    }
    // The job's own run keeps its step files: the planning report and the views read them.
    EXPECT_TRUE(has(std::string(JOB) + ".tem"));
    EXPECT_FALSE(fs::exists(dir_ / (std::string(JOB) + "_WSS.runs") / listed.front()));

    const std::string whole = bytes(".wss"), dat = bytes(".dat");
    for (const std::string& named : {std::string(JOB), std::string(JOB) + "_WSS_002"}) {
        SCOPED_TRACE(named);
        reload();
        on_line_ = [this](const std::string& line) {
            if (line.starts_with("series") && read_planning_progress(wss()) == 1)
                request_stop(job_run_folder((dir_ / JOB).string()));
        };
        EXPECT_EQ(run_series(8), STATUS_STOPPED_BY_USER);
        on_line_ = nullptr;
        EXPECT_EQ(read_planning_progress(wss()), 1);
        ASSERT_EQ(read_planning_chart(wss(), c), READ_DONE);
        ASSERT_EQ(c.points, 1);
        EXPECT_NEAR(job_current(), c.point[0].current, 1e-4);
        EXPECT_EQ(c.point[0].size, job_nugget());
        // Stage 1's entries are not run again: their results stay as they are.
        const fs::path first = dir_ / (std::string(JOB) + "_WSS_001.lst");
        const auto stamp = fs::last_write_time(first);
        const std::string entry = bytes("_WSS_002.dat");
        ASSERT_EQ(continue_planning(named), 1);
        EXPECT_EQ(fs::last_write_time(first), stamp);
        EXPECT_EQ(bytes(".wss"), whole);
        EXPECT_EQ(bytes(".dat"), dat);
        // The entry named is not planned as a job of its own.
        EXPECT_EQ(bytes("_WSS_002.dat"), entry);
        EXPECT_FALSE(has(std::string(JOB) + "_WSS_002_WSS.fil"));
        for (const std::string& e : listed)
            no_step_files(e);
    }
    // Done: a further Continue changes nothing.
    ASSERT_EQ(continue_planning(), 1);
    EXPECT_EQ(bytes(".wss"), whole);
}

// Refusals and a negative window: no current reaching the minimum (-641, nothing of the job changed),
// no splash in the range (-642 after stage 1), the minimum reached only above splash (-643 with all
// three points, point 1 above point 2).
TEST_F(WeldPlanning, EndsWithTheStageThatFoundNoCurrent) {
    struct Case {
        const char* what;
        double minimum;
        const char* script;
        int status, progress;
    } cases[] = {
        {"minimum beyond the range", 40.0, "splash_above 12\n", STATUS_OPT_MIN_NUGGET_NOT_FOUND, 0},
        {"no splash", 4.0, "", STATUS_OPT_SPLASH_NOT_FOUND, 1},
        {"minimum above splash", 4.5, "splash_above 10\n", STATUS_OPT_START_SCHEDULE_NOT_FOUND, 3},
    };
    for (const Case& c : cases) {
        reload();
        fs::remove(wss());
        minimum(c.minimum);
        script(c.script);
        save_job();
        const std::string dat = bytes(".dat");
        EXPECT_EQ(run_series(8), c.status) << c.what;
        EXPECT_EQ(read_planning_progress(wss()), c.progress) << c.what;
        if (c.progress == 0) {
            EXPECT_EQ(bytes(".dat"), dat) << c.what;
            EXPECT_FALSE(has(std::string(JOB) + ".wss") || has(std::string(JOB) + ".lst")) << c.what;
        }
        if (c.progress == 3) {
            PlanningChart chart;
            ASSERT_EQ(read_planning_chart(wss(), chart), READ_DONE);
            EXPECT_GT(chart.point[0].current, chart.point[1].current) << c.what;
            // Continue Weld Planning on it: done, the same status, nothing written.
            const std::string whole = bytes(".wss");
            EXPECT_EQ(continue_planning(), c.status) << c.what;
            EXPECT_EQ(bytes(".wss"), whole) << c.what;
        }
    }
}

TEST(EngineArguments, TakeTheSeriesFlagAndTheBatchFileInAnyOrder) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool series;
        std::string batch;
    } cases[] = {{{"job", "p", "0", "0", "0", "--series"}, 0, true, ""},
                 {{"job", "p", "8", "1", "2", "b.fil", "--series"}, 0, true, "b.fil"},
                 {{"job", "p", "8", "1", "2", "--series", "b.fil"}, 0, true, "b.fil"},
                 {{"job", "p", "1", "0", "0", "b.fil"}, 0, false, "b.fil"},
                 {{"job", "p", "0", "0", "0", "--series", "--series"}, STATUS_INVALID_INPUT, false, ""},
                 {{"job", "p", "1", "0", "0", "b.fil", "c.fil"}, STATUS_INVALID_INPUT, false, ""}};
    for (const Case& c : cases) {
        EngineRequest r;
        EXPECT_EQ(parse_engine_arguments(c.args, r), c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(r.series, c.series);
        EXPECT_EQ(r.batch_file, c.batch);
    }
}

} // namespace
} // namespace kv
