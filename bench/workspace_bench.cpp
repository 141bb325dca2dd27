// The drawing of the object model while a mouse edit runs on the three-sheet standard task: the
// partial redraw of each mouse movement (only the box around the cursor erased) against the whole
// redraw of the geometry page. A mouse movement must be drawn well inside one frame of the screen.
#include "equipment/machine_db_file.h"
#include "loader/datafile_loader.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/graphics/mouse.h"
#include "platform/qt/gui_thread.h"
#include "ui/workspace/geometry_mouse.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/material_list.h"
#include "workspace/workspace_words.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Loads the task once and shows it whole in the viewport.
bool prepare() {
    static const bool ready = [] {
        kv::ensure_gui_application();
        kv::open_graphics_unit(1, kWidth, kHeight);
        JOB_BASE_NAME = std::string(KV_PROGRAM_DIR) + "/Work/Task2_Galvanised_3_sheets";
        int status = 0;
        LOAD_DATA_FILE(status);
        if (status < 0) return false;
        BUILD_MATERIAL_LIST();
        OBJECT_MODEL.CURRENT_OBJECT = 1;
        double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
        for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
            for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
                const auto& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
                xmin = std::min(xmin, p.x);
                xmax = std::max(xmax, p.x);
                ymin = std::min(ymin, p.y);
                ymax = std::max(ymax, p.y);
            }
        VIEWPORT.pixels(kv::RECT_X1) = 0;
        VIEWPORT.pixels(kv::RECT_Y1) = 0;
        VIEWPORT.pixels(kv::RECT_X2) = kWidth;
        VIEWPORT.pixels(kv::RECT_Y2) = kHeight;
        const double h = (ymax - ymin) * 1.1, w = h * kWidth / kHeight, cx = 0.5 * (xmin + xmax);
        WORLD_WINDOW(kv::RECT_X1) = cx - 0.5 * w;
        WORLD_WINDOW(kv::RECT_X2) = cx + 0.5 * w;
        WORLD_WINDOW(kv::RECT_Y1) = ymin - 0.05 * h;
        WORLD_WINDOW(kv::RECT_Y2) = ymin + 1.05 * h;
        kv::gfx::set_viewport(0, 0, kWidth, kHeight);
        return true;
    }();
    return ready;
}

void BM_PartialRedrawDuringMouseEdit(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the standard task cannot be loaded");
        return;
    }
    MOUSE_EDIT = {};
    MOUSE_EDIT.mode = kv::EDIT_MOVING_POINTS;
    MOUSE_EDIT.EDIT_PICK(kv::PICK_X) = kWidth / 2;
    MOUSE_EDIT.EDIT_PICK(kv::PICK_Y) = kHeight / 2;
    DRAW_OBJECT_MODEL(1); // the whole picture once; then each movement erases around the cursor
    int step = 0;
    for (auto _ : state) {
        MOUSE_EDIT.EDIT_PICK(kv::PICK_X) = kWidth / 2 + (step % 40) - 20;
        MOUSE_EDIT.EDIT_PICK(kv::PICK_Y) = kHeight / 2 + (step % 30) - 15;
        ++step;
        DRAW_OBJECT_MODEL(1);
    }
    MOUSE_EDIT = {};
}
BENCHMARK(BM_PartialRedrawDuringMouseEdit)->Unit(benchmark::kMillisecond);

void BM_WholeRedrawOfTheGeometryPage(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the standard task cannot be loaded");
        return;
    }
    MOUSE_EDIT = {};
    for (auto _ : state)
        DRAW_OBJECT_MODEL(1);
}
BENCHMARK(BM_WholeRedrawOfTheGeometryPage)->Unit(benchmark::kMillisecond);

// A drag of Move P as the mouse layer delivers it: the left button pressed near an outline point of the
// three-sheet task, 200 moves with the button held, each redrawn with the picked point following, and
// the release. The time is per mouse movement (the press and release included once per drag).
void BM_DragOfAnOutlinePoint(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the standard task cannot be loaded");
        return;
    }
    constexpr int kMoves = 200;
    const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(1, 1);
    const double sx = kWidth / (WORLD_WINDOW(kv::RECT_X2) - WORLD_WINDOW(kv::RECT_X1));
    const double sy = kHeight / (WORLD_WINDOW(kv::RECT_Y2) - WORLD_WINDOW(kv::RECT_Y1));
    const int px = static_cast<int>((p.x - WORLD_WINDOW(kv::RECT_X1)) * sx);
    const int py = static_cast<int>(kHeight - (p.y - WORLD_WINDOW(kv::RECT_Y1)) * sy);
    const kv::OutlinePoint start = p;
    DRAW_OBJECT_MODEL(1);
    int picked = 0;
    for (auto _ : state) {
        MOUSE_EDIT = {};
        MOUSE_EDIT.mode = kv::EDIT_MOVING_POINTS;
        GEOMETRY_MOUSE_CB(1, kv::kMouseLeftDown, kv::kKeyLeftButton, px, py);
        GEOMETRY_MOUSE_CB(1, kv::kMouseMove, kv::kKeyLeftButton, px, py);
        picked += MOUSE_EDIT.EDIT_TARGET(kv::TARGET_OBJECT) != 0;
        for (int m = 1; m <= kMoves; ++m)
            GEOMETRY_MOUSE_CB(1, kv::kMouseMove, kv::kKeyLeftButton, px + m % 60, py - m % 40);
        GEOMETRY_MOUSE_CB(1, kv::kMouseLeftUp, 0, px + kMoves % 60, py);
        OBJECT_MODEL.OBJECT_OUTLINES(1, 1) = start;
    }
    MOUSE_EDIT = {};
    if (picked == 0) state.SkipWithError("the press picked no outline point");
    // Seconds per mouse movement.
    state.counters["per_move"] =
        benchmark::Counter(static_cast<double>(kMoves),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragOfAnOutlinePoint)->Unit(benchmark::kMillisecond);

// The machine-settings page follows most edits and every keystroke with its refresh and a redraw of
// the model: task 2 on the starter machines, the page from its template.
void machine_page_run(benchmark::State& state, bool reload_every_time) {
    if (!prepare()) {
        state.SkipWithError("the standard task cannot be loaded");
        return;
    }
    PROGRAM_FOLDER = KV_PROGRAM_DIR;
    kv::dialogs::set_template_folder(std::string(KV_PROGRAM_DIR) + "/resources/dialogs");
    auto page = kv::dialogs::load_dialog(kv::MACHINE_PAGE);
    if (!page) {
        state.SkipWithError("the page template cannot be loaded");
        return;
    }
    OPEN_MACHINE_PAGE(*page);
    WORKSPACE_PAGE = 2;
    for (auto _ : state) {
        if (reload_every_time) LOAD_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT);
        FILL_MACHINE_PAGE(*page);
        REDRAW_MODEL();
    }
    WORKSPACE_PAGE = 1;
}
void BM_MachinePageRefreshAndRedraw(benchmark::State& state) {
    machine_page_run(state, false);
}
BENCHMARK(BM_MachinePageRefreshAndRedraw)->Unit(benchmark::kMillisecond);
// The same with the machine file read at every refresh, as it would be without the check of its time.
void BM_MachinePageRefreshReadingTheMachineFile(benchmark::State& state) {
    machine_page_run(state, true);
}
BENCHMARK(BM_MachinePageRefreshReadingTheMachineFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
