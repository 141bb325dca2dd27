#pragma once
// A restart state of the deformation solver built record by record in its layout (node coordinates,
// tools with their contours, the node contact state, node velocities, element state values, per-element
// flow records, node forces, element stresses, then the four closing records), with the values a test
// wants. Every count record can be set apart from the item counts, for files of another mesh.
#include "platform/records/binary_io.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv_test {

struct RsgTool {
    int32_t points = 0;
    std::vector<double> xy; // 2 per point
};

struct RsgState {
    int32_t nodes = 0;
    int32_t elements = 0;
    std::vector<double> node_xy;          // 2 per node
    std::vector<RsgTool> tools;           // record 2 gives their count
    std::vector<int32_t> contact;         // 5 per node: two codes, the object, two pair words
    std::vector<double> element_state;    // 5 per element
    std::vector<double> element_stresses; // 5 per element
    int32_t node_count_record = -1;       // the count records; -1: the item counts
    int32_t element_count_record = -1;
    int records = 19; // records written, from the first
};

// A state of `nodes` and `elements` with distinct values: node k at (k, 10 k), element k's state value j
// 0.01 k + j and stress j 100 k + j, node k's contact words k, 2, 3, 4 k, 5 k.
inline RsgState sample_rsg(int32_t nodes, int32_t elements, int tools) {
    RsgState s;
    s.nodes = nodes;
    s.elements = elements;
    for (int k = 1; k <= nodes; ++k) {
        s.node_xy.insert(s.node_xy.end(), {1.0 * k, 10.0 * k});
        s.contact.insert(s.contact.end(), {k, 2, 3, 4 * k, 5 * k});
    }
    for (int k = 1; k <= elements; ++k)
        for (int j = 1; j <= 5; ++j) {
            s.element_state.push_back(0.01 * k + j);
            s.element_stresses.push_back(100.0 * k + j);
        }
    for (int t = 1; t <= tools; ++t)
        s.tools.push_back({2, {0.5 * t, 7.0, 1.5 * t, 8.0}});
    return s;
}

// Writes the state to `path`, the records up to number `records` (the tool records count as record 3, the
// per-element records as record 11); true when it was written.
inline bool write_rsg(const std::string& path, const RsgState& s) {
    kv::RecordWriter w(path);
    const int32_t n = s.node_count_record >= 0 ? s.node_count_record : s.nodes;
    const int32_t m = s.element_count_record >= 0 ? s.element_count_record : s.elements;
    // Record `number` is complete: true to go on.
    const auto more = [&](int number) { return number < s.records; };
    const auto counted = [&](int32_t c) {
        w.put(c);
        w.end_record();
    };
    const auto per_node = [&](int record, auto&& put_node) {
        for (int k = 1; k <= s.nodes; ++k)
            put_node(k);
        w.end_record();
        return more(record);
    };
    const auto element_values = [&](const std::vector<double>& v) {
        for (int k = 0; k < s.elements; ++k) {
            w.put(k + 1);
            for (int j = 0; j < 5; ++j)
                w.put(v[static_cast<std::size_t>(5 * k + j)]);
        }
        w.end_record();
    };
    const auto zeros = [&](int k) { w.put(k).put(0.0).put(0.0); };
    bool go = true;
    w.put(std::span<const double>(s.node_xy));
    w.end_record();
    go = more(1);
    if (go) {
        w.put(static_cast<int32_t>(s.tools.size())).put(1).put(0).put(0.0).put(0.0).put(0).put(0).put(1.0);
        w.end_record();
        go = more(2);
    }
    if (go) {
        for (std::size_t t = 0; t < s.tools.size(); ++t) {
            w.put(static_cast<int32_t>(t + 1)).put(s.tools[t].points).put(0.0).put(-1.0);
            w.end_record();
            w.put(std::span<const double>(s.tools[t].xy));
            w.end_record();
        }
        go = more(3);
    }
    if (go) {
        counted(n);
        go = more(4) && per_node(5, [&](int k) {
                 w.put(k);
                 for (int j = 0; j < 5; ++j)
                     w.put(s.contact[static_cast<std::size_t>(5 * (k - 1) + j)]);
                 w.put(0.25);
             });
    }
    if (go) {
        counted(n);
        go = more(6) && per_node(7, zeros);
    }
    if (go) {
        counted(m);
        if ((go = more(8))) {
            element_values(s.element_state);
            go = more(9);
        }
    }
    if (go) {
        counted(m);
        if ((go = more(10))) {
            for (int k = 1; k <= s.elements; ++k) {
                w.put(k).put(1.0).put(2.0).put(3.0);
                w.end_record();
            }
            go = more(11);
        }
    }
    if (go) {
        counted(n);
        go = more(12) && per_node(13, zeros);
    }
    if (go) {
        counted(m);
        if ((go = more(14))) {
            element_values(s.element_stresses);
            go = more(15);
        }
    }
    if (go) {
        counted(s.elements);
        go = more(16);
    }
    if (go) {
        for (int k = 1; k <= s.elements; ++k)
            w.put(0.0);
        w.end_record();
        go = more(17);
    }
    if (go) {
        for (int k = 1; k <= s.elements; ++k)
            w.put(0);
        w.end_record();
        if (more(18)) counted(0);
    }
    return w.commit() == kv::IO_OK;
}

} // namespace kv_test
