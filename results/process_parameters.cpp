// The process-parameter and totals files.
#include "results/process_parameters.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "workspace/job_files.h"

#include <algorithm>

namespace kv {

ProcessShape current_process_shape() {
    ProcessShape s;
    s.materials = std::clamp<int>(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
    s.interfaces = std::clamp<int>(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
    s.workpieces = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
    return s;
}

int process_values_of_version(double version) {
    return version >= RESULTS_V6_7 ? 11 : 10;
}

bool process_records_have_workpieces(double version) {
    return version > RESULTS_V8_1;
}

bool process_layout_is_probed(double version) {
    return version >= RESULTS_V4_93 && version < RESULTS_V7_99;
}

double ProcessTable::at(int row, int column) const {
    if (row < 1 || row > rows() || column < 1 || column > width) return 0.0;
    return values[static_cast<std::size_t>((row - 1) * width + column - 1)];
}

ProcessTable make_process_table(double version, const ProcessShape& shape) {
    ProcessTable t;
    t.process_values = version < RESULTS_V4_93 ? 10 : process_values_of_version(version);
    t.width = t.process_values + shape.materials + shape.interfaces;
    t.workpieces =
        version >= RESULTS_V4_93 && process_records_have_workpieces(version) ? shape.workpieces : 0;
    return t;
}

void add_process_row(ProcessTable& t, std::span<const double> values, std::span<const double> workpieces) {
    for (int i = 0; i < t.width; ++i)
        t.values.push_back(static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)]
                                                                       : 0.0);
    for (int i = 0; i < t.workpieces; ++i)
        t.workpiece_values.push_back(
            static_cast<std::size_t>(i) < workpieces.size() ? workpieces[static_cast<std::size_t>(i)] : 0.0);
}

void append_process_records(RecordWriter& w, const ProcessTable& t) {
    const auto width = static_cast<std::size_t>(t.width);
    const auto wp = static_cast<std::size_t>(t.workpieces);
    for (int r = 0; r < t.rows(); ++r) {
        w.put(std::span<const double>(t.values).subspan(static_cast<std::size_t>(r) * width, width));
        if (wp > 0)
            w.put(std::span<const double>(t.workpiece_values).subspan(static_cast<std::size_t>(r) * wp, wp));
        w.end_record();
    }
}

int write_process_file(const std::string& path, const ProcessTable& t) {
    RecordWriter w(path, RESULT_LOCK_WAIT_MS);
    append_process_records(w, t);
    return w.commit();
}

int write_totals_file(const std::string& path, const ProcessTable& t) {
    std::string out;
    const auto width = static_cast<std::size_t>(t.width);
    for (int r = 0; r < t.rows(); ++r)
        append_reals(out,
                     std::span<const double>(t.values).subspan(static_cast<std::size_t>(r) * width, width),
                     t.width);
    return write_file_whole(path, out);
}

namespace {

int read_totals(const std::string& path, ProcessTable& t) {
    TextReader in;
    if (in.open(path, RESULT_LOCK_WAIT_MS) != IO_OK) return READ_END;
    std::vector<double> row(static_cast<std::size_t>(t.width), 0.0);
    for (;;) {
        const int rc = in.read({std::span<double>(row)});
        if (rc == IO_END) return READ_DONE;
        if (rc != IO_OK) return READ_DAMAGED;
        add_process_row(t, row);
    }
}

// The .par probe: 10 process values when any record is too short for the 11-value layout.
int probed_process_values(const std::string& bytes, const ProcessTable& t) {
    RecordReader in;
    in.assign(bytes);
    const int needed = 8 * t.width;
    while (in.next() == IO_OK)
        if (in.record_length() < needed) return 10;
    return t.process_values;
}

} // namespace

int read_process_file(const std::string& path, double version, const ProcessShape& shape, ProcessTable& t) {
    const bool valid = shape.materials >= 0 && shape.materials <= MATERIAL_CAPACITY &&
                       shape.interfaces >= 0 && shape.interfaces <= INTERFACE_ID_CAPACITY &&
                       shape.workpieces >= 0 && shape.workpieces <= SHEET_CAPACITY;
    t = make_process_table(version, valid ? shape : ProcessShape{});
    if (!valid) return READ_DAMAGED;
    if (!file_exists(path)) return READ_END;
    if (version < RESULTS_V4_93) return read_totals(path, t);
    std::string bytes;
    if (read_whole_file(path, bytes, RESULT_LOCK_WAIT_MS) != IO_OK) return READ_DAMAGED;
    if (process_layout_is_probed(version) && t.process_values == 11) {
        t.process_values = probed_process_values(bytes, t);
        t.width = t.process_values + shape.materials + shape.interfaces;
    }
    // Every record takes at least its values and the two length words: room for the most it can hold.
    const std::size_t most = bytes.size() / (8 * static_cast<std::size_t>(t.width + t.workpieces) + 8);
    t.values.reserve(most * static_cast<std::size_t>(t.width));
    t.workpiece_values.reserve(most * static_cast<std::size_t>(t.workpieces));
    RecordReader in;
    in.assign(std::move(bytes));
    std::vector<double> row(static_cast<std::size_t>(t.width), 0.0);
    std::vector<double> pieces(static_cast<std::size_t>(t.workpieces), 0.0);
    for (;;) {
        int rc = in.next();
        if (rc == IO_END) return READ_DONE;
        if (rc == IO_OK) rc = in.get(std::span<double>(row));
        if (rc == IO_OK && !pieces.empty()) rc = in.get(std::span<double>(pieces));
        if (rc != IO_OK) return READ_DAMAGED;
        add_process_row(t, row, pieces);
    }
}

int read_job_process_values(ProcessTable& t) {
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    std::string path;
    if (!existing_job_file(version < RESULTS_V4_93 ? "tot" : "par", path)) {
        t = make_process_table(version, current_process_shape());
        return READ_END;
    }
    return read_process_file(path, version, current_process_shape(), t);
}

void convert_process_row(std::span<double> row, int process_values, bool pounds) {
    const auto at = [&](int column) -> double* {
        return column >= 1 && static_cast<std::size_t>(column) <= row.size()
                   ? &row[static_cast<std::size_t>(column - 1)]
                   : nullptr;
    };
    for (const int c : {3, 4, process_values - 3, process_values - 2})
        if (double* v = at(c)) *v /= 1000.0;
    if (!pounds) return;
    for (const int c : {process_values - 3, process_values - 2})
        if (double* v = at(c)) *v /= f32(0.0044492);
}

} // namespace kv
