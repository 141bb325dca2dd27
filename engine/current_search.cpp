#include "engine/current_search.h"

#include "model/program_state.h"
#include "model/program_words/shell_state.h"
#include "model/program_words/status_codes.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "results/results_list.h"
#include "results/weld_nugget.h"
#include "wizard/series_schedule.h"
#include "workspace/job_files.h"

#include <cmath>
#include <cstdio>

namespace kv {

std::vector<double> search_round_currents(double lo, double hi, bool first_round) {
    std::vector<double> currents;
    const int n = SEARCH_ROUND_RUNS;
    for (int i = 0; i < n; ++i)
        currents.push_back(first_round ? lo + i * (hi - lo) / (n - 1) : lo + (i + 1) * (hi - lo) / (n + 1));
    return currents;
}

SearchDecision decide_search_round(const std::vector<SearchPoint>& points, double target) {
    SearchDecision d;
    for (std::size_t m = 0; m < points.size(); ++m) {
        const SearchPoint& p = points[m];
        if (p.splashed) break;
        if (std::fabs(p.size - target) <= SEARCH_SIZE_TOLERANCE) {
            d.kind = SearchDecision::Found;
            d.current = p.current;
            return d;
        }
        if (p.size < target) continue;
        // The first point that reaches the target; the lowest one reaching it says the target lies
        // below the bracket.
        if (m == 0) return d;
        d.lo = points[m - 1].current;
        d.hi = p.current;
        d.kind = d.hi - d.lo < SEARCH_BRACKET_WIDTH ? SearchDecision::Found : SearchDecision::Narrowed;
        d.current = d.hi;
        return d;
    }
    return d;
}

double target_nugget_size(const std::string& base) {
    const std::string job = JOB_BASE_NAME;
    JOB_BASE_NAME = base;
    READ_LST_HEADER();
    double size = 0.0, height = 0.0;
    int32_t where = 0;
    SELECT_NUGGET_SIZE(size, where, height);
    JOB_BASE_NAME = job;
    // A height asked of a task without a sheet is no size.
    return size >= 1e9 ? 0.0 : size;
}

int run_current_search(const EngineRequest& request, SeriesPlan& plan, const SeriesRunOptions& options,
                       RunOutput& output, const RunControl& extra) {
    const auto& sc = SIM_CONTROL;
    const auto& r = sc.PROCEDURE_PULSE_RANGES;
    const double target = sc.PROCEDURE_PARAMETERS.verification_size;
    const int reference = r(RANGE_REFERENCE, RANGE_CURRENT);
    if (!(target > 0.0) || reference < 1 || reference > PULSE_CAPACITY) return STATUS_INVALID_INPUT;
    const ProcedureRange& range = sc.PROCEDURE_PARAMETERS.current;
    double lo = range.start, hi = range.end;
    if (!(lo < hi)) {
        const double base = MACHINE_MODEL.WELD_PULSES.set_value(reference);
        lo = 0.5 * base;
        hi = 2.0 * base;
    }
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo >= 0.0) || !(hi > lo)) return STATUS_INVALID_INPUT;
    std::string mesh_file;
    if (!existing_job_file("msh", mesh_file)) return STATUS_INVALID_INPUT;

    SeriesRunOptions search = options;
    search.measure = [&plan](int k) { return target_nugget_size(plan.entry_base(k)); };
    std::vector<EntryOutcome> outcomes;
    SearchPoint low, high; // the known ends of the bracket after the first round
    SearchDecision d;
    for (int round = 1; round <= SEARCH_ROUNDS; ++round) {
        const std::vector<double> currents = search_round_currents(lo, hi, round == 1);
        const int first = plan.count() + 1;
        if (!plan.add_entries(currents)) break;
        outcomes.resize(static_cast<std::size_t>(plan.count()));
        if (const int s = write_series_files(plan, mesh_file, first); s != 0) return s;
        if (const int s = run_series_entries(plan, search, outcomes); s != 1) return s;
        std::vector<SearchPoint> points;
        if (round > 1) points.push_back(low);
        for (int k = first; k <= plan.count(); ++k) {
            const EntryOutcome& o = outcomes[static_cast<std::size_t>(k - 1)];
            points.push_back({plan.current(k), o.nugget, o.splashed()});
        }
        if (round > 1) points.push_back(high);
        d = decide_search_round(points, target);
        if (d.kind != SearchDecision::Narrowed) break;
        for (const SearchPoint& p : points) {
            if (p.current == d.lo) low = p;
            if (p.current == d.hi) high = p;
        }
        lo = d.lo;
        hi = d.hi;
    }
    // Rounds spent on a bracket still wider than the aim: its upper end reaches the target.
    if (d.kind == SearchDecision::Narrowed)
        d.current = d.hi;
    else if (d.kind == SearchDecision::NotFound)
        return STATUS_OPT_CURRENT_NOT_FOUND;
    if (options.on_line) {
        char line[80];
        std::snprintf(line, sizeof line, "current found %.6g kA", d.current);
        options.on_line(line);
    }

    // The job's own data file takes the current, its pulses only, and the job runs at it.
    if (const int s = load_engine_job(); s != 0) return s;
    set_range_current(MACHINE_MODEL, r(RANGE_FROM, RANGE_CURRENT), r(RANGE_TO, RANGE_CURRENT), reference,
                      d.current);
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status != 0) return STATUS_DATA_FILE_WRITE;
    return run_locked_job(request, output, extra);
}

} // namespace kv
