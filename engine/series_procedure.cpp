#include "engine/series_procedure.h"

#include "engine/series_files.h"
#include "engine/series_run.h"
#include "model/program_state.h"
#include "model/program_words/shell_state.h"
#include "model/program_words/status_codes.h"
#include "model/program_words/view_state.h"
#include "platform/system/platform_info.h"
#include "workspace/job_files.h"

#include <filesystem>

namespace kv {

int run_procedure_series(const EngineRequest& request, const RunControl& extra) {
    if (const int s = load_engine_job(); s != 0) return s;
    SeriesPlan plan;
    if (const int s = plan_series(JOB_BASE_NAME, plan); s != 0) return s;
    std::string mesh_file;
    if (!existing_job_file("msh", mesh_file)) return STATUS_INVALID_INPUT;
    if (const int s = write_series_files(plan, mesh_file); s != 0) return s;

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
    std::vector<EntryOutcome> outcomes;
    return run_series_entries(plan, options, outcomes);
}

} // namespace kv
