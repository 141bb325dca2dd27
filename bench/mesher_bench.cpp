// The quadrilateral mesher on the three standard weld tasks and a projection weld with arcs, at 500,
// 2000 and 5000 wanted elements: the whole size iteration and the mesh file per run, with the attempts,
// the element count, the corner angles, the share of elements whose corners all lie between 45 and 135
// degrees, and the node bandwidth after renumbering as counters.
#include "meshing/geo_objects.h"
#include "meshing/mesh_output.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesh_tables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

namespace km = kv::mesher;

namespace {

const char* const GEOMETRIES[] = {"standard_task_1", "standard_task_2", "standard_task_3", "projection_dome"};

struct MeshFigures {
    double min_angle = 180.0, max_angle = 0.0, share_45_135 = 0.0;
    int bandwidth = 0;
};

// Corner angles of the live elements (degrees) and the bandwidth of the renumbered output.
MeshFigures figures() {
    MeshFigures f;
    int good = 0;
    const int ne = km::MESHER_ELEMENTS.count();
    for (int e = 1; e <= ne; ++e) {
        const km::MeshElement& el = km::MESHER_ELEMENTS(e);
        bool inside = true;
        for (int c = 0; c < 4; ++c) {
            const km::MeshNode& p = km::MESHER_NODES(el.node[(c + 3) % 4]);
            const km::MeshNode& q = km::MESHER_NODES(el.node[c]);
            const km::MeshNode& r = km::MESHER_NODES(el.node[(c + 1) % 4]);
            const double a = std::atan2(p.y - q.y, p.x - q.x) - std::atan2(r.y - q.y, r.x - q.x);
            double deg = std::fmod(a * 180.0 / std::numbers::pi + 720.0, 360.0);
            f.min_angle = std::min(f.min_angle, deg);
            f.max_angle = std::max(f.max_angle, deg);
            inside = inside && deg >= 45.0 && deg <= 135.0;
        }
        good += inside ? 1 : 0;
    }
    f.share_45_135 = ne > 0 ? static_cast<double>(good) / ne : 0.0;
    km::MeshOutput out;
    if (km::build_mesh_output(out) == 0)
        for (int e = 0; e < out.elements; ++e) {
            const int32_t* w = out.element_words.data() + static_cast<std::size_t>(e) * 5;
            const int lo = *std::min_element(w, w + 4), hi = *std::max_element(w, w + 4);
            f.bandwidth = std::max(f.bandwidth, hi - lo);
        }
    return f;
}

void BM_Qmeshing(benchmark::State& state) {
    const std::string name = GEOMETRIES[state.range(0)];
    const int target = static_cast<int>(state.range(1));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kv_mesher_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / name).string();
    std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/fixtures/meshing/" + name + ".geo",
                               base + ".geo", std::filesystem::copy_options::overwrite_existing);
    const km::MesherFiles files = km::mesher_files(base.c_str());
    km::SizeIterationReport report;
    int status = 0;
    for (auto _ : state) {
        km::MESHER_OVERFLOW = 0;
        status = km::prepare_mesher_input(files);
        km::MESH_TARGET = target;
        if (status == 0) status = km::mesh_and_write(files, &report);
        benchmark::DoNotOptimize(status);
    }
    if (status != 0) state.SkipWithError(("status " + std::to_string(status)).c_str());
    const MeshFigures f = figures();
    state.SetLabel(name);
    state.counters["attempts"] = report.attempts;
    state.counters["unsound"] = report.unsound;
    state.counters["raises"] = report.target_raises;
    state.counters["paved"] = report.paved;
    state.counters["elements"] = km::MESHER_ELEMENTS.count();
    state.counters["min_angle"] = f.min_angle;
    state.counters["max_angle"] = f.max_angle;
    state.counters["share_45_135"] = f.share_45_135;
    state.counters["bandwidth"] = f.bandwidth;
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_Qmeshing)
    ->ArgsProduct({{0, 1, 2, 3}, {500, 2000, 5000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
