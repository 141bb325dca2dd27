// Versions 11.4, 11.3 and 11.2 as edits of their newer neighbour's layout, their readers and writers.
#include "datafile_versions/v11_2/datafile_v11_x.h"

#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// ---------------------------------------------------------------- derivations while reading

// Only the current row of the pulse ranges is carried: it stays within the pulses of the supply.
void limit_current_range(WeldTaskModel& m, const LoopIndex&) {
    auto& r = m.SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    const int pulses = m.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT);
    for (int i = RANGE_FROM; i <= RANGE_REFERENCE; ++i)
        r(i, RANGE_CURRENT) = std::min(r(i, RANGE_CURRENT), pulses);
}

void current_and_second_steps(WeldTaskModel& m, const LoopIndex&) {
    auto& p = m.SIM_CONTROL.PROCEDURE_PARAMETERS;
    procedure_range_step(p.current);
    procedure_range_step(p.second);
}

// ---------------------------------------------------------------- the layouts

Layout build_v11_4() {
    Layout t = layout_v11_6();
    // The procedure record carries the current row and the one second range.
    replace_record(
        t, 36,
        record(36, "(I6,8I6)",
               {KV_INT(M.SIM_CONTROL.PROCEDURE_TYPE), KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.words(1)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_FROM, RANGE_CURRENT)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_TO, RANGE_CURRENT)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.count),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.words(2)),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.second.count),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PARAMETERS.second_word),
                KV_INT(M.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT))}));
    remove_record(t, 37); // the weld-time and force rows are not carried
    replace_node(t, NODE_LIMIT_PULSE_RANGES, derive(limit_current_range));
    replace_record(
        t, 38,
        record(38, "(10E14.6)",
               {KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.start),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.current.end),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.verification_value),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.second.start).in_file_units(FileUnit::RangeForce),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.second.end).in_file_units(FileUnit::RangeForce),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_diameter),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_max_diameter),
                KV_REAL(M.SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_height)}));
    replace_node(t, NODE_PROCEDURE_STEPS, derive(current_and_second_steps));
    // The fifth word of a sheet is the glue/coating word, set again by the squeeze-out record 64.
    Node sheet = *find_record(t, 56);
    sheet.record.items[4] = KV_INT(M.WELD_TASK_INPUT.COATING_SQUEEZE.words(2, X.sheet));
    replace_record(t, 56, sheet);
    // The squeeze-out and adhesive records are required.
    remove_node(t, NODE_END_BEFORE_SQUEEZE);
    return t;
}

// The heat-loss record of 11.3 carries the first machine value only.
Layout build_v11_3() {
    Layout t = layout_v11_4();
    replace_record(
        t, 35,
        record(35, "(6E14.6)",
               {KV_REAL(M.SIM_CONTROL.HEAT_LOSS(1)), KV_REAL(M.SIM_CONTROL.HEAT_LOSS(2)),
                KV_REAL(M.SIM_CONTROL.NUGGET_TARGET.splash_modifier),
                KV_REAL(M.SIM_CONTROL.MULTIPLE_WELDS.dx), KV_REAL(M.MACHINE_MODEL.MACHINE_DATA_COPY(7))}));
    return t;
}

// 11.2 reads the fifth heat-loss value and drops it (its writer puts 0.0 there), and its weld-current
// record ends with the splash limit.
Layout build_v11_2() {
    Layout t = layout_v11_3();
    Node heat = *find_record(t, 35);
    Item dropped = Item::real_constant(0.0);
    dropped.target = Item::Target::Discard;
    heat.record.items[4] = dropped;
    replace_record(t, 35, heat);
    Node current = *find_record(t, 61);
    current.record.format = cached_format("(I8,I6,E14.6)");
    current.record.items.resize(3);
    replace_record(t, 61, current);
    return t;
}

double label_11_4() {
    return f32(11.4);
}
double label_11_3() {
    return f32(11.3);
}
double label_11_2() {
    return f32(11.2);
}

} // namespace

const Layout& layout_v11_4() {
    static const Layout t = build_v11_4();
    return t;
}
const Layout& layout_v11_3() {
    static const Layout t = build_v11_3();
    return t;
}
const Layout& layout_v11_2() {
    static const Layout t = build_v11_2();
    return t;
}

const DataFileVersion& data_file_v11_4() {
    static const DataFileVersion v{layout_v11_4, label_11_4, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v11_3() {
    static const DataFileVersion v{layout_v11_3, label_11_3, derive_after_reading, false};
    return v;
}
const DataFileVersion& data_file_v11_2() {
    static const DataFileVersion v{layout_v11_2, label_11_2, derive_after_reading, false};
    return v;
}

void register_v11_x_readers() {
    register_data_file_reader("READ_DAT_V11_4", &READ_DAT_V11_4);
    register_data_file_reader("READ_DAT_V11_3", &READ_DAT_V11_3);
    register_data_file_reader("READ_DAT_V11_2", &READ_DAT_V11_2);
}

} // namespace kv

void READ_DAT_V11_4(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v11_4(), status, binary);
}
void READ_DAT_V11_3(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v11_3(), status, binary);
}
void READ_DAT_V11_2(int& status, int& binary) {
    kv::read_data_file_version(kv::data_file_v11_2(), status, binary);
}

void WRITE_DAT_V11_4(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v11_4(), true, nullptr, false};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V11_3(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v11_3(), true, nullptr, false};
    kv::write_data_file_version(writer, status);
}
void WRITE_DAT_V11_2(int& status) {
    static const kv::DataFileWriter writer{&kv::data_file_v11_2(), false, nullptr, false};
    kv::write_data_file_version(writer, status);
}
