// The solver's reading of the job's mesh file: nodes, elements with their objects and widths, boundary
// edges and the tool contours, each item starting on a new line.
#include "platform/records/dat_records.h"
#include "platform/records/paths.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"

#include <string>
#include <vector>

namespace kv::residual {
namespace {

// Marks the numbers a section has given: false for a number outside 1..count or given twice.
class Numbers {
  public:
    explicit Numbers(int count) : seen_(static_cast<std::size_t>(count) + 1, 0) {}
    bool take(int32_t k) {
        if (k < 1 || k >= static_cast<int>(seen_.size()) || seen_[static_cast<std::size_t>(k)]) return false;
        seen_[static_cast<std::size_t>(k)] = 1;
        return true;
    }

  private:
    std::vector<char> seen_;
};

bool read_count(DatRecords& in, int32_t& count, int capacity) {
    return in.read({I(count)}) == IO_OK && count >= 0 && count <= capacity;
}

bool read_nodes(DatRecords& in, ResidualState& s) {
    int32_t& n = s.RES_NODE_COUNT;
    if (!read_count(in, n, NODE_CAPACITY) || !s.RES_NODE_XY.resize(n)) return false;
    Numbers numbers(n);
    for (int i = 1; i <= n; ++i) {
        int32_t k = 0;
        double x = 0.0, y = 0.0;
        if (in.read({I(k), R(x), R(y)}) != IO_OK || !numbers.take(k)) return false;
        s.RES_NODE_XY(1, k) = x;
        s.RES_NODE_XY(2, k) = y;
    }
    return true;
}

bool read_elements(DatRecords& in, ResidualState& s) {
    int32_t& m = s.RES_ELEMENT_COUNT;
    if (!read_count(in, m, ELEMENT_CAPACITY) || !s.RES_ELEMENTS.resize(m) || !s.RES_ELEMENT_WIDTH.resize(m))
        return false;
    Numbers numbers(m);
    for (int i = 1; i <= m; ++i) {
        int32_t k = 0, c[5] = {0, 0, 0, 0, 0};
        double width = 0.0;
        if (in.read({I(k), I(c[0]), I(c[1]), I(c[2]), I(c[3]), I(c[4]), R(width)}) != IO_OK ||
            !numbers.take(k))
            return false;
        for (int j = 0; j < 4; ++j)
            if (c[j] < 1 || c[j] > s.RES_NODE_COUNT) return false;
        if (c[4] < 1 || c[4] > s.RES_OBJECT_COUNT) return false;
        for (int j = 0; j < 5; ++j)
            s.RES_ELEMENTS(j + 1, k) = c[j];
        s.RES_ELEMENT_WIDTH(k) = width;
    }
    return true;
}

bool read_boundary(DatRecords& in, ResidualState& s) {
    int32_t& b = s.RES_BOUNDARY_COUNT;
    if (!read_count(in, b, BOUNDARY_EDGE_CAPACITY) || !s.RES_BOUNDARY_EDGES.resize(b)) return false;
    // One item of b groups (edge number, node, node, element), over as many lines as it needs.
    std::vector<int32_t> edges(static_cast<std::size_t>(4 * b), 0);
    std::vector<DatValue> list;
    for (int32_t& v : edges)
        list.push_back(I(v));
    if (b > 0 && in.read(std::span<const DatValue>(list)) != IO_OK) return false;
    Numbers numbers(b);
    for (int i = 0; i < b; ++i) {
        const int32_t* g = &edges[static_cast<std::size_t>(4 * i)];
        if (!numbers.take(g[0]) || g[1] < 1 || g[1] > s.RES_NODE_COUNT || g[2] < 1 ||
            g[2] > s.RES_NODE_COUNT || g[3] < 1 || g[3] > s.RES_ELEMENT_COUNT)
            return false;
        for (int j = 1; j <= 3; ++j)
            s.RES_BOUNDARY_EDGES(j, g[0]) = g[j];
    }
    return true;
}

// The tool section replaces the data file's contours: the j-th tool of the section fills tool j.
bool read_tools(DatRecords& in, ResidualState& s) {
    int32_t tools = 0;
    if (!read_count(in, tools, TOOL_CAPACITY)) return false;
    s.RES_TOOL_COUNT = tools;
    for (int t = 1; t <= tools; ++t) {
        int32_t number = 0, points = 0;
        ToolContour& contour = s.RES_TOOL_POINTS(t);
        if (in.read({I(number), I(points)}) != IO_OK || !contour.resize(points)) return false;
        s.RES_TOOL_POINT_COUNT(t) = points;
        // A tool without points has no values to read; a blank line of it is passed over by the next read.
        if (points == 0) continue;
        std::vector<DatValue> list;
        for (int j = 1; j <= points; ++j) {
            list.push_back(R(contour(1, j)));
            list.push_back(R(contour(2, j)));
        }
        if (in.read(std::span<const DatValue>(list)) != IO_OK) return false;
    }
    return true;
}

} // namespace

void READ_RESIDUAL_MESH(const char* base, int32_t& status) {
    ResidualState& s = RESIDUAL_STATE;
    status = RESIDUAL_DONE;
    const std::string path = job_path(base, "msh");
    if (!file_exists(path)) {
        status = RESIDUAL_MESH_MISSING;
        return;
    }
    DatRecords in;
    const bool ok = in.open_text(path) == IO_OK && read_nodes(in, s) && read_elements(in, s) &&
                    read_boundary(in, s) && read_tools(in, s);
    if (!ok) status = RESIDUAL_MESH_UNREADABLE;
}

} // namespace kv::residual
