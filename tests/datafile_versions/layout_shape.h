#pragma once
// The outline of a layout table for comparing it with the line listing of its version: each record
// in walking order (loops and both sides of branches entered once) with the number of its items before
// the group and of the items of its group.
#include "model/datafile_layout.h"

#include <vector>

namespace typed_file {

struct Entry {
    int number;
    int items;
    int group;
    bool operator==(const Entry&) const = default;
};
using Shape = std::vector<Entry>;

inline void shape_of(const std::vector<kv::Node>& nodes, Shape& out) {
    for (const kv::Node& n : nodes) {
        if (n.kind == kv::Node::Kind::Record)
            out.push_back({n.record.number, static_cast<int>(n.record.items.size()),
                           n.record.group ? static_cast<int>(n.record.group->items.size()) : 0});
        shape_of(n.body, out);
        shape_of(n.otherwise, out);
    }
}
inline Shape shape(const kv::Layout& t) {
    Shape s;
    shape_of(t, s);
    return s;
}
inline int count_kind(const std::vector<kv::Node>& nodes, kv::Node::Kind kind) {
    int n = 0;
    for (const kv::Node& x : nodes)
        n += (x.kind == kind) + count_kind(x.body, kind) + count_kind(x.otherwise, kind);
    return n;
}

} // namespace typed_file
