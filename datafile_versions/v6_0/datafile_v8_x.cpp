// Versions 8.6 down to 7.2 as edits of their newer neighbour's layout, their readers and the writer
// of the 8.0 layout.
#include "datafile_versions/v6_0/datafile_v8_x.h"

#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <algorithm>

namespace kv {

namespace {

// ---------------------------------------------------------------- derivations while reading

void limit_old_mesh_target(WeldTaskModel& m, const LoopIndex&) {
    int32_t& target = m.OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::min(target, OLD_LAYOUT_MESH_TARGET_LIMIT);
}

// The electrical control by which the layouts before 7.8 mark a capacitor discharge.
constexpr int CONTROL_CAPACITOR_DISCHARGE = 2;

// A capacitor discharge of these layouts becomes the current kind 2, also as the supply word that the
// loader copies into the current kind for them, under voltage control, with the peak of pulse 1.
void capacitor_discharge_by_control(WeldTaskModel& m, const LoopIndex&) {
    MachineModel& mm = m.MACHINE_MODEL;
    if (mm.MACHINE_SETTINGS(MS_CONTROL_MODE) != CONTROL_CAPACITOR_DISCHARGE) return;
    mm.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_CD;
    mm.POWER_SUPPLY(PS_SUPPLY_WORD) = SOURCE_CD;
    mm.MACHINE_SETTINGS(MS_CONTROL_MODE) = CONTROL_BY_VOLTAGE;
    set_discharge_peak(mm);
}

// ---------------------------------------------------------------- the layouts

// 8.6: the per-object line ends with the object's first attribute word.
Layout build_v8_6() {
    Layout t = layout_v8_8();
    keep_items(t, 6, 10);
    replace_node(t, NODE_MESH_TARGET_LIMIT, derive(limit_old_mesh_target));
    return t;
}

// 8.4: the splash-limit modification is not carried; its place on the heat-loss line is read and
// dropped (the 8.0 writer puts 0.0 there).
Layout build_v8_4() {
    Layout t = layout_v8_6();
    drop_item(t, 35, 2);
    return t;
}

// 8.2: the sheet line of the two materials and the attribute word, no gap.
Layout build_v8_2() {
    Layout t = layout_v8_4();
    keep_items(t, 56, 3);
    return t;
}

// 8.0: no work-piece lines; the loader rebuilds the list from the objects.
Layout build_v8_0() {
    Layout t = layout_v8_2();
    remove_record(t, 53);
    remove_node(t, NODE_WORKPIECE_ENTRIES);
    // The problem-type line is read up to its ignored eighth value; the writer adds a zero and a real
    // zero, which its format puts on a second line with the eighth.
    Node problem = *find_record(t, 34);
    problem.record.format = cached_format("(2I6,E14.6,4I6)");
    problem.record.items.at(9) = Item::real_constant(0.0);
    replace_record(t, 34, std::move(problem));
    // The outline and density points are read one a line and written in one write each; the density
    // points' fourth value is written as 0.5, the model keeping its own.
    write_points_whole(t, 8);
    write_points_whole(t, 10);
    Node density = *find_record(t, 10);
    density.record.items.at(3) = density.record.items.at(3).written_as(0.5);
    replace_record(t, 10, std::move(density));
    return t;
}

// 7.8: the problem-type line without the nugget target, the heat-loss line of the two heat losses.
Layout build_v7_8() {
    Layout t = layout_v8_0();
    keep_items(t, 34, 3);
    keep_items(t, 35, 2);
    return t;
}

// 7.2: no machine copy, tool cooling, pulse angle and set value, further model switches or material
// metallurgy; the supply word in place of the current kind, and the capacitor discharge by control.
Layout build_v7_2() {
    Layout t = layout_v7_8();
    keep_items(t, 15, 1);
    keep_items(t, 19, 3);
    Node supply = *find_record(t, 23);
    supply.record.items.at(1) = KV_INT(M.MACHINE_MODEL.POWER_SUPPLY(PS_SUPPLY_WORD));
    replace_record(t, 23, std::move(supply));
    keep_items(t, 24, 3);
    keep_items(t, 33, 2);
    remove_record(t, 48);
    replace_node(t, NODE_PEAK_VALUE, derive(capacitor_discharge_by_control));
    return t;
}

double label_8_6() {
    return f32(8.6);
}
double label_8_4() {
    return f32(8.4);
}
double label_8_2() {
    return f32(8.2);
}
double label_8_0() {
    return 8.0;
}
double label_7_8() {
    return f32(7.8);
}
double label_7_2() {
    return f32(7.2);
}

const DataFileVersion& data_file_v8_6() {
    static const DataFileVersion v{layout_v8_6, label_8_6, after_reading_old_layout, false};
    return v;
}
const DataFileVersion& data_file_v8_4() {
    static const DataFileVersion v{layout_v8_4, label_8_4, after_reading_old_layout, false};
    return v;
}
const DataFileVersion& data_file_v8_2() {
    static const DataFileVersion v{layout_v8_2, label_8_2, after_reading_old_layout, false};
    return v;
}
// The label 8.0 has two layouts: a read that took values from later lines reports 0, so that the
// loader can prefer the 7.8 layout when it fits the file line for line.
const DataFileVersion& data_file_v8_0() {
    static const DataFileVersion v{layout_v8_0, label_8_0, after_reading_old_layout, true};
    return v;
}
const DataFileVersion& data_file_v7_8() {
    static const DataFileVersion v{layout_v7_8, label_7_8, after_reading_old_layout, false};
    return v;
}

} // namespace

const Layout& layout_v8_6() {
    static const Layout t = build_v8_6();
    return t;
}
const Layout& layout_v8_4() {
    static const Layout t = build_v8_4();
    return t;
}
const Layout& layout_v8_2() {
    static const Layout t = build_v8_2();
    return t;
}
const Layout& layout_v8_0() {
    static const Layout t = build_v8_0();
    return t;
}
const Layout& layout_v7_8() {
    static const Layout t = build_v7_8();
    return t;
}
const Layout& layout_v7_2() {
    static const Layout t = build_v7_2();
    return t;
}

const DataFileVersion& data_file_v7_2() {
    static const DataFileVersion v{layout_v7_2, label_7_2, after_reading_old_layout, false, true};
    return v;
}

void after_reading_old_layout(WeldTaskModel& model) {
    resolve_material_indexes(model);
    ModelHeader& h = model.MODEL_HEADER;
    h.SYMMETRY_DIVISIONS = h.SYMMETRY_LINES == 0 ? 1 : 2;
}

void register_v8_x_readers() {
    register_data_file_reader("READ_DAT_V8_6", &READ_DAT_V8_6);
    register_data_file_reader("READ_DAT_V8_4", &READ_DAT_V8_4);
    register_data_file_reader("READ_DAT_V8_2", &READ_DAT_V8_2);
    register_data_file_reader("READ_DAT_V8_0", &READ_DAT_V8_0);
    register_data_file_reader("READ_DAT_V7_8", &READ_DAT_V7_8);
    register_data_file_reader("READ_DAT_V7_2", &READ_DAT_V7_2);
}

} // namespace kv

void READ_DAT_V8_6(int& status) {
    kv::read_data_file_version(kv::data_file_v8_6(), status, 0);
}
void READ_DAT_V8_4(int& status) {
    kv::read_data_file_version(kv::data_file_v8_4(), status, 0);
}
void READ_DAT_V8_2(int& status) {
    kv::read_data_file_version(kv::data_file_v8_2(), status, 0);
}
void READ_DAT_V8_0(int& status) {
    kv::read_data_file_version(kv::data_file_v8_0(), status, 0);
}
void READ_DAT_V7_8(int& status) {
    kv::read_data_file_version(kv::data_file_v7_8(), status, 0);
}
void READ_DAT_V7_2(int& status) {
    kv::read_data_file_version(kv::data_file_v7_2(), status, 0);
}

void WRITE_DAT_V8_0(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v8_0(), false, nullptr, true, true, false, true};
    kv::write_data_file_version(writer, status);
}
