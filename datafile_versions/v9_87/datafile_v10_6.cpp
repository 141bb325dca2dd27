// Versions 10.6 and 10.3 as edits of the 10.64 layout, their readers and writers.
#include "datafile_versions/v9_87/datafile_v10_6.h"

#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <utility>

namespace kv {

namespace {

// 10.6: the property curves of a material without the emissivity and Seebeck pairs.
Layout build_v10_6() {
    Layout t = layout_v10_64();
    const Node* curves = find_node(t, NODE_MATERIAL_CURVES);
    Node eight = loop_over(&LoopIndex::curve,
                           {CURVE_TC, CURVE_HC, CURVE_MD, CURVE_R, CURVE_RC, CURVE_TEC, CURVE_E, CURVE_PR},
                           curves->body);
    replace_node(t, NODE_MATERIAL_CURVES, std::move(eight));
    return t;
}

// 10.3: the file ends with the weld-current line; the force-step count and profile stay as they are.
Layout build_v10_3() {
    Layout t = layout_v10_6();
    remove_record(t, 63);
    remove_record(t, 62);
    return t;
}

double label_10_6() {
    return f32(10.6);
}
double label_10_3() {
    return f32(10.3);
}

const DataFileVersion& data_file_v10_6() {
    static const DataFileVersion v{layout_v10_6, label_10_6, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v10_3() {
    static const DataFileVersion v{layout_v10_3, label_10_3, derive_after_reading, false};
    return v;
}

} // namespace

const Layout& layout_v10_6() {
    static const Layout t = build_v10_6();
    return t;
}
const Layout& layout_v10_3() {
    static const Layout t = build_v10_3();
    return t;
}

void register_v10_early_readers() {
    register_data_file_reader("READ_DAT_V10_6", &READ_DAT_V10_6);
    register_data_file_reader("READ_DAT_V10_3", &READ_DAT_V10_3);
}

} // namespace kv

void READ_DAT_V10_6(int& status) {
    kv::read_data_file_version(kv::data_file_v10_6(), status, 0);
}
void READ_DAT_V10_3(int& status) {
    kv::read_data_file_version(kv::data_file_v10_3(), status, 0);
}

void WRITE_DAT_V10_6(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_6(), false, nullptr, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V10_3(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v10_3(), false, nullptr, true};
    kv::write_data_file_version(writer, status);
}
