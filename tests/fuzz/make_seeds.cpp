// Writes the seed inputs of the fuzz targets: the fixtures, the starter databases and the example tasks as
// they are, and files of the program's own writers for the layouts nothing else holds: kv_fuzz_seeds OUT
// writes OUT/<target>/<name>. Its output is what tests/fuzz/corpus holds (made once, then committed).
//
// The result and solver files are written for small jobs; the leading bytes of their seeds give the job
// shape as results_state.h and the targets read it.
#include "tests/fuzz/make_seeds.h"
#include "forming/restart_file.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "materials/material_db.h"
#include "materials/material_files.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/deformed_geometry.h"
#include "results/node_fields.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kv_fuzz::job_base;
using kv_fuzz::read_bytes;
using kv_fuzz::write_bytes;

namespace {

fs::path g_out;

} // namespace

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_out / target);
    write_bytes((g_out / target / name).string(), bytes);
}

std::string prefix(std::initializer_list<int> bytes) {
    std::string p;
    for (int b : bytes)
        p += static_cast<char>(b);
    return p;
}

namespace {} // namespace

std::string two_element_mesh() {
    const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 6;
    for (int n = 1; n <= 6; ++n) {
        MESH_NODES(1, n) = xy[n - 1][0];
        MESH_NODES(2, n) = xy[n - 1][1];
    }
    const int corners[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = 2;
    for (int e = 1; e <= 2; ++e) {
        for (int w = 1; w <= 4; ++w)
            MESH_ELEMENTS(w, e) = corners[e - 1][w - 1];
        MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e) = e;
        MESH_ELEMENT_WIDTH(e) = 1.0;
    }
    const int edges[6][3] = {{1, 2, 1}, {2, 3, 2}, {3, 6, 2}, {6, 5, 2}, {5, 4, 1}, {4, 1, 1}};
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = 6;
    for (int b = 1; b <= 6; ++b)
        for (int w = 1; w <= 3; ++w)
            MESH_BOUNDARY(w, b) = edges[b - 1][w - 1];
    int status = 0;
    WRITE_MESH_FILE(status);
    return read_bytes(job_base() + ".msh");
}

namespace {

// The mesh for each data version the reader tells apart.
void mesh_files() {
    kv_fuzz::fresh_model_state();
    const std::string mesh = two_element_mesh();
    for (int v = 0; v < 3; ++v)
        seed("mesh_file", "two_elements_" + std::to_string(v) + ".msh", prefix({v}) + mesh);
}

void preferences() {
    kv_fuzz::use_scratch_program_folder();
    kv::set_builtin_preferences(PREFERENCES);
    int status = 0;
    WRITE_PREFERENCES(status);
    seed("preferences", "builtin.dbs", read_bytes(kv::preferences_path()));
}

// Result files of a job of 4 nodes, 2 elements, 2 objects, 2 interfaces and 2 work pieces in the
// versions (indices of results_state.cpp) 4.85 (text), 8.1, 9.69 and 11.6.
struct Version {
    int index;
    double value;
};
const Version RESULT_VERSIONS[] = {
    {4, kv::f32(4.85)}, {12, kv::f32(8.1)}, {17, kv::f32(9.69)}, {19, kv::f32(11.6)}};
constexpr int NODES = 4, ELEMENTS = 2;

std::string shape_prefix(const Version& v) {
    return prefix({v.index, NODES - 1, ELEMENTS, 2, 2 + 4 * 2});
}

void results_lists() {
    kv::ListShape shape;
    shape.nodes = NODES;
    shape.elements = ELEMENTS;
    shape.objects = 2;
    shape.interfaces = 2;
    shape.workpieces = 2;
    for (const Version& v : RESULT_VERSIONS) {
        kv::ResultsList list;
        kv::size_results_list(list, shape);
        list.head[0] = 250.0;
        list.middle[8] = 5.5;
        for (std::size_t i = 0; i < list.node_values.size(); ++i)
            list.node_values[i] = 20.0 + 100.0 * static_cast<double>(i);
        for (std::size_t i = 0; i < list.side_codes.size(); ++i)
            list.side_codes[i] = static_cast<int32_t>(i % 3);
        list.splash.time = 120.0;
        const std::string path = job_base() + ".lst";
        kv::write_results_list(path, v.value, list);
        seed("results_list", "v" + std::to_string(v.index) + ".lst", shape_prefix(v) + read_bytes(path));
    }
}

void step_files() {
    const kv::StepQuantity quantities[] = {
        kv::StepQuantity::Temperature,     kv::StepQuantity::CurrentDensity, kv::StepQuantity::Potential,
        kv::StepQuantity::TemperatureRate, kv::StepQuantity::Deformation,    kv::StepQuantity::Strain,
        kv::StepQuantity::StrainRate,      kv::StepQuantity::Stress,         kv::StepQuantity::Positions};
    for (const Version& v : RESULT_VERSIONS)
        for (int m = 0; m < 9; ++m) {
            const kv::StepQuantity q = quantities[m];
            kv::StepFileWriter w(q, v.value);
            for (int step = 1; step <= 2; ++step) {
                kv::StepTime t;
                t.time = 10.0 * step;
                t.largest = 4.0;
                t.largest_object = 1;
                t.weld_number = 1;
                if (q == kv::StepQuantity::Deformation) {
                    kv::StepContacts c;
                    c.node_words.assign(5 * NODES, 0);
                    c.node_words[3] = 2; // node 1 has node 2 as its partner
                    c.node_reals.assign(NODES, 0.25);
                    kv::DeformedTool tool;
                    tool.number = 1;
                    tool.xy = {0.0, 2.0, 1.0, 2.0, 2.0, 2.5};
                    c.tools.push_back(tool);
                    w.add_contacts(t, c);
                } else {
                    std::vector<double> values(static_cast<std::size_t>(kv::step_values_per_node(q) * NODES));
                    for (std::size_t i = 0; i < values.size(); ++i)
                        values[i] = 1.0 + static_cast<double>(i) + step;
                    w.add_step(t, values);
                }
            }
            const std::string path = job_base() + "." + kv::step_extension(q);
            w.write(path);
            seed("step_files", "v" + std::to_string(v.index) + "_" + kv::step_extension(q),
                 shape_prefix(v) + prefix({m, 1}) + read_bytes(path));
        }
}

void view_files() {
    for (const Version& v : RESULT_VERSIONS) {
        kv::DeformedGeometry g;
        for (int n = 0; n < NODES; ++n) {
            g.xy.push_back(n % 2);
            g.xy.push_back(n / 2);
        }
        g.has_positions = true;
        g.tool_word_count = 3;
        g.first_tool = 1;
        g.second_tool = 2;
        for (int t = 1; t <= 2; ++t) {
            kv::DeformedTool tool;
            tool.number = t;
            tool.xy = {0.0, 1.0 + t, 2.0, 1.0 + t};
            g.tools.push_back(tool);
        }
        g.has_contacts = true;
        g.node_words.assign(6 * NODES, 0);
        g.node_words[4] = 3; // node 1 has node 3 as its partner
        g.node_reals.assign(NODES, 0.5);
        const std::string path = job_base() + ".lsg";
        kv::write_deformed_geometry(path, v.value, g, ELEMENTS);
        seed("deformed_geometry", "v" + std::to_string(v.index) + ".lsg",
             shape_prefix(v) + prefix({0, 1}) + read_bytes(path));
        seed("deformed_nodes", "v" + std::to_string(v.index) + ".lsg",
             prefix({NODES - 1}) + read_bytes(path));
    }
    const Version& v = RESULT_VERSIONS[3];
    std::vector<double> one(NODES), four(4 * NODES);
    for (std::size_t i = 0; i < four.size(); ++i)
        four[i] = 0.5 * static_cast<double>(i);
    for (std::size_t i = 0; i < one.size(); ++i)
        one[i] = 700.0 + static_cast<double>(i);
    const std::string path = job_base() + ".fld";
    kv::write_node_field(path, one);
    seed("node_fields", "one_per_node", shape_prefix(v) + prefix({0, 1}) + read_bytes(path));
    seed("node_fields", "crk", shape_prefix(v) + prefix({8, 1}) + read_bytes(path));
    kv::write_residual_field(path, four);
    seed("node_fields", "residual", shape_prefix(v) + prefix({9, 2}) + read_bytes(path));
}

// The solver's state file and contact table of a mesh of 4 nodes and 1 element with one tool.
void solver_files() {
    namespace f = kv::forming;
    f::clear_solver_state();
    f::SolverState& st = f::SOLVER_STATE;
    st.NODE_COUNT = NODES;
    st.ELEMENT_COUNT = 1;
    for (int n = 1; n <= NODES; ++n) {
        st.NODE_COORDS(1, n) = (n - 1) % 2;
        st.NODE_COORDS(2, n) = (n - 1) / 2;
        st.CONTACT_CODES(1, n) = n % 2;
        st.CONTACT_CODES(2, n) = 1;
        st.CONTACT_TOOL(n) = 1;
    }
    for (int w = 1; w <= 4; ++w)
        st.ELEMENT_NODES(w, 1) = w;
    st.ELEMENT_NODES(5, 1) = 1;
    st.TOOL_COUNT = 1;
    st.PRESS_TOOL = 1;
    st.TOOL_POINT_COUNT(1) = 2;
    st.TOOL_CONTOUR_X(1, 1) = 0.0;
    st.TOOL_CONTOUR_Y(1, 1) = 1.0;
    st.TOOL_CONTOUR_X(2, 1) = 1.0;
    st.TOOL_CONTOUR_Y(2, 1) = 1.0;
    std::string base = job_base();
    base.resize(256, ' ');
    int32_t status = 0;
    f::WRITE_LSG_FILE(1, base.c_str(), status);
    seed("state_file", "one_element.lsg", prefix({NODES - 1, 1}) + read_bytes(job_base() + ".lsg"));
    st.PRESS_DIRECTION = 2;
    f::WRITE_RSG_FILE(1, base.c_str(), status);
    seed("restart_file", "one_element.rsg", prefix({NODES - 1, 1, 2}) + read_bytes(job_base() + ".rsg"));
    f::WRITE_LSG_FILE(8, base.c_str(), status);
    seed("contact_table", "four_nodes.tmp", prefix({NODES - 1, 1}) + read_bytes(job_base() + ".tmp"));
}

void copy_as_they_are() {
    const fs::path program = KV_PROGRAM_DIR;
    const fs::path fixtures = fs::path(KV_SOURCE_DIR) / "tests" / "fixtures";
    for (const auto& e : fs::directory_iterator(fixtures / "model"))
        seed("datafile", e.path().filename().string(), read_bytes(e.path().string()));
    seed("datafile", "Task1_text.dat", read_bytes((program / "Work" / "Task1_Steel_2x1.0mm.dat").string()));
    // Every geometry for the input stage, the small ones for the whole mesher call: meshing a standard
    // task takes seconds under the sanitizers.
    for (const char* folder : {"meshing", "workspace"})
        for (const auto& e : fs::directory_iterator(fixtures / folder)) {
            const std::string geo = read_bytes(e.path().string());
            seed("geo_input", e.path().filename().string(), geo);
            if (geo.size() < 2000) seed("geo_file", e.path().filename().string(), geo);
        }
    for (const char* target : {"material_db", "material_import"})
        seed(target, "Material.dbs", read_bytes((program / "Material.dbs").string()));
    // The program ships only the binary form: the text form is written from it.
    kv::MATERIAL_DB_FOLDER = program.string();
    if (kv::LOAD_MATERIAL_DB() == kv::MATERIAL_DB_LOADED) {
        kv::MATERIAL_DB_FOLDER = kv_fuzz::scratch_folder();
        int status = 0;
        kv::WRITE_MATERIAL_DB_TEXT(status);
        if (status == kv::MATERIAL_WRITE_OK)
            for (const char* target : {"material_db_text", "material_import"})
                seed(target, "Material_txt.dbs", read_bytes(kv::material_db_text_path()));
    }
    for (const char* target : {"electrode_db", "electrode_import"})
        seed(target, "Electrode.dbs", read_bytes((program / "Electrode.dbs").string()));
    for (const char* target : {"sheet_db", "sheet_import"})
        seed(target, "starter.dbs", read_bytes((program / "Workpiece.dbs").string()));
    const std::string machines = read_bytes((program / "Machine.dbs").string());
    seed("machine_db", "Machine_kN.dbs", prefix({0}) + machines);
    seed("machine_db", "Machine_pounds.dbs", prefix({1}) + machines);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_fuzz_seeds OUT\n");
        return 2;
    }
    g_out = argv[1];
    copy_as_they_are();
    data_file_seeds();
    old_material_layout_seeds();
    mesh_files();
    preferences();
    kv_fuzz::fresh_model_state();
    results_lists();
    step_files();
    view_files();
    solver_files();
    job_file_seeds();
    return 0;
}
