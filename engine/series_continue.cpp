#include "engine/series_continue.h"

#include "engine/current_search.h"
#include "engine/job_lock.h"
#include "engine/series_files.h"
#include "engine/series_procedure.h"
#include "engine/series_run.h"
#include "engine/series_table.h"
#include "model/program_state.h"
#include "platform/records/io_status.h"
#include "platform/records/job_results.h"
#include "platform/records/paths.h"
#include "platform/records/stop_file.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The series job D and entry number k of `job` (a base name): B_k with B = D + a series suffix and D's
// data file beside it; else the job itself and entry 0.
std::string series_job(const std::string& job, int& entry) {
    entry = 0;
    const fs::path path(job);
    const std::string name = path.filename().string();
    const std::size_t cut = name.rfind('_');
    if (cut == std::string::npos || cut + 1 >= name.size()) return job;
    const std::string digits = name.substr(cut + 1);
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return job;
    const std::string batch = name.substr(0, cut);
    for (const char* suffix : {"_WGC", "_WBL", "_OPT", "_VCR", "_WSS"}) {
        const std::string s(suffix);
        if (batch.size() <= s.size() || batch.compare(batch.size() - s.size(), s.size(), s) != 0) continue;
        const std::string d = (path.parent_path() / batch.substr(0, batch.size() - s.size())).string();
        if (!file_exists(d + ".dat") || digits.size() > 4) return job;
        entry = std::stoi(digits);
        return d;
    }
    return job;
}

} // namespace

int run_series_continue(const EngineRequest& request, RunOutput& output, const RunControl& extra) {
    int start = 0;
    const std::string job = series_job(request.job, start);
    // The series belongs to D: an entry's continue locks D too, as D's own runs do, and goes on with
    // D's series, planned from D's data file.
    JobLock lock;
    EngineRequest of_job = request;
    if (job != request.job) {
        if (const int s = lock.acquire(job); s != 0) return s;
        JOB_BASE_NAME = of_job.job = job;
        // The program asks the job it started to stop; D's own stop file starts cleared, as a run of D.
        of_job.stop_job = request.job;
        if (!settle_job_results(job)) return STATUS_RESULT_FILES_WRITE;
        if (!clear_stop_file(job_run_folder(job))) return STATUS_STOP_FILE_STUCK;
    }
    if (const int s = load_engine_job(); s != 0) return s;
    // Continue Weld Planning names no scope: the planning goes on from the stage its chart reached.
    if (SIM_CONTROL.PROCEDURE_TYPE == 4) return run_procedure_series(of_job, output, extra);
    if (request.batch_scope != 1 && request.batch_scope != 2) {
        std::fprintf(stderr, "Continuing a procedure for BATCH_SCOPE %d does not run in this version\n",
                     request.batch_scope);
        return STATUS_NOT_AVAILABLE;
    }
    if (const int s = multiple_welds_status(); s != 0) return s;
    SeriesPlan plan;
    if (const int s = plan_series(JOB_BASE_NAME, plan); s != 0) return s;
    const std::string table = (fs::path(plan.runs_folder()) / "series.txt").string();
    // Scope 2 goes on from the first entry that is not complete; scope 1 from entry k, the outcomes
    // before it standing as they are.
    const int from = request.batch_scope == 1 ? std::max(start, 1) : 1;
    if (plan.kind == SeriesKind::TargetCurrent || plan.kind == SeriesKind::Verification) {
        // A search is replayed round by round from its table (current_search.h).
        SearchResume resume;
        resume.from = from;
        if (read_series_table(table, SEARCH_CAPACITY, resume.table) != IO_OK ||
            start > static_cast<int>(resume.table.size()))
            return STATUS_RESULTS_TOO_OLD;
        return run_procedure_series(of_job, output, extra, &resume);
    }
    const int n = plan.count();
    if (start > n) return STATUS_RESULTS_TOO_OLD;
    std::vector<EntryOutcome> outcomes;
    if (read_series_table(table, n, outcomes) != IO_OK || static_cast<int>(outcomes.size()) != n)
        return STATUS_RESULTS_TOO_OLD;
    for (int k = 1; k <= n; ++k) {
        EntryOutcome& o = outcomes[static_cast<std::size_t>(k - 1)];
        if (!continue_keeps_entry(plan, o, k, from)) o = EntryOutcome{};
        if (!o.known())
            for (const char* ext : {".dat", ".msh"})
                if (!file_exists(plan.entry_base(k) + ext)) return STATUS_RESULTS_TOO_OLD;
    }
    return run_series_entries(plan, series_run_options(request, extra), outcomes);
}

} // namespace kv
