#include "engine/current_search.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/results_list.h"
#include "results/weld_nugget.h"
#include "wizard/series_schedule.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace kv {

std::vector<double> search_round_currents(double lo, double hi, bool first_round) {
    std::vector<double> currents;
    const int n = SEARCH_ROUND_RUNS;
    for (int i = 0; i < n; ++i)
        currents.push_back(first_round ? (i == n - 1 ? hi : lo + i * (hi - lo) / (n - 1))
                                       : lo + (i + 1) * (hi - lo) / (n + 1));
    return currents;
}

SearchDecision decide_search_round(const std::vector<SearchPoint>& points, double target, double width,
                                   double tolerance) {
    SearchDecision d;
    for (std::size_t m = 0; m < points.size(); ++m) {
        const SearchPoint& p = points[m];
        if (p.splashed) break;
        if (std::fabs(p.size - target) <= tolerance) {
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
        d.kind = d.hi - d.lo < width ? SearchDecision::Found : SearchDecision::Narrowed;
        d.current = d.hi;
        return d;
    }
    return d;
}

double target_nugget_size(const std::string& base, double* molten_height) {
    const std::string job = JOB_BASE_NAME;
    JOB_BASE_NAME = base;
    READ_LST_HEADER();
    double size = 0.0, height = 0.0;
    int32_t where = 0;
    SELECT_NUGGET_SIZE(size, where, height);
    JOB_BASE_NAME = job;
    if (molten_height) *molten_height = height;
    // A height asked of a task without a sheet is no size.
    return size >= 1e9 ? 0.0 : size;
}

namespace {

// An entry whose electrodes melted (the task stops there): a current beyond the usable range, which a
// search that counts splash takes as one.
bool melted(const EntryOutcome& o) {
    return o.state == EntryState::Failed && o.status == STATUS_ELECTRODE_MELTING;
}

// True when the only entries that did not end positive are ones whose electrodes melted, in a search
// that counts them as splash.
bool melted_only(const std::vector<EntryOutcome>& outcomes, const SearchAxis& axis) {
    if (!axis.melting_counts) return false;
    return std::all_of(outcomes.begin(), outcomes.end(),
                       [](const EntryOutcome& o) { return o.state == EntryState::Complete || melted(o); });
}

void announce(const SeriesRunOptions& options, const char* what, double value) {
    if (!options.on_line) return;
    char line[80];
    std::snprintf(line, sizeof line, "%s %.6g", what, value);
    options.on_line(line);
}

} // namespace

int current_search_axis(SearchAxis& axis) {
    const auto& sc = SIM_CONTROL;
    const int reference = sc.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    if (reference < 1 || reference > PULSE_CAPACITY) return STATUS_INVALID_INPUT;
    const ProcedureRange& range = sc.PROCEDURE_PARAMETERS.current;
    axis.lo = range.start;
    axis.hi = range.end;
    if (!(axis.lo < axis.hi)) {
        const double base = MACHINE_MODEL.WELD_PULSES.set_value(reference);
        axis.lo = 0.5 * base;
        axis.hi = 2.0 * base;
    }
    if (!std::isfinite(axis.lo) || !std::isfinite(axis.hi) || !(axis.lo >= 0.0) || !(axis.hi > axis.lo))
        return STATUS_INVALID_INPUT;
    return 0;
}

bool search_keeps_entry(const SeriesPlan& plan, const SearchResume& resume, int k) {
    if (k < 1 || k > plan.count() || static_cast<std::size_t>(k) > resume.table.size() ||
        static_cast<std::size_t>(k) > plan.entry_values.size())
        return false;
    const EntryOutcome& o = resume.table[static_cast<std::size_t>(k - 1)];
    return o.value == plan.entry_values[static_cast<std::size_t>(k - 1)] &&
           continue_keeps_entry(plan, o, k, resume.from);
}

int search_rounds(SeriesPlan& plan, const SeriesRunOptions& options, double target, const SearchAxis& axis,
                  const std::function<int(const std::vector<SearchPoint>&)>& first_check, double& found,
                  const SearchResume* resume) {
    std::string mesh_file;
    if (!existing_job_file("msh", mesh_file)) return STATUS_INVALID_INPUT;
    SeriesRunOptions search = options;
    search.measure = [&plan](int k) { return target_nugget_size(plan.entry_base(k)); };
    std::vector<EntryOutcome> outcomes;
    SearchPoint low, high; // the known ends of the bracket after the first round
    SearchDecision d;
    double lo = axis.lo, hi = axis.hi;
    if (resume && !axis.logarithmic && resume->table.size() >= static_cast<std::size_t>(SEARCH_ROUND_RUNS)) {
        const double first_lo = resume->table.front().value;
        const double first_hi = resume->table[SEARCH_ROUND_RUNS - 1].value;
        const std::vector<double> xs = search_round_currents(first_lo, first_hi, true);
        // A table without values (of an earlier version) gives no bracket.
        if (first_lo >= 0.0 && first_lo < first_hi && std::isfinite(first_hi) &&
            std::equal(xs.begin(), xs.end(), resume->table.begin(),
                       [](double x, const EntryOutcome& o) { return x == o.value; })) {
            lo = first_lo;
            hi = first_hi;
        }
    }
    for (int round = 1; round <= SEARCH_ROUNDS; ++round) {
        const std::vector<double> xs = search_round_currents(lo, hi, round == 1);
        std::vector<double> values = xs;
        if (axis.logarithmic)
            for (double& v : values)
                v = std::pow(10.0, v);
        const int first = plan.count() + 1;
        if (!plan.add_entries(values)) break;
        outcomes.resize(static_cast<std::size_t>(plan.count()));
        // A continued search keeps what the run it goes on from decided in this round.
        for (int k = first; resume && k <= plan.count(); ++k)
            if (search_keeps_entry(plan, *resume, k))
                outcomes[static_cast<std::size_t>(k - 1)] = resume->table[static_cast<std::size_t>(k - 1)];
        if (const int s = write_series_files(plan, mesh_file, first, &outcomes); s != 0) return s;
        if (const int s = run_series_entries(plan, search, outcomes); s != 1 && !melted_only(outcomes, axis))
            return s;
        std::vector<SearchPoint> points;
        if (round > 1) points.push_back(low);
        for (int k = first; k <= plan.count(); ++k) {
            const EntryOutcome& o = outcomes[static_cast<std::size_t>(k - 1)];
            const bool splashed = o.splashed() || (axis.melting_counts && melted(o));
            if (axis.by_splash)
                points.push_back({xs[static_cast<std::size_t>(k - first)], splashed ? 1.0 : 0.0, false});
            else
                points.push_back(
                    {xs[static_cast<std::size_t>(k - first)], o.nugget, axis.splash_counts && splashed});
        }
        if (round > 1) points.push_back(high);
        if (round == 1 && first_check)
            if (const int s = first_check(points); s < 0) return s;
        d = decide_search_round(points, target, axis.width, axis.by_splash ? -1.0 : SEARCH_SIZE_TOLERANCE);
        if (d.kind != SearchDecision::Narrowed) break;
        for (const SearchPoint& p : points) {
            if (p.current == d.lo) low = p;
            if (p.current == d.hi) high = p;
        }
        lo = d.lo;
        hi = d.hi;
    }
    if (d.kind == SearchDecision::NotFound) return STATUS_OPT_CURRENT_NOT_FOUND;
    // Rounds spent on a bracket still wider than the aim: its upper end reaches the target.
    found = d.kind == SearchDecision::Narrowed ? d.hi : d.current;
    if (axis.logarithmic) found = std::pow(10.0, found);
    return 1;
}

int run_current_search(const EngineRequest& request, SeriesPlan& plan, const SeriesRunOptions& options,
                       RunOutput& output, const RunControl& extra, const SearchResume* resume) {
    const double target = SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size;
    SearchAxis axis;
    if (!(target > 0.0)) return STATUS_INVALID_INPUT;
    if (const int s = current_search_axis(axis); s != 0) return s;
    double current = 0.0;
    if (const int s = search_rounds(plan, options, target, axis, nullptr, current, resume); s != 1) return s;
    announce(options, "current found (kA)", current);
    return simulate_job_at_current(request, output, extra, current);
}

int simulate_job_at_current(const EngineRequest& request, RunOutput& output, const RunControl& extra,
                            double current, int (*prepare)()) {
    // The job's own data file takes the current, its pulses only, and the job runs at it.
    if (const int s = load_engine_job(); s != 0) return s;
    if (prepare)
        if (const int s = prepare(); s != 0) return s;
    const auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    set_range_current(MACHINE_MODEL, r(RANGE_FROM, RANGE_CURRENT), r(RANGE_TO, RANGE_CURRENT),
                      r(RANGE_REFERENCE, RANGE_CURRENT), current);
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status != 0) return STATUS_DATA_FILE_WRITE;
    return run_locked_job(request, output, extra);
}

int run_factor_verification(SeriesPlan& plan, const SeriesRunOptions& options, const SearchResume* resume) {
    const double target = SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size;
    if (!(target > 0.0)) return STATUS_INVALID_INPUT;
    SearchAxis axis;
    axis.lo = std::log10(SURFACE_FACTOR_MIN);
    axis.hi = std::log10(SURFACE_FACTOR_MAX);
    axis.width = SEARCH_LOG_FACTOR_WIDTH;
    axis.logarithmic = true;
    // The task's own schedule is verified as it stands, splash or not.
    axis.splash_counts = false;
    axis.melting_counts = false;
    auto limits = [target](const std::vector<SearchPoint>& points) -> int {
        const SearchPoint& dirty = points.back();
        const SearchPoint& clean = points.front();
        if (!(dirty.size > 0.0) || !(dirty.size > clean.size)) return STATUS_OPT_FACTOR_NOT_VERIFIED;
        if (dirty.size < target - SEARCH_SIZE_TOLERANCE || clean.size > target + SEARCH_SIZE_TOLERANCE)
            return STATUS_OPT_FACTOR_AT_LIMIT;
        return 0;
    };
    double factor = 0.0;
    const int s = search_rounds(plan, options, target, axis, limits, factor, resume);
    if (s == STATUS_OPT_CURRENT_NOT_FOUND) return STATUS_OPT_FACTOR_NOT_VERIFIED;
    if (s != 1) return s;
    announce(options, "surface factor found", factor);

    // The job's own data file takes the factor on every interface.
    if (const int st = load_engine_job(); st != 0) return st;
    set_surface_factor(factor);
    int status = 0;
    SAVE_DATA_FILE(status);
    return status != 0 ? STATUS_DATA_FILE_WRITE : 1;
}

} // namespace kv
