// The data files of versions 6.0 to 7.02: the derived tables, the hand-typed file of each layout
// through the loader, the edge cases of the shorter and longer lines, and the loader's repairs that
// these versions depend on (force steps, the second range, the capacitor discharge).
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "loader/datafile_loader.h"
#include "platform/records/f32.h"
#include "tests/datafile_versions/typed_file_test.h"
#include "tests/datafile_versions/v6_0/old_files.h"
#include "tests/datafile_versions/v6_0/shape_edits.h"

#include <functional>

using kv::f32;
using namespace model_test;
using namespace typed_file;
using namespace typed_file::shape_edits;

namespace {

TEST(SixToSevenTables, EachIsItsNeighbourWithTheListedLinesChanged) {
    const Shape v7_01 = with(shape(kv::layout_v7_02_written()), 26, 4);
    const Shape v6_9 = with(v7_01, 23, 1);
    const Shape v6_8 = with(v6_9, 6, 9);
    const Shape v6_6 = with(with(with(v6_8, 36, 6), 38, 4), 55, 3);
    const Shape v6_01 = without(v6_6, {55, 56, 57, 58, 59, 60});
    const Shape v6_0 = with(v6_01, 36, 5);
    const struct {
        const char* name;
        const kv::Layout& table;
        const Shape& expected;
    } rows[] = {{"7.01", kv::layout_v7_01(), v7_01}, {"6.9", kv::layout_v6_9(), v6_9},
                {"6.8", kv::layout_v6_8(), v6_8},    {"6.6", kv::layout_v6_6(), v6_6},
                {"6.01", kv::layout_v6_01(), v6_01}, {"6.0", kv::layout_v6_0(), v6_0}};
    for (const auto& r : rows)
        EXPECT_EQ(shape(r.table), r.expected) << r.name;
    EXPECT_EQ(shape(kv::layout_v6_01()).back().number, 47); // the flow-stress points end the file
    // The 7.2 layout as its writer writes it has the lines of the 7.2 listing.
    const Shape v7_2 = shape(kv::layout_v7_02_written());
    const Shape listed = {{15, 1, 0}, {19, 3, 0}, {22, 4, 0}, {23, 2, 0}, {24, 3, 0}, {26, 5, 0}, {33, 2, 0},
                          {34, 3, 0}, {35, 2, 0}, {36, 8, 0}, {38, 9, 0}, {55, 4, 0}, {60, 2, 0}};
    for (const Entry& e : listed)
        EXPECT_NE(std::find(v7_2.begin(), v7_2.end(), e), v7_2.end()) << "record " << e.number;
    for (const int absent : {48, 53, 54})
        EXPECT_TRUE(
            std::none_of(v7_2.begin(), v7_2.end(), [&](const Entry& e) { return e.number == absent; }));
}

class OldLayoutTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_v7_0_readers();
    }
    kv::MachineModel& mm = MACHINE_MODEL;
    kv::SimControl& sc = SIM_CONTROL;
};

// What every layout from 6.0 to 7.02 gives after the loader: the values read, the repairs for versions
// below 8.0 and the values the layout lacks.
TEST_F(OldLayoutTest, EachLayoutLoadsItsTypedFile) {
    reset_model();
    const double reset_off_time = mm.PROCESS_TIMES(4);
    const struct {
        const char* name;
        File file;
        bool second_range; // the file carries the second range (6.8 and newer)
        bool sheet_stack;  // the file carries the sheet stack (6.6 and newer)
        double off_time;   // PROCESS_TIMES(4)
        double electrode;  // ELECTRODE_FORCE after the loader
        int flags;         // the attribute word of object 2
        int supply_word;   // after the loader
    } cases[] = {
        {"7.02", v7_02_file(), true, true, reset_off_time, 3.0, 3, 1},
        {"7.01", v7_01_file(), true, true, reset_off_time, 3000.0, 3, 1},
        {"6.9", v6_9_file(), true, true, reset_off_time, 3000.0, 3, 1},
        {"6.8", v6_8_file(), true, true, reset_off_time, 3000.0, 0, 1},
        {"6.6", v6_6_file(), false, true, reset_off_time, 3000.0, 0, 1},
        {"6.01", v6_01_file(), false, false, reset_off_time, 0.0, 0, 1},
        {"6.0", v6_0_file(), false, false, reset_off_time, 0.0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        const double reset_electrode = WELD_TASK_INPUT.ELECTRODE_FORCE;
        const double reset_thickness = WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2);
        ASSERT_EQ(load_file(c.file, 0), 1);
        EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), std::stod(c.name));
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Old task, typed by hand");
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 17);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(2), c.flags);
        EXPECT_DOUBLE_EQ(OBJECT_MODEL.OBJECT_OUTLINES(3, 1).y, 10.0);
        // Tool 2 then tool 1; the electrical block after tool 1.
        EXPECT_EQ(mm.TOOL_FRICTION.law(1), 3);
        EXPECT_DOUBLE_EQ(mm.TOOL_POINTS(2, 1).x, 5.0);
        EXPECT_EQ(mm.TOOL_LOADING.kind(2), kv::LOADING_BY_VELOCITY);
        EXPECT_DOUBLE_EQ(mm.MACHINE_LIMITS(1), 35.0);
        EXPECT_DOUBLE_EQ(mm.TOOL_PROFILES(2, 1).b, 3.0); // newtons to kN for every version
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 1);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.ramp_time(1), 10.0);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 3.0);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 1);
        EXPECT_EQ(mm.PULSE_POINT_COUNT(1), 3);
        EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(1)(2).y, 9.0); // current control: amperes to kA
        EXPECT_DOUBLE_EQ(mm.WELD_PULSES.conduction_angle(1), 75.0);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), c.supply_word);
        EXPECT_EQ(MODEL_EDITABLE, 0);
        EXPECT_DOUBLE_EQ(mm.PROCESS_TIMES(2), 200.0);
        EXPECT_DOUBLE_EQ(mm.PROCESS_TIMES(4), c.off_time);
        EXPECT_EQ(sc.CONTACT_MODE, 1);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "Copper alloy");
        EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).flow(1).c, 300.0);
        EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.current.step, 2.0);
        if (c.second_range) {
            EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.start, 100.0);
            EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.step, 100.0);
        } else {
            EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.start, 80.0);
            EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.step, 40.0);
        }
        if (c.sheet_stack) {
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, c.electrode);
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2), 1.2);
        } else {
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, reset_electrode);
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2), reset_thickness);
            EXPECT_DOUBLE_EQ(mm.WELD_PULSES.weld(1), mm.WELD_PULSES.duration(1)); // below 6.5
        }
    }
}

TEST_F(OldLayoutTest, AFileBelowSixIsTurnedAwayByTheGate) {
    File f = v6_0_file();
    labelled(f, 5.0);
    expect_damaged(f);
}

// One table of the shorter and longer lines of these layouts, read by their readers alone.
TEST_F(OldLayoutTest, LinesLongerOrShorterThanTheLayout) {
    reset_model();
    const int reset_word = mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD);
    const double reset_thickness = WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2);
    const EditCase cases[] = {
        {"6.9 with two values on its supply line",
         [](File& f) {
             f = v6_9_file();
             each(f, "POWER_SUPPLY", [](Rec& r) { r.values.push_back(0); });
         },
         [&] { EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), reset_word); }},
        {"6.0 with the six values of 6.01 on its procedure-type line",
         [](File& f) {
             f = v6_0_file();
             f[find(f, "PROCEDURE_TYPE")].values = {0, 1, 2, 9, 2, 4};
         },
         [&] {
             EXPECT_EQ(sc.PROCEDURE_PULSE_RANGES(kv::RANGE_FROM, kv::RANGE_CURRENT), 2);
             EXPECT_EQ(sc.PROCEDURE_PARAMETERS.current.count, 9);
             EXPECT_EQ(sc.PROCEDURE_PARAMETERS.words(2), 2);
         }},
        {"6.6 labelled 6.01 closes after the materials",
         [](File& f) {
             f = v6_6_file();
             labelled(f, 6.01);
         },
         [&] { EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2), reset_thickness); }},
        {"6.8 with ten values on its object lines",
         [](File& f) {
             f = v7_01_file();
             labelled(f, 6.8);
             keep(f, "POWER_SUPPLY", 1);
         },
         [&] {
             EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(2), 0);
             EXPECT_DOUBLE_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 2), 900.0); // raised to the start
         }},
        // The step is derived as the newer layouts derive it, not kept from before the read.
        {"6.8 current 4 to 16 in 4 levels",
         [](File& f) {
             f = v6_8_file();
             f[find(f, "PROCEDURE_TYPE")].values[4] = 4;
         },
         [&] { EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.current.step, 4.0); }},
        {"7.01 with electrical control 2",
         [](File& f) {
             f = v7_01_file();
             f[find(f, "MACHINE_SETTINGS")].values[0] = 2;
         },
         [&] {
             EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
             EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_CD);
             EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), kv::CONTROL_BY_VOLTAGE);
             EXPECT_DOUBLE_EQ(mm.WELD_PULSES.cd_peak_voltage, 9000.0);
         }},
    };
    void (*readers[])(int&) = {READ_DAT_V6_9, READ_DAT_V5_85, READ_DAT_V6_01,
                               READ_DAT_V6_8, READ_DAT_V6_8,  READ_DAT_V7_01};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        reset_model();
        File f;
        cases[k].edit(f);
        ASSERT_EQ(read_text(readers[k], f), 1);
        cases[k].check();
    }
}

TEST_F(OldLayoutTest, CountsAndIndexesBeyondTheModelAreRefused) {
    const EditCase cases[] = {
        {"41 interface entries", [](File& f) { f[find(f, "CONTACT_LIST")].values[0] = 41; }, [] {}},
        {"tool number 21", [](File& f) { f[find(f, "tool number")].values[0] = 21; }, [] {}},
        {"101 pulses", [](File& f) { f[find(f, "POWER_SUPPLY")].values[0] = 101; }, [] {}},
        {"material index 31", [](File& f) { f[find(f, "OBJECT_MATERIAL_INDEX")].values[0] = 31; }, [] {}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        File f = v7_01_file();
        c.edit(f);
        EXPECT_EQ(read_text(READ_DAT_V7_01, f), -1);
    }
}

TEST_F(OldLayoutTest, SevenOhOneAndSevenOhTwoReadAlikeAndLoadWithTheirOwnForces) {
    File a = v7_01_file();
    File b = a;
    labelled(b, 7.02);
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V7_01, a), 1);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 0.0;
    const std::string read_701 = written_form(WELD_TASK_MODEL);
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V7_01, b), 1);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 0.0;
    EXPECT_EQ(written_form(WELD_TASK_MODEL), read_701);
    reset_model();
    ASSERT_EQ(load_file(a, 0), 1);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
    reset_model();
    ASSERT_EQ(load_file(b, 0), 1);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
}

// The loader's repairs on files of these versions.
TEST_F(OldLayoutTest, ForceStepsFollowTheToolInEitherForceUnit) {
    for (File f : {v7_01_file(), v6_0_file()}) {
        SCOPED_TRACE(std::get<double>(f[0].values[0]));
        reset_model();
        ASSERT_EQ(load_file(f, 0), 1);
        ASSERT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 1);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 3.0);
        each(f, "TOOL_LOADING", [](Rec& r) { r.values[4] = kv::FORCE_UNIT_POUND; });
        reset_model();
        ASSERT_EQ(load_file(f, 0), 1);
        EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 674.28, 0.005);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), mm.TOOL_PROFILES(2, 1).b);
    }
}

TEST_F(OldLayoutTest, AFileWithoutTheSecondRangeTakesTheNewTasksRange) {
    for (File f : {v6_6_file(), v6_0_file()}) {
        SCOPED_TRACE(std::get<double>(f[0].values[0]));
        reset_model();
        const kv::ProcedureRange weld_time = sc.PROCEDURE_PARAMETERS.weld_time;
        // What the task opened before left in the second range, which no reset touches.
        sc.PROCEDURE_PARAMETERS.second = {11.0, 22.0, 5.5, 3};
        ASSERT_EQ(load_file(f, 0), 1);
        EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.start, weld_time.start);
        EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.end, weld_time.end);
        EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.weld_time.step, weld_time.step);
        EXPECT_EQ(sc.PROCEDURE_PARAMETERS.weld_time.count, weld_time.count);
        EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.second.end, weld_time.end);
    }
}

TEST_F(OldLayoutTest, ElectricalControl2LoadsAsACapacitorDischarge) {
    for (File f : {v6_9_file(), v6_0_file(), v7_01_file()}) {
        SCOPED_TRACE(std::get<double>(f[0].values[0]));
        f[find(f, "MACHINE_SETTINGS")].values[0] = 2;
        reset_model();
        ASSERT_EQ(load_file(f, 0), 1);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
        EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), kv::CONTROL_BY_VOLTAGE);
        EXPECT_DOUBLE_EQ(mm.SUPPLY_VALUES(kv::SV_FREQUENCY), 50.0 * 1000.0); // scaled once, as a capacitance
        EXPECT_DOUBLE_EQ(mm.PULSE_CURVES(1)(2).y, 9000.0);                   // volts stay as read
    }
}

TEST_F(OldLayoutTest, PulseRangesOfASixOhFile) {
    File f = v6_0_file();
    f[find(f, "PROCEDURE_TYPE")].values[2] = 2;
    f[find(f, "POWER_SUPPLY")].values[0] = 2; // two pulses, the second like the first
    const std::size_t pulse = find(f, "PULSE_POINT_COUNT");
    File second(f.begin() + static_cast<std::ptrdiff_t>(pulse),
                f.begin() + static_cast<std::ptrdiff_t>(pulse) + 4);
    insert_at(f, pulse + 4, second);
    reset_model();
    sc.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT) = 1;
    ASSERT_EQ(load_file(f, 0), 1);
    for (const int i : {kv::RANGE_FROM, kv::RANGE_TO, kv::RANGE_REFERENCE})
        EXPECT_EQ(sc.PROCEDURE_PULSE_RANGES(i, kv::RANGE_CURRENT), 2) << i;
}

} // namespace
