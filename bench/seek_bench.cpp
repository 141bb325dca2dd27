// The seeks of the temperature animation, drawing included, over the step index and its checkpoints
// against reading from the first step (as the seeks did before the index), on the same files in the same
// run: one step back at the last step, and a seek back to an earlier step (the middle of a 1,000-step
// run of a 5,000-element job; step 240 of the 261 saved steps of standard task 1, when the engine's run
// of it lies in the program folder's Work). The ratio of the two is printed at the end.
#include "loader/datafile_loader.h"
#include "materials/material_files.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/step_files.h"
#include "two_sheet_grid.h"
#include "ui/results/animation_seek.h"
#include "ui/results/step_index.h"
#include "view/result_field_view.h"
#include "view/result_legend.h"
#include "view/result_panel.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNodes = kv_bench::kGridNodes;
constexpr int kSteps = 1000;
const char* const kTask = "Task1_Steel_2x1.0mm";

enum Job { SYNTHETIC = 0, TASK1 = 1 };
enum Way { REPLAY = 0, INDEX = 1 };

fs::path folder() {
    static const fs::path f = [] {
        const fs::path p = fs::temp_directory_path() / "kv_seek_bench";
        fs::create_directories(p);
        return p;
    }();
    return f;
}

void open_unit() {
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
    MESSAGES_ENABLED = 0;
    kv::install_result_drawing();
}

// The window over the mesh in memory, with a margin.
void fit_window() {
    double x1 = 1e30, y1 = 1e30, x2 = -1e30, y2 = -1e30;
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n) {
        x1 = std::min(x1, MESH_NODES(1, n)), x2 = std::max(x2, MESH_NODES(1, n));
        y1 = std::min(y1, MESH_NODES(2, n)), y2 = std::max(y2, MESH_NODES(2, n));
    }
    const double m = 0.05 * std::max(x2 - x1, y2 - y1);
    WORLD_WINDOW(kv::RECT_X1) = x1 - m, WORLD_WINDOW(kv::RECT_Y1) = y1 - m;
    WORLD_WINDOW(kv::RECT_X2) = x2 + m, WORLD_WINDOW(kv::RECT_Y2) = y2 + m;
}

// A hot spot that grows through the run and melts the middle of the two sheets.
void write_synthetic() {
    JOB_BASE_NAME = (folder() / "job").string();
    kv_bench::two_sheet_grid();
    MODEL_HEADER.PROBLEM_TYPE = 1;
    SIM_CONTROL.SIM_TIME_STEPS(2) = 1.0;
    const std::string tem = JOB_BASE_NAME + ".tem", frm = JOB_BASE_NAME + ".frm";
    if (fs::exists(tem) && fs::exists(frm)) return;
    kv::StepFileStream t(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION, tem);
    kv::StepFileStream p(kv::StepQuantity::Positions, kv::PROGRAM_VERSION, frm);
    std::vector<double> values(kNodes), xy(2 * kNodes);
    for (int s = 0; s < kSteps; ++s) {
        kv::StepTime st;
        st.time = 0.1 * s;
        const double squeeze = 1.0 - 0.1 * s / kSteps;
        for (int n = 1; n <= kNodes; ++n) {
            const double x = MESH_NODES(1, n), y = MESH_NODES(2, n) * squeeze;
            const double r2 = (x * x + (y - 2.5) * (y - 2.5)) / 4.0;
            values[n - 1] = 20.0 + 2000.0 * s / kSteps * std::exp(-r2);
            xy[2 * n - 2] = x, xy[2 * n - 1] = y;
        }
        t.add_step(st, values);
        p.add_step(st, xy);
    }
    if (t.commit() != kv::IO_OK || p.commit() != kv::IO_OK) std::abort();
}

// Standard task 1 opened as the program opens it, its mesh read from the engine's run.
bool load_task1() {
    const fs::path work = fs::path(KV_PROGRAM_DIR) / "Work";
    const std::string task = (work / kTask).string();
    if (!fs::exists(task + ".tem") || !fs::exists(task + ".frm")) return false;
    PROGRAM_FOLDER = KV_PROGRAM_DIR;
    kv::MATERIAL_DB_FOLDER = KV_PROGRAM_DIR;
    RESET_MODEL();
    JOB_BASE_NAME = task;
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) return false;
    DISPLAY_STATUS = 1;
    READ_MESH_FILE();
    return DISPLAY_STATUS >= 0;
}

// The temperature view of the job opened over its files and read to the end once; the times of its
// steps.
struct OpenView {
    Job job = SYNTHETIC;
    std::vector<double> times;
    std::vector<int32_t> welds;
};
OpenView view;

bool open_view(Job job) {
    if (!view.times.empty() && view.job == job) return true;
    open_unit();
    view = OpenView{};
    view.job = job;
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    if (job == TASK1) {
        if (!load_task1()) return false;
    } else {
        write_synthetic();
    }
    DISPLAY_MODE = 11;
    RESULT_NODE_VALUES(0) = SIM_CONTROL.SIM_SAVE_STEPS(6) == 2 ? SIM_CONTROL.SIM_TIME_STEPS(1) : 100000.0;
    fit_window();
    LOAD_RESULT_STEP();
    const double v = VERSION_TABLE(kv::VERSION_OPEN_FILE);
    if (kv::open_step_file(FIELD_FILE, kv::StepQuantity::Temperature, v) != kv::IO_OK ||
        kv::open_step_file(GEOMETRY_FILE, kv::StepQuantity::Positions, v) != kv::IO_OK)
        return false;
    {
        kv::ViewLock lock;
        kv::begin_step_index();
    }
    while (kv::read_one_step()) {
        view.times.push_back(STEP_TIME);
        view.welds.push_back(kv::displayed_weld());
    }
    return view.times.size() > 2;
}

kv::StepWanted step(int k) { // 1-based
    const double t = view.times[static_cast<std::size_t>(k - 1)];
    const int32_t w = view.welds[static_cast<std::size_t>(k - 1)];
    return [t, w](double time, int32_t weld) { return weld == w && time == t; };
}

// From the first step until `wanted`, as before the index.
void replay(const kv::StepWanted& wanted) {
    kv::rewind_step_files();
    while (kv::read_one_step())
        if (wanted(STEP_TIME, kv::displayed_weld())) return;
}

void draw() {
    kv::ViewLock lock;
    double time = STEP_TIME;
    DRAW_RESULT_PANEL(time);
    DRAW_RESULT_FIELD();
}

std::map<std::string, double> per_press_ms;

// One press: the seek to the step before the target and the read of the target by the worker (the back
// step), or the seek to the target itself (Goto), then the drawing. The view stands at `from` before.
// Steps count from 1; 0 and below count back from the last.
void press(benchmark::State& state, const char* name, bool back_step, int from, int target) {
    const Way way = static_cast<Way>(state.range(0));
    if (!open_view(static_cast<Job>(state.range(1)))) {
        state.SkipWithError("no engine run of standard task 1 in the program folder's Work");
        return;
    }
    const int steps = static_cast<int>(view.times.size());
    if (from <= 0) from += steps;
    if (target <= 0) target += steps;
    kv::seek_saved_step(true, step(from));
    const int seek_to = back_step ? target - 1 : target;
    double total = 0.0;
    int reads = 0;
    for (auto _ : state) {
        const int before = kv::step_index_counts().reads;
        const auto t0 = std::chrono::steady_clock::now();
        if (way == INDEX)
            kv::seek_saved_step(true, step(seek_to));
        else
            replay(step(seek_to));
        if (back_step) kv::read_one_step();
        draw();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        reads += kv::step_index_counts().reads - before;
        state.PauseTiming();
        if (STEP_TIME != view.times[static_cast<std::size_t>(target - 1)]) std::abort();
        kv::seek_saved_step(false, step(from)); // back where the press starts
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["reads"] = reads / n;
    state.counters["steps"] = steps;
    per_press_ms[std::string(name) + (state.range(1) == TASK1 ? "/task1" : "/synthetic") +
                 "/index:" + std::to_string(state.range(0))] = total / n;
}

// "| |<" at the last step.
void BM_BackAtTheLastStep(benchmark::State& state) {
    press(state, "back at the last step", true, 0, -1);
}

// Goto from the last step to the middle of the synthetic run or to step 240 of standard task 1.
void BM_GotoAnEarlierStep(benchmark::State& state) {
    press(state, "goto an earlier step", false, 0, state.range(1) == SYNTHETIC ? kSteps / 2 : 240);
}

} // namespace

BENCHMARK(BM_BackAtTheLastStep)
    ->ArgsProduct({{REPLAY, INDEX}, {SYNTHETIC, TASK1}})
    ->ArgNames({"index", "task1"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_GotoAnEarlierStep)
    ->ArgsProduct({{REPLAY, INDEX}, {SYNTHETIC, TASK1}})
    ->ArgNames({"index", "task1"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The replay against the index, press by press.
    for (const auto& [name, ms] : per_press_ms) {
        const std::size_t at = name.find("index:1");
        if (at == std::string::npos) continue;
        std::string other = name;
        other.replace(at, 7, "index:0");
        const auto it = per_press_ms.find(other);
        if (it == per_press_ms.end()) continue;
        std::printf("%-40s replay %9.2f ms  index %7.2f ms  ratio %6.1f\n", name.c_str(), it->second, ms,
                    it->second / std::max(ms, 1e-9));
    }
    return 0;
}
