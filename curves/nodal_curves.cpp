// The nodal curves: step reading into the curve's rows, and the text exports.
#include "curves/nodal_curves.h"

#include "curves/process_curves.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "results/step_files.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace kv {
namespace {

int node_count() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}

struct FileMark {
    std::string path;
    long long size = -1, mtime = -1;
    bool operator==(const FileMark&) const = default;
};

FileMark mark_of(const char* ext) {
    FileMark m;
    if (!existing_job_file(ext, m.path)) return m;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m.path, ec);
    m.size = ec ? -1 : static_cast<long long>(size);
    const auto time = std::filesystem::last_write_time(m.path, ec);
    m.mtime = ec ? -1 : static_cast<long long>(time.time_since_epoch().count());
    return m;
}

struct NodalKey {
    int mode = 0, node1 = 0, node2 = 0, nodes = 0;
    double version = 0.0;
    double times[5] = {0, 0, 0, 0, 0};
    FileMark step, positions, process;
    bool operator==(const NodalKey& o) const {
        return mode == o.mode && node1 == o.node1 && node2 == o.node2 && nodes == o.nodes &&
               version == o.version && std::equal(times, times + 5, o.times) && step == o.step &&
               positions == o.positions && process == o.process;
    }
};

struct KeptRows {
    bool valid = false;
    NodalKey key;
    NodalRows rows;
};

KeptRows& kept() {
    static KeptRows k;
    return k;
}

StepQuantity quantity_of(int mode) {
    switch (mode) {
    case 93:
    case 95:
        return StepQuantity::Potential;
    case 94:
        return StepQuantity::CurrentDensity;
    default:
        return StepQuantity::Temperature;
    }
}

double node_value(const std::vector<double>& v, int node) {
    return node >= 1 && static_cast<std::size_t>(node) <= v.size() ? v[static_cast<std::size_t>(node - 1)]
                                                                   : 0.0;
}

// The distance of a node from its reference position.
double moved(const std::vector<double>& xy, const std::vector<double>& ref, int node) {
    if (node < 1 || static_cast<std::size_t>(node) * 2 > xy.size()) return 0.0;
    const auto i = static_cast<std::size_t>(node - 1) * 2;
    return std::hypot(xy[i] - ref[i], xy[i + 1] - ref[i + 1]);
}

// The process time and the current (A, as stored) of each record of the job's process file.
bool process_currents(std::vector<double>& times, std::vector<double>& currents) {
    const ProcessTable* t = nullptr;
    const int rc = job_process_table(t);
    if (rc != READ_DONE) return false;
    for (int r = 1; r <= t->rows(); ++r) {
        times.push_back(t->at(r, 1));
        currents.push_back(t->at(r, 3));
    }
    return true;
}

int read_rows(const NodalKey& key, NodalRows& rows) {
    const int mode = key.mode, n1 = key.node1, n2 = key.node2, nodes = key.nodes;
    const StepQuantity q = quantity_of(mode);
    const double cycle = key.times[0] + key.times[1] + key.times[2] + key.times[3] + key.times[4];
    const double weld_end = key.times[0] + key.times[1];
    std::vector<double> rec_time, rec_current;
    if (mode == 95 && !process_currents(rec_time, rec_current)) return NODAL_DAMAGED;
    ResultFile step, positions;
    if (open_step_file(step, q, key.version) != IO_OK) return NODAL_DAMAGED;
    if (mode == 92 && open_step_file(positions, StepQuantity::Positions, key.version) != IO_OK)
        return NODAL_DAMAGED;
    std::vector<double> values(static_cast<std::size_t>(nodes), 0.0);
    std::vector<double> xy, ref;
    if (mode == 92) xy.assign(static_cast<std::size_t>(nodes) * 2, 0.0);
    std::vector<double> drops, local_times; // resistance: dV and the time within the weld of each step
    int reference_weld = -1;
    for (;;) {
        StepTime st;
        int rc = read_step(step, q, key.version, nodes, -1, st, values);
        if (rc == READ_DONE && mode == 92) rc = read_step_positions(positions, nodes, xy);
        if (rc == READ_END) break;
        if (rc != READ_DONE) return NODAL_DAMAGED;
        const int weld = std::max<int>(st.weld_number, 1);
        const double t = st.time + (weld - 1) * cycle;
        double a = 0.0;
        double b = 0.0;
        if (mode == 91 || mode == 93 || mode == 94) {
            if (n1 > 0) a = node_value(values, n1);
            if (n2 > 0) b = node_value(values, n2);
        } else if (mode == 92) {
            // The reference: the initial step (time 0) of each weld, else the first step read of it.
            if (st.time < 1e-6 || weld != reference_weld) {
                ref = xy;
                reference_weld = weld;
            }
            if (n1 > 0 && n2 > 0) a = moved(xy, ref, n1) - moved(xy, ref, n2);
        } else {
            drops.push_back(std::fabs(node_value(values, n1) - node_value(values, n2)));
            local_times.push_back(st.time);
        }
        rows.time.push_back(t);
        rows.first.push_back(a);
        rows.second.push_back(b);
    }
    if (mode == 95) {
        const std::vector<double> currents = step_currents(rows.time, rec_time, rec_current);
        double resistance = 0.0;
        for (std::size_t k = 0; k < drops.size(); ++k) {
            if (n1 > 0 && n2 > 0) {
                if (currents[k] >= 1e-9 && drops[k] >= 1e-9) resistance = drops[k] / currents[k] * 1e6;
            } else {
                resistance = 0.0;
            }
            if (local_times[k] > weld_end) resistance = 0.0;
            rows.first[k] = resistance;
        }
    }
    return NODAL_READ;
}

const char* export_title(int mode) {
    switch (mode) {
    case 91:
        return "  Kavron(R) Simulation Result Data - Nodal Temperature Curves";
    case 92:
        return "  Kavron(R) Simulation Result Data - Nodal Displacement Curve";
    case 93:
        return "  Kavron(R) Simulation Result Data - Nodal Voltage Curve";
    case 94:
        return "  Kavron(R) Simulation Result Data - Nodal Current Density Curves";
    default:
        return "  Kavron(R) Simulation Result Data - Nodal Resistance Curve";
    }
}

} // namespace

std::vector<double> step_currents(const std::vector<double>& step_times,
                                  const std::vector<double>& record_times,
                                  const std::vector<double>& record_currents) {
    std::vector<double> out(step_times.size(), 0.0);
    const std::size_t records = std::min(record_times.size(), record_currents.size());
    std::size_t cursor = 0;
    double current = 0.0;
    for (std::size_t k = 0; k < step_times.size(); ++k) {
        while (cursor < records && record_times[cursor] < step_times[k])
            ++cursor;
        if (cursor < records) current = record_currents[cursor];
        out[k] = current;
    }
    return out;
}

void adjust_node_pair(int mode) {
    const int nodes = node_count();
    int n1 = ISOTHERM_SETTINGS(1), n2 = ISOTHERM_SETTINGS(2);
    if (n1 < 1 || n1 > nodes) n1 = 0;
    if (n2 < 1 || n2 > nodes) n2 = 0;
    if ((mode == 91 || mode == 94) && n1 == n2) n2 = 0;
    if (mode == 92 || mode == 93 || mode == 95) {
        if (n1 == 0) n1 = n2;
        if (n2 == 0) n2 = n1;
    }
    ISOTHERM_SETTINGS(1) = n1;
    ISOTHERM_SETTINGS(2) = n2;
}

int nodal_column(int mode) {
    switch (mode) {
    case 92:
        return NODAL_DISPLACEMENT;
    case 93:
        return NODAL_VOLTAGE;
    case 94:
        return NODAL_CURRENT_DENSITY;
    case 95:
        return NODAL_RESISTANCE;
    default:
        return NODAL_TEMPERATURE;
    }
}

const char* nodal_export_extension(int mode) {
    switch (mode) {
    case 92:
        return "dis";
    case 93:
        return "vol";
    case 94:
        return "cud";
    case 95:
        return "res";
    default:
        return "tem";
    }
}

int read_nodal_rows(int mode, NodalRows& rows) {
    rows = NodalRows{};
    if (mode >= 91 && mode <= 94) {
        std::string path;
        std::string positions;
        const bool found = existing_job_file(step_extension(quantity_of(mode)), path) && file_exists(path) &&
                           (mode != 92 || (existing_job_file("frm", positions) && file_exists(positions)));
        if (!found) {
            message_box("Display Results", "Result files do not exist. Cannot display results!",
                        BoxButtons::Ok, BoxIcon::Warning);
            return NODAL_MISSING;
        }
    }
    NodalKey key;
    key.mode = mode;
    key.node1 = ISOTHERM_SETTINGS(1);
    key.node2 = ISOTHERM_SETTINGS(2);
    key.nodes = node_count();
    key.version = VERSION_TABLE(VERSION_OPEN_FILE);
    for (int i = 0; i < 5; ++i)
        key.times[i] = MACHINE_MODEL.PROCESS_TIMES(i + 1);
    key.step = mark_of(step_extension(quantity_of(mode)));
    if (mode == 92) key.positions = mark_of("frm");
    if (mode == 95) key.process = mark_of(VERSION_TABLE(VERSION_OPEN_FILE) < RESULTS_V4_93 ? "tot" : "par");
    KeptRows& k = kept();
    if (k.valid && k.key == key) {
        rows = k.rows;
        return NODAL_READ;
    }
    k.valid = false;
    const int rc = read_rows(key, rows);
    if (rc != NODAL_READ) return rc;
    k.key = key;
    k.rows = rows;
    k.valid = true;
    return NODAL_READ;
}

void forget_nodal_rows() {
    kept() = KeptRows{};
}

std::string nodal_export_path(int mode, int node1, int node2) {
    return with_extension(std::string(trim_right(JOB_BASE_NAME)) + "_N" + edit_i(node1, 4, 4) + "-N" +
                              edit_i(node2, 4, 4),
                          nodal_export_extension(mode));
}

std::string nodal_export_text(int mode, int node1, int node2, const NodalRows& rows) {
    static const char* const tags[] = {"Temp.N", "Disp.N", "Volt.N", "CurD.N", "Resi.N"};
    static const char* const units[] = {"  [ms]        [C]         [C]", "  [ms]        [mm]",
                                        "  [ms]        [V]", "  [ms]        [A/mm2]     [A/mm2]",
                                        "  [ms]        [uOhm]"};
    const int k = std::clamp(mode - 91, 0, 4);
    const bool two = mode == 91 || mode == 94;
    const std::string title = export_title(mode);
    const std::string i = edit_i(node1, 4, 4), j = edit_i(node2, 4, 4);
    std::string header =
        std::string("  Proc.Time   ") + tags[k] + i + (two ? std::string("  ") + tags[k] + j : "-N" + j);
    std::string out;
    const auto line = [&out](std::string_view s) {
        out.append(trim_right(s));
        out.append("\r\n");
    };
    line(title);
    line("");
    line("  " + std::string(title.size() - 2, '-'));
    line(header);
    line(units[k]);
    line("");
    for (int r = 0; r < rows.count(); ++r) {
        const auto u = static_cast<std::size_t>(r);
        std::string row = edit_es(rows.time[u], 12, 4) + edit_es(rows.first[u], 12, 4);
        if (two) row += edit_es(rows.second[u], 12, 4);
        line(row);
    }
    return out;
}

int write_nodal_export(int mode, int node1, int node2, const NodalRows& rows) {
    SafeOutputFile out(nodal_export_path(mode, node1, node2));
    out.append(nodal_export_text(mode, node1, node2, rows));
    return out.commit();
}

} // namespace kv
