// The growth evaluation of a 100-entry series of standard task 1 (each entry its data file, mesh,
// results list and deformed geometry), per entry and split into its stages: loading the data file,
// the final results, the nugget, the splash and the strength; and the redraw of the kept growth
// curves, which loads nothing. A weld-time lobe of 7 currents by 5 weld times over the first 35
// entries: a fresh gathering, and the report's redraw from the kept lobe tables.
#include "../tests/curves/series_files.h"
#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/growth_series.h"
#include "curves/growth_state.h"
#include "curves/lobe_series.h"
#include "curves/lobe_state.h"
#include "loader/datafile_loader.h"
#include "materials/material_files.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/joint_strength.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 100;
const char* const kTask = "Task1_Steel_2x1.0mm";

fs::path folder() {
    static const fs::path f = [] {
        const fs::path p = fs::temp_directory_path() / "kv_series_bench";
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return f;
}

std::string entry(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "B_%03d", k);
    return (folder() / name).string();
}

// The task opened as the program opens it, and its series written beside the batch file.
void series() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::ensure_gui_application();
    kv::open_graphics_unit(1, 1000, 700);
    kv::set_active_graphics_unit(1);
    FRAME_SIZE = kv::FrameSize{};
    FRAME_SIZE.child_width = 1000;
    FRAME_SIZE.child_height = 700;
    const fs::path program(KV_PROGRAM_DIR);
    for (const char* db : {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"})
        if (fs::exists(program / db))
            fs::copy_file(program / db, folder() / db, fs::copy_options::overwrite_existing);
    PROGRAM_FOLDER = folder().string();
    kv::MATERIAL_DB_FOLDER = folder().string();
    const std::string task = (folder() / kTask).string();
    for (const char* ext : {".dat", ".msh"})
        fs::copy_file(program / "Work" / (std::string(kTask) + ext), task + ext,
                      fs::copy_options::overwrite_existing);
    RESET_MODEL();
    JOB_BASE_NAME = task;
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) std::abort();
    for (int k = 1; k <= kEntries; ++k) {
        for (const char* ext : {".dat", ".msh"})
            fs::copy_file(task + ext, entry(k) + ext, fs::copy_options::overwrite_existing);
        const double w = 1.0 + 0.04 * k;
        if (!kv_test::write_series_results(entry(k), {w, w + 0.1, 0.4, 0.0, false})) std::abort();
        BATCH_LIST(k) = entry(k);
    }
    BATCH_LIST(0) = (folder() / "B").string();
    BATCH_COUNT = kEntries;
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.current = {4.0, 14.0, 0.1, kEntries};
    kv::install_growth_curves();
    DISPLAY_MODE = 96;
    VIEW_OPTIONS.nugget_sizes = 1;
    GROWTH_CHOICES(1) = 1;
    GROWTH_CHOICES(2) = 2;
}

void BM_GrowthEvaluation(benchmark::State& state) {
    series();
    QUALITY_CRITERION = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CURVE_SELECTION.fill(0);
        PLOT_RESULT_CURVES();
        benchmark::DoNotOptimize(CURVE_Y_VALUES.data());
    }
    // Seconds per entry.
    state.counters["per_entry"] = benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowthEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One entry, stage by stage (its data file over a reset model).
void BM_EntryStage(benchmark::State& state) {
    series();
    const int stage = static_cast<int>(state.range(0));
    RESET_MODEL();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    JOB_BASE_NAME = entry(50);
    int status = 0;
    LOAD_DATA_FILE(status);
    int draw = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    for (auto _ : state) {
        if (stage == 0) {
            WELD_TASK_MODEL = reset;
            LOAD_DATA_FILE(status);
        } else if (stage == 1) {
            status = -1;
            kv::LOAD_FINAL_RESULTS(draw, status);
        } else if (stage == 2) {
            TRACE_NUGGET_CONTOUR();
            double size = 0, height = 1e10;
            int32_t where = 0;
            QUALITY_SHEET = 1;
            SELECT_NUGGET_SIZE(size, where, height);
            benchmark::DoNotOptimize(size);
        } else if (stage == 3) {
            int32_t kind = 0, grade = 0;
            EVALUATE_SPLASH(kind, grade);
        } else {
            kv::read_object_max_hardness();
            int32_t choice = 1, where = 0, kind = 1, failure = 0;
            double strength = 0;
            EVALUATE_JOINT_STRENGTH(choice, where, kind, strength, failure);
            benchmark::DoNotOptimize(strength);
        }
    }
    static const char* names[] = {"load data file", "final results", "nugget", "splash", "strength"};
    state.SetLabel(names[stage]);
    JOB_BASE_NAME = (folder() / kTask).string();
}
BENCHMARK(BM_EntryStage)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The redraw of a moved selection: from the kept tables.
void BM_GrowthRedraw(benchmark::State& state) {
    series();
    QUALITY_CRITERION = 0;
    CURVE_SELECTION.fill(0);
    PLOT_RESULT_CURVES();
    const long long loads = kv::series_loads();
    CURVE_SELECTION(kv::SELECTION_MOVED) = 1;
    for (auto _ : state) {
        CURVE_SELECTION(kv::SELECTED_DATA_FILE) = 1 + static_cast<int>(state.iterations() % kEntries);
        PLOT_RESULT_CURVES();
    }
    if (kv::series_loads() != loads) state.SkipWithError("the redraw loaded data files");
}
BENCHMARK(BM_GrowthRedraw)->Unit(benchmark::kMillisecond);

// The first 35 entries as a 7 x 5 weld-time lobe for the length of one benchmark.
class LobeSeries {
  public:
    LobeSeries() : kept_(SIM_CONTROL.PROCEDURE_PARAMETERS) {
        series();
        auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
        p.current = {4.0, 10.0, 1.0, 7};
        p.weld_time = {100.0, 300.0, 50.0, 5};
        p.second_word = 1;
        BATCH_COUNT = 35;
        QUALITY_CRITERION = 0;
        QUALITY_SHEET = 1;
        CURVE_SELECTION.fill(0);
    }
    ~LobeSeries() {
        SIM_CONTROL.PROCEDURE_PARAMETERS = kept_;
        BATCH_COUNT = kEntries;
        DISPLAY_MODE = 96;
    }

  private:
    decltype(SIM_CONTROL.PROCEDURE_PARAMETERS) kept_;
};

// A gathering of the whole lobe in the lobe display (and its table).
void BM_LobeGathering(benchmark::State& state) {
    const LobeSeries lobe;
    DISPLAY_MODE = 97;
    const long long loads = kv::series_loads();
    for (auto _ : state) {
        LOBE_KEPT_KEY.clear();
        PLOT_WELD_LOBES();
    }
    state.counters["loads"] = benchmark::Counter(static_cast<double>(kv::series_loads() - loads),
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LobeGathering)->Unit(benchmark::kMillisecond)->Iterations(3);

// The report's redraw of an unchanged lobe: the key of the kept tables, no load.
void BM_LobeKeptRedraw(benchmark::State& state) {
    const LobeSeries lobe;
    DISPLAY_MODE = 97;
    LOBE_KEPT_KEY.clear();
    PLOT_WELD_LOBES();
    DISPLAY_MODE = 101;
    const long long loads = kv::series_loads();
    for (auto _ : state)
        PLOT_WELD_LOBES();
    if (kv::series_loads() != loads) state.SkipWithError("the kept redraw loaded data files");
}
BENCHMARK(BM_LobeKeptRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
