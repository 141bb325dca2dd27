// Versions 7.02 down to 6.0 as edits of their newer neighbour's layout, their readers and writers.
#include "datafile_versions/v6_0/datafile_v7_0.h"

#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "datafile_versions/v6_0/old_layout_edits.h"
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "loader/datafile_loader.h"
#include "platform/records/f32.h"

namespace kv {

namespace {

// ---------------------------------------------------------------- values the writers form

// A capacitor discharge is written as the electrical control 2.
int32_t control_place(WeldTaskModel& m, const LoopIndex&) {
    const MachineModel& mm = m.MACHINE_MODEL;
    return mm.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD ? SOURCE_CD : mm.MACHINE_SETTINGS(MS_CONTROL_MODE);
}

// The third supply value: the conduction angle of pulse 1, or for a capacitor discharge the system
// resistance of the machine selected in the database (the model's value when none is selected).
double third_supply_value(WeldTaskModel& m, const LoopIndex&) {
    MachineModel& mm = m.MACHINE_MODEL;
    if (mm.POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_CD) return mm.WELD_PULSES.conduction_angle(1);
    const int machine = mm.MACHINE_SETTINGS(MS_MACHINE);
    if (machine >= 1 && machine <= MACHINE_CAPACITY) return MACHINE_DB.r_sys(machine);
    return mm.SUPPLY_VALUES(SV_THIRD);
}

// The word that stands for the current kind in these layouts.
int32_t supply_word_place(WeldTaskModel& m, const LoopIndex&) {
    return m.MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND);
}

Layout with_older_supply_values(Layout t) {
    Node* settings = find_record(t, 22);
    Node* supply = find_record(t, 23);
    if (settings == nullptr || supply == nullptr) return t;
    auto& s = settings->record.items;
    s.at(0) = written_as_computed(s.at(0), IntValue{control_place});
    s.at(1) = written_as_computed(s.at(1), RealValue{third_supply_value});
    auto& p = supply->record.items;
    if (p.size() > 1) p[1] = written_as_computed(p[1], IntValue{supply_word_place});
    return t;
}

// A tool force in the file of the 6.0 writer: newtons from kN, or pounds times 4.4492 held in single
// precision.
double force_in_v6_0_file(const WeldTaskModel& m, const LoopIndex& x, double value) {
    const MachineModel& mm = m.MACHINE_MODEL;
    if (mm.TOOL_LOADING.kind(x.tool) != LOADING_BY_FORCE) return value;
    return value * (mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND ? f32(NEWTONS_PER_POUND) : 1000.0);
}
double first_force_in_v6_0_file(WeldTaskModel& m, const LoopIndex& x) {
    return force_in_v6_0_file(m, x, m.MACHINE_MODEL.TOOL_PROFILES(x.point, x.tool).a);
}
double second_force_in_v6_0_file(WeldTaskModel& m, const LoopIndex& x) {
    return force_in_v6_0_file(m, x, m.MACHINE_MODEL.TOOL_PROFILES(x.point, x.tool).b);
}

// ---------------------------------------------------------------- the layouts

Layout build_v7_02_written() {
    return with_older_supply_values(layout_v7_2());
}

Layout build_v7_01() {
    Layout t = layout_v7_02_written();
    keep_items(t, 26, 4, "(3E14.6,I6)");
    return t;
}

Layout build_v6_9() {
    Layout t = layout_v7_01();
    keep_items(t, 23, 1);
    return t;
}

Layout build_v6_8() {
    Layout t = layout_v6_9();
    keep_items(t, 6, 9, "(5I6,4E14.6)");
    return t;
}

Layout build_v6_6() {
    Layout t = layout_v6_8();
    keep_items(t, 36, 6);
    keep_items(t, 38, 4, "(4E14.6)");
    keep_items(t, 55, 3);
    return t;
}

// The sheet stack and everything after it are not in the file.
Layout build_v6_01() {
    Layout t = layout_v6_6();
    remove_beside_record(t, 55, 1); // the loop over the sheets
    for (const int number : {55, 58, 59, 60})
        remove_record(t, number);
    return t;
}

Layout build_v6_0() {
    Layout t = layout_v6_01();
    erase_item(t, 36, 3); // the last pulse of the current range
    if (Node* profile = find_record(t, 21); profile != nullptr && profile->record.group) {
        auto& g = profile->record.group->items;
        g.at(2) = written_as_computed(g.at(2), RealValue{first_force_in_v6_0_file});
        g.at(3) = written_as_computed(g.at(3), RealValue{second_force_in_v6_0_file});
        g[2].unit = g[3].unit = FileUnit::None;
    }
    return t;
}

double label_7_02() {
    return f32(7.02);
}
double label_7_01() {
    return f32(7.01);
}
double label_6_9() {
    return f32(6.9);
}
double label_6_8() {
    return f32(6.8);
}
double label_6_6() {
    return f32(6.6);
}
double label_6_01() {
    return f32(6.01);
}
double label_6_0() {
    return 6.0;
}

const DataFileVersion& data_file_v7_02_written() {
    static const DataFileVersion v{layout_v7_02_written, label_7_02, after_reading_old_layout, false, true};
    return v;
}
const DataFileVersion& data_file_v7_01() {
    static const DataFileVersion v{layout_v7_01, label_7_01, after_reading_old_layout, false, true};
    return v;
}
const DataFileVersion& data_file_v6_9() {
    static const DataFileVersion v{layout_v6_9, label_6_9, after_reading_old_layout, false, true};
    return v;
}
const DataFileVersion& data_file_v6_8() {
    static const DataFileVersion v{layout_v6_8, label_6_8, after_reading_old_layout, false, true};
    return v;
}
const DataFileVersion& data_file_v6_6() {
    static const DataFileVersion v{layout_v6_6, label_6_6, after_reading_without_second_range, false, true};
    return v;
}
const DataFileVersion& data_file_v6_01() {
    static const DataFileVersion v{layout_v6_01, label_6_01, after_reading_without_second_range, false, true};
    return v;
}
const DataFileVersion& data_file_v6_0() {
    static const DataFileVersion v{layout_v6_0, label_6_0, after_reading_without_second_range, false, true};
    return v;
}

} // namespace

void after_reading_without_second_range(WeldTaskModel& model) {
    after_reading_old_layout(model);
    auto& p = model.SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.second = p.second_word == 1 ? p.weld_time : p.force;
}

const Layout& layout_v7_02_written() {
    static const Layout t = build_v7_02_written();
    return t;
}
const Layout& layout_v7_01() {
    static const Layout t = build_v7_01();
    return t;
}
const Layout& layout_v6_9() {
    static const Layout t = build_v6_9();
    return t;
}
const Layout& layout_v6_8() {
    static const Layout t = build_v6_8();
    return t;
}
const Layout& layout_v6_6() {
    static const Layout t = build_v6_6();
    return t;
}
const Layout& layout_v6_01() {
    static const Layout t = build_v6_01();
    return t;
}
const Layout& layout_v6_0() {
    static const Layout t = build_v6_0();
    return t;
}

void register_v7_0_readers() {
    register_data_file_reader("READ_DAT_V7_01", &READ_DAT_V7_01);
    register_data_file_reader("READ_DAT_V6_9", &READ_DAT_V6_9);
    register_data_file_reader("READ_DAT_V6_8", &READ_DAT_V6_8);
    register_data_file_reader("READ_DAT_V6_6", &READ_DAT_V6_6);
    register_data_file_reader("READ_DAT_V6_01", &READ_DAT_V6_01);
    register_data_file_reader("READ_DAT_V5_85", &READ_DAT_V5_85);
}

} // namespace kv

void READ_DAT_V7_01(int& status) {
    kv::read_data_file_version(kv::data_file_v7_01(), status, 0);
}
void READ_DAT_V6_9(int& status) {
    kv::read_data_file_version(kv::data_file_v6_9(), status, 0);
}
void READ_DAT_V6_8(int& status) {
    kv::read_data_file_version(kv::data_file_v6_8(), status, 0);
}
void READ_DAT_V6_6(int& status) {
    kv::read_data_file_version(kv::data_file_v6_6(), status, 0);
}
void READ_DAT_V6_01(int& status) {
    kv::read_data_file_version(kv::data_file_v6_01(), status, 0);
}
void READ_DAT_V5_85(int& status) {
    kv::read_data_file_version(kv::data_file_v6_0(), status, 0);
}

void WRITE_DAT_V7_02(int& status) {
    static const kv::DataFileWriter writer{
        &kv::data_file_v7_02_written(), false, nullptr, true, true, false, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V7_01(int& status) {
    static const kv::DataFileWriter writer{
        &kv::data_file_v7_01(), false, kv::label_7_02, true, true, false, true};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V6_0(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v6_0(), false, nullptr, true, true, false, true};
    kv::write_data_file_version(writer, status);
}
