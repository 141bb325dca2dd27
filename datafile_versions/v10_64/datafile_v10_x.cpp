// Versions 10.71 down to 10.64 as edits of their newer neighbour's layout, their readers and writers.
#include "datafile_versions/v10_64/datafile_v10_x.h"

#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <cstddef>
#include <utility>

namespace kv {

namespace {

// ---------------------------------------------------------------- editing helpers

// One record of all points becomes one record per point (no line at all for a count of 0).
void one_record_per_point(Layout& t, int number) {
    Node r = *find_record(t, number);
    const Group g = *r.record.group;
    r.record.group.reset();
    r.record.items = g.items;
    replace_record(t, number, loop(g.var, g.count, {std::move(r)}));
}

// A loop of one record per point (keyed) becomes one record of all points (one line for a count of 0).
void one_record_of_all_points(Layout& t, int key) {
    const Node* found = find_node(t, key);
    Node r = found->body.front();
    r.record.group = Group{found->count, found->var, r.record.items};
    r.record.items.clear();
    replace_node(t, key, std::move(r));
}

// ---------------------------------------------------------------- the layouts

// 10.71: record 5 without the thin-layer threshold; the squeeze-out record of a sheet holds its
// squeeze-out word and the three values (the glue/coating word comes from the sheet record); the
// file may end among the squeeze-out and adhesive records.
Layout build_v10_71() {
    Layout t = layout_v11_2();
    keep_items(t, 5, 4, "(4I6)");
    Node squeeze = *find_record(t, 64);
    squeeze.record.items.erase(squeeze.record.items.begin() + 1);
    squeeze.record.format = cached_format("(I6,3E14.6)");
    replace_record(t, 64, std::move(squeeze));
    insert_after(t, 63, keyed(NODE_END_BEFORE_SQUEEZE, end_may_follow()));
    return t;
}

// 10.7: no composition record; the current row of the pulse ranges is taken as read.
Layout build_v10_7() {
    Layout t = layout_v10_71();
    remove_record(t, 52);
    remove_node(t, NODE_LIMIT_PULSE_RANGES);
    return t;
}

// 10.69: the outline and density points one record per point, the tool profile, the pulse curve and
// the flow stress one record of all points.
Layout build_v10_69() {
    Layout t = layout_v10_7();
    one_record_per_point(t, 8);
    one_record_per_point(t, 10);
    one_record_of_all_points(t, NODE_PROFILE_POINTS);
    one_record_of_all_points(t, NODE_PULSE_POINTS);
    one_record_of_all_points(t, NODE_FLOW_POINTS);
    return t;
}

// The first 10.65 layout (and 10.66 to 10.68): the file ends with the squeeze-out records.
Layout build_v10_65() {
    Layout t = layout_v10_69();
    remove_node(t, NODE_ADHESIVE_RECORDS);
    return t;
}

// The second: record 6 without the object's glue/coating word; the fifth word of each sheet record
// goes to that word of the object whose number is the sheet's (sheets and objects have the same
// capacity, so the sheet count bounds it).
Layout build_v10_65_b() {
    static_assert(SHEET_CAPACITY <= OBJECT_CAPACITY);
    Layout t = layout_v10_65();
    keep_items(t, 6, 13);
    Node sheet = *find_record(t, 56);
    sheet.record.items.at(4) = KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(X.sheet));
    replace_record(t, 56, std::move(sheet));
    return t;
}

// The third: the stack record ends with the fixing word; the fifth sheet word is dropped.
Layout build_v10_65_c() {
    Layout t = layout_v10_65_b();
    keep_items(t, 55, 5);
    drop_item(t, 56, 4);
    return t;
}

// 10.64: record 6 ends with the squeeze-out mode; the coating side and the fifth word of a sheet are
// dropped; the file ends with the force steps.
Layout build_v10_64() {
    Layout t = layout_v10_65_c();
    keep_items(t, 6, 12);
    drop_item(t, 56, 3);
    remove_node(t, NODE_END_BEFORE_SQUEEZE);
    remove_node(t, NODE_SQUEEZE_RECORDS);
    return t;
}

double label_11_0() {
    return 11.0;
}
double label_10_71() {
    return f32(10.71);
}
double label_10_7() {
    return f32(10.7);
}
double label_10_69() {
    return f32(10.69);
}
double label_10_65() {
    return f32(10.65);
}
double label_10_64() {
    return f32(10.64);
}

const DataFileVersion& data_file_v10_71() {
    static const DataFileVersion v{layout_v10_71, label_10_71, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v10_7() {
    static const DataFileVersion v{layout_v10_7, label_10_7, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v10_69() {
    static const DataFileVersion v{layout_v10_69, label_10_69, derive_after_reading, false};
    return v;
}
// The three layouts of 10.65 report a read that borrowed values from later lines.
const DataFileVersion& data_file_v10_65() {
    static const DataFileVersion v{layout_v10_65, label_10_65, derive_after_reading, true};
    return v;
}
const DataFileVersion& data_file_v10_65_b() {
    static const DataFileVersion v{layout_v10_65_b, label_10_65, derive_after_reading, true};
    return v;
}
const DataFileVersion& data_file_v10_65_c() {
    static const DataFileVersion v{layout_v10_65_c, label_10_65, derive_after_reading, true};
    return v;
}
const DataFileVersion& data_file_v10_64() {
    static const DataFileVersion v{layout_v10_64, label_10_64, derive_after_reading, false};
    return v;
}

void read_text(const DataFileVersion& version, int& status) {
    read_data_file_version(version, status, 0);
}

} // namespace

const Layout& layout_v10_71() {
    static const Layout t = build_v10_71();
    return t;
}
const Layout& layout_v10_7() {
    static const Layout t = build_v10_7();
    return t;
}
const Layout& layout_v10_69() {
    static const Layout t = build_v10_69();
    return t;
}
const Layout& layout_v10_65() {
    static const Layout t = build_v10_65();
    return t;
}
const Layout& layout_v10_65_b() {
    static const Layout t = build_v10_65_b();
    return t;
}
const Layout& layout_v10_65_c() {
    static const Layout t = build_v10_65_c();
    return t;
}
const Layout& layout_v10_64() {
    static const Layout t = build_v10_64();
    return t;
}

void register_v10_x_readers() {
    register_data_file_reader("READ_DAT_V10_71", &READ_DAT_V10_71);
    register_data_file_reader("READ_DAT_V10_7", &READ_DAT_V10_7);
    register_data_file_reader("READ_DAT_V10_69", &READ_DAT_V10_69);
    register_data_file_reader("READ_DAT_V10_65", &READ_DAT_V10_65);
    register_data_file_reader("READ_DAT_V10_65_B", &READ_DAT_V10_65_B);
    register_data_file_reader("READ_DAT_V10_65_C", &READ_DAT_V10_65_C);
    register_data_file_reader("READ_DAT_V10_64", &READ_DAT_V10_64);
}

} // namespace kv

void READ_DAT_V10_71(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v10_71(), status, binary);
}
void READ_DAT_V10_7(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v10_7(), status, binary);
}
void READ_DAT_V10_69(int& status) {
    kv::read_text(kv::data_file_v10_69(), status);
}
void READ_DAT_V10_65(int& status) {
    kv::read_text(kv::data_file_v10_65(), status);
}
void READ_DAT_V10_65_B(int& status) {
    kv::read_text(kv::data_file_v10_65_b(), status);
}
void READ_DAT_V10_65_C(int& status) {
    kv::read_text(kv::data_file_v10_65_c(), status);
}
void READ_DAT_V10_64(int& status) {
    kv::read_text(kv::data_file_v10_64(), status);
}

void WRITE_DAT_V11_0(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_71(), false, kv::label_11_0, false};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V10_71(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_71(), false, nullptr, false};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V10_7(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_7(), false, nullptr, false};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V10_69(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_69(), false, nullptr, true};
    kv::write_data_file_version(writer, status);
}
