// Versions 10.2 down to 9.87 as edits of their newer neighbour's layout, their readers and writers.
#include "datafile_versions/v9_87/datafile_v9_89.h"

#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

namespace kv {

namespace {

// 10.2: the limit-to-machine flag is not carried (its place on the problem-type line written as 0),
// nor the limit-to-maximum-force word of the stack options.
Layout build_v10_2() {
    Layout t = layout_v10_3();
    drop_item(t, 34, 9);
    keep_items(t, 60, 5, "(I6,2E14.6,I6,E14.6)");
    return t;
}

// 9.89: no reference pulse of the current range.
Layout build_v9_89() {
    Layout t = layout_v10_2();
    keep_items(t, 36, 8);
    return t;
}

// 9.88: the stack options of the stack word and the electrode force.
Layout build_v9_88() {
    Layout t = layout_v9_89();
    keep_items(t, 60, 2);
    return t;
}

// 9.87: the work-piece count alone, read in free form.
Layout build_v9_87() {
    Layout t = layout_v9_88();
    replace_record(t, 53, record(53, "(I6)", {KV_INT(M.WELD_TASK_INPUT.WORKPIECE_LIST(0))}));
    return t;
}

double label_10_2() {
    return f32(10.2);
}
double label_10_0() {
    return 10.0;
}
double label_9_89() {
    return f32(9.89);
}
double label_9_88() {
    return f32(9.88);
}
double label_9_87() {
    return f32(9.87);
}

const DataFileVersion& data_file_v10_2() {
    static const DataFileVersion v{layout_v10_2, label_10_2, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v9_89() {
    static const DataFileVersion v{layout_v9_89, label_9_89, derive_after_reading, true};
    return v;
}
const DataFileVersion& data_file_v9_88() {
    static const DataFileVersion v{layout_v9_88, label_9_88, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v9_87() {
    static const DataFileVersion v{layout_v9_87, label_9_87, derive_after_reading, false};
    return v;
}

} // namespace

const Layout& layout_v10_2() {
    static const Layout t = build_v10_2();
    return t;
}
const Layout& layout_v9_89() {
    static const Layout t = build_v9_89();
    return t;
}
const Layout& layout_v9_88() {
    static const Layout t = build_v9_88();
    return t;
}
const Layout& layout_v9_87() {
    static const Layout t = build_v9_87();
    return t;
}

void register_v9_89_readers() {
    register_data_file_reader("READ_DAT_V10_2", &READ_DAT_V10_2);
    register_data_file_reader("READ_DAT_V9_89", &READ_DAT_V9_89);
    register_data_file_reader("READ_DAT_V9_88", &READ_DAT_V9_88);
    register_data_file_reader("READ_DAT_V9_87", &READ_DAT_V9_87);
}

} // namespace kv

void READ_DAT_V10_2(int& status) {
    kv::read_data_file_version(kv::data_file_v10_2(), status, 0);
}
void READ_DAT_V9_89(int& status) {
    kv::read_data_file_version(kv::data_file_v9_89(), status, 0);
}
void READ_DAT_V9_88(int& status) {
    kv::read_data_file_version(kv::data_file_v9_88(), status, 0);
}
void READ_DAT_V9_87(int& status) {
    kv::read_data_file_version(kv::data_file_v9_87(), status, 0);
}

void WRITE_DAT_V10_0(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_2(), false, kv::label_10_0, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V9_89(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v9_89(), false, nullptr, true};
    kv::write_data_file_version(writer, status);
}
