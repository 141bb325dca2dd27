// The input of one RESIDUAL call: the data file and the mesh, then the job state the computation starts
// from: the process list of the simulation engine and, once the process has begun, the restart state
// of the deformation solver.
#include "platform/records/binary_io.h"
#include "platform/records/dat_records.h"
#include "platform/records/engine_file.h"
#include "platform/records/paths.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace kv::residual {
namespace {

// The job-state areas sized by the mesh, all zero.
void size_job_state(ResidualState& s) {
    const int n = s.RES_NODE_COUNT, m = s.RES_ELEMENT_COUNT;
    s.NODE_TEMPERATURE.resize(n);
    s.MIX_MARKS.resize(m);
    s.MIX_AMOUNT.resize(m);
    s.RES_CONTACT_CODES.resize(n);
    s.RES_CONTACT_TOOL.resize(n);
    s.RES_CONTACT_SEGMENT.resize(n);
    s.RESTART_ELEMENT_STRAINS.resize(m);
    s.RESTART_ELEMENT_STRESSES.resize(m);
}

// One list-directed read of a block: true to go on with the next block. An end of the file, also inside
// the block, ends the list with what was read; any other failure, or a value that is not finite, asks
// for the list to be read again.
bool block_read(int rc, const TextReader& in, std::span<const double> values, EngineParse& result) {
    const bool finite = std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    if (rc == IO_OK && finite) return true;
    const bool ended = rc == IO_END || (rc != IO_OK && in.ended_inside_read());
    result = finite && ended ? EngineParse::Done : EngineParse::Retry;
    return false;
}

// Blocks: process values (time in ms, three more, the process total, one more); a temperature per node;
// 12 values per element (read past); 12 phase fractions per element; 2 values per object (read past);
// one value per element.
EngineParse parse_process_list(TextReader& in, ResidualState& s) {
    // Every attempt starts from zero, so an attempt that failed half-way leaves nothing behind.
    s.PROCESS_TIME = 0.0;
    s.MIX_TOTAL = 0.0;
    size_job_state(s);
    const std::size_t n = static_cast<std::size_t>(s.RES_NODE_COUNT);
    const std::size_t m = static_cast<std::size_t>(s.RES_ELEMENT_COUNT);
    const std::size_t objects = static_cast<std::size_t>(s.RES_OBJECT_COUNT);
    EngineParse result = EngineParse::Done;
    const auto block = [&in, &result](std::span<double> values) {
        return block_read(in.read({values}), in, values, result);
    };

    double head[6] = {0, 0, 0, 0, 0, 0};
    const bool whole_head = block(head);
    // The values read before an early end are taken, as the list-directed read assigns them.
    s.PROCESS_TIME = head[0] / 1000.0;
    s.MIX_TOTAL = head[4];
    if (!whole_head || !block({s.NODE_TEMPERATURE.data(), n})) return result;
    std::vector<double> dropped(std::max(12 * m, 2 * objects), 0.0);
    if (!block({dropped.data(), 12 * m}) || !block({s.MIX_MARKS.data(), 12 * m})) return result;
    if (!block({dropped.data(), 2 * objects})) return result;
    block({s.MIX_AMOUNT.data(), m});
    return result;
}

int read_process_list(const char* base, ResidualState& s) {
    const int rc =
        read_engine_file(job_path(base, "LST"), [&s](TextReader& in) { return parse_process_list(in, s); });
    return rc == IO_OK ? RESIDUAL_DONE : RESIDUAL_PROCESS_LIST_MISSING;
}

// Per workpiece object the sum of the element values of its elements.
void sheet_sums(ResidualState& s) {
    s.MIX_WEIGHT.fill(0.0);
    for (int e = 1; e <= s.RES_ELEMENT_COUNT; ++e) {
        const int32_t o = s.RES_ELEMENTS(5, e);
        if (s.RES_OBJECT_KIND(o) == KIND_WORKPIECE) s.MIX_WEIGHT(o) += s.MIX_AMOUNT(e);
    }
}

// Reads the records of the restart state into the areas; false at the first record that is missing,
// damaged or shorter than its values, a count of another mesh or a tool count beyond the capacity.
class RestartWalk {
  public:
    RestartWalk(RecordReader& in, ResidualState& s) : in_(in), s_(s) {}

    bool read_all() {
        const int n = s_.RES_NODE_COUNT, m = s_.RES_ELEMENT_COUNT;
        if (!reals(s_.RES_NODE_XY.data(), 2 * n) || !tools()) return false;
        if (!count_of(n) || in_.next() != IO_OK) return false;
        for (int k = 1; k <= n; ++k) {
            int32_t w[6] = {0, 0, 0, 0, 0, 0};
            double angle = 0.0;
            for (int32_t& v : w)
                if (in_.get(v) != IO_OK) return false;
            if (in_.get(angle) != IO_OK) return false;
            s_.RES_CONTACT_CODES(1, k) = w[1];
            s_.RES_CONTACT_CODES(2, k) = w[2];
            s_.RES_CONTACT_TOOL(k) = w[3];
            s_.RES_CONTACT_SEGMENT(1, k) = w[4];
            s_.RES_CONTACT_SEGMENT(2, k) = w[5];
        }
        if (!count_of(n) || !numbered_rows(n, 2, nullptr)) return false; // node velocities
        if (!count_of(m) || !numbered_rows(m, 5, &s_.RESTART_ELEMENT_STRAINS)) return false;
        if (!count_of(m)) return false;
        for (int k = 1; k <= m; ++k) // one record per element: its flow values
            if (!numbered_rows(1, 3, nullptr)) return false;
        if (!count_of(n) || !numbered_rows(n, 2, nullptr)) return false; // node forces
        if (!count_of(m) || !numbered_rows(m, 5, &s_.RESTART_ELEMENT_STRESSES)) return false;
        // A value that is not a number is damage, as in every other file.
        bool finite = all_finite(s_.RES_NODE_XY.data(), 2 * n) &&
                      all_finite(s_.RESTART_ELEMENT_STRAINS.data(), 5 * m) &&
                      all_finite(s_.RESTART_ELEMENT_STRESSES.data(), 5 * m);
        for (int j = 1; j <= s_.RES_TOOL_COUNT; ++j)
            finite = finite && all_finite(s_.RES_TOOL_POINTS(j).data(), 2 * s_.RES_TOOL_POINT_COUNT(j));
        return finite;
    }

  private:
    static bool all_finite(const double* v, int count) {
        return std::all_of(v, v + count, [](double x) { return std::isfinite(x); });
    }
    bool reals(double* v, int count) {
        return in_.next() == IO_OK && in_.get(std::span<double>(v, static_cast<std::size_t>(count))) == IO_OK;
    }
    // A record of one count, which must be the mesh's.
    bool count_of(int expected) {
        int32_t count = 0;
        return in_.next() == IO_OK && in_.get(count) == IO_OK && count == expected;
    }
    // One record of `items` groups of a number and `width` doubles, kept in `target` when given.
    template <int W> using Rows = BoundedRows<double, W, ELEMENT_CAPACITY>;
    bool numbered_rows(int items, int width, Rows<5>* target) {
        if (in_.next() != IO_OK) return false;
        for (int k = 1; k <= items; ++k) {
            int32_t number = 0;
            if (in_.get(number) != IO_OK) return false;
            for (int j = 1; j <= width; ++j) {
                double v = 0.0;
                if (in_.get(v) != IO_OK) return false;
                if (target != nullptr) (*target)(j, k) = v;
            }
        }
        return true;
    }
    bool tools() {
        int32_t t = 0, words[4] = {0, 0, 0, 0};
        double values[3] = {0, 0, 0};
        // T, a tool number, a word, two values of that tool, two words, a value.
        if (in_.next() != IO_OK || in_.get(t) != IO_OK || in_.get(words[0]) != IO_OK ||
            in_.get(words[1]) != IO_OK || in_.get(values[0]) != IO_OK || in_.get(values[1]) != IO_OK ||
            in_.get(words[2]) != IO_OK || in_.get(words[3]) != IO_OK || in_.get(values[2]) != IO_OK ||
            t < 0 || t > TOOL_CAPACITY)
            return false;
        s_.RES_TOOL_COUNT = t;
        for (int j = 1; j <= t; ++j) {
            int32_t number = 0, points = 0;
            double velocity[2] = {0, 0};
            ToolContour& contour = s_.RES_TOOL_POINTS(j);
            if (in_.next() != IO_OK || in_.get(number) != IO_OK || in_.get(points) != IO_OK ||
                in_.get(std::span<double>(velocity)) != IO_OK || !contour.resize(points))
                return false;
            s_.RES_TOOL_POINT_COUNT(j) = points;
            if (!reals(contour.data(), 2 * points)) return false;
        }
        return true;
    }

    RecordReader& in_;
    ResidualState& s_;
};

} // namespace

void READ_RESIDUAL_RESTART(const char* base, int32_t& status) {
    ResidualState& s = RESIDUAL_STATE;
    status = RESIDUAL_RESTART_MISSING;
    const std::string path = job_path(base, "RSG");
    RecordReader in;
    if (!file_exists(path) || in.open(path) != IO_OK) return;
    // Never a partial state: what a walk that fails took from the file goes again.
    const auto node_xy = s.RES_NODE_XY;
    const int32_t tool_count = s.RES_TOOL_COUNT;
    const auto point_counts = s.RES_TOOL_POINT_COUNT;
    const auto points = s.RES_TOOL_POINTS;
    RestartWalk walk(in, s);
    if (walk.read_all()) {
        status = RESIDUAL_DONE;
        return;
    }
    size_job_state(s);
    s.RES_NODE_XY = node_xy;
    s.RES_TOOL_COUNT = tool_count;
    s.RES_TOOL_POINT_COUNT = point_counts;
    s.RES_TOOL_POINTS = points;
}

void READ_RESIDUAL_INPUT(const char* base, int32_t& geometry_method, int32_t& status, double version) {
    ResidualState& s = RESIDUAL_STATE;
    READ_RESIDUAL_DAT(base, geometry_method, status, version);
    if (status < 0) return;
    READ_RESIDUAL_MESH(base, status);
    if (status < 0) return;
    size_job_state(s);
    status = read_process_list(base, s);
    if (status < 0) return;
    sheet_sums(s);
    // Before the process has begun there is no restart state: state values and stresses stay 0.
    if (s.PROCESS_TIME < 1e-6) return;
    READ_RESIDUAL_RESTART(base, status);
}

} // namespace kv::residual
