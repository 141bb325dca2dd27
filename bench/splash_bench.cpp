// The splash evaluation of one animation frame on a mesh of 5,040 elements with 596 boundary edges and a
// molten zone wide enough for the interface and the surface scans to run, and the strength lines of the
// nugget table of a three-sheet stack. The peer in the same run: the searches of the evaluation done as
// plain scans (every element for each boundary edge's inward elements, every edge for each edge's
// touching node, every element for each electrode node of the contact extent, twice a call) against the
// side map, the touching-node map and the node flags the evaluation uses.
#include "results/joint_strength.h"
#include "results/result_areas.h"
#include "results/side_map.h"
#include "results/splash.h"
#include "results/splash_parts.h"
#include "results/weld_nugget.h"

#include "model/model_materials.h"
#include "model/program_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int NX = 280, NY = 18;
constexpr double H = 0.1; // mm

// Rows from the bottom: electrode (object 1) 0-3, sheet (2) 4-7, interface (3) 8, sheet (4) 9-12,
// electrode (5) 13-17; the interface and both sheets molten up to x = 20 mm, the electrodes not.
int object_of_row(int j) {
    return j < 4 ? 1 : j < 8 ? 2 : j < 9 ? 3 : j < 13 ? 4 : 5;
}

void rectangle(int o, double y0, double y1, bool face_up) {
    auto& om = OBJECT_MODEL;
    om.OUTLINE_POINT_COUNT(o) = 4;
    const double xy[4][2] = {{0.0, y0}, {NX * H, y0}, {NX * H, y1}, {0.0, y1}};
    for (int k = 0; k < 4; ++k)
        om.OBJECT_OUTLINES(k + 1, o) = {xy[k][0], xy[k][1], 0.0};
    // An electrode's face: an arc from its face corner towards the axis.
    if (o == 1) om.OBJECT_OUTLINES(3, o).r = face_up ? 40.0 : 0.0;
    if (o == 5) om.OBJECT_OUTLINES(4, o).r = 40.0;
}

void build() {
    static const std::unique_ptr<kv::WeldTaskModel> empty = std::make_unique<kv::WeldTaskModel>();
    WELD_TASK_MODEL = *empty;
    kv::clear_result_areas();
    const auto node = [](int i, int j) { return j * (NX + 1) + i + 1; };
    for (int j = 0; j <= NY; ++j)
        for (int i = 0; i <= NX; ++i) {
            MESH_NODES(1, node(i, j)) = i * H;
            MESH_NODES(2, node(i, j)) = j * H;
            NODE_CONTACT_CODES(1, node(i, j)) = i == 0 ? 1 : 0;
        }
    int e = 0;
    for (int j = 0; j < NY; ++j)
        for (int i = 0; i < NX; ++i) {
            ++e;
            MESH_ELEMENTS(1, e) = node(i, j);
            MESH_ELEMENTS(2, e) = node(i + 1, j);
            MESH_ELEMENTS(3, e) = node(i + 1, j + 1);
            MESH_ELEMENTS(4, e) = node(i, j + 1);
            MESH_ELEMENTS(5, e) = object_of_row(j);
            MESH_ELEMENT_WIDTH(e) = 1.0;
            const int o = object_of_row(j);
            if ((o == 2 || o == 3 || o == 4) && (i + 0.5) * H < 20.0)
                for (int k = 1; k <= 4; ++k)
                    for (int s = 1; s <= 3; ++s) {
                        ELEMENT_SIDE_VALUES(kv::side_slot(k, s), e) = 1.0;
                        ELEMENT_SIDE_CODES(kv::side_slot(k, s), e) = s;
                    }
        }
    int b = 0;
    const auto edge = [&](int p, int q, int el) {
        ++b;
        MESH_BOUNDARY(1, b) = p;
        MESH_BOUNDARY(2, b) = q;
        MESH_BOUNDARY(3, b) = el;
    };
    for (int i = 0; i < NX; ++i)
        edge(node(i, 0), node(i + 1, 0), i + 1);
    for (int j = 0; j < NY; ++j)
        edge(node(NX, j), node(NX, j + 1), j * NX + NX);
    for (int i = NX; i > 0; --i)
        edge(node(i, NY), node(i - 1, NY), (NY - 1) * NX + i);
    for (int j = NY; j > 0; --j)
        edge(node(0, j), node(0, j - 1), (j - 1) * NX + 1);
    MESH_COUNTS(kv::MESH_NODE_COUNT) = (NX + 1) * (NY + 1);
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = e;
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = b;
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n)
        NODE_OBJECT_MAP(n) = object_of_row(std::min(NY - 1, static_cast<int>(MESH_NODES(2, n) / H + 1e-9)));

    auto& om = OBJECT_MODEL;
    om.OBJECT_COUNT = 5;
    const int kinds[] = {1, 2, -1, 2, 1}, materials[] = {1, 2, -1, 2, 1};
    for (int o = 1; o <= 5; ++o) {
        om.OBJECT_KIND(o) = kinds[o - 1];
        om.OBJECT_MATERIAL_INDEX(o) = materials[o - 1];
    }
    rectangle(1, 0.0, 0.4, true);
    rectangle(2, 0.4, 0.8, false);
    rectangle(3, 0.8, 0.9, false);
    rectangle(4, 0.9, 1.3, false);
    rectangle(5, 1.3, 1.8, false);
    om.INTERFACE_SIDES(1, 3) = 4;
    om.INTERFACE_SIDES(2, 3) = 2;
    MODEL_MATERIALS.MATERIAL_COUNT = 2;
    for (int m : {1, 2}) {
        auto mat = kv::model_material(MODEL_MATERIALS, m);
        mat.constant(kv::CONST_SOLIDUS) = m == 1 ? 1083.0 : 1515.0;
        mat.curves().flow(1) = {20.0, 521.0, 0.004, 0.22, 0.012};
        mat.mechanics(kv::MECH_ELONGATION) = 40.0;
        for (int k = 1; k <= 3; ++k)
            mat.strength_factor(k) = 1.0;
    }
    auto& mm = MACHINE_MODEL;
    mm.TOOL_COUNT = 2;
    const double ys[2] = {1.9, -0.1};
    for (int t = 1; t <= 2; ++t) {
        mm.TOOL_POINT_COUNT(t) = 2;
        mm.TOOL_POINTS(1, t) = {0.0, ys[t - 1]};
        mm.TOOL_POINTS(2, t) = {NX * H, ys[t - 1]};
        mm.TOOL_LOADING.kind(t) = t == 1 ? kv::LOADING_BY_FORCE : kv::LOADING_BY_VELOCITY;
        mm.TOOL_LOADING.points(t) = 2;
        mm.TOOL_PROFILES(2, t) = {20.0, 0.0, t == 1 ? -3.0 : 0.0};
    }
    mm.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
    mm.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 1;
    mm.WELD_PULSES.set_value(1) = 9.0;
    mm.PROCESS_TIMES(1) = 200.0;
    mm.PROCESS_TIMES(2) = 200.0;
    auto& in = WELD_TASK_INPUT;
    in.SHEET_COUNT = 2;
    in.WORKPIECE_LIST(0) = 2;
    in.WORKPIECE_LIST(1) = 2;
    in.WORKPIECE_LIST(2) = 4;
    for (int s = 1; s <= 2; ++s)
        in.SHEET_DIMENSIONS(1, s) = 0.4;
    TOP_SHEET = 4;
    BOTTOM_SHEET = 2;
    INTERFACE_SHEETS(1, 3) = 4;
    INTERFACE_SHEETS(2, 3) = 2;
    INTERFACE_ORDER(0) = 1;
    INTERFACE_ORDER(1) = 3;
    for (int o : {2, 4}) {
        OBJECT_NUGGET_SIZES(1, o) = 20.0;
        OBJECT_NUGGET_SIZES(2, o) = 0.3;
        OBJECT_MAX_HARDNESS(o) = 180.0;
    }
    // Every node below the solidus: no corner is hot, so the surface scan visits every edge.
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n)
        PEAK_TEMPERATURES(n) = 1000.0;
    LIST_INTERFACE_VALUE = 0.0;
    FINAL_PROCESS_TIME = 600.0;
    MODEL_HEADER.PROBLEM_TYPE = 1;
    SPLASH_RESULT = {350.0, 1, 0.5};
}

kv::SplashCall frame_call() {
    kv::SplashCall call;
    call.display_mode = 11;
    call.read_peak_file = false;
    return call;
}

void BM_EvaluateSplash(benchmark::State& state) {
    build();
    const kv::SplashCall call = frame_call();
    for (auto _ : state) {
        int32_t kind = 0, grade = 0;
        kv::evaluate_splash(call, kind, grade);
        benchmark::DoNotOptimize(kind + grade);
    }
}
BENCHMARK(BM_EvaluateSplash)->Unit(benchmark::kMicrosecond);

// The element other than the skipped ones that holds p -> q, by a scan of every element.
int scan_holder(int p, int q, int skip1, int skip2) {
    for (int e = 1; e <= MESH_COUNTS(kv::MESH_ELEMENT_COUNT); ++e) {
        if (e == skip1 || e == skip2) continue;
        for (int k = 1; k <= 4; ++k)
            if (MESH_ELEMENTS(k, e) == p && MESH_ELEMENTS(k % 4 + 1, e) == q) return e;
    }
    return 0;
}

// The searches of one evaluation as plain scans.
long scanned_searches() {
    long sum = 0;
    const int edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), elements = MESH_COUNTS(kv::MESH_ELEMENT_COUNT);
    for (int j = 1; j <= edges; ++j) {
        const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e0 = MESH_BOUNDARY(3, j);
        for (int k = 1; k <= 4; ++k) {
            const int u = MESH_ELEMENTS(k, e0), v = MESH_ELEMENTS(k % 4 + 1, e0);
            if (u == a || u == b || v == a || v == b) continue;
            const int e1 = scan_holder(v, u, e0, 0);
            sum += e1;
            for (int k1 = 1; e1 != 0 && k1 <= 4; ++k1)
                if (MESH_ELEMENTS(k1, e1) == v && MESH_ELEMENTS(k1 % 4 + 1, e1) == u) {
                    const int o = (k1 + 1) % 4 + 1;
                    sum += scan_holder(MESH_ELEMENTS(o % 4 + 1, e1), MESH_ELEMENTS(o, e1), e0, e1);
                }
            break;
        }
        for (int i = 1; i <= edges; ++i) {
            const int n = MESH_BOUNDARY(1, i);
            if (NODE_CONTACT_CODES(2, n) > 0 && NODE_CONTACT_PARTNERS(1, n) == a &&
                NODE_CONTACT_PARTNERS(2, n) == b) {
                sum += n;
                break;
            }
        }
    }
    for (int pass = 0; pass < 2; ++pass) // the geometry is measured twice a call
        for (int j = 1; j <= edges; ++j) {
            const int n = MESH_BOUNDARY(1, j);
            if (OBJECT_MODEL.OBJECT_KIND(MESH_ELEMENTS(5, MESH_BOUNDARY(3, j))) != 1) continue;
            bool shared = false;
            for (int e = 1; e <= elements && !shared; ++e) {
                if (OBJECT_MODEL.OBJECT_KIND(MESH_ELEMENTS(5, e)) > 0) continue;
                for (int k = 1; k <= 4; ++k)
                    shared = shared || MESH_ELEMENTS(k, e) == n;
            }
            sum += shared;
        }
    return sum;
}

long mapped_searches() {
    long sum = 0;
    const kv::SideMap sides(MESH_COUNTS(kv::MESH_ELEMENT_COUNT));
    const kv::TouchMap touching;
    for (int j = 1; j <= MESH_COUNTS(kv::MESH_BOUNDARY_COUNT); ++j) {
        int e1 = 0, e2 = 0;
        kv::inward_elements(sides, j, e1, e2);
        sum += e1 + e2 + touching.node(MESH_BOUNDARY(1, j), MESH_BOUNDARY(2, j));
    }
    sum += static_cast<long>(kv::contact_extent() + kv::contact_extent());
    return sum;
}

void BM_SearchesByScans(benchmark::State& state) {
    build();
    for (auto _ : state)
        benchmark::DoNotOptimize(scanned_searches());
}
BENCHMARK(BM_SearchesByScans)->Unit(benchmark::kMicrosecond);

void BM_SearchesByMaps(benchmark::State& state) {
    build();
    for (auto _ : state)
        benchmark::DoNotOptimize(mapped_searches());
}
BENCHMARK(BM_SearchesByMaps)->Unit(benchmark::kMicrosecond);

// The strength lines of a nugget table: cross tension, tensile shear and peel of the upper and the
// lower sheet of the interface and of each sheet's joint.
void BM_StrengthLines(benchmark::State& state) {
    build();
    for (auto _ : state) {
        double total = 0.0;
        for (int kind = 1; kind <= 3; ++kind) {
            int32_t up = -1, low = 1, top = TOP_SHEET, bottom = BOTTOM_SHEET, k = kind, failure = 0;
            double s = 0.0;
            EVALUATE_SIDE_STRENGTH(up, top, k, s, failure);
            total += s;
            EVALUATE_SIDE_STRENGTH(low, bottom, k, s, failure);
            total += s;
            for (int sheet : {2, 4}) {
                int32_t choice = 0, where = sheet;
                EVALUATE_JOINT_STRENGTH(choice, where, k, s, failure);
                total += s;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_StrengthLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    build();
    int32_t kind = 0, grade = 0;
    kv::evaluate_splash(frame_call(), kind, grade);
    std::printf("mesh: %d elements, %d boundary edges; evaluation: kind %d, grade %d, splash kind %d\n",
                MESH_COUNTS(kv::MESH_ELEMENT_COUNT), MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), kind, grade,
                SPLASH_KIND);
    const auto time_of = [](long (*f)()) {
        const auto t0 = std::chrono::steady_clock::now();
        long sink = 0;
        for (int i = 0; i < 20; ++i)
            sink += f();
        benchmark::DoNotOptimize(sink);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
               20.0;
    };
    const double scans = time_of(scanned_searches), maps = time_of(mapped_searches);
    std::printf("searches of one evaluation: scans %.0f us, maps %.0f us, ratio %.1f\n", scans, maps,
                scans / maps);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
