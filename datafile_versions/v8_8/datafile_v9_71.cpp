// Versions 9.71 down to 9.66 as edits of their newer neighbour's layout, their readers and writers.
#include "datafile_versions/v8_8/datafile_v9_71.h"

#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <utility>

namespace kv {

namespace {

Layout build_v9_71() {
    Layout t = layout_v9_87();
    for (const int number : {49, 50, 51, 61})
        remove_record(t, number);
    keep_items(t, 60, 2, "(I6,3E14.6)");
    return t;
}

// The fixing-in-X word is not carried from 9.68 down: it keeps its value, and no repair is made.
Layout build_v9_68() {
    Layout t = layout_v9_71();
    keep_items(t, 20, 5, "(I8,I6,2E14.6,I6)");
    keep_items(t, 55, 4);
    return t;
}

Layout build_v9_67() {
    Layout t = layout_v9_68();
    keep_items(t, 26, 5, "(3E14.6,I6,E14.6)");
    keep_items(t, 29, 4, "(I6,E14.6,I6,E14.6)");
    return t;
}

Layout build_v9_66() {
    Layout t = layout_v9_67();
    keep_items(t, 6, 11);
    return t;
}

Layout build_v9_6() {
    Layout t = layout_v9_66();
    keep_items(t, 29, 2, "(I6,E14.6)");
    // The problem-type line is read up to its seventh value; the writers fill it with three zeros.
    Node problem = *find_record(t, 34);
    for (const std::size_t k : {7u, 8u, 9u})
        problem.record.items.at(k) = Item::int_constant(0).not_read();
    replace_record(t, 34, std::move(problem));
    Node heat = *find_record(t, 35);
    Item dx = Item::real_constant(0.0);
    dx.target = Item::Target::Discard;
    heat.record.items.at(3) = dx;
    replace_record(t, 35, std::move(heat));
    Node contact = *find_record(t, 39);
    contact.record.items.at(1) = contact.record.items.at(1).written_as(0);
    replace_record(t, 39, std::move(contact));
    return t;
}

Layout build_v9_4() {
    Layout t = layout_v9_6();
    keep_items(t, 4, 3, "(I6,7I6)");
    drop_item(t, 34, 7);
    return t;
}

Layout build_v8_8() {
    Layout t = layout_v9_4();
    keep_items(t, 58, 6);
    return t;
}

// Files without the symmetry divisions take them as the geometry editor keeps them.
void after_reading_without_divisions(WeldTaskModel& model) {
    resolve_material_indexes(model);
    ModelHeader& h = model.MODEL_HEADER;
    h.SYMMETRY_DIVISIONS = h.SYMMETRY_LINES == 0 ? 1 : 2;
}

double label_9_71() {
    return f32(9.71);
}
double label_9_68() {
    return f32(9.68);
}
double label_9_67() {
    return f32(9.67);
}
double label_9_66() {
    return f32(9.66);
}
double label_9_6() {
    return f32(9.6);
}
double label_9_4() {
    return f32(9.4);
}
double label_8_8() {
    return f32(8.8);
}
double label_9_0() {
    return 9.0;
}

const DataFileVersion& data_file_v9_71() {
    static const DataFileVersion v{layout_v9_71, label_9_71, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v9_68() {
    static const DataFileVersion v{layout_v9_68, label_9_68, resolve_material_indexes, false};
    return v;
}
const DataFileVersion& data_file_v9_67() {
    static const DataFileVersion v{layout_v9_67, label_9_67, resolve_material_indexes, false};
    return v;
}
const DataFileVersion& data_file_v9_6() {
    static const DataFileVersion v{layout_v9_6, label_9_6, resolve_material_indexes, false};
    return v;
}
const DataFileVersion& data_file_v9_4() {
    static const DataFileVersion v{layout_v9_4, label_9_4, after_reading_without_divisions, false};
    return v;
}
const DataFileVersion& data_file_v8_8() {
    static const DataFileVersion v{layout_v8_8, label_8_8, after_reading_without_divisions, false};
    return v;
}
const DataFileVersion& data_file_v9_66() {
    static const DataFileVersion v{layout_v9_66, label_9_66, resolve_material_indexes, false};
    return v;
}

} // namespace

const Layout& layout_v9_71() {
    static const Layout t = build_v9_71();
    return t;
}
const Layout& layout_v9_68() {
    static const Layout t = build_v9_68();
    return t;
}
const Layout& layout_v9_67() {
    static const Layout t = build_v9_67();
    return t;
}
const Layout& layout_v9_66() {
    static const Layout t = build_v9_66();
    return t;
}
const Layout& layout_v9_6() {
    static const Layout t = build_v9_6();
    return t;
}
const Layout& layout_v9_4() {
    static const Layout t = build_v9_4();
    return t;
}
const Layout& layout_v8_8() {
    static const Layout t = build_v8_8();
    return t;
}

void register_v9_71_readers() {
    register_data_file_reader("READ_DAT_V9_71", &READ_DAT_V9_71);
    register_data_file_reader("READ_DAT_V9_68", &READ_DAT_V9_68);
    register_data_file_reader("READ_DAT_V9_67", &READ_DAT_V9_67);
    register_data_file_reader("READ_DAT_V9_66", &READ_DAT_V9_66);
    register_data_file_reader("READ_DAT_V9_6", &READ_DAT_V9_6);
    register_data_file_reader("READ_DAT_V9_4", &READ_DAT_V9_4);
    register_data_file_reader("READ_DAT_V8_8", &READ_DAT_V8_8);
}

} // namespace kv

void READ_DAT_V9_71(int& status) {
    kv::read_data_file_version(kv::data_file_v9_71(), status, 0);
}

void READ_DAT_V9_68(int& status) {
    kv::read_data_file_version(kv::data_file_v9_68(), status, 0);
}
void READ_DAT_V9_67(int& status) {
    kv::read_data_file_version(kv::data_file_v9_67(), status, 0);
}
void READ_DAT_V9_66(int& status) {
    kv::read_data_file_version(kv::data_file_v9_66(), status, 0);
}
void READ_DAT_V9_6(int& status) {
    kv::read_data_file_version(kv::data_file_v9_6(), status, 0);
}
void READ_DAT_V9_4(int& status) {
    kv::read_data_file_version(kv::data_file_v9_4(), status, 0);
}
void READ_DAT_V8_8(int& status) {
    kv::read_data_file_version(kv::data_file_v8_8(), status, 0);
}

void WRITE_DAT_V9_71(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_71(), false, nullptr, true, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V9_67(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_67(), false, nullptr, true, true, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V9_6(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_6(), false, nullptr, true, true, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V9_0(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_4(), false, kv::label_9_0, true, true, true};
    kv::write_data_file_version(writer, status);
}
