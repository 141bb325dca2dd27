// Node-field files and their loaders.
#include "results/node_fields.h"

#include "model/program_state.h"
#include "results/deformed_geometry.h"
#include "results/result_areas.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <vector>

namespace kv {

const char* node_field_extension(NodeField f) {
    switch (f) {
    case NodeField::CoolingRate700:
        return "cr7";
    case NodeField::CoolingTime85:
        return "t85";
    case NodeField::Austenite:
        return "aus";
    case NodeField::Martensite:
        return "mar";
    case NodeField::Hardness:
        return "hdv";
    case NodeField::Bainite:
        return "bai";
    case NodeField::Pearlite:
        return "pel";
    case NodeField::PeakTemperature:
        return "tpk";
    case NodeField::CrackingRisk:
        return "crk";
    }
    return "";
}

int write_node_field(const std::string& path, std::span<const double> values, SafeOutputFile::Mode mode) {
    std::string out;
    append_reals(out, values, 6);
    return write_file_whole(path, out, RESULT_LOCK_WAIT_MS, mode);
}

int write_residual_field(const std::string& path, std::span<const double> values) {
    std::string out;
    append_reals(out, values, 4);
    return write_file_whole(path, out);
}

int read_node_numbers(TextReader& in, std::span<double> out) {
    std::vector<double> v(out.size(), 0.0);
    if (in.read({std::span<double>(v)}) != IO_OK) return READ_DAMAGED;
    std::copy(v.begin(), v.end(), out.begin());
    return READ_DONE;
}

namespace {

int mesh_nodes() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}

bool open_job_file(ResultFile& file, const char* ext, bool binary) {
    std::string path;
    return existing_job_file(ext, path) && file.open(path, binary) == IO_OK;
}

// Opens any of the two view files that is not open yet.
bool open_view_files(const char* field_ext, bool reopen) {
    if (reopen) {
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
    }
    const bool binary = VERSION_TABLE(VERSION_OPEN_FILE) > RESULTS_V4_89;
    if (!FIELD_FILE.is_open() && !open_job_file(FIELD_FILE, field_ext, false)) return false;
    if (!GEOMETRY_FILE.is_open() && !open_job_file(GEOMETRY_FILE, "lsg", binary)) return false;
    return true;
}

void fail_view() {
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    report_damaged_result();
}

// Reads the positions of the view's geometry file and draws; the shared end of both loaders.
void finish_view(const std::vector<double>& values) {
    const int n = static_cast<int>(values.size());
    DeformedGeometry g;
    if (read_deformed_geometry(GEOMETRY_FILE, n, GEOMETRY_FILE.binary(), g) == READ_DAMAGED)
        return fail_view();
    for (int i = 1; i <= n; ++i)
        RESULT_NODE_VALUES(i) = values[static_cast<std::size_t>(i - 1)];
    apply_deformed_geometry(g);
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    draw_result_view();
}

} // namespace

} // namespace kv

void LOAD_NODE_FIELD(kv::NodeField field) {
    RESULT_ELEMENT_VALUES.fill(0.0);
    NUGGET_SIZE = 0.0;
    DISPLAY_STATUS = 1;
    if (!kv::open_view_files(kv::node_field_extension(field), DISPLAY_MODE > 100)) return kv::fail_view();
    std::vector<double> values(static_cast<std::size_t>(kv::mesh_nodes()), 0.0);
    if (kv::read_node_numbers(FIELD_FILE.text(), values) != kv::READ_DONE) return kv::fail_view();
    kv::finish_view(values);
}

void LOAD_CR7_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::CoolingRate700);
}
void LOAD_T85_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::CoolingTime85);
}
void LOAD_AUS_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::Austenite);
}
void LOAD_MAR_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::Martensite);
}
void LOAD_HDV_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::Hardness);
}
void LOAD_BAI_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::Bainite);
}
void LOAD_PEL_FIELD() {
    LOAD_NODE_FIELD(kv::NodeField::Pearlite);
}

void LOAD_RESIDUAL_FIELD() {
    RESULT_ELEMENT_VALUES.fill(0.0);
    NUGGET_SIZE = 0.0;
    DISPLAY_STATUS = 1;
    if (!FIELD_FILE.is_open() || !GEOMETRY_FILE.is_open()) return kv::fail_view();
    const auto n = static_cast<std::size_t>(kv::mesh_nodes());
    std::vector<double> values(n, 0.0);
    // Effective, X, Y and ring per node; any other component word shows the effective value, as the
    // colour scale of the view was found from it.
    const auto pick =
        static_cast<std::size_t>(FIELD_COMPONENT >= 1 && FIELD_COMPONENT <= 3 ? FIELD_COMPONENT : 0);
    std::vector<double> four(4 * n, 0.0);
    if (kv::read_node_numbers(FIELD_FILE.text(), four) != kv::READ_DONE) return kv::fail_view();
    for (std::size_t i = 0; i < n; ++i)
        values[i] = four[4 * i + pick];
    kv::finish_view(values);
}
