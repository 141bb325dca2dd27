// The job's process values and tool numbers, kept per state of their files.
#include "curves/process_curves.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/deformed_geometry.h"
#include "results/result_areas.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <filesystem>

namespace kv {
namespace {

// What identifies the state of a file: its name, size and modification time.
struct FileState {
    std::string path;
    long long size = -1;
    long long mtime = -1;
    bool operator==(const FileState&) const = default;
};

FileState state_of(const std::string& path) {
    FileState s;
    s.path = path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    s.size = ec ? -1 : static_cast<long long>(size);
    // Finer than file_mtime: a file rewritten within the same second is another state.
    const auto time = std::filesystem::last_write_time(path, ec);
    s.mtime = ec ? -1 : static_cast<long long>(time.time_since_epoch().count());
    return s;
}

struct ProcessKey {
    FileState file;
    double version = 0.0;
    int materials = 0, interfaces = 0, workpieces = 0;
    bool operator==(const ProcessKey&) const = default;
};

struct KeptProcessTable {
    bool valid = false;
    long long generation = 0; // counts the reads
    ProcessKey key;
    int status = READ_END;
    ProcessTable table;
};

KeptProcessTable& kept() {
    static KeptProcessTable k;
    return k;
}

} // namespace

std::string job_process_path() {
    const char* ext = VERSION_TABLE(VERSION_OPEN_FILE) < RESULTS_V4_93 ? "tot" : "par";
    std::string path;
    if (!existing_job_file(ext, path)) new_job_file(ext, path);
    return path;
}

int job_process_table(const ProcessTable*& table, bool* was_read) {
    KeptProcessTable& k = kept();
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    const ProcessShape shape = current_process_shape();
    ProcessKey key;
    key.file = state_of(job_process_path());
    key.version = version;
    key.materials = shape.materials;
    key.interfaces = shape.interfaces;
    key.workpieces = shape.workpieces;
    const bool read = !k.valid || !(k.key == key);
    if (was_read) *was_read = read;
    if (read) {
        ++k.generation;
        k.key = key;
        k.valid = true;
        k.table = ProcessTable{};
        k.status = !file_exists(key.file.path) ? READ_END
                                               : read_process_file(key.file.path, version, shape, k.table);
        if (k.status == READ_END && k.table.width == 0) k.table = make_process_table(version, shape);
    }
    table = &k.table;
    return k.status;
}

int job_process_values() {
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    if (version < RESULTS_V4_93) return 10;
    if (!process_layout_is_probed(version)) return process_values_of_version(version);
    const ProcessTable* t = nullptr;
    job_process_table(t);
    return t->process_values;
}

void forget_process_table() {
    const long long generation = kept().generation;
    kept() = KeptProcessTable{};
    kept().generation = generation + 1;
}

int job_process_rows(const CurvePlan& plan, bool pounds, const CurveTable*& rows, bool* was_read) {
    struct KeptRows {
        long long generation = -1;
        bool pounds = false;
        int width = -1, P = -1;
        CurveTable table;
    };
    static KeptRows r;
    const ProcessTable* t = nullptr;
    const int rc = job_process_table(t, was_read);
    if (r.generation != kept().generation || r.pounds != pounds || r.width != plan.width() || r.P != plan.P) {
        r.generation = kept().generation;
        r.pounds = pounds;
        r.width = plan.width();
        r.P = plan.P;
        r.table.reset(t->rows(), plan.width());
        fill_process_rows(*t, plan, pounds, r.table);
    }
    rows = &r.table;
    return rc;
}

void fill_process_rows(const ProcessTable& t, const CurvePlan& plan, bool pounds, CurveTable& work) {
    const int rows = t.rows();
    if (work.rows() < rows || work.width() < plan.width()) work.reset(rows, plan.width());
    const int columns = std::min(t.width, plan.B());
    std::vector<double> row(static_cast<std::size_t>(columns));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            row[static_cast<std::size_t>(c - 1)] = t.at(r, c);
        convert_process_row(row, t.process_values, pounds);
        for (int c = 1; c <= columns; ++c)
            work.at(r, c) = row[static_cast<std::size_t>(c - 1)];
    }
}

ToolNumbers job_tool_numbers() {
    static FileState kept_file;
    static ToolNumbers kept_tools;
    static bool known = false;
    std::string path;
    ToolNumbers tools;
    if (existing_job_file("lsg", path) && file_exists(path)) {
        const FileState s = state_of(path);
        if (known && s == kept_file) {
            tools = kept_tools;
        } else {
            ResultFile f;
            const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
            DeformedGeometry g;
            if (nodes > 0 && f.open(path, VERSION_TABLE(VERSION_OPEN_FILE) > RESULTS_V4_89) == IO_OK) {
                read_deformed_geometry(f, nodes, true, g);
                if (g.tool_word_count >= 3) tools = {g.first_tool, g.second_tool};
            }
            kept_file = s;
            kept_tools = tools;
            known = true;
        }
    }
    RESULT_CURVE_TOOLS(1) = tools.first;
    RESULT_CURVE_TOOLS(2) = tools.second;
    return tools;
}

} // namespace kv
