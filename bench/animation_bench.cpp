// The animation worker's loop body on a 5,000-element temperature run drawn at 1280 x 1024: the step
// read with the nugget evaluation alone (every step at the fast speeds) and with the panel and the
// field (a drawn frame); the colour scale over a 1,000-step current-density file (its time per
// megabyte); and one picture of an image series.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/step_files.h"
#include "two_sheet_grid.h"
#include "ui/results/animation_thread.h"
#include "view/result_field_view.h"
#include "view/result_legend.h"
#include "view/result_panel.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = kv_bench::kGridNodes;
constexpr int kTemperatureSteps = 100;
constexpr int kCurrentSteps = 1000;

fs::path folder() {
    static const fs::path f = [] {
        const fs::path p = fs::temp_directory_path() / "kv_animation_bench";
        fs::create_directories(p);
        return p;
    }();
    return f;
}

double hot_spot(int s, double x, double y) {
    const double r2 = (x - 5.0) * (x - 5.0) + (y - 2.5) * (y - 2.5);
    return 20.0 + 1600.0 * s / kTemperatureSteps * std::exp(-r2 / 2.0);
}

void job() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::ensure_gui_application();
    kv::open_graphics_unit(1, 1280, 1024);
    kv::set_active_graphics_unit(1);
    FRAME_SIZE.child_width = 1280;
    FRAME_SIZE.child_height = 1024;
    VIEWPORT.pixels(kv::RECT_X1) = 0, VIEWPORT.pixels(kv::RECT_Y1) = 30;
    VIEWPORT.pixels(kv::RECT_X2) = 1279, VIEWPORT.pixels(kv::RECT_Y2) = 1023;
    WORLD_WINDOW(kv::RECT_X1) = -0.5, WORLD_WINDOW(kv::RECT_Y1) = -0.5;
    WORLD_WINDOW(kv::RECT_X2) = 10.5, WORLD_WINDOW(kv::RECT_Y2) = 5.5;
    JOB_BASE_NAME = (folder() / "job").string();
    MESSAGES_ENABLED = 0;
    kv_bench::two_sheet_grid();
    RESULT_NODE_VALUES(0) = 100000.0;

    std::vector<double> xy(2 * kNodes), t(kNodes);
    for (int n = 1; n <= kNodes; ++n)
        xy[2 * n - 2] = MESH_NODES(1, n), xy[2 * n - 1] = MESH_NODES(2, n);
    kv::StepFileWriter tem(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION);
    kv::StepFileWriter frm(kv::StepQuantity::Positions, kv::PROGRAM_VERSION);
    for (int s = 0; s < kTemperatureSteps; ++s) {
        kv::StepTime st;
        st.time = s;
        for (int n = 1; n <= kNodes; ++n)
            t[n - 1] = hot_spot(s, MESH_NODES(1, n), MESH_NODES(2, n));
        tem.add_step(st, t);
        frm.add_step(st, xy);
    }
    tem.write(JOB_BASE_NAME + ".tem");
    frm.write(JOB_BASE_NAME + ".frm");
    kv::StepFileStream cud(kv::StepQuantity::CurrentDensity, kv::PROGRAM_VERSION, JOB_BASE_NAME + ".cud");
    for (int s = 0; s < kCurrentSteps; ++s) {
        kv::StepTime st;
        st.time = s;
        for (int n = 0; n < kNodes; ++n)
            t[n] = 0.001 * s * n;
        cud.add_step(st, t);
    }
    cud.commit();
    kv::install_result_drawing();
    DISPLAY_MODE = 11;
    LOAD_RESULT_STEP();
    FIELD_FILE.open(JOB_BASE_NAME + ".tem", true);
    GEOMETRY_FILE.open(JOB_BASE_NAME + ".frm", true);
}

// The next step of the run, from the start again after the last.
void next_step() {
    if (READ_NEXT_SAVED_STEP() == kv::READ_DONE) return;
    FIELD_FILE.rewind();
    GEOMETRY_FILE.rewind();
    READ_NEXT_SAVED_STEP();
}

void BM_StepReadAndNugget(benchmark::State& state) {
    job();
    DISPLAY_MODE = 11;
    kv::ViewLock lock;
    for (auto _ : state)
        next_step();
}
BENCHMARK(BM_StepReadAndNugget)->Unit(benchmark::kMillisecond);

void BM_DrawnFrame(benchmark::State& state) {
    job();
    DISPLAY_MODE = 11;
    kv::ViewLock lock;
    for (auto _ : state) {
        next_step();
        double time = STEP_TIME;
        DRAW_RESULT_PANEL(time);
        DRAW_RESULT_FIELD();
    }
}
BENCHMARK(BM_DrawnFrame)->Unit(benchmark::kMillisecond);

void BM_ColourScaleOfACurrentFile(benchmark::State& state) {
    job();
    const auto bytes = static_cast<int64_t>(fs::file_size(JOB_BASE_NAME + ".cud"));
    DISPLAY_MODE = 12;
    for (auto _ : state)
        LOAD_RESULT_STEP();
    DISPLAY_MODE = 11;
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ColourScaleOfACurrentFile)->Unit(benchmark::kMillisecond);

void BM_SeriesPicture(benchmark::State& state) {
    job();
    const std::string path = (folder() / "frame_000001.bmp").string();
    for (auto _ : state)
        kv::gfx::save_image(path, 0, 0, 1281, 1024);
}
BENCHMARK(BM_SeriesPicture)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
