// The curve plotter's hot paths: a process file of 100,000 records (3 materials, 2 interfaces) drawn
// first, redrawn for a scroll-bar step and for another quantity; a temperature file of 5,500 nodes x
// 2,000 steps drawn first and redrawn for the value cursor; and the current of each step of the
// resistance curve by one forward pass against a search from the first record for every step, with
// equal output checked and the ratio printed.
#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/nodal_curves.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/process_parameters.h"
#include "results/step_files.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100000;
constexpr int kNodes = 5500;
constexpr int kSteps = 2000;

fs::path folder() {
    static const fs::path f = [] {
        const fs::path p = fs::temp_directory_path() / "kv_curves_bench";
        fs::create_directories(p);
        return p;
    }();
    return f;
}

void model() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::ensure_gui_application();
    kv::open_graphics_unit(1, 1000, 700);
    kv::set_active_graphics_unit(1);
    FRAME_SIZE.child_width = 1000;
    FRAME_SIZE.child_height = 700;
    JOB_BASE_NAME = (folder() / "job").string();
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
    MODEL_MATERIALS.MATERIAL_COUNT = 3;
    SIM_CONTROL.CONTACT_LIST(0) = 2;
    MESH_COUNTS(kv::MESH_NODE_COUNT) = kNodes;
    MESSAGES_ENABLED = 0;
    kv::ProcessTable t = kv::make_process_table(kv::PROGRAM_VERSION, kv::current_process_shape());
    for (int k = 0; k < kRecords; ++k) {
        const double time = 0.01 * k;
        std::vector<double> r(static_cast<std::size_t>(t.width), 0.0);
        for (int c = 0; c < t.width; ++c)
            r[static_cast<std::size_t>(c)] = (c + 1) * (1.0 + 0.5 * std::sin(0.001 * k + c));
        r[0] = time;
        kv::add_process_row(t, r);
    }
    kv::write_process_file(JOB_BASE_NAME + ".par", t);
    kv::StepFileWriter tem(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION);
    std::vector<double> v(kNodes);
    for (int s = 0; s < kSteps; ++s) {
        kv::StepTime st;
        st.time = 0.5 * s;
        for (int i = 0; i < kNodes; ++i)
            v[static_cast<std::size_t>(i)] = 20 + i * 0.01 + s;
        tem.add_step(st, v);
    }
    tem.write(JOB_BASE_NAME + ".tem");
}

// The curve of `mode` drawn first (nothing kept), or redrawn for a new cursor position.
void first_draw(benchmark::State& state, int mode) {
    model();
    DISPLAY_MODE = mode;
    for (auto _ : state) {
        kv::forget_process_table();
        kv::forget_nodal_rows();
        PLOT_RESULT_CURVES();
    }
}

void cursor_redraw(benchmark::State& state, int mode) {
    model();
    DISPLAY_MODE = mode;
    PLOT_RESULT_CURVES();
    CURVE_SELECTION(kv::SELECTION_MOVED) = 1;
    int step = 1;
    for (auto _ : state) {
        CURVE_SELECTION(kv::SELECTED_STEP) = step = step % 900 + 1;
        PLOT_RESULT_CURVES();
    }
    CURVE_SELECTION(kv::SELECTION_MOVED) = 0;
}

void process_quantity() {
    CURVE_QUANTITY = 3;
}
void nodal_pair() {
    ISOTHERM_SETTINGS(1) = 10;
    ISOTHERM_SETTINGS(2) = 5000;
}

void BM_ProcessFirstDraw(benchmark::State& state) {
    process_quantity();
    first_draw(state, 61);
}
BENCHMARK(BM_ProcessFirstDraw)->Unit(benchmark::kMillisecond);

void BM_ProcessScrollRedraw(benchmark::State& state) {
    process_quantity();
    cursor_redraw(state, 61);
}
BENCHMARK(BM_ProcessScrollRedraw)->Unit(benchmark::kMillisecond);

void BM_ProcessQuantityChange(benchmark::State& state) {
    model();
    DISPLAY_MODE = 61;
    int q = 2;
    for (auto _ : state) {
        CURVE_QUANTITY = q = q == 2 ? 6 : 2;
        PLOT_RESULT_CURVES();
    }
}
BENCHMARK(BM_ProcessQuantityChange)->Unit(benchmark::kMillisecond);

void BM_NodalFirstDraw(benchmark::State& state) {
    nodal_pair();
    first_draw(state, 91);
}
BENCHMARK(BM_NodalFirstDraw)->Unit(benchmark::kMillisecond);

void BM_NodalCursorRedraw(benchmark::State& state) {
    nodal_pair();
    cursor_redraw(state, 91);
}
BENCHMARK(BM_NodalCursorRedraw)->Unit(benchmark::kMillisecond);

// The search from the first record for every step.
std::vector<double> searched_currents(const std::vector<double>& steps, const std::vector<double>& times,
                                      const std::vector<double>& currents) {
    std::vector<double> out(steps.size(), 0.0);
    double current = 0.0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        for (std::size_t r = 0; r < times.size(); ++r)
            if (times[r] >= steps[k]) {
                current = currents[r];
                break;
            }
        out[k] = current;
    }
    return out;
}

struct ResistanceInput {
    std::vector<double> steps, times, currents;
};
const ResistanceInput& resistance_input() {
    static const ResistanceInput in = [] {
        ResistanceInput r;
        for (int k = 0; k < 2000; ++k) {
            r.steps.push_back(0.25 * k + 0.1);
            r.times.push_back(0.25 * k);
            r.currents.push_back(8000 + 10 * (k % 37));
        }
        return r;
    }();
    return in;
}

void BM_ResistanceForwardCursor(benchmark::State& state) {
    const ResistanceInput& in = resistance_input();
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::step_currents(in.steps, in.times, in.currents));
}
BENCHMARK(BM_ResistanceForwardCursor)->Unit(benchmark::kMicrosecond);

void BM_ResistanceSearchFromStart(benchmark::State& state) {
    const ResistanceInput& in = resistance_input();
    for (auto _ : state)
        benchmark::DoNotOptimize(searched_currents(in.steps, in.times, in.currents));
}
BENCHMARK(BM_ResistanceSearchFromStart)->Unit(benchmark::kMicrosecond);

// Equal output of the two, and the ratio of their times in this run.
void compare_resistance_paths() {
    const ResistanceInput& in = resistance_input();
    const auto timed = [](auto&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(f());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    const bool equal = kv::step_currents(in.steps, in.times, in.currents) ==
                       searched_currents(in.steps, in.times, in.currents);
    const double fast = timed([&] { return kv::step_currents(in.steps, in.times, in.currents); });
    const double slow = timed([&] { return searched_currents(in.steps, in.times, in.currents); });
    std::printf("resistance currents: equal output %s, search from start / forward cursor = %.0f\n",
                equal ? "yes" : "NO", slow / fast);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    compare_resistance_paths();
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return 0;
}
