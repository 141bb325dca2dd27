// The evaluation of a weld growth series.
#include "curves/growth_series.h"

#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/growth_dialog.h"
#include "curves/growth_marks.h"
#include "curves/growth_state.h"
#include "curves/growth_table.h"
#include "curves/series_entry.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <memory>

namespace kv {
namespace {

void write_table(int n) {
    std::vector<GrowthTableRow> rows(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        GrowthTableRow& r = rows[static_cast<std::size_t>(k - 1)];
        r.current = CURVE_X_VALUES[static_cast<std::size_t>(k - 1)];
        r.first = CURVE_Y_VALUES[2 * static_cast<std::size_t>(k - 1)];
        r.second = CURVE_Y_VALUES[2 * static_cast<std::size_t>(k - 1) + 1];
        r.splash_time = ENTRY_SPLASH_TIMES(k);
    }
    const std::array<double, 4> quality = {QUALITY_RANGE.lower, QUALITY_RANGE.second, QUALITY_RANGE.upper,
                                           SPLASH_FACTOR};
    const std::string text =
        growth_table_text(QUALITY_CRITERION, BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS, quality, rows);
    if (!write_series_table(growth_table_path(BATCH_LIST(0), QUALITY_CRITERION), text))
        SHOW_STATUS(STATUS_RESULT_FILES_WRITE);
}

// The rows of the last evaluation, for a redraw.
bool rows_from_kept(const CurvePlan& plan, CurveTable& work, int& rows) {
    const int n = std::min<int>({CURVE_POINT_COUNT, static_cast<int>(CURVE_X_VALUES.size()),
                                 static_cast<int>(CURVE_Y_VALUES.size() / 2)});
    rows = n;
    if (n <= 0) return false;
    const int c = plan.B() + GROWTH_CURVES;
    work.reset(n, plan.width());
    for (int k = 1; k <= n; ++k) {
        const auto u = static_cast<std::size_t>(k - 1);
        work.at(k, 1) = CURVE_X_VALUES[u];
        work.at(k, c) = CURVE_Y_VALUES[2 * u];
        work.at(k, c + 1) = CURVE_Y_VALUES[2 * u + 1];
    }
    return true;
}

bool fill_series_rows(const CurvePlan& plan, CurveTable& work, int& rows) {
    if (CURVE_SELECTION(SELECTION_MOVED) != 0 || CURVE_SELECTION(VIEW_ONLY) != 0)
        return rows_from_kept(plan, work, rows);
    rows = evaluate_growth_series(plan, work);
    return rows > 0;
}

} // namespace

double growth_current_step(int n) {
    const auto& r = SIM_CONTROL.PROCEDURE_PARAMETERS.current;
    return n <= 1 ? 0.0 : (r.end - r.start) / (n - 1);
}

double growth_current(int k, int n) {
    return SIM_CONTROL.PROCEDURE_PARAMETERS.current.start + (k - 1) * growth_current_step(n);
}

int evaluate_growth_series(const CurvePlan& plan, CurveTable& work) {
    BATCH_COUNT = std::clamp(BATCH_COUNT, 0, BATCH_CAPACITY);
    const int n = BATCH_COUNT;
    const int c = plan.B() + GROWTH_CURVES;
    clear_growth_entries();
    work.reset(std::max(n, 1), plan.width());
    // The currents follow from the open job's range, before any entry replaces its model.
    std::vector<double> x(static_cast<std::size_t>(n), 0.0), y(2 * static_cast<std::size_t>(n), 0.0);
    for (int k = 1; k <= n; ++k)
        x[static_cast<std::size_t>(k - 1)] = growth_current(k, n);
    {
        SeriesGathering gathering;
        const int choices[2] = {GROWTH_CHOICES(1), GROWTH_CHOICES(2)};
        for (int k = 1; k <= n; ++k) {
            const auto u = static_cast<std::size_t>(k - 1);
            work.at(k, 1) = x[u];
            EntryValues v;
            if (gathering.evaluate(k, choices, 2, v) < 0) continue;
            ENTRY_LOADED(k) = 1;
            ENTRY_SPLASH_KINDS(k) = v.splash_kind;
            ENTRY_SPLASH_TIMES(k) = v.splash_time;
            ENTRY_HEIGHT_FRACTIONS(k) = v.height_fraction;
            for (int j = 1; j <= 2; ++j) {
                ENTRY_SHEETS(k, j) = v.sheet[j - 1];
                ENTRY_FAILURE_MODES(k, j) = v.failure[j - 1];
            }
            work.at(k, c) = y[2 * u] = v.value[0];
            work.at(k, c + 1) = y[2 * u + 1] = v.value[1];
        }
    }
    CURVE_X_VALUES = std::move(x);
    CURVE_Y_VALUES = std::move(y);
    CURVE_POINT_COUNT = n;
    CURVE_QUANTITY = c;
    write_table(n);
    return n;
}

int growth_interval_count() {
    const int n = std::min<int>(CURVE_POINT_COUNT, static_cast<int>(CURVE_X_VALUES.size()));
    if (n < 2) return 1;
    const CurveScale& s = CURVE_USER_SCALES(0);
    if (s.flag != 1) return std::max(1, SIM_CONTROL.PROCEDURE_PARAMETERS.current.count - 1);
    const auto I = [](int k) { return CURVE_X_VALUES[static_cast<std::size_t>(k - 1)]; };
    int lo = 1, hi = n;
    for (int k = 2; k <= n; ++k)
        if (I(k) < s.lower + 1e-6) lo = k;
    for (int k = 1; k <= n - 1; ++k)
        if (I(k) > s.upper - 1e-6) {
            hi = k;
            break;
        }
    return std::max(1, hi - lo);
}

namespace {

// The growth curves in the plotter: the series' rows, its intervals and its marks.
class GrowthCurvePlotHost final : public CurvePlotHost {
  public:
    GrowthRows fill_growth_rows(const CurvePlan& plan, CurveTable& work, int& rows) override {
        return fill_series_rows(plan, work, rows) ? GrowthRows::Filled : GrowthRows::Damaged;
    }
    int growth_intervals() override { return growth_interval_count(); }
    void draw_growth_marks(const CurvePlan& plan, const CurveTable& work, int rows,
                           const CurveFrame& frame) override {
        kv::draw_growth_marks(plan, work, rows, frame);
    }
};

} // namespace

void install_growth_curves() {
    static GrowthCurvePlotHost host;
    curve_plot_slot().install(&host);
    install_growth_dialog();
}

} // namespace kv
