#pragma once
// Tests on the text files of versions 7.2 to 8.7: every reader of these versions and of the newer ones
// in the loader's table, and the outline of a layout as its reader takes each line.
#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "tests/datafile_versions/v6_0/old_task_files.h"
#include "tests/datafile_versions/v9_87/text_file_test.h"

#include <string>
#include <vector>

namespace typed_file {

class OldLayoutTest : public EarlyTenTest {
  protected:
    void SetUp() override {
        EarlyTenTest::SetUp();
        kv::register_v9_71_readers();
        kv::register_v8_x_readers();
    }
};

// What a reader does with the items of each record, in walking order: "s" stored, "d" read and
// dropped, "k" the tool number; the group's items after "|". Items the reader does not read are left
// out.
struct ReadEntry {
    int number;
    std::string items;
    bool operator==(const ReadEntry&) const = default;
};
using ReadShape = std::vector<ReadEntry>;

inline std::string read_items(const std::vector<kv::Item>& items) {
    std::string s;
    for (const kv::Item& it : items) {
        if (it.target == kv::Item::Target::NotRead) break;
        s += it.target == kv::Item::Target::Storage ? 's' : it.target == kv::Item::Target::Index ? 'k' : 'd';
    }
    return s;
}

inline void read_shape_of(const std::vector<kv::Node>& nodes, ReadShape& out) {
    for (const kv::Node& n : nodes) {
        if (n.kind == kv::Node::Kind::Record) {
            std::string s = read_items(n.record.items);
            if (n.record.group) s += "|" + read_items(n.record.group->items);
            out.push_back({n.record.number, s});
        }
        read_shape_of(n.body, out);
        read_shape_of(n.otherwise, out);
    }
}

inline ReadShape read_shape(const kv::Layout& t) {
    ReadShape s;
    read_shape_of(t, s);
    return s;
}

// The shape with the entry of record `number` replaced (or removed when `items` is null).
inline ReadShape with_entry(ReadShape s, int number, const char* items) {
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it->number == number) {
            if (items == nullptr)
                s.erase(it);
            else
                it->items = items;
            break;
        }
    return s;
}

} // namespace typed_file
