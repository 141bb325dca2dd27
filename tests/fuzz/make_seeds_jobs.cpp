// Seeds of the readers of a job's engine and solver files and of the program's small files: each file
// written by the writer of the program or the engine that makes it, for the small jobs of make_seeds.cpp
// (4 nodes, 2 elements, 2 objects, 2 interfaces, 2 work pieces in the result targets; the mesh
// driver's two-element mesh for the solver), behind the leading bytes its target reads.
#include "tests/fuzz/make_seeds.h"

#include "meshing/geo_input.h"
#include "meshing/geo_objects.h"
#include "meshing/remesh.h"
#include "model/weld_task_model.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/stop_file.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "tests/forming/dat_builder.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"
#include "tests/fuzz/solver_job.h"
#include "tests/residual/residual_job.h"
#include "tests/support/rsg_builder.h"
#include "workspace/mesh_model.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using kv_fuzz::job_base;
using kv_fuzz::read_bytes;

namespace {

// The job shape of results_state.h: version index, nodes - 1, elements, objects, interfaces and work
// pieces (2 + 4 x 2).
std::string shape(int version_index) {
    return prefix({version_index, 3, 2, 2, 2 + 4 * 2});
}

void peak_temperatures() {
    const std::string path = job_base() + ".tpk";
    kv::write_node_field(path, std::vector<double>{812.4, 640.0, 455.5, 20.0});
    seed("peak_temperatures", "four_nodes.tpk", shape(19) + read_bytes(path));
    // One number short of the job's nodes.
    kv::write_node_field(path, std::vector<double>{812.4, 640.0, 455.5});
    seed("peak_temperatures", "short.tpk", shape(19) + read_bytes(path));
}

// Two saved steps of the process values with 2 model materials (the byte after the job shape), in the
// text form of 4.85, the probed forms of 5.5 (10 values) and 7.5 (11), and the records of 8.1 and 11.6.
void process_values() {
    struct Form {
        int index;
        double version;
        int values;
    };
    const Form forms[] = {{4, kv::f32(4.85), 10},
                          {8, kv::f32(5.5), 10},
                          {10, kv::f32(7.5), 11},
                          {12, kv::f32(8.1), 11},
                          {19, kv::f32(11.6), 11}};
    const kv::ProcessShape counts{2, 2, 2};
    for (const Form& f : forms) {
        kv::ProcessTable t = kv::make_process_table(f.version, counts);
        t.process_values = f.values;
        t.width = f.values + counts.materials + counts.interfaces;
        for (int step = 1; step <= 2; ++step) {
            std::vector<double> row(static_cast<std::size_t>(t.width));
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = 10.0 * step + static_cast<double>(i);
            add_process_row(t, row, std::vector<double>{700.0 + step, 650.0 + step});
        }
        const bool totals = f.version < kv::RESULTS_V4_93;
        const std::string path = job_base() + (totals ? ".tot" : ".par");
        if (totals)
            kv::write_totals_file(path, t);
        else
            kv::write_process_file(path, t);
        seed("process_values", "v" + std::to_string(f.index) + (totals ? ".tot" : ".par"),
             shape(f.index) + prefix({2}) + read_bytes(path));
    }
}

// The lines the engine prints for a run of three steps and its status, in the engine's own format.
void engine_output() {
    std::string run;
    char line[160];
    for (int step = 1; step <= 3; ++step) {
        std::snprintf(line, sizeof line,
                      "step %d time %.3f ms phase %d current %.4f kA peak %.1f C nugget %.3f mm\n", step,
                      0.5 * step, step, 8.0, 200.0 * step, 1.2 * (step - 1));
        run += line;
    }
    seed("engine_output", "three_steps", run + "1\n");
    seed("engine_output", "stopped", "step 1 time 0.500 ms phase 1 current 0.0000 kA peak 20.0 C\r\n-88\r\n");
}

// A planning chart that has passed two stages: the first record with its progress word, then one
// record per stage.
void planning_progress() {
    const std::string path = job_base() + ".wss";
    kv::RecordWriter w(path);
    w.put(1.0).put(2.0).put(3.0).put(int32_t{1}).put(int32_t{2});
    w.end_record();
    for (int32_t next : {2, 3}) {
        w.put(4.0).put(5.0).put(6.0).put(next);
        w.end_record();
    }
    if (w.commit() == kv::IO_OK) seed("planning_progress", "two_stages.wss", read_bytes(path));
}

void stop_file() {
    const std::string& folder = kv_fuzz::scratch_folder();
    if (kv::request_stop(folder)) seed("stop_file", "stop", read_bytes(kv::stop_file_path(folder)));
}

// The single-object file of each object of a standard task's geometry, as the remesh writes it.
void yaf_files() {
    namespace m = kv::mesher;
    const fs::path geo = fs::path(KV_SOURCE_DIR) / "tests" / "fixtures" / "meshing" / "standard_task_1.geo";
    if (m::READ_GEO_FILE(geo.string()) != 0) return;
    m::REFINE_TARGET = 120;
    const std::string path = job_base() + ".yaf";
    for (int object = 1; object <= m::GEO_OBJECTS.count(); ++object)
        if (m::write_yaf_file(path, object, 0) == 0)
            seed("yaf_file", "object_" + std::to_string(object) + ".yaf", read_bytes(path));
}

// The residual-stress solver's job on the same data file and mesh: the engine's process list before the
// process has begun, and one of 50 ms with the deformation solver's restart state of the mesh.
void residual_job(const std::vector<forming_test::Rec>& records, const std::string& mesh) {
    using kv_fuzz::solver_job_part;
    const std::string lst_path = job_base() + ".lst", rsg_path = job_base() + ".rsg";
    if (kv::write_results_list(lst_path, 11.6, residual_test::small_list(0.0)) != kv::IO_OK) return;
    const std::string list_at_start = read_bytes(lst_path);
    if (kv::write_results_list(lst_path, 11.6, residual_test::small_list(50.0, 0.96)) != kv::IO_OK) return;
    const std::string list_later = read_bytes(lst_path);
    if (!kv_test::write_rsg(rsg_path, kv_test::sample_rsg(6, 2, 2))) return;
    const std::string rsg = read_bytes(rsg_path);
    for (bool binary : {false, true}) {
        const std::string job =
            solver_job_part(forming_test::render(records, binary)) + solver_job_part(mesh);
        const std::string form = binary ? "_unformatted" : "_text";
        seed("residual_job", "at_start" + form, prefix({1}) + job + solver_job_part(list_at_start));
        seed("residual_job", "restart" + form,
             prefix({0}) + job + solver_job_part(list_later) + solver_job_part(rsg));
    }
}

// The solver's job: the data file of two objects and two tools (text and unformatted), the mesh of
// two elements, the companion file, the engine's process list of the
// mesh (6 nodes) in the list-directed form the solver reads and its peak temperatures.
void solver_model() {
    using kv_fuzz::solver_job_part;
    const std::vector<forming_test::Rec> records = forming_test::build_records(forming_test::DatSpec{});
    // The mesh driver's mesh with the data file's two tools, one above the stack and one below.
    kv_fuzz::fresh_model_state();
    MACHINE_MODEL.TOOL_COUNT = 2;
    for (int t = 1; t <= 2; ++t) {
        MACHINE_MODEL.TOOL_POINT_COUNT(t) = 2;
        for (int k = 1; k <= 2; ++k) {
            MACHINE_MODEL.TOOL_POINTS(k, t).x = k - 0.5;
            MACHINE_MODEL.TOOL_POINTS(k, t).y = t == 1 ? 3.0 : -2.0;
            GEO_TOOL_Y(k, t) = MACHINE_MODEL.TOOL_POINTS(k, t).y;
        }
    }
    const std::string mesh = two_element_mesh();
    const std::string daz_path = job_base() + ".daz";
    kv::RecordWriter daz(daz_path);
    daz.put(int32_t{2});
    daz.end_record();
    for (int tool = 1; tool <= 2; ++tool) {
        daz.put(int32_t{2});
        daz.end_record();
        for (int32_t k = 1; k <= 2; ++k) {
            daz.put(k).put(100.0 * (k - 1)).put(0.0).put(tool == 1 ? 3.0 : -2.0);
            daz.end_record();
        }
    }
    daz.put(100.0).put(200.0).put(150.0).put(50.0).put(0.0);
    daz.end_record();
    if (daz.commit() != kv::IO_OK) return;
    const std::string daz_bytes = read_bytes(daz_path);
    // Time, five process values; the temperature of each node; per element 12 words and 12 reals; two
    // values per object; per element two reals, a word and a real; the reference time.
    std::string lst = "0.0 0.0 0.0 0.0 0.0 0.0\n20 20 20 20 20 20\n";
    for (int group = 0; group < 2; ++group) {
        for (int k = 0; k < 24; ++k)
            lst += group == 0 ? "0 " : "0.0 ";
        lst += "\n";
    }
    lst += "0.0 0.0 0.0 0.0\n0.0 0.0\n0.0 0.0\n0 0\n0.0 0.0\n0.0\n";
    const std::string tpk_path = job_base() + ".tpk";
    kv::write_node_field(tpk_path, std::vector<double>{20, 20, 20, 20, 20, 20});
    const std::string tpk = read_bytes(tpk_path);
    for (bool binary : {false, true}) {
        const std::string dat = forming_test::render(records, binary);
        const std::string job = solver_job_part(dat) + solver_job_part(mesh);
        const std::string form = binary ? "_unformatted" : "_text";
        seed("solver_model", "mode0" + form, prefix({0}) + job);
        seed("solver_model", "mode8" + form, prefix({1}) + job);
        seed("solver_model", "daz_lst_tpk" + form,
             prefix({2}) + job + solver_job_part(daz_bytes) + solver_job_part(lst) + solver_job_part(tpk));
    }
    residual_job(records, mesh);
}

} // namespace

void job_file_seeds() {
    peak_temperatures();
    process_values();
    engine_output();
    planning_progress();
    stop_file();
    yaf_files();
    solver_model();
}
