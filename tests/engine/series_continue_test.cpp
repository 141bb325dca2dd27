// A procedure run continued (kind 8, continue 1) against the stand-in engine (series_stand_in.cpp): a
// stopped growth curve goes on to the files of an unbroken one, the two scopes start where they say,
// and series it cannot go on from are refused. Also the computation time of a procedure in the job's
// results list.
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "engine/series_files.h"
#include "engine/series_table.h"
#include "job_fixture.h"
#include "model/program_words/shell_state.h"
#include "model/program_words/status_codes.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "results/result_files.h"
#include "results/results_list.h"

#include <gtest/gtest.h>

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
    static std::string entry(int k) { return series_entry_name(std::string(JOB) + "_WGC", k, ENTRIES); }
    fs::path table_path() const { return dir_ / (std::string(JOB) + "_WGC.runs") / "series.txt"; }

    // The series of `job` (the job's base name without folder) with the stand-in, one run at a time.
    int run(int resume, int scope, const std::string& job = JOB) {
        EngineRequest r{(dir_ / job).string(), PROGRAM_FOLDER, 8, resume, scope, "", false};
        RunControl control;
        control.series_program = KV_STAND_IN;
        control.series_pool = 1;
        control.on_line = [this](const std::string& line) {
            if (on_line_) on_line_(line);
        };
        JobOutput output;
        return run_engine(r, output, control);
    }
    // Every file of the series: the batch file, the entries' files and the table.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        for (const auto& f : fs::recursive_directory_iterator(dir_)) {
            const std::string name = fs::relative(f.path(), dir_).string();
            if (!f.is_regular_file() || name.find("_WGC") == std::string::npos || name.ends_with(".lck"))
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
    // Runs the series, stopping it once `finished` entries are done, the one after them hanging.
    void stop_after(int finished) {
        script("hang " + entry(finished + 1) + "\n");
        on_line_ = [this, finished](const std::string& line) {
            if (line.starts_with("series " + std::to_string(finished) + " of")) request_stop(dir_.string());
        };
        ASSERT_EQ(run(0, 0), STATUS_STOPPED_BY_USER);
        on_line_ = nullptr;
        script("");
    }
    std::function<void(const std::string&)> on_line_;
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
    // The searches do not continue.
    SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size = 1.0;
    save_job();
    EXPECT_EQ(run(1, 2), STATUS_NOT_AVAILABLE);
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
