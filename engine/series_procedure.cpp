#include "engine/series_procedure.h"

#include "engine/current_search.h"
#include "engine/job_output.h"
#include "engine/series_files.h"
#include "engine/series_run.h"
#include "engine/weld_planning.h"
#include "model/program_state.h"
#include "platform/records/stop_file.h"
#include "platform/system/platform_info.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/view_state.h"
#include "workspace/job_files.h"

#include <chrono>
#include <cmath>
#include <filesystem>

namespace kv {

bool procedure_writes_job_data(int procedure_type, int optimisation_word) {
    return (procedure_type == 1 && optimisation_word == 2) || procedure_type == 2 || procedure_type == 4;
}

SeriesRunOptions series_run_options(const EngineRequest& request, const RunControl& extra) {
    SeriesRunOptions options;
    std::error_code ec;
    options.program = extra.series_program.empty()
                          ? (std::filesystem::absolute(request.program_folder, ec) / "KavronEngine").string()
                          : extra.series_program;
    options.program_folder = request.program_folder;
    int major = 0;
    if (PROCESSOR_COUNT < 1 && !detect_platform(PROCESSOR_COUNT, major)) PROCESSOR_COUNT = 1;
    options.pool = extra.series_pool > 0 ? extra.series_pool : PROCESSOR_COUNT;
    options.on_line = extra.on_line;
    options.stop_folder = job_run_folder(request.stop_job.empty() ? request.job : request.stop_job);
    return options;
}

int run_procedure_series(const EngineRequest& request, RunOutput& output, const RunControl& extra,
                         const SearchResume* resume) {
    // The job's own run at the end carries the time of the whole procedure.
    if (auto* job = dynamic_cast<JobOutput*>(&output))
        job->set_procedure_start(std::chrono::steady_clock::now());
    if (const int s = load_engine_job(); s != 0) return s;
    if (const int s = multiple_welds_status(); s != 0) return s;
    // Rewriting the job's data file would turn an older file into one of this version: refused up
    // front, even where a reader of the older version is at hand.
    if (procedure_writes_job_data(SIM_CONTROL.PROCEDURE_TYPE, SIM_CONTROL.PROCEDURE_PARAMETERS.words(1)) &&
        std::fabs(VERSION_TABLE(VERSION_OPEN_FILE) - PROGRAM_VERSION) > 1e-6)
        return STATUS_DATA_FILE_TOO_OLD;
    const bool planning = SIM_CONTROL.PROCEDURE_TYPE == 4;
    // Of the continued procedures weld planning runs here from the stage its chart reached, the
    // searches from the table they left.
    const bool search = SIM_CONTROL.PROCEDURE_TYPE == 2 ||
                        (SIM_CONTROL.PROCEDURE_TYPE == 1 && SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) == 2);
    if (request.resume != 0 && !planning && !(search && resume)) return STATUS_NOT_AVAILABLE;
    // The entries of weld planning start from the start weld schedule.
    if (planning)
        if (const int s = apply_planning_start(); s != 0) return s;
    SeriesPlan plan;
    if (const int s = plan_series(JOB_BASE_NAME, plan); s != 0) return s;
    const SeriesRunOptions options = series_run_options(request, extra);
    if (plan.kind == SeriesKind::TargetCurrent)
        return run_current_search(request, plan, options, output, extra, resume);
    if (plan.kind == SeriesKind::Verification) return run_factor_verification(plan, options, resume);
    if (plan.kind == SeriesKind::Planning) return run_weld_planning(request, plan, options, output, extra);
    std::string mesh_file;
    if (!existing_job_file("msh", mesh_file)) return STATUS_INVALID_INPUT;
    if (const int s = write_series_files(plan, mesh_file); s != 0) return s;
    std::vector<EntryOutcome> outcomes;
    return run_series_entries(plan, options, outcomes);
}

} // namespace kv
