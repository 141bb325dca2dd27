// A procedure run continued (kind 8, continue 1) against the stand-in engine (series_stand_in.cpp): a
// stopped growth curve or search goes on to the files of an unbroken one, the two scopes start where
// they say, a search that had found nothing says so again without a run, and series it cannot go on
// from are refused. Also the computation time of a procedure in the job's results list.
#include "engine/current_search.h"
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "engine/series_files.h"
#include "engine/series_table.h"
#include "job_fixture.h"
#include "platform/records/job_results.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>

namespace kv {
namespace {

namespace fs = std::filesystem;

constexpr const char* JOB = "Task1_Steel_2x1.0mm";
constexpr int ENTRIES = 6;

class SeriesContinue : public test::TwoSheetJob {
  protected:
    void SetUp() override {
        TwoSheetJob::SetUp();
        JOB_BASE_NAME = (dir_ / JOB).string();
        SimControl& sc = SIM_CONTROL;
        sc.PROCEDURE_TYPE = 1;
        sc.PROCEDURE_PARAMETERS.words(1) = 1;
        sc.PROCEDURE_PARAMETERS.current = {5.0, 10.0, 1.0, ENTRIES};
    }
    void script(const std::string& text) const { std::ofstream(dir_ / "stand_in.txt") << text; }
    std::string entry(int k) const {
        return series_entry_name(std::string(JOB) + batch_, k, batch_ == "_WGC" ? ENTRIES : SEARCH_CAPACITY);
    }
    fs::path table_path() const { return dir_ / (std::string(JOB) + batch_ + ".runs") / "series.txt"; }

    // The series of `job` (the job's base name without folder) with the stand-in, pool_ runs at a time.
    int run(int resume, int scope, const std::string& job = JOB) {
        EngineRequest r{(dir_ / job).string(), PROGRAM_FOLDER, 8, resume, scope, "", false};
        RunControl control;
        control.series_program = program_;
        control.series_pool = pool_;
        control.on_line = [this](const std::string& line) {
            if (on_line_) on_line_(line);
        };
        control.stop_requested = stop_;
        JobOutput output;
        return run_engine(r, output, control);
    }
    // Every file of the series (the batch file, the entries' files and the table) and the job's data
    // file.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& f : fs::recursive_directory_iterator(dir_)) {
            const std::string name = fs::relative(f.path(), dir_).string();
            if (!f.is_regular_file() || name.ends_with(".lck") ||
                (name.find(batch_) == std::string::npos && name != std::string(JOB) + ".dat"))
                continue;
            EXPECT_EQ(read_whole_file(f.path().string(), out[name]), IO_OK);
        }
        return out;
    }
    std::vector<EntryOutcome> table() const {
        std::vector<EntryOutcome> t;
        EXPECT_EQ(read_series_table(table_path().string(), 2500, t), IO_OK);
        return t;
    }
    // Runs the series, stopping it once `finished` entries are done, entry `hang` (the one after them)
    // hanging.
    void stop_after(int finished, int hang = 0) {
        script(script_ + "hang " + entry(hang > 0 ? hang : finished + 1) + "\n");
        on_line_ = [this, finished](const std::string& line) {
            if (line.starts_with("series " + std::to_string(finished) + " of"))
                request_stop(job_run_folder((dir_ / JOB).string()));
        };
        ASSERT_EQ(run(0, 0), STATUS_STOPPED_BY_USER);
        on_line_ = nullptr;
        script(script_);
    }
    std::function<void(const std::string&)> on_line_;
    std::function<bool()> stop_;
    std::string batch_ = "_WGC";
    std::string script_; // the stand-in's script besides a hanging entry
    std::string program_ = KV_STAND_IN;
    int pool_ = 1;
};

TEST_F(SeriesContinue, AStoppedSeriesGoesOnToTheFilesOfAnUnbrokenOne) {
    save_job();
    ASSERT_EQ(run(0, 0), 1);
    const auto unbroken = files();
    for (const int scope : {2, 1}) {
        SCOPED_TRACE(scope);
        stop_after(3);
        auto t = table();
        ASSERT_EQ(t.size(), static_cast<std::size_t>(ENTRIES));
        EXPECT_EQ(t[2].state, EntryState::Complete);
        EXPECT_EQ(t[3].state, EntryState::Pending);
        // Scope 1 from the entry the job names; scope 2 from the first incomplete one.
        EXPECT_EQ(run(1, scope, scope == 1 ? entry(4) : JOB), 1);
        EXPECT_EQ(files(), unbroken);
    }
    // Results that are complete stay: a continue of a whole series runs nothing and changes nothing.
    EXPECT_EQ(run(1, 2), 1);
    EXPECT_EQ(files(), unbroken);
}

TEST_F(SeriesContinue, ScopeOneKeepsTheEntriesBeforeItsEntryAndScopeTwoRunsEveryIncompleteOne) {
    script("crash " + entry(2) + "\ncrash " + entry(5) + "\n");
    save_job();
    ASSERT_EQ(run(0, 0), STATUS_ENGINE_FAILED);
    script("");
    // From entry 4: entry 5 runs again, entry 2 stays failed and names the status.
    EXPECT_EQ(run(1, 1, entry(4)), STATUS_ENGINE_FAILED);
    auto t = table();
    EXPECT_EQ(t[1].state, EntryState::Failed);
    EXPECT_EQ(t[4].state, EntryState::Complete);
    EXPECT_FALSE(fs::exists(dir_ / (entry(2) + ".lst")));
    // From the first entry that is not complete: entry 2.
    EXPECT_EQ(run(1, 2), 1);
    t = table();
    for (const EntryOutcome& o : t)
        EXPECT_EQ(o.state, EntryState::Complete);
    EXPECT_TRUE(fs::exists(dir_ / (entry(2) + ".lst")));
}

TEST_F(SeriesContinue, RefusesASeriesItCannotGoOnFrom) {
    save_job();
    // Never run: no table.
    EXPECT_EQ(run(1, 2), STATUS_RESULTS_TOO_OLD);
    stop_after(2);
    const auto stopped = files();
    // Scope 0 continues nothing.
    EXPECT_EQ(run(1, 0), STATUS_NOT_AVAILABLE);
    // A table of another series, or damaged.
    std::string table;
    ASSERT_EQ(read_whole_file(table_path().string(), table), IO_OK);
    for (const std::string& other : {std::string("series 2\r\n1 1 1 1 0 0\r\n2 1 1 1 0 0\r\n"),
                                     std::string("series 6\r\n1 1 1 x 0 0\r\n"), std::string("")}) {
        std::ofstream(table_path(), std::ios::binary | std::ios::trunc) << other;
        EXPECT_EQ(run(1, 2), STATUS_RESULTS_TOO_OLD) << other;
    }
    std::ofstream(table_path(), std::ios::binary | std::ios::trunc) << table;
    // An entry to run without its data file.
    fs::rename(dir_ / (entry(5) + ".dat"), dir_ / "kept.dat");
    EXPECT_EQ(run(1, 2), STATUS_RESULTS_TOO_OLD);
    fs::rename(dir_ / "kept.dat", dir_ / (entry(5) + ".dat"));
    EXPECT_EQ(files(), stopped);
    // A search that never ran has no table either.
    SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = 1.0;
    save_job();
    EXPECT_EQ(run(1, 2), STATUS_RESULTS_TOO_OLD);
}

// The two searches, eight runs at a time: the target current over 4 to 16 kA (or, with its range left
// open, over 0.5 to 2 times the job's 6 kA) and the verification of the contact resistance, both for a
// nugget diameter of 1.5 mm.
class SearchContinue : public SeriesContinue {
  protected:
    void SetUp() override {
        SeriesContinue::SetUp();
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
        SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = 1.5;
        pool_ = 8;
    }
    void target_current(bool range = true) {
        SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
        SIM_CONTROL.PROCEDURE_PARAMETERS.current = {range ? 4.0 : 0.0, range ? 16.0 : 0.0, 0.0, 7};
        batch_ = "_OPT";
        script_ = "splash_above 12\n";
    }
    void verification() {
        SIM_CONTROL.PROCEDURE_TYPE = 2;
        batch_ = "_VCR";
        script_ = "";
    }
    // The folder without the series and the job's results, the job's data file as `dat`.
    void start_over(const std::string& dat) const {
        for (const auto& f : fs::directory_iterator(dir_))
            if (f.path().filename().string().find(batch_) != std::string::npos) fs::remove_all(f.path());
        ASSERT_TRUE(remove_job_results((dir_ / JOB).string()));
        SafeOutputFile out((dir_ / (std::string(JOB) + ".dat")).string());
        out.append(dat);
        ASSERT_EQ(out.commit(), IO_OK);
    }
    std::string job_dat() const {
        std::string bytes;
        EXPECT_EQ(read_whole_file((dir_ / (std::string(JOB) + ".dat")).string(), bytes), IO_OK);
        return bytes;
    }
};

struct StoppedSearch {
    const char* what;
    bool verification;
    int scope;
    int job_entry;       // the entry the continue names; 0 the job
    bool without_values; // the table as an earlier version wrote it: every entry runs again
};

void PrintTo(const StoppedSearch& c, std::ostream* os) {
    *os << c.what;
}

class StoppedSearchContinue : public SearchContinue, public ::testing::WithParamInterface<StoppedSearch> {};

// Stopped in its second round (entry 10 hanging, the others of the round complete), the search goes on
// from the table: the first round and the complete entries of the second stay as they are, and it ends
// with the value of the unbroken search, the same series files and table and the same job's data file
// (the current the job was simulated at, or the factor written). A table of an earlier version, without
// the entries' values, keeps none of them and still ends so.
TEST_P(StoppedSearchContinue, EndsAsTheUnbrokenSearch) {
    const StoppedSearch& c = GetParam();
    if (c.verification)
        verification();
    else
        target_current();
    script(script_);
    save_job();
    const std::string dat = job_dat();
    ASSERT_EQ(run(0, 0), 1);
    const auto unbroken = files();
    ASSERT_NE(unbroken.at(std::string(JOB) + ".dat"), dat);
    start_over(dat);
    stop_after(2 * SEARCH_ROUND_RUNS - 1, SEARCH_ROUND_RUNS + 2);
    auto t = table();
    ASSERT_EQ(t.size(), static_cast<std::size_t>(2 * SEARCH_ROUND_RUNS));
    EXPECT_EQ(t[SEARCH_ROUND_RUNS].state, EntryState::Complete);
    EXPECT_EQ(t[SEARCH_ROUND_RUNS + 1].state, EntryState::Pending);
    EXPECT_EQ(job_dat(), dat);
    // An entry the table has at another value, by one bit, runs again.
    t[SEARCH_ROUND_RUNS].value = std::nextafter(t[SEARCH_ROUND_RUNS].value, 1e9);
    if (c.without_values)
        for (EntryOutcome& o : t)
            o.value = 0.0;
    ASSERT_EQ(write_series_table(table_path().string(), t), IO_OK);
    const fs::path first = dir_ / (entry(1) + ".lst"), moved = dir_ / (entry(SEARCH_ROUND_RUNS + 1) + ".lst");
    const auto stamp = fs::last_write_time(first), moved_stamp = fs::last_write_time(moved);
    EXPECT_EQ(run(1, c.scope, c.job_entry > 0 ? entry(c.job_entry) : JOB), 1);
    EXPECT_EQ(fs::last_write_time(first) == stamp, !c.without_values);
    EXPECT_NE(fs::last_write_time(moved), moved_stamp);
    EXPECT_EQ(files(), unbroken);
}

INSTANTIATE_TEST_SUITE_P(Searches, StoppedSearchContinue,
                         ::testing::Values(StoppedSearch{"target current, scope 2", false, 2, 0, false},
                                           StoppedSearch{"target current, scope 1 from entry 10", false, 1,
                                                         SEARCH_ROUND_RUNS + 2, false},
                                           StoppedSearch{"target current, a table without values", false, 2,
                                                         0, true},
                                           StoppedSearch{"verification, scope 2", true, 2, 0, false}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Stopped in the job's own run at the current found, with the bracket following from the job's current
// (which its data file then holds in place of the 6 kA the search started from): the continue keeps
// every entry, finds the same current and simulates the job at it again.
TEST_F(SearchContinue, StoppedInTheJobsRunRunsItAgainAtTheCurrentFound) {
    target_current(false);
    script(script_);
    save_job();
    const std::string dat = job_dat();
    ASSERT_EQ(run(0, 0), 1);
    const auto unbroken = files();
    start_over(dat);
    bool found = false;
    on_line_ = [&found](const std::string& line) { found = found || line.starts_with("current found"); };
    stop_ = [&found] { return found; };
    ASSERT_EQ(run(0, 0), STATUS_STOPPED_BY_USER);
    on_line_ = nullptr;
    stop_ = nullptr;
    EXPECT_EQ(job_dat(), unbroken.at(std::string(JOB) + ".dat"));
    const std::vector<EntryOutcome> stopped = table();
    const fs::path first = dir_ / (entry(1) + ".lst");
    const auto stamp = fs::last_write_time(first);
    // No entry runs again: a stand-in that cannot start would fail its entry.
    program_ = (dir_ / "no_engine").string();
    EXPECT_EQ(run(1, 2), 1);
    EXPECT_EQ(fs::last_write_time(first), stamp);
    EXPECT_EQ(table(), stopped);
    EXPECT_EQ(files(), unbroken);
    EXPECT_TRUE(fs::exists(dir_ / (std::string(JOB) + ".lst")));
}

// A search that had decided it finds nothing (the target above the first splash; a factor beyond 10)
// says so again without a run, and changes nothing.
TEST_F(SearchContinue, AnswersADecidedSearchAgainWithoutARun) {
    struct Case {
        const char* what;
        bool verification;
        double target;
        int status;
    } cases[] = {{"target above splash", false, 1.5, STATUS_OPT_CURRENT_NOT_FOUND},
                 {"factor beyond 10", true, 3.0, STATUS_OPT_FACTOR_AT_LIMIT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.verification)
            verification();
        else
            target_current();
        SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = c.target;
        program_ = KV_STAND_IN;
        script(c.verification ? "" : "splash_above 6\n");
        save_job();
        ASSERT_EQ(run(0, 0), c.status);
        const auto decided = files();
        program_ = (dir_ / "no_engine").string();
        for (const int scope : {2, 1})
            EXPECT_EQ(run(1, scope), c.status) << scope;
        EXPECT_EQ(files(), decided);
    }
}

// The job's own run at the end of a target-current search carries the seconds of the search in
// position 12 of its results list, its own in 14.
TEST_F(SeriesContinue, TheJobsResultsListCarriesTheTimeOfTheWholeProcedure) {
    SimControl& sc = SIM_CONTROL;
    sc.PROCEDURE_PARAMETERS.words(1) = 2;
    sc.PROCEDURE_PARAMETERS.current = {4.0, 16.0, 0.0, 7};
    sc.PROCEDURE_PARAMETERS.verification_size = 1.5;
    sc.NUGGET_TARGET.measure = 1;
    script("splash_above 12\ndelay " + series_entry_name(std::string(JOB) + "_OPT", 1, SEARCH_CAPACITY) +
           " 1200\n");
    save_job();
    EngineRequest r{JOB_BASE_NAME, PROGRAM_FOLDER, 8, 0, 0, "", false};
    RunControl control;
    control.series_program = KV_STAND_IN;
    control.series_pool = 8;
    JobOutput output;
    ASSERT_EQ(run_engine(r, output, control), 1);
    ResultFile in;
    ASSERT_EQ(in.open((dir_ / (std::string(JOB) + ".lst")).string(), false), IO_OK);
    ResultsList list;
    ASSERT_EQ(read_results_list(in.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), list),
              READ_DONE);
    EXPECT_GE(list.middle[2], 1.0); // the search waited 1.2 s for its first entry
    EXPECT_EQ(list.middle[2], std::floor(list.middle[2]));
    EXPECT_GE(list.middle[4], 0.0);
}

} // namespace
} // namespace kv
