// The gathering of a weldability lobe.
#include "curves/lobe_series.h"

#include "curves/curve_state.h"
#include "curves/growth_state.h"
#include "curves/growth_table.h"
#include "curves/lobe_plot.h"
#include "curves/lobe_table.h"
#include "curves/series_entry.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "results/result_files.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace kv {
namespace {

double spacing(double lo, double hi, int n) {
    return n < 2 ? 0.0 : (hi - lo) / (n - 1);
}

void file_stamp(std::ostringstream& key, const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    key << '|' << (ec ? -1LL : static_cast<long long>(size)) << ':';
    // The modification time to the file system's own resolution: a file rewritten within the second
    // is another file.
    const auto when = std::filesystem::last_write_time(path, ec);
    key << (ec ? 0LL : static_cast<long long>(when.time_since_epoch().count()));
}

void write_lobe_table() {
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    LobeTableInput in;
    in.criterion = QUALITY_CRITERION;
    in.pounds = BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS;
    in.variable = p.second_word == 2 ? 2 : 1;
    in.fixed_value =
        in.variable == 2 ? MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME) : WELD_TASK_INPUT.ELECTRODE_FORCE;
    in.quality = {QUALITY_RANGE.lower, QUALITY_RANGE.second, QUALITY_RANGE.upper, SPLASH_FACTOR};
    if (!write_series_table(lobe_table_path(BATCH_LIST(0), QUALITY_CRITERION),
                            lobe_table_text(in, LOBE_TABLES)))
        SHOW_STATUS(STATUS_RESULT_FILES_WRITE);
}

} // namespace

LobeGrid lobe_grid() {
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.second = p.second_word == 2 ? p.force : p.weld_time;
    LobeGrid g;
    g.ni = p.current.count;
    g.n2 = p.second.count;
    g.imin = p.current.start;
    g.imax = p.current.end;
    g.ymin = p.second.start;
    g.ymax = p.second.end;
    return g;
}

bool lobe_grid_fits(const LobeGrid& g, int batch_count) {
    if (g.ni < 1 || g.ni > LOBE_LEVEL_CAPACITY || g.n2 < 1 || g.n2 > LOBE_LEVEL_CAPACITY) return false;
    return static_cast<long long>(g.ni) * g.n2 == batch_count && batch_count <= BATCH_CAPACITY;
}

void complete_lobe_rows(LobeTables& t) {
    for (int i = 1; i <= t.n2; ++i) {
        int last = 0;
        for (int j = 1; j <= t.ni; ++j) {
            int32_t& s = t.status[t.at(i, j)];
            if (s > 0)
                last = s;
            else if (s == 0 && last > 0)
                s = last;
        }
    }
}

std::string lobe_key(const LobeGrid& g) {
    std::ostringstream key;
    key.precision(17);
    key << trim_blanks(BATCH_LIST(0)) << '|' << QUALITY_CRITERION << '|' << QUALITY_SHEET << '|'
        << BATCH_FORCE_UNIT << '|' << VIEW_OPTIONS.nugget_sizes << '|' << RESULT_VIEW_STATE.full_symmetry
        << '|' << PREFERENCES.PREF_NUGGET_CRITERION << '|' << g.ni << ',' << g.n2 << ',' << g.imin << ','
        << g.imax << ',' << g.ymin << ',' << g.ymax;
    for (int k = 1; k <= std::min(BATCH_COUNT, BATCH_CAPACITY); ++k) {
        const std::string base(trim_blanks(BATCH_LIST(k)));
        key << '\n' << base;
        for (const char* ext : {".dat", ".lst", ".lsg", ".tpk", ".hdv"})
            file_stamp(key, base + ext);
    }
    return key.str();
}

bool gather_lobe() {
    const LobeGrid g = lobe_grid();
    if (!lobe_grid_fits(g, BATCH_COUNT)) return false;
    std::string key = lobe_key(g);
    if (!LOBE_KEPT_KEY.empty() && key == LOBE_KEPT_KEY) return true;
    LOBE_KEPT_KEY.clear();
    // Every per-point table starts empty, so a failed point keeps nothing of an earlier gathering.
    LobeTables& t = LOBE_TABLES;
    t.clear(g.ni, g.n2);
    t.current_step = spacing(g.imin, g.imax, g.ni);
    t.second_step = spacing(g.ymin, g.ymax, g.n2);
    for (int j = 1; j <= g.ni; ++j)
        t.currents[static_cast<std::size_t>(j - 1)] = g.imin + (j - 1) * t.current_step;
    for (int i = 1; i <= g.n2; ++i)
        t.second_values[static_cast<std::size_t>(i - 1)] = g.ymin + (i - 1) * t.second_step;
    {
        // The report gathers the lobe as the lobe display does: the result routines choose the nugget
        // by the lobe dialog's choice only in the series displays.
        const int32_t mode = DISPLAY_MODE;
        DISPLAY_MODE = 97;
        SeriesGathering gathering;
        const int choice = QUALITY_SHEET;
        int k = 0;
        for (int i = 1; i <= g.n2; ++i)
            for (int j = 1; j <= g.ni; ++j) {
                ++k;
                const std::size_t u = t.at(i, j);
                EntryValues v;
                const int status = gathering.evaluate(k, &choice, 1, v);
                if (status < 0) {
                    t.status[u] = status;
                    continue;
                }
                t.status[u] = v.splash_kind;
                t.splash_times[u] = v.splash_time;
                t.height_fraction[u] = v.height_fraction;
                t.sheet[u] = v.sheet[0];
                t.failure[u] = v.failure[0];
                t.quality[u] = v.value[0];
            }
        DISPLAY_MODE = mode;
    }
    complete_lobe_rows(t);
    LOBE_KEPT_KEY = std::move(key);
    return true;
}

void plot_lobe(int variant) {
    LOBE_PLOT_VARIANT = variant;
    LOBE_PLOT_SHOWN = 1;
    const bool gather = CURVE_SELECTION(SELECTION_MOVED) == 0 && CURVE_SELECTION(VIEW_ONLY) != 1 &&
                        (DISPLAY_MODE == 97 || DISPLAY_MODE == 101);
    if (gather && !gather_lobe()) {
        report_damaged_result();
        return;
    }
    if (LOBE_TABLES.ni < 1 || LOBE_TABLES.n2 < 1) return;
    draw_lobe_plot(variant == LOBE_MARKERS ? LobeVariant::LOBE_MARKERS : LobeVariant::LOBE_CELLS);
    if (CURVE_SELECTION(SELECTION_MOVED) != 0 || DISPLAY_MODE != 97) return;
    const int k = CURVE_SELECTION(SELECTED_DATA_FILE);
    if (k >= 1 && k <= BATCH_COUNT) BATCH_INDEX = k;
    write_lobe_table();
}

void redraw_lobes() {
    if (LOBE_PLOT_VARIANT == LOBE_MARKERS)
        PLOT_LOBES_WITH_FAILURE();
    else
        PLOT_WELD_LOBES();
}

} // namespace kv

void PLOT_LOBES_WITH_FAILURE() {
    kv::plot_lobe(kv::LOBE_MARKERS);
}

void PLOT_WELD_LOBES() {
    kv::plot_lobe(kv::LOBE_CELLS);
}
