#include "engine/continue_run.h"

#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "engine/run_schedule.h"
#include "engine/weld_run.h"
#include "model/program_state.h"
#include "platform/records/paths.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "results/results_list.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kv {

namespace {

// Times of the results list and the restart file within this are the same (the list holds its time
// as text).
bool same_time(double a, double b) {
    return std::fabs(a - b) <= 1e-3 + 1e-6 * std::fabs(b);
}

// The results list of the job for its mesh: status 0, or -998 none, damaged or of another mesh.
int read_job_list(ResultsList& list) {
    std::string lst, msh;
    if (!existing_job_file("lst", lst) || !file_exists(lst)) return STATUS_RESULTS_TOO_OLD;
    TextReader in;
    if (in.open(lst, RESULT_LOCK_WAIT_MS) != IO_OK) return STATUS_RESULTS_TOO_OLD;
    const ListShape shape = current_list_shape();
    if (read_results_list(in, VERSION_TABLE(VERSION_OPEN_FILE), shape, list) != READ_DONE ||
        list.nodes != shape.nodes || list.elements != shape.elements)
        return STATUS_RESULTS_TOO_OLD;
    // A mesh made again since the results were written.
    if (existing_job_file("msh", msh) && file_exists(msh) && file_mtime(msh) > file_mtime(lst))
        return STATUS_RESULTS_TOO_OLD;
    return 0;
}

// The welds before the one a sequence stopped in ran the schedule of the restart state, and the process
// time of weld k in .par starts (k - 1) such schedules on: a continue in weld 2 or later with other
// process times would leave welds of two schedules under one data file, and the times that the files
// hold no longer those the data file gives. Such results are refused (-998) and named; in weld 1 the
// schedule may have changed (a prolonged off time), as for a single weld.
int check_weld_schedule(const RunRestart& from) {
    if (from.weld <= 1) return 0;
    for (int p = 1; p <= 5; ++p) {
        const double was = from.process_times[static_cast<std::size_t>(p - 1)];
        if (std::fabs(MACHINE_MODEL.PROCESS_TIMES(p) - was) > 1e-9 * std::max(1.0, std::fabs(was))) {
            std::fprintf(stderr,
                         "Continue of weld %d of a sequence needs the process times the sequence was run "
                         "with: run the sequence again\n",
                         from.weld);
            return STATUS_RESULTS_TOO_OLD;
        }
    }
    return 0;
}

} // namespace

int run_continued_job(const EngineRequest& request, RunOutput& output, const RunControl& extra) {
    const std::string folder = job_run_folder(request.job);
    // A job without results starts from the beginning: the entries of a batch continue after the
    // latest simulated one have none.
    if (std::string lst; !existing_job_file("lst", lst) || !file_exists(lst))
        return run_locked_job(request, output, extra);
    if (const int s = load_engine_job(); s != 0) return s;
    if (const int s = multiple_welds_status(); s != 0) return s;
    if (request.series) SOLVER_THREADS = 0;
    // The run goes on from copies of the job's results in its run folder; the job's own stay as they
    // are until the run's set replaces them.
    StagedJob staged(request.job, true);
    if (!staged.staged()) return STATUS_RESULT_FILES_WRITE;
    ResultsList list;
    if (const int s = read_job_list(list); s != 0) return s;
    int flag = 0;
    if (const int s = EVALUATE_CONTACT(flag); s < 0) return s;
    RunTask task;
    if (const int s = build_run_task(task); s != 0) return s;
    RunRestart from;
    std::string ers;
    if (!existing_job_file("ers", ers) || read_restart_file(ers, task, from) != IO_OK ||
        std::fabs(from.data_version - VERSION_TABLE(VERSION_OPEN_FILE)) > 1e-6 ||
        !same_time(from.time, list.final_time()) || from.weld != std::max(1, list.weld_number))
        return STATUS_RESULTS_TOO_OLD;
    if (const int s = check_weld_schedule(from); s != 0) return s;
    const bool deforming = steps_deformation(output);
    if (deforming && !from.deforming) return STATUS_CONTINUE_WITH_DEFORMATION;
    if (!deforming && from.deforming) return STATUS_CONTINUE_WITHOUT_DEFORMATION;
    // The deformation solver goes on from its state and restart files of the same increment.
    if (from.deforming)
        for (const char* ext : {"lsg", "rsg"}) {
            std::string path;
            if (!existing_job_file(ext, path) || !file_exists(path)) return STATUS_RESULTS_TOO_OLD;
        }
    std::vector<TimeStep> steps;
    if (const int s = plan_time_steps(SIM_CONTROL, MACHINE_MODEL, steps); s != 0) return s;
    // Results that reach the end of the schedule of the last weld (or a weld beyond the sequence's end)
    // stay as they are.
    const int welds = multiple_welds().count;
    if (from.weld > welds || (from.weld == welds && resume_index(steps, from.time) >= steps.size()))
        return RUN_FINISHED;
    if (auto* job = dynamic_cast<JobOutput*>(&output)) {
        job->continue_after(from.saved);
        // Positions 12 to 14 and 25 as the report sums them: the earlier runs' time goes on in 12.
        job->set_earlier_seconds(
            std::max(0.0, list.middle[4] - list.middle[3] + list.middle[2] + list.words[3]));
    }
    RunControl control = extra;
    control.stop_requested = [folder, &extra] {
        return stop_requested(folder) || (extra.stop_requested && extra.stop_requested());
    };
    RunRestart end;
    control.resume = &from;
    control.restart = &end;
    RunState state;
    int status = run_weld(task, output, control, state);
    if (output.keeps_job_files())
        if (const int s = keep_restart_file(end, end.saved > 0, status); s != 0) status = s;
    return staged.finish(status);
}

int keep_restart_file(RunRestart& end, bool captured, int status) {
    std::string lst, ers;
    if (!new_job_file("ers", ers)) return STATUS_RESULT_FILES_WRITE;
    const bool kept =
        status == RUN_FINISHED || status == STATUS_STOPPED_BY_USER || status == STATUS_ELECTRODE_MELTING;
    if (!captured || !kept || !existing_job_file("lst", lst) || !file_exists(lst)) {
        std::error_code ec;
        std::filesystem::remove(ers, ec);
        return 0;
    }
    end.data_version = VERSION_TABLE(VERSION_OPEN_FILE);
    if (write_restart_file(ers, end) != IO_OK) return STATUS_RESULT_FILES_WRITE;
    return 0;
}

} // namespace kv
