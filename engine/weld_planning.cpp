#include "engine/weld_planning.h"

#include "engine/current_search.h"
#include "model/batch_file.h"
#include "model/force_loading.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "planning/procedure_setup.h"
#include "planning/start_schedule.h"
#include "platform/records/io_status.h"
#include "results/planning_chart.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace kv {

namespace {

constexpr int CRITERION_HEIGHT = 2;

// The thinnest outer sheet (mm), 0 without sheets.
double thinnest_outer_sheet() {
    OuterSheets o;
    return find_outer_sheets(o) ? std::min(o.t_top, o.t_bottom) : 0.0;
}

// The start schedule loaded the electrodes with one step of its ELECTRODE_FORCE; a task with force
// steps keeps them instead, scaled so that the largest step takes that force.
void follow_start_force() {
    WeldTaskInput& w = WELD_TASK_INPUT;
    const int steps = std::clamp(w.FORCE_STEP_COUNT(1), 0, FORCE_STEP_CAPACITY);
    int largest = 0;
    for (int s = 1; s <= steps; ++s)
        if (largest == 0 || w.FORCE_PROFILE.force(s) > w.FORCE_PROFILE.force(largest)) largest = s;
    if (largest != 0 && w.FORCE_PROFILE.force(largest) > 0.0)
        SET_RANGE_FORCE(1, steps, largest, w.ELECTRODE_FORCE);
}

// The entry number at the end of a series entry's name, 0 for a name of another batch.
int entry_number(const std::string& name, const std::string& batch) {
    if (name.size() <= batch.size() + 1 || name.compare(0, batch.size() + 1, batch + "_") != 0) return 0;
    const std::string digits = name.substr(batch.size() + 1);
    if (digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return std::stoi(digits);
}

// The chart as it stands after `stage`, with the points found so far.
PlanningChart chart_after(const PlanningChart& found, int stage, double minimum) {
    PlanningChart c = found;
    c.header = {minimum, WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT,
                MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME)};
    c.header_word = 0;
    c.count = stage;
    c.points = stage;
    for (int k = 0; k < PLANNING_CHART_POINTS; ++k)
        c.point[static_cast<std::size_t>(k)].count = stage;
    c.closing_word = 0;
    c.criterion = SIM_CONTROL.NUGGET_TARGET.measure == CRITERION_HEIGHT ? CRITERION_HEIGHT : 1;
    return c;
}

} // namespace

int apply_planning_start() {
    if (WELD_TASK_INPUT.SHEET_COUNT < 1 || WELD_TASK_INPUT.SHEET_COUNT > SHEET_CAPACITY) {
        std::fprintf(stderr, "Weld planning needs the sheet stack of a weld task description\n");
        return STATUS_INVALID_INPUT;
    }
    EVALUATE_SHEET_STACK();
    APPLY_START_SCHEDULE();
    follow_start_force();
    return 0;
}

double planning_minimum_size() {
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    if (SIM_CONTROL.NUGGET_TARGET.measure == CRITERION_HEIGHT)
        return p.nugget_min_height / 100.0 * thinnest_outer_sheet();
    return p.nugget_min_diameter;
}

int run_weld_planning(const EngineRequest& request, SeriesPlan& plan, const SeriesRunOptions& options,
                      RunOutput& output, const RunControl& extra) {
    const double minimum = planning_minimum_size();
    const double percent = WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT;
    SearchAxis axis;
    if (!(minimum > 0.0) || !(percent > 0.0 && percent <= 100.0)) return STATUS_INVALID_INPUT;
    if (const int s = current_search_axis(axis); s != 0) return s;
    const std::string wss = JOB_BASE_NAME + ".wss";
    PlanningChart chart;
    // Planned below the current that reaches the minimum size: no optimal current for the schedule.
    auto outcome = [&chart] {
        return chart.point[2].current < chart.point[0].current ? STATUS_OPT_START_SCHEDULE_NOT_FOUND : 1;
    };
    int done = 0;
    if (request.resume == 1) {
        if (read_planning_chart(wss, chart) == READ_DONE)
            done = std::clamp(chart.progress(), 0, PLANNING_STAGES);
        chart.points = std::min(chart.points, done);
        if (chart.points < done) done = chart.points;
        if (done == PLANNING_STAGES) return outcome();
        // The entries of the searches done stay in the batch file.
        std::vector<std::string> listed;
        if (done >= 1 && read_batch_file(plan.batch_path(), listed) == IO_OK)
            for (const std::string& e : listed)
                if (const int n = entry_number(e, plan.batch); n >= 1 && n <= SEARCH_CAPACITY)
                    plan.listed_before.push_back(e);
    } else {
        // A new planning starts without the chart of an earlier one.
        std::error_code ec;
        std::filesystem::remove(wss, ec);
        if (ec) return STATUS_RESULT_FILES_WRITE;
    }
    chart.points = done;

    // The searches' entries are read by their results lists only (the sizes they decide on, and a
    // continued planning), so their step files are not kept.
    SeriesRunOptions entries = options;
    entries.step_files = false;
    auto simulate = [&](double current) {
        return simulate_job_at_current(request, output, extra, current, apply_planning_start);
    };
    for (int stage = done + 1; stage <= PLANNING_STAGES; ++stage) {
        double current = 0.0;
        if (stage < PLANNING_STAGES) {
            SearchAxis search = axis;
            search.splash_counts = false;
            search.by_splash = stage == 2;
            if (stage == 2) {
                plan.listed_before.insert(plan.listed_before.end(), plan.entries.begin(), plan.entries.end());
                plan.entries.clear();
                plan.entry_values.clear();
                plan.first_number = SEARCH_CAPACITY + 1;
            }
            const int s = search_rounds(plan, entries, stage == 1 ? minimum : 1.0, search, nullptr, current);
            if (s == STATUS_OPT_CURRENT_NOT_FOUND)
                return stage == 1 ? STATUS_OPT_MIN_NUGGET_NOT_FOUND : STATUS_OPT_SPLASH_NOT_FOUND;
            if (s != 1) return s;
        } else {
            current = percent / 100.0 * chart.point[1].current;
        }
        const int run = simulate(current);
        // The lowest current that splashes may be one at which the electrodes melt: its run is the
        // stage's point all the same.
        if (run < 0 && !(stage == 2 && run == STATUS_ELECTRODE_MELTING)) return run;
        PlanningChartPoint& p = chart.point[static_cast<std::size_t>(stage - 1)];
        double height = 0.0;
        p.current = current;
        p.size = target_nugget_size(JOB_BASE_NAME, &height);
        const double thinnest = thinnest_outer_sheet();
        p.third = thinnest > 0.0 && height < 1e9 ? 100.0 * height / thinnest : 0.0;
        if (save_planning_chart(wss, chart_after(chart, stage, minimum)) != IO_OK)
            return STATUS_RESULT_FILES_WRITE;
        chart.points = stage;
    }
    return outcome();
}

} // namespace kv
