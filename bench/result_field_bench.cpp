// One frame of a temperature animation (mode 11: the panel, then the field with the part areas, the
// nugget and splash evaluations and the iso lines) on a 5,000-element two-sheet mesh at 1280 x 1024,
// for a hot weld field and for a worst-case field that changes band in every triangle, against the
// literal path (every band piece its own fill, one pass over the elements per material in the panel);
// and the result mesh view in the full symmetric view with 20 tools of 50 points joined with their
// mirror images.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/result_areas.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "view/field_fill.h"
#include "view/iso_lines.h"
#include "view/palettes.h"
#include "view/part_areas.h"
#include "view/result_field_view.h"
#include "view/result_mesh_view.h"
#include "view/result_panel.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kNx = 100, kNy = 50; // 5,000 elements over 10 x 4 mm
constexpr double kLower = 20.0, kUpper = 1500.0;

int node(int i, int j) {
    return j * (kNx + 1) + i + 1;
}

void model() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kv::ensure_gui_application();
    kv::open_graphics_unit(1, 1280, 1024);
    kv::set_active_graphics_unit(1);
    FRAME_SIZE.child_height = 1024;
    JOB_BASE_NAME = "/nonexistent/kv_result_field_bench";
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
    VIEWPORT.pixels(kv::RECT_X1) = 0, VIEWPORT.pixels(kv::RECT_Y1) = 0;
    VIEWPORT.pixels(kv::RECT_X2) = 1279, VIEWPORT.pixels(kv::RECT_Y2) = 1023;
    WORLD_WINDOW(kv::RECT_X1) = -0.5, WORLD_WINDOW(kv::RECT_X2) = 10.5;
    WORLD_WINDOW(kv::RECT_Y1) = -0.5, WORLD_WINDOW(kv::RECT_Y2) = 8.0;
    for (int j = 0; j <= kNy; ++j)
        for (int i = 0; i <= kNx; ++i) {
            MESH_NODES(1, node(i, j)) = 0.1 * i;
            MESH_NODES(2, node(i, j)) = 0.08 * j;
        }
    int e = 0;
    for (int j = 0; j < kNy; ++j)
        for (int i = 0; i < kNx; ++i) {
            ++e;
            MESH_ELEMENTS(1, e) = node(i, j), MESH_ELEMENTS(2, e) = node(i + 1, j);
            MESH_ELEMENTS(3, e) = node(i + 1, j + 1), MESH_ELEMENTS(4, e) = node(i, j + 1);
            MESH_ELEMENTS(5, e) = j < 24 ? 1 : j < 26 ? 2 : 3; // sheet, interface, sheet
        }
    MESH_COUNTS(kv::MESH_NODE_COUNT) = (kNx + 1) * (kNy + 1);
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = e;
    int b = 0;
    const auto edge = [&](int n1, int n2, int el) {
        ++b;
        MESH_BOUNDARY(1, b) = n1, MESH_BOUNDARY(2, b) = n2, MESH_BOUNDARY(3, b) = el;
    };
    for (int i = 0; i < kNx; ++i)
        edge(node(i, 0), node(i + 1, 0), i + 1);
    for (int j = 0; j < kNy; ++j)
        edge(node(kNx, j), node(kNx, j + 1), j * kNx + kNx);
    for (int i = kNx; i > 0; --i)
        edge(node(i, kNy), node(i - 1, kNy), (kNy - 1) * kNx + i);
    for (int j = kNy; j > 0; --j)
        edge(node(0, j), node(0, j - 1), (j - 1) * kNx + 1);
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = b;
    kv::ObjectModel& o = OBJECT_MODEL;
    o.OBJECT_COUNT = 3;
    o.OBJECT_KIND(1) = 2, o.OBJECT_KIND(2) = -1, o.OBJECT_KIND(3) = 2;
    o.OBJECT_MATERIAL_INDEX(1) = 1, o.OBJECT_MATERIAL_INDEX(2) = -1, o.OBJECT_MATERIAL_INDEX(3) = 2;
    o.INTERFACE_SIDES(1, 2) = 3, o.INTERFACE_SIDES(2, 2) = 1;
    WORKPIECE_PART_FLAG(1) = WORKPIECE_PART_FLAG(2) = WORKPIECE_PART_FLAG(3) = 1;
    MODEL_MATERIALS.MATERIAL_COUNT = 2;
    MODEL_MATERIALS.MATERIAL_IDS(1) = 6, MODEL_MATERIALS.MATERIAL_IDS(2) = 25;
    for (int m = 1; m <= 2; ++m) {
        MODEL_MATERIALS.MATERIAL_CONSTANTS(m, kv::CONST_SOLIDUS) = 1450.0 + 20.0 * m;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(m, kv::CONST_HAZ) = 720.0;
    }
    SET_RAINBOW_PALETTE();
    COLOUR_SCALE(kv::SCALE_UPPER) = kUpper, COLOUR_SCALE(1) = kLower;
    COLOUR_SCALE(2) = (kUpper - kLower) / 40.0;
    COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS) = 1470.0;
    RESULT_NODE_VALUES(0) = 100000.0;
    DISPLAY_MODE = 11;
    ISOTHERM_KIND = 1;
    VIEW_OPTIONS.nugget_fill = 1;
    RESULT_VIEW_STATE.animation_command = 0; // playing
    RESULT_VIEW_STATE.full_redraw = 0;
    STEP_TIME = 120.0;
}

void weld_field() {
    for (int j = 0; j <= kNy; ++j)
        for (int i = 0; i <= kNx; ++i) {
            const double x = 0.1 * i, y = 0.08 * j - 2.0;
            RESULT_NODE_VALUES(node(i, j)) = 20.0 + 1700.0 * std::exp(-(x * x / 9.0 + y * y / 1.5));
        }
}

// Neighbouring nodes three bands apart: every triangle holds several band edges.
void worst_field() {
    const double w = COLOUR_SCALE(2);
    for (int j = 0; j <= kNy; ++j)
        for (int i = 0; i <= kNx; ++i)
            RESULT_NODE_VALUES(node(i, j)) = kLower + w * (((i + j) % 2) ? 3.5 + (i % 30) : 0.5 + (j % 30));
}

// The panel's extremes as one pass over the elements per material.
void extremes_per_material() {
    for (int m = 1; m <= MODEL_MATERIALS.MATERIAL_COUNT; ++m) {
        double hi = -1e10, lo = 1e10;
        for (int e = 1; e <= MESH_COUNTS(kv::MESH_ELEMENT_COUNT); ++e) {
            if (OBJECT_MODEL.OBJECT_MATERIAL_INDEX(MESH_ELEMENTS(5, e)) != m) continue;
            for (int c = 1; c <= 4; ++c) {
                hi = std::max(hi, RESULT_NODE_VALUES(MESH_ELEMENTS(c, e)));
                lo = std::min(lo, RESULT_NODE_VALUES(MESH_ELEMENTS(c, e)));
            }
        }
        benchmark::DoNotOptimize(hi + lo);
    }
}

void frame() {
    double t = STEP_TIME;
    DRAW_RESULT_PANEL(t);
    DRAW_RESULT_FIELD();
}

// The same frame with every band piece filled on its own and the panel's extremes per material.
void literal_frame() {
    extremes_per_material();
    double t = STEP_TIME;
    DRAW_RESULT_PANEL(t);
    namespace g = kv::gfx;
    g::DrawingScope scope;
    g::set_viewport(0, 0, 1279 - 154, 1023 - 54);
    g::set_window(true, WORLD_WINDOW(kv::RECT_X1), WORLD_WINDOW(kv::RECT_Y1), WORLD_WINDOW(kv::RECT_X2),
                  WORLD_WINDOW(kv::RECT_Y2));
    CLEAR_PART_AREAS();
    int32_t kind = 0, grade = 0;
    EVALUATE_WELD_NUGGET();
    EVALUATE_SPLASH(kind, grade);
    kv::FieldFill f = kv::field_fill_from_words();
    f.merge = false;
    kv::fill_result_field(f);
    int fill = 2;
    DRAW_ISO_LINE(fill);
    TRACE_NUGGET_CONTOUR();
}

double seconds(const std::function<void()>& f, int runs) {
    f();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / runs;
}

void compare(const char* what, void (*field)()) {
    model();
    field();
    const double fast = seconds(frame, 10), slow = seconds(literal_frame, 10);
    std::printf("%s: frame %.1f ms, literal path %.1f ms, ratio %.1f\n", what, 1e3 * fast, 1e3 * slow,
                slow / fast);
}

// The share of each step of a frame of the weld field.
void pieces() {
    model();
    weld_field();
    namespace g = kv::gfx;
    g::set_viewport(0, 0, 1279 - 154, 1023 - 54);
    g::set_window(true, WORLD_WINDOW(kv::RECT_X1), WORLD_WINDOW(kv::RECT_Y1), WORLD_WINDOW(kv::RECT_X2),
                  WORLD_WINDOW(kv::RECT_Y2));
    int32_t kind = 0, grade = 0;
    int fill = 2;
    const struct {
        const char* what;
        std::function<void()> f;
    } steps[] = {
        {"panel",
         [] {
             double t = 0.0;
             DRAW_RESULT_PANEL(t);
         }},
        {"part areas", [] { CLEAR_PART_AREAS(); }},
        {"nugget evaluation", [] { EVALUATE_WELD_NUGGET(); }},
        {"splash evaluation", [&] { EVALUATE_SPLASH(kind, grade); }},
        {"colour field", [] { kv::fill_result_field(kv::field_fill_from_words()); }},
        {"iso lines", [&] { DRAW_ISO_LINE(fill); }},
        {"nugget trace", [] { TRACE_NUGGET_CONTOUR(); }},
    };
    for (const auto& s : steps)
        std::printf("  %-18s %6.2f ms\n", s.what, 1e3 * seconds(s.f, 5));
}

void BM_WeldFieldFrame(benchmark::State& state) {
    model();
    weld_field();
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_WeldFieldFrame)->Unit(benchmark::kMillisecond);

void BM_WorstCaseFrame(benchmark::State& state) {
    model();
    worst_field();
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_WorstCaseFrame)->Unit(benchmark::kMillisecond);

// 20 tools of 50 points, each with an edge on the symmetry line, in the full symmetric view.
void BM_ResultMeshFullView(benchmark::State& state) {
    model();
    DISPLAY_MODE = 20;
    RESULT_VIEW_STATE.full_symmetry = 1;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    RESULT_TOOL_COUNT = 20;
    for (int t = 1; t <= 20; ++t) {
        RESULT_TOOL_NUMBER(t) = t;
        RESULT_TOOL_POINT_COUNT(t) = 50;
        const double y0 = 4.2 + 0.19 * (t - 1);
        for (int k = 1; k <= 49; ++k) // along the top of the tool, right to left ends on the line
            RESULT_TOOL_POINTS(k, t) = {3.0 * (1.0 - (k - 1) / 48.0) + 0.01, y0 + 0.15 + 0.01 * std::sin(k)};
        RESULT_TOOL_POINTS(49, t) = {0.0, y0 + 0.15};
        RESULT_TOOL_POINTS(50, t) = {0.0, y0};
    }
    for (auto _ : state)
        DRAW_RESULT_MESH();
    RESULT_VIEW_STATE.full_symmetry = 0;
    DISPLAY_MODE = 11;
}
BENCHMARK(BM_ResultMeshFullView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    compare("weld field", weld_field);
    compare("worst case", worst_field);
    pieces();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
