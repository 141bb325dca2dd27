// Reader and writer of the deformed-geometry file.
#include "results/deformed_geometry.h"

#include "results/result_areas.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

int outcome(int rc) {
    if (rc == IO_OK) return READ_DONE;
    if (rc == IO_END) return READ_END;
    return READ_DAMAGED;
}

// Records 6 to 15 after the contacts: the press-direction stress of record 11 and the stress components
// of record 15 (N/mm^2). The views read past them, so a file that ends before them, or whose counts
// differ from each other or pass the mesh capacity, keeps its positions and contacts and has no
// stresses.
void read_element_stresses(RecordReader& in, DeformedGeometry& g) {
    for (int r = 6; r <= 9; ++r)
        if (in.next() != IO_OK) return;
    int32_t elements = 0;
    if (in.read({elements}) != IO_OK || elements < 0 || elements > MESH_ELEMENT_CAPACITY) return;
    std::vector<double> press(static_cast<std::size_t>(elements), 0.0);
    for (double& a : press) {
        int32_t number = 0;
        double flow = 0.0;
        if (in.read({number, flow, a}) != IO_OK || !std::isfinite(a)) return;
    }
    for (int r = 12; r <= 13; ++r)
        if (in.next() != IO_OK) return;
    int32_t count = 0;
    if (in.read({count}) != IO_OK || count != elements || in.next() != IO_OK) return;
    std::vector<double> stress(static_cast<std::size_t>(elements) * 5, 0.0);
    for (int32_t e = 0; e < elements; ++e) {
        int32_t number = 0;
        if (in.get(number) != IO_OK || in.get(std::span<double>(stress.data() + 5 * e, 5)) != IO_OK) return;
    }
    g.press_stress = std::move(press);
    g.element_stress = std::move(stress);
    g.has_stresses = true;
}

} // namespace

int read_tool_contours(RecordReader& in, int count, std::vector<DeformedTool>& tools) {
    if (count < 0 || count > TOOL_CAPACITY) return READ_DAMAGED;
    tools.assign(static_cast<std::size_t>(count), DeformedTool{});
    for (DeformedTool& t : tools) {
        int32_t points = 0;
        int rc = in.read({t.number, points});
        if (rc != IO_OK) return outcome(rc);
        if (points < 0 || points > TOOL_POINT_CAPACITY) return READ_DAMAGED;
        t.xy.assign(static_cast<std::size_t>(points) * 2, 0.0);
        rc = in.read({std::span<double>(t.xy)});
        if (rc != IO_OK) return outcome(rc);
    }
    return READ_DONE;
}

int write_deformed_geometry(const std::string& path, double version, const DeformedGeometry& g,
                            int elements) {
    if (version <= RESULTS_V4_89) {
        std::string out;
        append_reals(out, g.xy, 2);
        return write_file_whole(path, out);
    }
    const int nodes = static_cast<int>(g.xy.size() / 2);
    RecordWriter w(path, RESULT_LOCK_WAIT_MS);
    w.put(std::span<const double>(g.xy)).end_record();
    w.put(static_cast<int32_t>(g.tools.size())).put(g.first_tool).put(g.second_tool);
    if (g.has_press_values) w.put(g.press_first).put(g.press_second);
    w.end_record();
    for (const DeformedTool& t : g.tools) {
        w.put(t.number).put(static_cast<int32_t>(t.xy.size() / 2)).end_record();
        w.put(std::span<const double>(t.xy)).end_record();
    }
    w.put(int32_t{0}).end_record();
    for (int n = 0; n < nodes; ++n) {
        for (int k = 0; k < 6; ++k) {
            const std::size_t i = static_cast<std::size_t>(n) * 6 + static_cast<std::size_t>(k);
            w.put(i < g.node_words.size() ? g.node_words[i] : int32_t{0});
        }
        const std::size_t i = static_cast<std::size_t>(n);
        w.put(i < g.node_reals.size() ? g.node_reals[i] : 0.0);
    }
    w.end_record();
    w.put(int32_t{0}).end_record();
    for (int n = 0; n < nodes; ++n)
        w.put(int32_t{0}).put(0.0).put(0.0);
    w.end_record();
    w.put(int32_t{0}).end_record();
    for (int e = 0; e < elements; ++e)
        w.put(int32_t{0}).put(0.0).put(0.0).put(0.0).put(0.0);
    w.end_record();
    w.put(int32_t{0}).end_record();
    for (int e = 0; e < elements; ++e)
        w.put(int32_t{0}).put(0.0).put(0.0).put(0.0).end_record();
    return w.commit();
}

int read_deformed_geometry(ResultFile& file, int nodes, bool with_contacts, DeformedGeometry& g) {
    g = DeformedGeometry{};
    if (nodes < 0 || nodes > MESH_NODE_CAPACITY) return READ_DAMAGED;
    g.xy.assign(static_cast<std::size_t>(nodes) * 2, 0.0);
    if (!file.binary()) {
        TextReader& in = file.text();
        const int rc = in.read({std::span<double>(g.xy)});
        g.has_positions = rc == IO_OK;
        if (rc == IO_BAD && in.ended_inside_read()) return READ_END;
        return outcome(rc);
    }

    RecordReader& in = file.records();
    int rc = in.read({std::span<double>(g.xy)});
    if (rc != IO_OK) return outcome(rc);
    g.has_positions = true;
    if (!with_contacts) return READ_DONE;

    int32_t count = 0;
    rc = in.read({count});
    if (rc != IO_OK) return outcome(rc);
    if (count < 0 || count > TOOL_CAPACITY) return READ_DAMAGED;
    g.tool_word_count = 1;
    if (in.get(g.first_tool) == IO_OK && in.get(g.second_tool) == IO_OK) {
        g.tool_word_count = 3;
        g.has_press_values = in.get(g.press_first) == IO_OK && in.get(g.press_second) == IO_OK &&
                             std::isfinite(g.press_first) && std::isfinite(g.press_second);
    }
    rc = read_tool_contours(in, count, g.tools);
    if (rc != READ_DONE) return rc;
    int32_t word = 0;
    rc = in.read({word});
    if (rc != IO_OK) return outcome(rc);
    rc = in.next();
    if (rc != IO_OK) return outcome(rc);
    g.node_words.assign(static_cast<std::size_t>(nodes) * 6, 0);
    g.node_reals.assign(static_cast<std::size_t>(nodes), 0.0);
    for (int n = 0; n < nodes; ++n) {
        int32_t* w = g.node_words.data() + static_cast<std::size_t>(n) * 6;
        for (int k = 0; k < 6; ++k)
            if (in.get(w[k]) != IO_OK) return READ_DAMAGED;
        if (in.get(g.node_reals[static_cast<std::size_t>(n)]) != IO_OK) return READ_DAMAGED;
        for (int k = 4; k < 6; ++k)
            if (w[k] < 0 || w[k] > nodes) return READ_DAMAGED;
    }
    g.has_contacts = true;
    read_element_stresses(in, g);
    return READ_DONE;
}

void apply_result_tools(const std::vector<DeformedTool>& tools) {
    RESULT_TOOL_COUNT = static_cast<int32_t>(std::min<std::size_t>(tools.size(), TOOL_CAPACITY));
    RESULT_TOOL_NUMBER.fill(0);
    RESULT_TOOL_POINT_COUNT.fill(0);
    RESULT_TOOL_POINTS.fill(PlanePoint{});
    for (int t = 1; t <= RESULT_TOOL_COUNT; ++t) {
        const DeformedTool& tool = tools[static_cast<std::size_t>(t - 1)];
        RESULT_TOOL_NUMBER(t) = tool.number;
        RESULT_TOOL_POINT_COUNT(t) =
            static_cast<int32_t>(std::min<std::size_t>(tool.xy.size() / 2, TOOL_POINT_CAPACITY));
        for (int j = 1; j <= RESULT_TOOL_POINT_COUNT(t); ++j)
            RESULT_TOOL_POINTS(j, t) = PlanePoint{tool.xy[static_cast<std::size_t>(2 * (j - 1))],
                                                  tool.xy[static_cast<std::size_t>(2 * (j - 1) + 1)]};
    }
}

void apply_deformed_geometry(const DeformedGeometry& g) {
    if (!g.has_positions) return;
    const int nodes = static_cast<int>(g.xy.size() / 2);
    for (int n = 1; n <= nodes; ++n) {
        MESH_NODES(1, n) = g.xy[static_cast<std::size_t>(2 * (n - 1))];
        MESH_NODES(2, n) = g.xy[static_cast<std::size_t>(2 * (n - 1) + 1)];
    }
    if (!g.has_contacts) return;
    if (g.tool_word_count >= 3) {
        RESULT_CURVE_TOOLS(1) = g.first_tool;
        RESULT_CURVE_TOOLS(2) = g.second_tool;
    }
    apply_result_tools(g.tools);
    for (int n = 1; n <= nodes; ++n) {
        const int32_t* w = g.node_words.data() + static_cast<std::size_t>(n - 1) * 6;
        NODE_CONTACT_CODES(1, n) = w[1];
        NODE_CONTACT_CODES(2, n) = w[2];
        NODE_CONTACT_VALUES(n) = w[3];
        NODE_CONTACT_PARTNERS(1, n) = w[4];
        NODE_CONTACT_PARTNERS(2, n) = w[5];
    }
}

} // namespace kv
