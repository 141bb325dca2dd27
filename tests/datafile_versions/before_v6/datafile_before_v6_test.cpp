// The readers of the layouts before 6.0, called directly (the loader's gate admits none of them): the
// derived tables, the typed file of every layout, the edge cases of each, the profile that belongs to
// one read, and the limits of the contact entries.
#include "datafile_versions/before_v6/datafile_v4_x.h"
#include "datafile_versions/before_v6/datafile_v5_x.h"
#include "datafile_versions/before_v6/old_profile.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "platform/records/f32.h"
#include "tests/datafile_versions/before_v6/old_files_before_v6.h"
#include "tests/datafile_versions/typed_file_test.h"
#include "tests/datafile_versions/v6_0/shape_edits.h"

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
    const Shape v4_82 =
        with(replaced(replaced(without(replaced(v5_0, 6, {{6, 15, 0}}), {7}), 26, times), 40, entry), 43, 5);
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
        {"5.8", kv::layout_v5_8(), v5_8, 8,
         derivations(kv::layout_v6_0())}, // less the capacitor step, plus the scratch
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
        int pulses;       // POWER_SUPPLY(1) after the read
        int points;       // points of pulse 1
        double weld_time; // of pulse 1
        int entries;      // interface entries read
        int kind_2;       // OBJECT_KIND of object 2 (material index 1)
        bool names;       // the material names are in the file
        bool note;        // the note line is in the file
        bool tec;         // the TEC curve is in the file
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
        {"late", READ_DAT_PRE4_LATE, before_v4_late_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false,
         false, false},
        {"mid", READ_DAT_PRE4_MID, before_v4_mid_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false, false,
         false},
        {"early", READ_DAT_PRE4_EARLY, before_v4_early_file(), 1, 4, rm.WELD_PULSES.duration(1), 2, 2, false,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        MODEL_EDITABLE = 0;
        ASSERT_EQ(read_text(c.reader, c.file), 1);
        EXPECT_EQ(MODEL_EDITABLE, 0); // the readers of these layouts leave it
        EXPECT_EQ(MODEL_HEADER.SYMMETRY_DIVISIONS, 2);
        EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), std::get<double>(c.file[0].values[0]));
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Old task, typed by hand");
        EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE,
                  c.note ? "two objects, tools 2 then 1" : reset.MODEL_HEADER.PROBLEM_NOTE);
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
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1),
                  c.names ? "Copper alloy" : reset.MODEL_MATERIALS.MATERIAL_NAMES(1));
        EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TEC).value,
                         c.tec ? 17.0
                               : reset.MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TEC).value);
        EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).flow(1).c, 300.0);
    }
}

// The edge cases of the layouts, one table; each a file of its layout edited, read by its reader.
TEST_F(BeforeSixTest, EdgeCasesOfTheLayouts) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    const auto object_line = [](File& f, int object) -> std::vector<V>& {
        std::size_t k = find(f, "object");
        for (int i = 1; i < object; ++i)
            k = find(f, "object", k + 1);
        return f.at(k).values;
    };
    const struct {
        const char* name;
        void (*reader)(int&);
        std::function<File()> file;
        std::function<void()> check;
    } cases[] = {
        {"5.8 squeeze start 850 raises the completion from -1", READ_DAT_V5_51,
         [] {
             File f = v5_8_file();
             f[find(f, "OBJECT_MATERIAL_INDEX")].values[5] = 850.0;
             return f;
         },
         [&] {
             EXPECT_DOUBLE_EQ(om.COATING_SQUEEZE_TEMPS(1, 1), 850.0);
             EXPECT_DOUBLE_EQ(om.COATING_SQUEEZE_TEMPS(2, 1), 850.0);
         }},
        {"5.8 electrical control 2 stays", READ_DAT_V5_51,
         [] {
             File f = v5_8_file();
             f[find(f, "MACHINE_SETTINGS")].values[0] = 2;
             return f;
         },
         [&] {
             EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 2);
             EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND),
                       reset.MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND));
         }},
        {"5.5 keeps the procedure", READ_DAT_V5_5, [] { return v5_5_file(); },
         [&] {
             EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, reset.SIM_CONTROL.PROCEDURE_TYPE);
             EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.end,
                              reset.SIM_CONTROL.PROCEDURE_PARAMETERS.current.end);
         }},
        {"4.9 three pulses of the one profile", READ_DAT_V4_83, [] { return v4_9_file(); },
         [&] {
             for (int p = 1; p <= 3; ++p) {
                 EXPECT_EQ(mm.PULSE_POINT_COUNT(p), 4);
                 EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(p)(3).x, 150.0);
                 EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(p)(4).y, 7.0);
                 EXPECT_DOUBLE_EQ(mm.WELD_PULSES.duration(p), 200.0);
                 EXPECT_DOUBLE_EQ(mm.WELD_PULSES.cool(p), 20.0);
             }
             EXPECT_EQ(mm.PULSE_POINT_COUNT(4), reset.MACHINE_MODEL.PULSE_POINT_COUNT(4));
         }},
        {"5.0 without pulses leaves them", READ_DAT_V4_83,
         [] {
             File f = v4_9_file();
             f[find(f, "PROCESS_TIMES")].values[4] = 0;
             return f;
         },
         [&] {
             EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 0);
             EXPECT_EQ(mm.PULSE_POINT_COUNT(1), reset.MACHINE_MODEL.PULSE_POINT_COUNT(1));
             EXPECT_DOUBLE_EQ(mm.WELD_PULSES.duration(1), reset.MACHINE_MODEL.WELD_PULSES.duration(1));
         }},
        {"a profile count 0 consumes one line", READ_DAT_V4_83,
         [] {
             File f = v4_9_file();
             f[find(f, "profile count")].values = {0};
             erase_records(f, "profile");
             insert_at(f, find(f, "profile count") + 1, {{"profile", {}}});
             return f;
         },
         [&] {
             for (int p = 1; p <= 3; ++p)
                 EXPECT_EQ(mm.PULSE_POINT_COUNT(p), 0);
             EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(1)(1).y, reset.MACHINE_MODEL.PULSE_CURVES(1)(1).y);
         }},
        {"4.82 contact entries and the temperatures of the materials' lines", READ_DAT_V4_82,
         [] { return v4_82_file(); },
         [&] {
             const auto& mat = MODEL_MATERIALS;
             EXPECT_EQ(kv::interface_id(SIM_CONTROL, 1), -1);
             EXPECT_EQ(kv::interface_id(SIM_CONTROL, 2), -2);
             EXPECT_EQ(om.INTERFACE_SIDES(1, 2), 2);
             EXPECT_DOUBLE_EQ(om.OBJECT_SURFACE(2), 0.9);
             EXPECT_EQ(mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_RC), 2);
             EXPECT_DOUBLE_EQ(mat.MATERIAL_CURVES(1).pairs(2, kv::CURVE_RC).value, 50.0);
             EXPECT_EQ(mat.MATERIAL_CURVE_COUNTS(2, kv::CURVE_RC), 1);
             EXPECT_EQ(scratch.contact.kind(2), 6);
             EXPECT_EQ(scratch.contact.table_count(1), 1);
             EXPECT_DOUBLE_EQ(scratch.contact.table(1, 1).y, 1.5);
             EXPECT_EQ(scratch.contact.word(2), 4);
             EXPECT_DOUBLE_EQ(scratch.contact.value(1), 0.25);
             EXPECT_DOUBLE_EQ(om.OBJECT_TEMPERATURE(3), 45.0);
             EXPECT_DOUBLE_EQ(mat.MATERIAL_CONSTANTS(3, 1), 700.0);
             EXPECT_EQ(mat.MATERIAL_IDS(3), 19);
             EXPECT_DOUBLE_EQ(om.COATING_SQUEEZE_TEMPS(2, 2), reset.OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 2));
         }},
        {"4.82 entry id whatever text follows", READ_DAT_V4_82,
         [] {
             File f = v4_82_file();
             f[find(f, "entry name")].values = {-1, header("-7 is no id, 12345")};
             return f;
         },
         [&] { EXPECT_EQ(kv::interface_id(SIM_CONTROL, 1), -1); }},
        {"4.8 material index 3 makes an electrode, -1 and 0 keep the kind", READ_DAT_V4_72,
         [&] {
             File f = v4_8_file();
             object_line(f, 1)[2] = 3;
             object_line(f, 1)[12] = 2;
             object_line(f, 2)[2] = -1;
             object_line(f, 2)[12] = 3;
             return f;
         },
         [&] {
             EXPECT_EQ(om.OBJECT_KIND(1), 1);
             EXPECT_EQ(om.OBJECT_KIND(2), 3);
             EXPECT_EQ(om.OBJECT_MATERIAL(1), 19);
             EXPECT_EQ(om.OBJECT_MATERIAL(2), -1);
         }},
        {"4.8 material index 0 keeps the kind", READ_DAT_V4_72,
         [&] {
             File f = v4_8_file();
             object_line(f, 2)[2] = 0;
             object_line(f, 2)[12] = 2;
             return f;
         },
         [&] { EXPECT_EQ(om.OBJECT_KIND(2), 2); }},
        {"4.7 keeps the acceleration, takes the last tool's velocity", READ_DAT_V4_7,
         [] { return v4_7_file(); },
         [&] {
             EXPECT_DOUBLE_EQ(mm.MACHINE_LIMITS(2), reset.MACHINE_MODEL.MACHINE_LIMITS(2));
             EXPECT_DOUBLE_EQ(mm.MACHINE_LIMITS(1), 35.0);
         }},
        {"4.6 one pulse, weld and cool time of the reset", READ_DAT_V4_6,
         [] {
             File f = v4_6_file();
             each(f, "PROCESS_TIMES", [](Rec& r) {
                 r.values.insert(r.values.end(), {V{4}, V{50.0}, V{5.0}});
             });
             return f;
         },
         [&] {
             EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 1);
             EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(1)(4).x, 200.0);
             EXPECT_DOUBLE_EQ(mm.WELD_PULSES.cool(1), reset.MACHINE_MODEL.WELD_PULSES.cool(1));
             EXPECT_EQ(mm.PULSE_POINT_COUNT(2), reset.MACHINE_MODEL.PULSE_POINT_COUNT(2));
         }},
        {"4.5 keeps the thin-layer ends", READ_DAT_V4_5,
         [&] {
             File f = v4_5_file();
             object_line(f, 1).insert(object_line(f, 1).end(), {V{3}, V{4}});
             return f;
         },
         [&] { EXPECT_EQ(om.THIN_LAYER_ENDS(1, 1), reset.OBJECT_MODEL.THIN_LAYER_ENDS(1, 1)); }},
        {"4.4 ids without names, the time unit kept", READ_DAT_V4_4,
         [] {
             File f = v4_4_file();
             f[find(f, "MATERIAL_IDS")].values = {17, 99};
             return f;
         },
         [&] {
             EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(1), 17);
             EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_TIME_UNIT),
                       reset.MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT));
         }},
        {"4.3 a title of 200 characters", READ_DAT_V4_2,
         [] {
             File f = v4_3_file();
             f[find(f, "PROBLEM_ID")].values = {header(std::string(150, 'a').append(50, 'b').c_str())};
             return f;
         },
         [&] { EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, std::string(128, 'a')); }},
        {"4.2 clamps a mesh target of 5000", READ_DAT_V4_2,
         [] {
             File f = v4_3_file();
             labelled(f, 4.2);
             f[find(f, "OBJECT_COUNT")].values[1] = 5000;
             return f;
         },
         [&] { EXPECT_EQ(om.MESH_ELEMENT_TARGET, 2000); }},
        {"4.1 takes a mesh target of 5000, skips a refinement", READ_DAT_V4_1,
         [] {
             File f = v4_1_file();
             f[find(f, "OBJECT_COUNT")].values = {2, 5000, 1, 99};
             return f;
         },
         [&] {
             EXPECT_EQ(om.MESH_ELEMENT_TARGET, 5000);
             EXPECT_EQ(om.MESH_REFINEMENT.elements, reset.OBJECT_MODEL.MESH_REFINEMENT.elements);
         }},
        {"4.01 reads as 4.1 and keeps its label", READ_DAT_V4_1,
         [] {
             File f = v4_1_file();
             labelled(f, 4.01);
             return f;
         },
         [&] {
             EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 4.01);
             EXPECT_EQ(om.MESH_ELEMENT_TARGET, 1500);
         }},
        {"4.0 keeps the contact mode", READ_DAT_V4_0,
         [] {
             File f = v4_0_file();
             f[find(f, "CONTACT_LIST")].values = {2, 1};
             return f;
         },
         [&] { EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, reset.SIM_CONTROL.CONTACT_MODE); }},
        {"late: a thirteenth value is skipped", READ_DAT_PRE4_LATE,
         [&] {
             File f = before_v4_late_file();
             object_line(f, 2).push_back(3);
             return f;
         },
         [&] {
             EXPECT_EQ(om.OBJECT_KIND(2), reset.OBJECT_MODEL.OBJECT_KIND(2));
             EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CONSTANTS(1, 4),
                              reset.MODEL_MATERIALS.MATERIAL_CONSTANTS(1, 4));
         }},
        {"early: the problem type from its second line, any version", READ_DAT_PRE4_EARLY,
         [] {
             File f = before_v4_early_file();
             labelled(f, 9.9);
             f[find(f, "GEOMETRY_METHOD")].values = {1, 0, 0};
             f[find(f, "PROBLEM_TYPE")].values = {0, 2, 0.0};
             return f;
         },
         [&] {
             EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 9.9);
             EXPECT_EQ(MODEL_HEADER.PROBLEM_TYPE, 0);
             EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        ASSERT_EQ(read_text(c.reader, c.file()), 1);
        c.check();
    }
}

// Nothing of one read passes into the next: a 4.9 file without a tool numbered 1 has no profile, and
// leaves the pulses as they were, whatever the file read before held.
TEST_F(BeforeSixTest, TheProfileBelongsToOneRead) {
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V4_83, v4_9_file()), 1);
    ASSERT_EQ(mm.PULSE_POINT_COUNT(2), 4);
    File f = v4_9_file();
    // Tool 1 becomes tool 3: no electrical block follows it.
    f[find(f, "tool number", find(f, "tool number") + 1)].values = {3};
    erase_records(f, "MACHINE_SETTINGS");
    erase_records(f, "profile count");
    erase_records(f, "profile");
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    ASSERT_EQ(read_text(READ_DAT_V4_83, f), 1);
    EXPECT_FALSE(scratch.profile_read);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(mm.PULSE_POINT_COUNT(p), reset.MACHINE_MODEL.PULSE_POINT_COUNT(p));
        EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(p)(1).y, reset.MACHINE_MODEL.PULSE_CURVES(p)(1).y);
        EXPECT_DOUBLE_EQ(mm.WELD_PULSES.duration(p), 200.0); // the file's pulse times
    }
    // A 4.82 file read as 4.61 or older carries no pulse times: the pulses keep theirs.
    File old = v4_82_file();
    labelled(old, 4.5);
    keep(old, "PROCESS_TIMES", 4);
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V4_82, old), 1);
    EXPECT_FALSE(scratch.pulse_times_read);
    EXPECT_DOUBLE_EQ(mm.WELD_PULSES.duration(1), reset.MACHINE_MODEL.WELD_PULSES.duration(1));
    EXPECT_EQ(mm.PULSE_POINT_COUNT(1), 4);
}

// The contact entries index the per-material arrays: 31 entries are refused, as are a profile beyond
// its 50 points and a pulse count beyond 100.
TEST_F(BeforeSixTest, CountsBeyondTheModelAreRefused) {
    const struct {
        const char* name;
        std::function<void(File&)> edit;
    } cases[] = {
        {"31 contact entries", [](File& f) { f[find(f, "CONTACT_LIST")].values[0] = 31; }},
        {"51 profile points", [](File& f) { f[find(f, "profile count")].values[0] = 51; }},
        {"101 pulses", [](File& f) { f[find(f, "PROCESS_TIMES")].values[4] = 101; }},
        {"51 table points", [](File& f) { f[find(f, "table count")].values[0] = 51; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        File f = v4_82_file();
        c.edit(f);
        EXPECT_EQ(read_text(READ_DAT_V4_82, f), -1);
    }
}

// Every object with a material is an electrode after a 4.8 read, so the loader's normalisation finds
// no work piece to build a sheet stack from.
TEST_F(BeforeSixTest, FourEightObjectsWithAMaterialAreElectrodes) {
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V4_72, v4_8_file()), 1);
    EXPECT_EQ(om.OBJECT_KIND(1), 1);
    EXPECT_EQ(om.OBJECT_KIND(2), 1);
    kv::normalise_loaded_model(VERSION_TABLE(kv::VERSION_OPEN_FILE));
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 0);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0);
}

} // namespace
