#include "engine/engine_run.h"

#include "engine/continue_run.h"
#include "engine/deformation_coupling.h"
#include "engine/entry_splash.h"
#include "engine/job_lock.h"
#include "engine/series_continue.h"
#include "engine/series_procedure.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/index_miss.h"
#include "platform/records/job_results.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kv {

namespace {

// The longest job name whose staged files ("<job>.kvrun/r.ext") fit the solvers' name field, and the
// longest file name of a job whose switch marker ("<name>.kvswitch") fits a file name of the system.
constexpr std::size_t JOB_NAME_LIMIT = JOB_NAME_FIELD_LENGTH - 12;
constexpr std::size_t JOB_FILE_NAME_LIMIT = 255 - 9;

} // namespace

int normalise_job_name(std::string& job) {
    // The solvers read their names with "\\" as the separator and trailing blanks cut: so does the engine.
    job = std::string(trim_right(native_path(job)));
    for (const auto& part : std::filesystem::path(job))
        if (part == "..") {
            std::fprintf(stderr, "Job name %s: it leads out of the job's folder\n", job.c_str());
            return STATUS_JOB_NAME_REFUSED;
        }
    const std::size_t name = std::filesystem::path(job).filename().string().size();
    if (job.size() > JOB_NAME_LIMIT || name > JOB_FILE_NAME_LIMIT) {
        std::fprintf(stderr, "Job name of %zu characters (file name %zu): at most %zu (file name %zu) fit\n",
                     job.size(), name, JOB_NAME_LIMIT, JOB_FILE_NAME_LIMIT);
        return STATUS_JOB_NAME_REFUSED;
    }
    return 0;
}

StagedJob::StagedJob(const std::string& job_base, bool with_results) : job_(job_base) {
    staged_ = prepare_run_folder(job_) && stage_job_files(job_, with_results);
    if (staged_) JOB_BASE_NAME = staged_job_base(job_);
}

StagedJob::~StagedJob() {
    if (staged_) JOB_BASE_NAME = job_;
    // What the run left in its folder is no set of the job; a stop request stays for whoever asked.
    drop_run_folder(job_, true);
}

std::string write_failure_line(const std::string& job) {
    // The engine's own writers first; a write of the deformation solver's calls otherwise.
    std::string text = write_failure_text();
    if (text.empty()) text = solver_write_failure();
    if (text.empty()) return text;
    std::string name = job;
    if (normalise_job_name(name) == 0) {
        // A file of the run folder is named as the job's file it becomes.
        const std::string staged = staged_job_base(name);
        if (text.starts_with(staged + ".")) text = name + text.substr(staged.size());
    }
    return "Cannot write " + text;
}

int StagedJob::finish(int status) {
    JOB_BASE_NAME = job_;
    staged_ = false;
    // A failed write anywhere leaves no new set; a run that kept nothing leaves the earlier one.
    if (status != STATUS_RESULT_FILES_WRITE && staged_results_exist(job_) && !switch_job_results(job_)) {
        std::fprintf(stderr, "The results of the run could not be moved into place: %s\n",
                     switch_marker_path(job_).c_str());
        return STATUS_RESULT_FILES_WRITE;
    }
    return status;
}

int parse_engine_arguments(const std::vector<std::string>& args, EngineRequest& r) {
    r = EngineRequest{};
    if (args.size() < 5) return STATUS_INVALID_INPUT;
    r.job = args[0];
    r.program_folder = args[1];
    if (r.job.empty() || !parse_int(args[2], r.kind) || !parse_int(args[3], r.resume) ||
        !parse_int(args[4], r.batch_scope))
        return STATUS_INVALID_INPUT;
    for (std::size_t i = 5; i < args.size(); ++i) {
        if (args[i] == "--series" && !r.series)
            r.series = true;
        else if (r.batch_file.empty() && args[i] != "--series")
            r.batch_file = args[i];
        else
            return STATUS_INVALID_INPUT;
    }
    return 0;
}

int load_engine_job() {
    headless_ask().clear();
    // The engine reads the program's files and writes only the job's.
    set_preferences_read_only(true);
    RESET_MODEL();
    set_preferences_read_only(false);
    clear_mesh();
    MESSAGES_ENABLED = 1;
    std::string data_file;
    if (!existing_job_file("dat", data_file) || !file_exists(data_file)) return STATUS_DATA_FILE_MISSING;
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        for (const auto& shown : headless_ask().shown())
            if (shown.text == DATA_FILE_INVALID_VERSION_TEXT) return STATUS_DATA_FILE_TOO_OLD;
        return STATUS_INVALID_INPUT;
    }
    // An object whose material the file does not hold would run on the data of another.
    if (const auto& lacking = objects_without_file_material(); !lacking.empty())
        return object_material_status(lacking.front());
    if (std::fabs(VERSION_TABLE(VERSION_OPEN_FILE) - f32(4.79)) < 1e-6) return STATUS_MESH_TOO_OLD;
    // The machine's force limit: 0 is none, a negative or undefined one no limit a machine can have.
    if (const double limit = MACHINE_MODEL.MACHINE_DATA_COPY(10); !(limit >= 0.0) || !std::isfinite(limit)) {
        std::fprintf(stderr, "Machine force limit %g: it must be 0 (none) or above\n", limit);
        return STATUS_INVALID_INPUT;
    }
    if (MESH_COUNTS(MESH_NODE_COUNT) < 1 || MESH_COUNTS(MESH_ELEMENT_COUNT) < 1) {
        // A mesh file that is there but gave no mesh is damaged; without one the job needs its mesh.
        std::string mesh_file;
        return existing_job_file("msh", mesh_file) && file_exists(mesh_file) ? STATUS_MESH_DAMAGED
                                                                             : STATUS_MESH_TOO_OLD;
    }
    return 0;
}

int multiple_welds_status() {
    // A count below 1 ("accepted as typed") is one weld.
    const auto& m = SIM_CONTROL.MULTIPLE_WELDS;
    if (m.weld_count <= 1) return 0;
    const int welds = static_cast<int>(m.weld_count);
    if (welds > WELD_COUNT_CAPACITY) {
        std::fprintf(stderr, "Multiple welds: %d welds, at most %d are possible\n", welds,
                     WELD_COUNT_CAPACITY);
        return STATUS_INVALID_INPUT;
    }
    if (m.new_weld_sheets != NEW_WELD_SHEETS_NEW && m.new_weld_sheets != NEW_WELD_SHEETS_SAME_POSITION) {
        static const char* const choices[] = {"sheets moved by dx", "a batch of different sheet stack-ups"};
        const int c = static_cast<int>(m.new_weld_sheets);
        if (c == 3 || c == 4)
            std::fprintf(stderr, "Multiple welds (%d welds) with %s do not run in this version\n", welds,
                         choices[c - 3]);
        else
            std::fprintf(stderr, "Multiple welds (%d welds) with the sheets choice %d do not run\n", welds,
                         c);
        return STATUS_NOT_AVAILABLE;
    }
    static const char* const changes[] = {"electrode geometry changes", "electrode material changes",
                                          "a current stepped with the number of welds"};
    for (int f = 1; f <= 3; ++f)
        if (m.change_flags(f) != 0) {
            std::fprintf(stderr, "Multiple welds (%d welds) with %s do not run in this version\n", welds,
                         changes[f - 1]);
            return STATUS_NOT_AVAILABLE;
        }
    return 0;
}

int run_locked_job(const EngineRequest& request, RunOutput& output, const RunControl& extra) {
    const std::string folder = job_run_folder(request.job);
    int status = load_engine_job();
    if (status == 0) status = multiple_welds_status();
    // The entries of a series share the processors among them.
    if (request.series) SOLVER_THREADS = 0;
    if (status != 0) return status;
    // The run writes in the job's run folder; the earlier results stay until its set replaces them.
    StagedJob staged(request.job, false);
    if (!staged.staged()) return STATUS_RESULT_FILES_WRITE;
    // The initial contact state from the deformation solver's contact table (mode 8).
    int flag = 0;
    if (const int s = EVALUATE_CONTACT(flag); s < 0) return s;
    RunTask task;
    if ((status = build_run_task(task)) != 0) return status;
    RunControl control = extra;
    const std::string asked = request.stop_job.empty() ? folder : job_run_folder(request.stop_job);
    control.stop_requested = [folder, asked, &extra] {
        return stop_requested(folder) || (asked != folder && stop_requested(asked)) ||
               (extra.stop_requested && extra.stop_requested());
    };
    RunState state;
    RunRestart end;
    control.restart = &end;
    status = run_weld(task, output, control, state);
    if (output.keeps_job_files())
        if (const int s = keep_restart_file(end, end.saved > 0, status); s != 0) status = s;
    status = staged.finish(status);
    // An entry of a series tells its driver the splash its plot will show.
    return request.series && status > 0 ? report_entry_splash(status, extra) : status;
}

int run_engine(const EngineRequest& request, RunOutput& output, const RunControl& extra) {
    const bool procedure = request.kind == 8 && request.resume == 0;
    const bool continued = request.kind == 0 && request.resume == 1;
    const bool procedure_continued = request.kind == 8 && request.resume == 1;
    if ((request.kind != 0 || request.resume != 0) && !procedure && !continued && !procedure_continued)
        return STATUS_NOT_AVAILABLE;
    if (job_name_is_blank(request.job)) return STATUS_INVALID_INPUT;
    EngineRequest job = request;
    if (const int s = normalise_job_name(job.job); s != 0) return s;
    // A job without its data file (or its folder) is refused before anything is written, its lock file
    // included.
    if (!file_exists(job_file(job.job, "dat"))) return STATUS_DATA_FILE_MISSING;
    clear_write_failure();
    solver_write_failure(true);
    AskBackend* previous = set_ask_backend(nullptr);
    PROGRAM_FOLDER = job.program_folder;
    MATERIAL_DB_FOLDER = job.program_folder;
    JOB_BASE_NAME = job.job;
    // One engine per job; the lock goes with the process, however it ends.
    JobLock lock;
    int status = lock.acquire(job.job);
    // Under the lock: a switch a killed run left half done is finished, an unfinished run dropped, and
    // the run folder made afresh with the job's stop file.
    if (status == 0 && (!settle_job_results(job.job) || !prepare_run_folder(job.job)))
        status = STATUS_RESULT_FILES_WRITE;
    // A series' driver clears the stop file once for all its entries, which never clear it.
    if (status == 0 && !job.series && !clear_stop_file(job_run_folder(job.job)))
        status = STATUS_STOP_FILE_STUCK;
    const IndexMissWatch watch;
    if (status == 0)
        status = procedure             ? run_procedure_series(job, output, extra)
                 : continued           ? run_continued_job(job, output, extra)
                 : procedure_continued ? run_series_continue(job, output, extra)
                                       : run_locked_job(job, output, extra);
    // Whatever the run left in its folder is not a set of the job; a stop request stays for whoever
    // asked.
    if (lock.held()) drop_run_folder(job.job, true);
    set_ask_backend(previous);
    // Storage indexed outside its entries leaves a run that cannot be trusted, whatever it returned.
    if (watch.missed()) status = STATUS_INTERNAL_ERROR;
    return status;
}

} // namespace kv
