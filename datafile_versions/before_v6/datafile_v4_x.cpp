// Versions 4.8 down to the layouts before 4.0 as edits of their newer neighbour's layout, and their
// readers.
#include "datafile_versions/before_v6/datafile_v4_x.h"

#include "datafile_versions/before_v6/datafile_v5_x.h"
#include "datafile_versions/before_v6/old_profile.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/old_layout_edits.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <utility>

namespace kv {

namespace {

constexpr int NODE_KIND_STEP = 2101; // after the object line: material objects are electrodes

void material_objects_are_kind_1(WeldTaskModel& m, const LoopIndex& x) {
    if (m.OBJECT_MODEL.OBJECT_MATERIAL_INDEX(x.object) > 0) m.OBJECT_MODEL.OBJECT_KIND(x.object) = 1;
}

// 4.8: the kind moves from the fourth place of the object line to the thirteenth.
Layout build_v4_8() {
    Layout t = layout_v4_82();
    Node* line = find_record(t, 6);
    auto& items = line->record.items;
    const Item kind = items.at(3);
    items.erase(items.begin() + 3);
    items.insert(items.begin() + 12, kind);
    line->record.format = cached_format("(3I6,E14.6,2I6,6E14.6,3I6)");
    insert_after(t, 6, keyed(NODE_KIND_STEP, derive(material_objects_are_kind_1)));
    return t;
}

Layout build_v4_7() {
    Layout t = layout_v4_8();
    keep_items(t, 20, 3, "(I8,I6,E14.6)");
    return t;
}

Layout build_v4_6() {
    Layout t = layout_v4_7();
    replace_node(t, NODE_PROCESS_TIMES_BY_VERSION, process_times_without_pulses());
    return t;
}

Layout build_v4_5() {
    Layout t = layout_v4_6();
    keep_items(t, 6, 13, "(3I6,E14.6,2I6,6E14.6,I6)");
    return t;
}

Layout build_v4_4() {
    Layout t = layout_v4_5();
    remove_node(t, NODE_KIND_STEP);
    replace_node(t, NODE_PROCESS_TIMES_BY_VERSION, process_times(3));
    replace_record(t, 72, record(72, "(I6)", {KV_INT(interface_id(M.SIM_CONTROL, X.entry))}));
    replace_record(t, 42, record(42, "(I6)", {KV_INT(M.MODEL_MATERIALS.MATERIAL_IDS(X.material))}));
    return t;
}

Layout build_v4_3() {
    Layout t = layout_v4_4();
    replace_record(
        t, 2, record(2, "(A128)", {KV_TEXT(NAME_TEXT_LENGTH, M.MODEL_HEADER.PROBLEM_ID)}, TextForm::Line));
    remove_record(t, 3);
    return t;
}

Layout build_v4_1() {
    Layout t = layout_v4_3();
    keep_items(t, 5, 2);
    remove_node(t, NODE_MESH_TARGET_LIMIT);
    return t;
}

Layout build_v4_0() {
    Layout t = layout_v4_1();
    keep_items(t, 39, 1);
    return t;
}

Layout build_before_v4_late() {
    Layout t = layout_v4_0();
    keep_items(t, 6, 12);
    keep_items(t, 43, 4, "(4E14.6)");
    keep_items(t, 13, 5, "(4I6,E14.6)");
    const Node* curves = find_node(t, NODE_MATERIAL_CURVES);
    Node four = loop_over(&LoopIndex::curve, {CURVE_TC, CURVE_HC, CURVE_MD, CURVE_R}, curves->body);
    replace_node(t, NODE_MATERIAL_CURVES, std::move(four));
    return t;
}

// Without R2 (the eighth value) and the bottom length (the twelfth).
Layout build_before_v4_mid() {
    Layout t = layout_before_v4_late();
    erase_item(t, 6, 11);
    erase_item(t, 6, 7);
    find_record(t, 6)->record.format = cached_format("(3I6,E14.6,2I6,4E14.6)");
    return t;
}

Layout build_before_v4_early() {
    Layout t = layout_before_v4_mid();
    keep_items(t, 4, 1);
    keep_items(t, 6, 4, "(3I6,E14.6)");
    return t;
}

void after_reading_into_pulse_one(WeldTaskModel& model) {
    after_reading_without_second_range(model);
    profile_into_pulse_one(model);
}

double label_4_8() {
    return f32(4.8);
}
double label_4_7() {
    return f32(4.7);
}
double label_4_6() {
    return f32(4.6);
}
double label_4_5() {
    return 4.5;
}
double label_4_4() {
    return f32(4.4);
}
double label_4_3() {
    return f32(4.3);
}
double label_4_1() {
    return f32(4.1);
}
double label_4_0() {
    return 4.0;
}

const DataFileVersion& data_file_v4_8() {
    static const DataFileVersion v{layout_v4_8, label_4_8, after_reading_with_profile, false, true};
    return v;
}
const DataFileVersion& data_file_v4_7() {
    static const DataFileVersion v{layout_v4_7, label_4_7, after_reading_with_profile, false, true};
    return v;
}
const DataFileVersion& data_file_v4_6() {
    static const DataFileVersion v{layout_v4_6, label_4_6, after_reading_into_pulse_one, false, true};
    return v;
}
const DataFileVersion& data_file_v4_5() {
    static const DataFileVersion v{layout_v4_5, label_4_5, after_reading_into_pulse_one, false, true};
    return v;
}
const DataFileVersion& data_file_v4_4() {
    static const DataFileVersion v{layout_v4_4, label_4_4, after_reading_into_pulse_one, false, true};
    return v;
}
const DataFileVersion& data_file_v4_3() {
    static const DataFileVersion v{layout_v4_3, label_4_3, after_reading_into_pulse_one, false, true};
    return v;
}
const DataFileVersion& data_file_v4_1() {
    static const DataFileVersion v{layout_v4_1, label_4_1, after_reading_into_pulse_one, false, true};
    return v;
}
const DataFileVersion& data_file_v4_0() {
    static const DataFileVersion v{layout_v4_0, label_4_0, after_reading_into_pulse_one, false, true};
    return v;
}
// The layouts before 4.0 have no label of their own; the nearest newer one stands in.
const DataFileVersion& data_file_before_v4_late() {
    static const DataFileVersion v{layout_before_v4_late, label_4_0, after_reading_into_pulse_one, false,
                                   true};
    return v;
}
const DataFileVersion& data_file_before_v4_mid() {
    static const DataFileVersion v{layout_before_v4_mid, label_4_0, after_reading_into_pulse_one, false,
                                   true};
    return v;
}
const DataFileVersion& data_file_before_v4_early() {
    static const DataFileVersion v{layout_before_v4_early, label_4_0, after_reading_into_pulse_one, false,
                                   true};
    return v;
}

} // namespace

const Layout& layout_v4_8() {
    static const Layout t = build_v4_8();
    return t;
}
const Layout& layout_v4_7() {
    static const Layout t = build_v4_7();
    return t;
}
const Layout& layout_v4_6() {
    static const Layout t = build_v4_6();
    return t;
}
const Layout& layout_v4_5() {
    static const Layout t = build_v4_5();
    return t;
}
const Layout& layout_v4_4() {
    static const Layout t = build_v4_4();
    return t;
}
const Layout& layout_v4_3() {
    static const Layout t = build_v4_3();
    return t;
}
const Layout& layout_v4_1() {
    static const Layout t = build_v4_1();
    return t;
}
const Layout& layout_v4_0() {
    static const Layout t = build_v4_0();
    return t;
}
const Layout& layout_before_v4_late() {
    static const Layout t = build_before_v4_late();
    return t;
}
const Layout& layout_before_v4_mid() {
    static const Layout t = build_before_v4_mid();
    return t;
}
const Layout& layout_before_v4_early() {
    static const Layout t = build_before_v4_early();
    return t;
}

void register_before_v6_readers() {
    register_data_file_reader("READ_DAT_V5_51", &READ_DAT_V5_51);
    register_data_file_reader("READ_DAT_V5_5", &READ_DAT_V5_5);
    register_data_file_reader("READ_DAT_V4_83", &READ_DAT_V4_83);
    register_data_file_reader("READ_DAT_V4_82", &READ_DAT_V4_82);
    register_data_file_reader("READ_DAT_V4_72", &READ_DAT_V4_72);
    register_data_file_reader("READ_DAT_V4_7", &READ_DAT_V4_7);
    register_data_file_reader("READ_DAT_V4_6", &READ_DAT_V4_6);
    register_data_file_reader("READ_DAT_V4_5", &READ_DAT_V4_5);
    register_data_file_reader("READ_DAT_V4_4", &READ_DAT_V4_4);
    register_data_file_reader("READ_DAT_V4_2", &READ_DAT_V4_2);
    register_data_file_reader("READ_DAT_V4_1", &READ_DAT_V4_1);
    register_data_file_reader("READ_DAT_V4_01", &READ_DAT_V4_1);
    register_data_file_reader("READ_DAT_V4_0", &READ_DAT_V4_0);
}

} // namespace kv

void READ_DAT_V4_72(int& status) {
    kv::read_data_file_version(kv::data_file_v4_8(), status, 0);
}
void READ_DAT_V4_7(int& status) {
    kv::read_data_file_version(kv::data_file_v4_7(), status, 0);
}
void READ_DAT_V4_6(int& status) {
    kv::read_data_file_version(kv::data_file_v4_6(), status, 0);
}
void READ_DAT_V4_5(int& status) {
    kv::read_data_file_version(kv::data_file_v4_5(), status, 0);
}
void READ_DAT_V4_4(int& status) {
    kv::read_data_file_version(kv::data_file_v4_4(), status, 0);
}
void READ_DAT_V4_2(int& status) {
    kv::read_data_file_version(kv::data_file_v4_3(), status, 0);
}
void READ_DAT_V4_1(int& status) {
    kv::read_data_file_version(kv::data_file_v4_1(), status, 0);
}
void READ_DAT_V4_0(int& status) {
    kv::read_data_file_version(kv::data_file_v4_0(), status, 0);
}
void READ_DAT_PRE4_LATE(int& status) {
    kv::read_data_file_version(kv::data_file_before_v4_late(), status, 0);
}
void READ_DAT_PRE4_MID(int& status) {
    kv::read_data_file_version(kv::data_file_before_v4_mid(), status, 0);
}
void READ_DAT_PRE4_EARLY(int& status) {
    kv::read_data_file_version(kv::data_file_before_v4_early(), status, 0);
}
