// One mouse move of "Move P" in the electrode shape view, drawn at 1280 x 1024 with a point held:
// the partial redraw (the rectangles around the cursor marks and the held object cleared, the entry
// drawn again on top) on the largest starter cap and on a full entry of 100 objects of 50 arc points,
// and the whole redraw of the same entries for comparison.
#include "equipment/equipment_db.h"
#include "equipment/shape_db_file.h"
#include "model/program_state.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "ui/equipment/shape_view.h"
#include "words/view_state.h"
#include "workspace/workspace_words.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::ensure_gui_application();
    kv::open_graphics_unit(1, 1280, 1024);
    kv::set_active_graphics_unit(1);
    VIEWPORT.pixels(kv::RECT_X1) = 412;
    VIEWPORT.pixels(kv::RECT_Y1) = 34;
    VIEWPORT.pixels(kv::RECT_X2) = 1269;
    VIEWPORT.pixels(kv::RECT_Y2) = 967;
    kv::gfx::set_viewport(412, 34, 1269, 967);
}

// The starter entry with the most points.
void largest_starter_cap() {
    LOAD_ELECTRODE_DB(KV_PROGRAM_DIR);
    int best = 1, most = 0;
    for (int e = 1; e <= ELECTRODE_COUNT; ++e) {
        int n = 0;
        for (int k = 1; k <= ELECTRODE_DB.entry(e).object_count; ++k)
            n += ELECTRODE_DB.entry(e).point_count(k);
        if (n > most) {
            most = n;
            best = e;
        }
    }
    CURRENT_ELECTRODE = best;
    CURRENT_ELECTRODE_OBJECT = 1;
}

// 100 objects side by side, each a 50-gon whose sides are arcs of a circle through its corners.
void full_entry() {
    kv::ShapeEntry& e = ELECTRODE_DB.entry(1);
    ELECTRODE_COUNT = 1;
    CURRENT_ELECTRODE = 1;
    CURRENT_ELECTRODE_OBJECT = 1;
    e.object_count = kv::SHAPE_OBJECT_CAPACITY;
    for (int k = 1; k <= kv::SHAPE_OBJECT_CAPACITY; ++k) {
        e.point_count(k) = kv::SHAPE_POINT_CAPACITY;
        e.cooling(k) = k % 2 == 0 ? kv::COOLING_WATER : kv::COOLING_NONE;
        const double cx = 3.0 * ((k - 1) % 10), cy = 3.0 * ((k - 1) / 10);
        for (int j = 1; j <= kv::SHAPE_POINT_CAPACITY; ++j) {
            const double t = 2.0 * M_PI * (j - 1) / kv::SHAPE_POINT_CAPACITY;
            e.points(j, k) = {cx + std::cos(t), cy + std::sin(t), 1.0};
        }
    }
}

// Each iteration moves the cursor by one pixel with the first point of object 1 held.
void move(benchmark::State& state, bool partial) {
    DISPLAY_MODE = 5;
    FIT_ELECTRODE_VIEW();
    DRAW_ELECTRODE_SHAPE();
    MOUSE_EDIT.mode = kv::EDIT_DRAGGING;
    MOUSE_EDIT.EDIT_TARGET(kv::TARGET_OBJECT) = 1;
    MOUSE_EDIT.EDIT_TARGET(kv::TARGET_POINT) = 1;
    int x = 700;
    for (auto _ : state) {
        MOUSE_EDIT.EDIT_PICK(kv::PICK_X) = x;
        MOUSE_EDIT.EDIT_PICK(kv::PICK_Y) = 500;
        if (!partial) MOUSE_EDIT.EDIT_PICK(kv::PICK_PREVIOUS_Y) = 0;
        DRAW_ELECTRODE_SHAPE();
        x = x == 700 ? 701 : 700;
    }
    MOUSE_EDIT = {};
}

void BM_MoveLargestStarterCap(benchmark::State& state) {
    setup();
    largest_starter_cap();
    move(state, state.range(0) != 0);
}
BENCHMARK(BM_MoveLargestStarterCap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MoveFullEntry(benchmark::State& state) {
    setup();
    full_entry();
    move(state, state.range(0) != 0);
}
BENCHMARK(BM_MoveFullEntry)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
