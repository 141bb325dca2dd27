// Versions 5.8 down to 4.82 as edits of their newer neighbour's layout, and their readers.
#include "datafile_versions/before_v6/datafile_v5_x.h"

#include "datafile_versions/before_v6/old_profile.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/old_layout_edits.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/datafile_v11_6.h"
#include "model/program_state.h"
#include "platform/records/f32.h"

#include <limits>
#include <utility>

namespace kv {

namespace {

constexpr int ANY_BELOW = std::numeric_limits<int32_t>::min();

// 5.8: eight values on the object line, four on the tool-loading line, no capacitor-discharge step.
Layout build_v5_8() {
    Layout t = layout_v6_0();
    t.insert(t.begin(), fresh_scratch());
    erase_item(t, 6, 6); // the completing squeeze temperature
    keep_items(t, 20, 4, "(I8,I6,2E14.6)");
    remove_node(t, NODE_PEAK_VALUE); // the capacitor discharge by control
    return t;
}

Layout build_v5_5() {
    Layout t = layout_v5_8();
    remove_record(t, 36);
    remove_record(t, 38);
    remove_node(t, NODE_PROCEDURE_STEPS);
    return t;
}

constexpr int NODE_PULSE_TIMES_READ = 2003;

Layout build_v5_0() {
    Layout t = layout_v5_5();
    replace_record(t, 26, process_times(7));
    insert_after(t, 26, keyed(NODE_PULSE_TIMES_READ, pulse_times_were_read()));
    // The electrical block: the machine-settings line, then the profile.
    replace_record(t, 23, record(70, "(I8)", {KV_INT(old_layout_scratch().profile_count)}));
    *beside_record(t, 70, 1) = group_record(
        71, "(I12,2E14.6)", {},
        {KV_COUNT(old_layout_scratch().profile_count, OLD_PROFILE_CAPACITY),
         &LoopIndex::point,
         {Item::running_number(&LoopIndex::point), KV_REAL(old_layout_scratch().profile(X.point).x),
          KV_REAL(old_layout_scratch().profile(X.point).y)}});
    insert_after(t, 71, profile_was_read());
    return t;
}

// The one object line of 4.82: outline count, solidity, material index, kind, the end face (bulk
// thickness, its two words, R1 to bottom length) and the thin-layer ends.
Node object_line_v4_82() {
    return record(6, "(4I6,E14.6,2I6,6E14.6,2I6)",
                  {KV_INT(M.OBJECT_MODEL.OUTLINE_POINT_COUNT(X.object)),
                   KV_INT(M.OBJECT_MODEL.OBJECT_FLAGS.SOLID(X.object)),
                   KV_INT(M.OBJECT_MODEL.OBJECT_MATERIAL_INDEX(X.object))
                       .within(-INTERFACE_ID_CAPACITY, MATERIAL_CAPACITY),
                   KV_INT(M.OBJECT_MODEL.OBJECT_KIND(X.object)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 1)),
                   KV_INT(M.OBJECT_MODEL.OBJECT_END_FACE_TYPE(X.object, 1)),
                   KV_INT(M.OBJECT_MODEL.OBJECT_END_FACE_TYPE(X.object, 2)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 2)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 3)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 4)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 5)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 6)),
                   KV_REAL(M.OBJECT_MODEL.OBJECT_END_FACE(X.object, 7)),
                   KV_INT(M.OBJECT_MODEL.THIN_LAYER_ENDS(1, X.object)),
                   KV_INT(M.OBJECT_MODEL.THIN_LAYER_ENDS(2, X.object))});
}

// The seven statements of interface entry k.
Node contact_entries() {
    return keyed(
        NODE_CONTACT_ENTRIES,
        loop(&LoopIndex::entry, KV_COUNT(M.SIM_CONTROL.CONTACT_LIST(0), OLD_CONTACT_ENTRY_CAPACITY),
             {
                 contact_entry_name_line(),
                 record(73, "(2I6)",
                        {KV_INT(M.OBJECT_MODEL.INTERFACE_SIDES(1, X.entry)),
                         KV_INT(M.OBJECT_MODEL.INTERFACE_SIDES(2, X.entry))}),
                 record(74, "(2I6,E14.6)",
                        {KV_INT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.entry, CURVE_RC)),
                         KV_INT(old_layout_scratch().contact.kind(X.entry)),
                         KV_REAL(M.OBJECT_MODEL.OBJECT_SURFACE(X.entry))}),
                 group_record(
                     75, "(I12,2E14.6)", {},
                     {KV_COUNT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.entry, CURVE_RC),
                               CURVE_POINT_CAPACITY),
                      &LoopIndex::point,
                      {Item::running_number(&LoopIndex::point),
                       KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.entry).pairs(X.point, CURVE_RC).t),
                       KV_REAL(M.MODEL_MATERIALS.MATERIAL_CURVES(X.entry).pairs(X.point, CURVE_RC).value)}}),
                 record(76, "(I6)", {KV_INT(old_layout_scratch().contact.table_count(X.entry))}),
                 group_record(
                     77, "(I12,2E14.6)", {},
                     {KV_COUNT(old_layout_scratch().contact.table_count(X.entry), OLD_PROFILE_CAPACITY),
                      &LoopIndex::point,
                      {Item::running_number(&LoopIndex::point),
                       KV_REAL(old_layout_scratch().contact.table(X.point, X.entry).x),
                       KV_REAL(old_layout_scratch().contact.table(X.point, X.entry).y)}}),
                 record(78, "(I6,E14.6)",
                        {KV_INT(old_layout_scratch().contact.word(X.entry)),
                         KV_REAL(old_layout_scratch().contact.value(X.entry))}),
             }));
}

bool above_4_61(WeldTaskModel&, const LoopIndex&) {
    return VERSION_TABLE(VERSION_OPEN_FILE) > f32(4.61);
}

Layout build_v4_82() {
    Layout t = layout_v5_0();
    replace_record(t, 6, object_line_v4_82());
    remove_beside_record(t, 7, 2); // the squeeze step after the loop over the outline points
    remove_record(t, 7);
    remove_node(t, NODE_PULSE_TIMES_READ);
    replace_record(
        t, 26,
        keyed(NODE_PROCESS_TIMES_BY_VERSION, branch(above_4_61, {process_times(7), pulse_times_were_read()},
                                                    {process_times_without_pulses()})));
    *beside_record(t, 39, 1) = contact_entries();
    replace_record(t, 43,
                   record(43, "(5E14.6)",
                          {KV_REAL(M.OBJECT_MODEL.OBJECT_TEMPERATURE(X.material)),
                           KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 1)),
                           KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 2)),
                           KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 3)),
                           KV_REAL(M.MODEL_MATERIALS.MATERIAL_CONSTANTS(X.material, 4))}));
    const Node* curves = find_node(t, NODE_MATERIAL_CURVES);
    Node seven =
        loop_over(&LoopIndex::curve, {CURVE_TC, CURVE_HC, CURVE_MD, CURVE_R, CURVE_TEC, CURVE_E, CURVE_PR},
                  curves->body);
    replace_node(t, NODE_MATERIAL_CURVES, std::move(seven));
    return t;
}

double label_5_8() {
    return f32(5.8);
}
double label_5_5() {
    return 5.5;
}
double label_5_0() {
    return 5.0;
}
double label_4_82() {
    return f32(4.82);
}

const DataFileVersion& data_file_v5_8() {
    static const DataFileVersion v{layout_v5_8, label_5_8, after_reading_without_second_range, false, true};
    return v;
}
const DataFileVersion& data_file_v5_5() {
    static const DataFileVersion v{layout_v5_5, label_5_5, after_reading_without_second_range, false, true};
    return v;
}
const DataFileVersion& data_file_v5_0() {
    static const DataFileVersion v{layout_v5_0, label_5_0, after_reading_with_profile, false, true};
    return v;
}
const DataFileVersion& data_file_v4_82() {
    static const DataFileVersion v{layout_v4_82, label_4_82, after_reading_with_profile, false, true};
    return v;
}

} // namespace

Node process_times_without_pulses() {
    return branch(KV_WHEN(VERSION_TABLE(VERSION_OPEN_FILE) > f32(4.41)), {process_times(4)},
                  {process_times(3)});
}

Node process_times(std::size_t n) {
    std::vector<Item> items = {
        KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(1)),
        KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(2)),
        KV_REAL(M.MACHINE_MODEL.PROCESS_TIMES(3)),
        KV_INT(M.MACHINE_MODEL.MACHINE_SETTINGS(MS_TIME_UNIT)),
        KV_INT(M.MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT)).within(ANY_BELOW, PULSE_CAPACITY),
        KV_REAL(old_layout_scratch().pulse_weld_time),
        KV_REAL(old_layout_scratch().pulse_cool_time)};
    items.resize(n);
    return record(26, "(3E14.6,2I6,2E14.6)", std::move(items));
}

Node contact_entry_name_line() {
    Item name = Item::text(
        [](WeldTaskModel&, const LoopIndex&) -> std::string& { return old_layout_scratch().dropped_name; },
        PROBLEM_TEXT_LENGTH);
    name.target = Item::Target::Discard;
    return record(72, "(I4,4X,A256)", {KV_INT(interface_id(M.SIM_CONTROL, X.entry)), name},
                  TextForm::NumberAndName);
}

void after_reading_with_profile(WeldTaskModel& model) {
    after_reading_without_second_range(model);
    spread_profile(model);
}

const Layout& layout_v5_8() {
    static const Layout t = build_v5_8();
    return t;
}
const Layout& layout_v5_5() {
    static const Layout t = build_v5_5();
    return t;
}
const Layout& layout_v5_0() {
    static const Layout t = build_v5_0();
    return t;
}
const Layout& layout_v4_82() {
    static const Layout t = build_v4_82();
    return t;
}

} // namespace kv

void READ_DAT_V5_51(int& status) {
    kv::read_data_file_version(kv::data_file_v5_8(), status, 0);
}
void READ_DAT_V5_5(int& status) {
    kv::read_data_file_version(kv::data_file_v5_5(), status, 0);
}
void READ_DAT_V4_83(int& status) {
    kv::read_data_file_version(kv::data_file_v5_0(), status, 0);
}
void READ_DAT_V4_82(int& status) {
    kv::read_data_file_version(kv::data_file_v4_82(), status, 0);
}
