// What a run leaves in the job's folder: one run's files or none, after finished, stopped, refused,
// failed and killed runs; the lock and the stop file of each job; the refusals before the first step.
#include "engine/deformation_coupling.h"
#include "engine/engine_run.h"
#include "engine/job_lock.h"
#include "engine/job_output.h"
#include "job_fixture.h"
#include "loader/datafile_loader.h"
#include "platform/records/job_results.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "results/process_parameters.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "tests/support/file_bytes.h"
#include "words/shell_state.h"
#include "words/status_table.h"
#include "workspace/job_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace kv {
namespace {

using test::TwoSheetJob;
namespace fs = std::filesystem;

constexpr StepQuantity STEP_FILES[] = {StepQuantity::Temperature, StepQuantity::CurrentDensity,
                                       StepQuantity::Potential, StepQuantity::TemperatureRate};

class JobFiles : public TwoSheetJob {
  protected:
    EngineRequest request() const { return {JOB_BASE_NAME, PROGRAM_FOLDER, 0, 0, 0, "", false}; }

    int run(const RunControl& control = {}) {
        JobOutput output;
        return run_engine(request(), output, control);
    }

    // The times of the saved steps of one step file; nullopt when there is none.
    std::optional<std::vector<double>> step_times(StepQuantity q) const {
        ResultFile file;
        if (!fs::exists(job(step_extension(q)))) return std::nullopt;
        if (open_step_file(file, q, VERSION_TABLE(VERSION_OPEN_FILE)) != IO_OK) return std::nullopt;
        std::vector<double> values(static_cast<std::size_t>(MESH_COUNTS(MESH_NODE_COUNT)));
        std::vector<double> times;
        StepTime time;
        while (read_step(file, q, VERSION_TABLE(VERSION_OPEN_FILE), MESH_COUNTS(MESH_NODE_COUNT), 0, time,
                         values) == READ_DONE)
            times.push_back(time.time);
        return times;
    }

    // The result files in the folder, and the temporary files of any writer.
    std::vector<std::string> result_files() const {
        std::vector<std::string> found;
        for (const char* ext : job_result_extensions())
            if (fs::exists(job(ext))) found.push_back(ext);
        return found;
    }
    std::vector<std::string> temporary_files() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().find(".kvtmp-") != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    // Every file of the job's folder with its bytes (folders marked as such).
    std::map<std::string, std::string> snapshot() const { return kv_test::folder_files(dir_); }

    // Every result file there is of one run: the step files and the process values hold the same
    // saved steps, the last of them the time of the results list.
    void expect_one_run() {
        std::optional<std::vector<double>> first;
        for (StepQuantity q : STEP_FILES) {
            const auto times = step_times(q);
            if (!times) continue;
            if (!first) first = times;
            EXPECT_EQ(*times, *first) << step_extension(q);
        }
        ProcessTable process;
        if (fs::exists(job("par")) && read_job_process_values(process) == READ_DONE && first) {
            ASSERT_EQ(process.rows(), static_cast<int>(first->size()));
            for (int r = 1; r <= process.rows(); ++r)
                EXPECT_DOUBLE_EQ(process.at(r, 1), (*first)[static_cast<std::size_t>(r - 1)]);
        }
        ResultFile list;
        if (first && list.open(job("lst").string(), false) == IO_OK) {
            ResultsList read;
            ASSERT_EQ(
                read_results_list(list.text(), VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), read),
                READ_DONE);
            EXPECT_DOUBLE_EQ(read.final_time(), first->back());
        }
    }
};

TEST_F(JobFiles, ANewRunReplacesEveryFileOfTheLastAndOneThatKeptNothingLeavesTheLast) {
    save_job();
    ASSERT_EQ(run(), 1);
    const auto full = step_times(StepQuantity::Temperature);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), static_cast<std::size_t>(SAVED_STEPS));
    expect_one_run();
    // Files an earlier run and its solvers left, and the temporary file of a killed writer.
    for (const char* name : {"job.bcd", "job.rss", "job.TRT", ".job.tem.kvtmp-99999-3", ".job.par.kvtmp-1-1"})
        std::ofstream(dir_ / name) << "old";
    std::ofstream(dir_ / "other.tem") << "another job's";
    const auto before = snapshot();
    // Stopped before its first step: the earlier results stay as they were, and the run leaves nothing.
    ASSERT_TRUE(request_stop(job_run_folder(JOB_BASE_NAME)));
    RunControl stop_at_once;
    stop_at_once.stop_requested = [] { return true; };
    EXPECT_EQ(run(stop_at_once), STATUS_STOPPED_BY_USER);
    EXPECT_EQ(snapshot(), before);
    // A killed run's run folder with the temporary file of a stop file being cleared.
    fs::create_directory(job_run_folder(JOB_BASE_NAME));
    std::ofstream(job_run_folder(JOB_BASE_NAME) + "/.Status.tmp.kvtmp-4242-0") << "";
    // A finished run replaces every file of the last and removes what the last left beside them.
    ASSERT_EQ(run(), 1);
    expect_one_run();
    for (const char* name : {"job.bcd", "job.rss", "job.TRT"})
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    EXPECT_EQ(temporary_files(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(dir_ / "other.tem"));
    EXPECT_TRUE(fs::exists(job("dat")));
    EXPECT_TRUE(fs::exists(job("msh")));
    EXPECT_FALSE(fs::exists(job_run_folder(JOB_BASE_NAME)));
    EXPECT_FALSE(fs::exists(switch_marker_path(JOB_BASE_NAME)));
}

TEST_F(JobFiles, AFullDiskOrAFailedWriteLeavesTheEarlierResultsAndTheNextRunAllOfItsOwn) {
    save_job();
    ASSERT_EQ(run(), 1);
    const auto before = snapshot();
    // Bytes of the files a whole run streams; it writes more (the list again and again, the node
    // fields), so a budget below them always fills the disk before the end.
    long long written = 0;
    for (const char* ext : {"tem", "cud", "vol", "trt", "frm", "par"})
        written += static_cast<long long>(fs::file_size(job(ext)));
    // The disk fills at the first saved step, inside the run and at its end.
    for (long long budget : {0LL, written / 3, written * 9 / 10}) {
        SCOPED_TRACE(budget);
        set_write_failure_after(budget);
        const int status = run();
        set_write_failure_after(-1);
        EXPECT_EQ(status, STATUS_RESULT_FILES_WRITE);
        EXPECT_EQ(snapshot(), before);
    }
    // The disk full when the restart file is written, and when the switch to the new set begins.
    for (const char* file : {".ers", ".kvswitch"}) {
        SCOPED_TRACE(file);
        set_write_failure_for(file);
        const int status = run();
        set_write_failure_for("");
        EXPECT_EQ(status, STATUS_RESULT_FILES_WRITE);
        EXPECT_EQ(snapshot(), before);
        // The line the engine prints before its status names the job's file, not the run folder's.
        const std::string target = file == std::string(".ers") ? job("ers").string() : JOB_BASE_NAME + file;
        EXPECT_EQ(write_failure_line(JOB_BASE_NAME), "Cannot write " + target + ": No space left on device");
    }
    // A folder in the place of the restart file.
    fs::remove(job("ers"));
    fs::create_directory(job("ers"));
    auto blocked = snapshot();
    EXPECT_EQ(run(), STATUS_RESULT_FILES_WRITE);
    EXPECT_EQ(snapshot(), blocked);
    fs::remove(job("ers"));
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(step_times(StepQuantity::Temperature)->size(), static_cast<std::size_t>(SAVED_STEPS));
    expect_one_run();
    EXPECT_TRUE(fs::is_regular_file(job("ers")));
}

// The deformation solver's library writes through its own copy of the writers, which the engine's
// record never sees: its failed write is still the one the engine's line names, under the job's name.
TEST_F(JobFiles, AFailedWriteOfTheDeformationSolverIsNamedInTheEnginesLine) {
    save_job();
    const std::string name = JOB_BASE_NAME;
    clear_write_failure();
    solver_write_failure(true);
    {
        StagedJob staged(name, false);
        ASSERT_TRUE(staged.staged());
        ASSERT_NE(JOB_BASE_NAME, name);
        // A folder in the place of the solver's state file in the run folder: its write cannot end.
        fs::create_directory(JOB_BASE_NAME + ".lsg");
        EXPECT_EQ(call_forming(FORMING_CONTACT_WITH_STATE, 0, nullptr), FORMING_RESULTS_WRITE);
        EXPECT_EQ(write_failure_text(), "");
        EXPECT_EQ(solver_write_failure(), JOB_BASE_NAME + ".lsg: Is a directory");
        EXPECT_EQ(write_failure_line(name), "Cannot write " + job("lsg").string() + ": Is a directory");
        // The engine's own failed write comes first.
        note_write_failure(JOB_BASE_NAME + ".ers", ENOSPC);
        EXPECT_EQ(write_failure_line(name),
                  "Cannot write " + job("ers").string() + ": No space left on device");
        clear_write_failure();
    }
    // Reset, the solver's record is empty until its next failed write.
    EXPECT_FALSE(solver_write_failure(true).empty());
    EXPECT_EQ(write_failure_line(name), "");
}

// Runs the engine program on the job and kills it once it has printed `lines` lines and waited
// `after_ms` more. Returns the lines it printed.
int run_and_kill(const std::string& job, const std::string& folder, int lines, int after_ms) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const std::string engine = std::string(KV_PROGRAM_DIR) + "/KavronEngine";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(engine.c_str(), engine.c_str(), job.c_str(), folder.c_str(), "0", "0", "0", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* in = ::fdopen(out[0], "r");
    char buf[512];
    int read = 0;
    while (read < lines && std::fgets(buf, sizeof buf, in))
        ++read;
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    ::kill(pid, SIGKILL);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    std::fclose(in);
    return read;
}

// Runs the engine program on the job to its end. Returns the lines it printed.
std::vector<std::string> run_program(const std::string& job, const std::string& folder) {
    const std::string engine = std::string(KV_PROGRAM_DIR) + "/KavronEngine";
    const std::string command = "'" + engine + "' '" + job + "' '" + folder + "' 0 0 0 2>/dev/null";
    FILE* in = ::popen(command.c_str(), "r");
    std::vector<std::string> lines;
    char buf[512];
    while (in && std::fgets(buf, sizeof buf, in)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    if (in) ::pclose(in);
    return lines;
}

TEST_F(JobFiles, AFailedWriteNamesItsFileAndTheSystemsReasonBeforeTheStatus) {
    save_job();
    fs::create_directory(job("ers"));
    const auto lines = run_program(JOB_BASE_NAME, PROGRAM_FOLDER);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), std::to_string(STATUS_RESULT_FILES_WRITE));
    EXPECT_EQ(lines[lines.size() - 2], "Cannot write " + job("ers").string() + ": Is a directory");
    EXPECT_FALSE(fs::exists(job("lst")));
}

TEST_F(JobFiles, AKilledRunLeavesOneRunsFilesAndTheNextRunNoTemporaryFile) {
    save_job();
    // Killed after the initial step, at the first saved step, mid-weld, and 5 to 40 ms after its last
    // step, while the files of the end are written.
    const struct { int lines, after_ms; } kills[] = {{1, 0}, {4, 0}, {30, 0}, {56, 5}, {56, 15}, {56, 40}};
    for (const auto& k : kills) {
        SCOPED_TRACE(std::to_string(k.lines) + " lines, " + std::to_string(k.after_ms) + " ms");
        ASSERT_EQ(run(), 1); // a whole earlier run, whose files must not survive beside the killed one's
        const auto whole = result_files();
        run_and_kill(JOB_BASE_NAME, PROGRAM_FOLDER, k.lines, k.after_ms);
        // Opened again, as the program does: a switch the kill cut short is finished, an unfinished
        // run dropped. Either set is a whole run.
        EXPECT_TRUE(settle_idle_job_results(JOB_BASE_NAME));
        EXPECT_FALSE(fs::exists(job_run_folder(JOB_BASE_NAME)));
        EXPECT_FALSE(fs::exists(switch_marker_path(JOB_BASE_NAME)));
        EXPECT_EQ(result_files(), whole);
        EXPECT_EQ(step_times(StepQuantity::Temperature)->size(), static_cast<std::size_t>(SAVED_STEPS));
        expect_one_run();
        // The lock went with the killed process.
        JobLock lock;
        EXPECT_EQ(lock.acquire(JOB_BASE_NAME), 0);
    }
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(temporary_files(), std::vector<std::string>{});
    EXPECT_EQ(step_times(StepQuantity::Temperature)->size(), static_cast<std::size_t>(SAVED_STEPS));
    expect_one_run();
}

TEST_F(JobFiles, ALockedJobIsRefusedAndAStopEndsOnlyTheRunOfItsJob) {
    save_job();
    const std::string first_job = JOB_BASE_NAME;
    {
        JobLock other; // a second engine on the job
        ASSERT_EQ(other.acquire(JOB_BASE_NAME), 0);
        ASSERT_TRUE(request_stop(job_run_folder(first_job)));
        EXPECT_EQ(run(), STATUS_JOB_LOCKED);
        EXPECT_TRUE(stop_requested(job_run_folder(first_job))); // its stop file is not touched
        EXPECT_EQ(result_files(), std::vector<std::string>{});
    }
    // A second job in the same folder: a stop written for the first while the second runs does not end
    // the second, and the second's start does not clear the first's stop.
    for (const char* ext : {"dat", "msh"})
        fs::copy_file(job(ext), dir_ / (std::string("second.") + ext));
    RunControl control;
    control.on_step = [&](const RunState& s) {
        if (s.step == 5) {
            EXPECT_TRUE(request_stop(job_run_folder(first_job)));
        }
    };
    EngineRequest r = request();
    r.job = (dir_ / "second").string();
    JobOutput output;
    EXPECT_EQ(run_engine(r, output, control), 1);
    EXPECT_TRUE(fs::exists(dir_ / "second.tem"));
    EXPECT_TRUE(stop_requested(job_run_folder(first_job)));
    // The first job's run clears its stop when it starts, then finds the one written while it runs.
    JOB_BASE_NAME = first_job;
    RunControl poll;
    poll.on_step = [&](const RunState& s) {
        if (s.step == 5) request_stop(job_run_folder(first_job));
    };
    EXPECT_EQ(run(poll), STATUS_STOPPED_BY_USER);
    EXPECT_TRUE(fs::exists(job("tem")));
}

TEST_F(JobFiles, AJobNameOfBlanksOrTabsOnlyIsNoName) {
    JOB_BASE_NAME.clear();
    int no_name = 1;
    SAVE_DATA_FILE(no_name);
    for (const char* blank : {"\t", " \t ", "  "}) {
        SCOPED_TRACE(static_cast<int>(std::string(blank).size()));
        JOB_BASE_NAME = (dir_ / blank).string();
        std::string name;
        EXPECT_FALSE(new_job_file("dat", name));
        EXPECT_TRUE(name.empty());
        int status = 1;
        SAVE_DATA_FILE(status);
        EXPECT_EQ(status, no_name);
        EXPECT_FALSE(fs::exists(dir_ / (std::string(blank) + ".dat")));
        EngineRequest r = request();
        r.job = blank;
        JobOutput output;
        EXPECT_EQ(run_engine(r, output), STATUS_INVALID_INPUT);
    }
}

TEST_F(JobFiles, JobNamesAreResolvedAsTheSolversDoAndRefusedBeforeAnythingIsWritten) {
    save_job();
    fs::create_directories(dir_ / "sub");
    // A job of the same name one folder up, which a name leading out of "sub" would reach.
    const fs::path up = dir_.parent_path();
    const std::string long_folder = (dir_ / std::string(200, 'f')).string();
    fs::create_directories(long_folder);
    const struct {
        const char* what;
        std::string job;
        int status;
    } cases[] = {
        {"backslashes leading out of the folder", (dir_ / "sub\\..\\..\\job").string(),
         STATUS_JOB_NAME_REFUSED},
        {"slashes leading out of the folder", (dir_ / "sub/../job").string(), STATUS_JOB_NAME_REFUSED},
        {"a path of 279 characters", long_folder + "/" + std::string(278 - long_folder.size(), 'j'),
         STATUS_JOB_NAME_REFUSED},
        {"a file name of 251 characters", (dir_ / std::string(251, 'j')).string(), STATUS_JOB_NAME_REFUSED},
        {"a folder that does not exist", (dir_ / "none" / "job").string(), STATUS_DATA_FILE_MISSING},
        {"a job without a data file", (dir_ / "nothing").string(), STATUS_DATA_FILE_MISSING},
    };
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRequest r = request();
        r.job = c.job;
        JobOutput output;
        EXPECT_EQ(run_engine(r, output), c.status);
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(fs::exists(up / "job.tmp"));
        EXPECT_FALSE(fs::exists(up / "job.lck"));
        EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
    }
    EXPECT_FALSE(fs::exists(dir_ / "none"));
    // Trailing blanks are cut as the solvers cut them: the job runs under its own name.
    EngineRequest r = request();
    r.job = JOB_BASE_NAME + "  ";
    JobOutput output;
    EXPECT_EQ(run_engine(r, output), 1);
    EXPECT_TRUE(fs::exists(job("lst")));
    EXPECT_FALSE(fs::exists(JOB_BASE_NAME + "  .lck"));
}

// The electrode force of the task, kN, on every point of the force profile of tool 1.
void force_profile(double kn) {
    for (int j = 1; j <= MACHINE_MODEL.TOOL_LOADING.points(1); ++j)
        MACHINE_MODEL.TOOL_PROFILES(j, 1).b = kn;
}

TEST_F(JobFiles, InputsTheRunCannotUseAreRefusedBeforeTheFirstStepWithTheirOwnStatus) {
    struct Case {
        const char* name;
        void (*edit)();
        int status;
    };
    const Case cases[] = {
        {"material index beyond the file's materials",
         [] { OBJECT_MODEL.OBJECT_MATERIAL_INDEX(3) = MODEL_MATERIALS.MATERIAL_COUNT + 1; },
         object_material_status(3)},
        {"material index 0", [] { OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 0; }, object_material_status(1)},
        {"start temperature at the solidus", [] { OBJECT_MODEL.OBJECT_TEMPERATURE(3) = 2000.0; },
         STATUS_START_ABOVE_SOLIDUS},
        {"start temperature below absolute zero", [] { OBJECT_MODEL.OBJECT_TEMPERATURE(3) = -300.0; },
         STATUS_INVALID_INPUT},
        {"negative machine force limit", [] { MACHINE_MODEL.MACHINE_DATA_COPY(10) = -1.0; },
         STATUS_INVALID_INPUT},
        {"undefined machine force limit",
         [] { MACHINE_MODEL.MACHINE_DATA_COPY(10) = std::numeric_limits<double>::quiet_NaN(); },
         STATUS_INVALID_INPUT},
        {"force beyond the machine", [] { force_profile(5.1); }, STATUS_FORCE_TOO_LARGE},
        {"force of 1e9 N", [] { force_profile(1e6); }, STATUS_FORCE_TOO_LARGE},
        {"force within the machine", [] { force_profile(4.9); }, 1},
        {"more steps than a run may take", [] { SIM_CONTROL.SIM_TIME_STEPS(3) = 1e-4; }, STATUS_STEP_LIMIT},
        {"zero time step", [] { SIM_CONTROL.SIM_TIME_STEPS(3) = 0.0; }, STATUS_INVALID_INPUT},
        {"negative process time", [] { MACHINE_MODEL.PROCESS_TIMES(3) = -5.0; }, STATUS_INVALID_INPUT},
        // Last: the block model stays for the cases after it.
        {"block material index beyond the file's materials",
         [] {
             ASSERT_EQ(mesh_with_blocks(), 1);
             BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(1) = MODEL_MATERIALS.MATERIAL_COUNT + 1;
         },
         object_material_status(1)},
        {"block without a material slot",
         [] {
             ASSERT_EQ(mesh_with_blocks(), 1);
             BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(3) = 0;
         },
         object_material_status(3)},
    };
    // The results of an earlier run, which every refusal leaves as they are.
    save_job();
    ASSERT_EQ(run(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build_model();
        MACHINE_MODEL.MACHINE_DATA_COPY(10) = 5.0; // the machine's F.max, kN
        c.edit();
        save_job();
        auto before = snapshot();
        EXPECT_EQ(run(), c.status);
        if (c.status == 1) continue;
        // The data file that was refused is the one saved; the results of the last run stay.
        EXPECT_EQ(snapshot(), before);
        const auto message = status_message(c.status);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->short_text.find("Un-defined"), std::string::npos);
    }
    // The loader names the block of the last case itself, before the run builds its task.
    EXPECT_EQ(objects_without_file_material(), std::vector<int>{3});
    EXPECT_EQ(status_message(object_material_status(3))->short_text.substr(0, 17), "ERR2116: Object 3");
    for (int status : {STATUS_DATA_FILE_MISSING, STATUS_MESH_DAMAGED, STATUS_JOB_LOCKED,
                       STATUS_STOP_FILE_STUCK, STATUS_JOB_NAME_REFUSED})
        EXPECT_EQ(status_message(status)->short_text.find("Un-defined"), std::string::npos);
}

TEST_F(JobFiles, TheEngineReadsADamagedPreferencesFileAsAbsentAndLeavesIt) {
    save_job();
    const fs::path prefs = dir_ / "Prefers.dbs";
    for (const char* content : {"damaged", ""}) {
        std::ofstream(prefs, std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(run(), 1);
        std::ifstream in(prefs, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    }
    fs::remove(prefs);
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(fs::exists(prefs)); // nor is a missing one written
}

} // namespace
} // namespace kv
