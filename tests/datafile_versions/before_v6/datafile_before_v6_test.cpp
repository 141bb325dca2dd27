// The readers of the layouts before 6.0, called directly (the loader's gate admits none of them): the
// derived tables, the typed file of every layout, the edge cases of each, the profile that belongs to
// one read, and the limits of the contact entries.
#include "datafile_versions/before_v6/datafile_v4_x.h"
#include "datafile_versions/before_v6/datafile_v5_x.h"
#include "datafile_versions/before_v6/old_profile.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "materials/material_db.h"
#include "model/datafile_loader.h"
#include "platform/records/f32.h"
#include "tests/datafile_versions/before_v6/old_files_before_v6.h"
#include "tests/datafile_versions/v6_0/shape_edits.h"
#include "tests/datafile_versions/typed_file_test.h"

#include <functional>

using kv::f32;
using namespace model_test;
using namespace typed_file;
using namespace typed_file::shape_edits;

namespace {

int curve_loop_length(kv::Layout t) {
    const kv::Node* curves = kv::find_node(t, kv::NODE_MATERIAL_CURVES);
    return curves ? static_cast<int>(curves->indices.size()) : -1;
}
int derivations(const kv::Layout& t) {
    return count_kind(t, kv::Node::Kind::Derive);
}

// Each table as its neighbour's with the lines the layout changes; records 70 and 71 are the profile
// count and statement, 72 to 78 the seven statements of an interface entry.
TEST(BeforeSixTables, EachIsItsNeighbourWithTheListedLinesChanged) {
    const Shape v6_0 = shape(kv::layout_v6_0());
    const Shape v5_8 = with(with(v6_0, 6, 8), 20, 4);
    const Shape v5_5 = without(v5_8, {36, 38});
    const Shape v5_0 = replaced(without(with(v5_5, 26, 7), {24, 25}), 23, {{70, 1, 0}, {71, 0, 3}});
    const Shape times = {{26, 7, 0}, {26, 4, 0}, {26, 3, 0}};
    const Shape entry = {{72, 2, 0}, {73, 2, 0}, {74, 3, 0}, {75, 0, 3}, {76, 1, 0}, {77, 0, 3}, {78, 2, 0}};
    const Shape v4_82 = with(replaced(replaced(without(replaced(v5_0, 6, {{6, 15, 0}}), {7}), 26, times), 40, entry),
                             43, 5);
    const Shape v4_8 = v4_82;
    const Shape v4_7 = with(v4_8, 20, 3);
    const Shape v4_6 = replaced(v4_7, 26, {{26, 4, 0}, {26, 3, 0}});
    const Shape v4_5 = with(v4_6, 6, 13);
    const Shape v4_4 = with(with(replaced(v4_5, 26, {{26, 3, 0}}), 72, 1), 42, 1);
    const Shape v4_3 = without(v4_4, {3});
    const Shape v4_1 = with(v4_3, 5, 2);
    const Shape v4_0 = with(v4_1, 39, 1);
    const Shape late = with(with(with(v4_0, 6, 12), 43, 4), 13, 5);
    const Shape mid = with(late, 6, 10);
    const Shape early = with(with(mid, 4, 1), 6, 4);
    const struct {
        const char* name;
        const kv::Layout& table;
        const Shape& expected;
        int curves;      // curve groups before the flow stress
        int derivations; // derivation nodes
    } rows[] = {
        {"5.8", kv::layout_v5_8(), v5_8, 8, derivations(kv::layout_v6_0())}, // less the capacitor step, plus the scratch
        {"5.5", kv::layout_v5_5(), v5_5, 8, derivations(kv::layout_v6_0()) - 1},
        {"5.0", kv::layout_v5_0(), v5_0, 8, derivations(kv::layout_v6_0()) + 1},
        {"4.82", kv::layout_v4_82(), v4_82, 7, derivations(kv::layout_v6_0())},
        {"4.8", kv::layout_v4_8(), v4_8, 7, derivations(kv::layout_v6_0()) + 1},
        {"4.7", kv::layout_v4_7(), v4_7, 7, derivations(kv::layout_v6_0()) + 1},
        {"4.6", kv::layout_v4_6(), v4_6, 7, derivations(kv::layout_v6_0())},
        {"4.5", kv::layout_v4_5(), v4_5, 7, derivations(kv::layout_v6_0())},
        {"4.4", kv::layout_v4_4(), v4_4, 7, derivations(kv::layout_v6_0()) - 1},
        {"4.3", kv::layout_v4_3(), v4_3, 7, derivations(kv::layout_v6_0()) - 1},
        {"4.1", kv::layout_v4_1(), v4_1, 7, derivations(kv::layout_v6_0()) - 2},
        {"4.0", kv::layout_v4_0(), v4_0, 7, derivations(kv::layout_v6_0()) - 2},
        {"late", kv::layout_before_v4_late(), late, 4, derivations(kv::layout_v6_0()) - 2},
        {"mid", kv::layout_before_v4_mid(), mid, 4, derivations(kv::layout_v6_0()) - 2},
        {"early", kv::layout_before_v4_early(), early, 4, derivations(kv::layout_v6_0()) - 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(shape(r.table), r.expected);
        EXPECT_EQ(curve_loop_length(r.table), r.curves);
        EXPECT_EQ(derivations(r.table), r.derivations);
    }
}

class BeforeSixTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_before_v6_readers();
    }
    kv::MachineModel& mm = MACHINE_MODEL;
    kv::ObjectModel& om = OBJECT_MODEL;
    const kv::OldLayoutScratch& scratch = kv::old_layout_scratch();
};

// Every layout's typed file read by its reader: what all of them carry, and what each layout carries
// or lacks.
TEST_F(BeforeSixTest, EachReaderReadsItsTypedFile) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    const auto& rm = reset.MACHINE_MODEL;
    const struct {
        const char* name;
        void (*reader)(int&);
        File file;
        int pulses;           // POWER_SUPPLY(1) after the read
        int points;           // points of pulse 1
        double weld_time;     // of pulse 1
        int entries;          // interface entries read
        int kind_2;           // OBJECT_KIND of object 2 (material index 1)
        bool names;           // the material names are in the file
        bool note;            // the note line is in the file
        bool tec;             // the TEC curve is in the file
    } cases[] = {
        {"5.8", READ_DAT_V5_51, v5_8_file(), 1, 3, 200.0, 0, 2, true, true, true},
        {"5.5", READ_DAT_V5_5, v5_5_file(), 1, 3, 200.0, 0, 2, true, true, true},
        {"4.9", READ_DAT_V4_83, v4_9_file(), 3, 4, 200.0, 0, 2, true, true, true},
        {"4.82", READ_DAT_V4_82, v4_82_file(), 3, 4, 200.0, 2, 2, true, true, true},
        {"4.8", READ_DAT_V4_72, v4_8_file(), 3, 4, 200.0, 2, 1, true, true, true},
        {"4.7", READ_DAT_V4_7, v4_7_file(), 3, 4, 200.0, 2, 1, true, true, true},
        {"4.6", READ_DAT_V4_6, v4_6_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 1, true, true, true},
        {"4.5", READ_DAT_V4_5, v4_5_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 1, true, true, true},
        {"4.4", READ_DAT_V4_4, v4_4_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, true, true},
        {"4.3", READ_DAT_V4_2, v4_3_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false, true},
        {"4.1", READ_DAT_V4_1, v4_1_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false, true},
        {"4.0", READ_DAT_V4_0, v4_0_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false, true},
        {"late", READ_DAT_PRE4_LATE, before_v4_late_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false,
         false},
        {"mid", READ_DAT_PRE4_MID, before_v4_mid_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false, false},
        {"early", READ_DAT_PRE4_EARLY, before_v4_early_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        ASSERT_EQ(read_text(c.reader, c.file), 1);
        EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), std::get<double>(c.file[0].values[0]));
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Old task, typed by hand");
        EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, c.note ? "two objects, tools 2 then 1" : reset.MODEL_HEADER.PROBLEM_NOTE);
        EXPECT_EQ(om.OBJECT_COUNT, 2);
        EXPECT_EQ(om.OBJECT_MATERIAL(2), 17);
        EXPECT_EQ(om.OBJECT_KIND(2), c.kind_2);
        EXPECT_DOUBLE_EQ(om.OBJECT_OUTLINES(3, 1).y, 10.0);
        EXPECT_DOUBLE_EQ(mm.TOOL_PROFILES(2, 1).b, 3000.0); // the readers convert no unit
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), c.pulses);
        EXPECT_EQ(mm.PULSE_POINT_COUNT(1), c.points);
        EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(1)(2).y, 9000.0 / (c.points == 4 ? 1000.0 : 1.0));
        EXPECT_DOUBLE_EQ(mm.WELD_PULSES.duration(1), c.weld_time);
        EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), c.entries);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(1), 17);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), c.names ? "Copper alloy" : reset.MODEL_MATERIALS.MATERIAL_NAMES(1));
        EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TEC).value,
                         c.tec ? 17.0 : reset.MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TEC).value);
        EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).flow(1).c, 300.0);
    }
}

} // namespace
