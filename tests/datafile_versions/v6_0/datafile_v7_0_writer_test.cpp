// The writers of the 7.2 layout (labelled 7.02), the 7.01 layout and the 6.0 layout: their files byte
// for byte, read back, and the model after every outcome.
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "equipment/equipment_db.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "tests/datafile_versions/typed_file_test.h"

#include <string>
#include <vector>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

using Lines = std::vector<std::string>;

class OldWriterTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_v7_0_readers();
        kept_resistance_ = MACHINE_DB.r_sys(3);
        MACHINE_DB.r_sys(3) = 150.0;
        reset_model();
        small_task();
    }
    void TearDown() override {
        MACHINE_DB.r_sys(3) = kept_resistance_;
        TypedFileTest::TearDown();
    }
    int write(void (*writer)(int&)) {
        int status = 8;
        writer(status);
        return status;
    }
    Lines written_lines() { return text_lines(read_file(job("dat"))); }

    // A one-object task whose lines can be typed: one outline point, no density point, one tool
    // pressing with the profile point (10.0, 3.0, 0.0) kN, one pulse of one point, one material with a
    // 136-character name line, one sheet. The model holds values the layouts cannot carry (a friction
    // law with a second value, sticking contact, density fourth values, a third supply value).
    void small_task() {
        auto& h = MODEL_HEADER;
        h.PROBLEM_ID = "Example 1";
        h.PROBLEM_NOTE = "";
        h.GEOMETRY_METHOD = 1;
        h.PROBLEM_TYPE = 1;
        h.SYMMETRY_LINES = 1;
        auto& o = OBJECT_MODEL;
        o.OBJECT_COUNT = 1;
        o.MESH_ELEMENT_TARGET = 1500;
        o.MESH_REFINEMENT.object = 0;
        o.MESH_REFINEMENT.elements = 50;
        o.OBJECT_MATERIAL_INDEX(1) = 1;
        o.OBJECT_KIND(1) = 2;
        o.INTERFACE_SIDES(1, 1) = o.INTERFACE_SIDES(2, 1) = 0;
        o.COATING_HOST(1, 1) = 0;
        o.COATING_SQUEEZE_TEMPS(1, 1) = o.COATING_SQUEEZE_TEMPS(2, 1) = -1.0;
        o.OBJECT_SURFACE(1) = 1.0;
        o.OBJECT_TEMPERATURE(1) = 20.0;
        o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(1) = 0;
        o.OUTLINE_POINT_COUNT(1) = 1;
        o.OBJECT_FLAGS.SOLID(1) = 1;
        o.OBJECT_OUTLINES(1, 1) = {1.0, 2.0, 0.0};
        o.DENSITY_POINT_COUNT = 0;
        for (int j = 1; j <= kv::DENSITY_POINT_CAPACITY; ++j)
            o.DENSITY_POINTS(j, 4) = 0.25;
        auto& m = MACHINE_MODEL;
        m.TOOL_COUNT = 1;
        m.TOOL_POINT_COUNT(1) = 0;
        m.TOOL_FRICTION.law(1) = 4;
        m.TOOL_FRICTION.value(1) = 0.3;
        m.TOOL_FRICTION.second(1) = 0.5;
        m.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
        m.TOOL_LOADING.points(1) = 1;
        m.MACHINE_LIMITS(1) = 30.0;
        m.MACHINE_LIMITS(2) = 2000.0;
        m.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
        m.TOOL_PROFILES(1, 1) = {10.0, 3.0, 0.0};
        m.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = kv::CONTROL_BY_CURRENT;
        m.MACHINE_SETTINGS(kv::MS_MACHINE) = 3;
        m.SUPPLY_VALUES(kv::SV_THIRD) = 42.0;
        m.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
        m.SUPPLY_VALUES(kv::SV_SECOND) = 0.0;
        m.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 1;
        m.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
        m.POWER_SUPPLY(kv::PS_SUPPLY_WORD) = 0;
        m.PULSE_POINT_COUNT(1) = 1;
        m.WELD_PULSES.duration(1) = 200.0;
        m.WELD_PULSES.cool(1) = 40.0;
        m.WELD_PULSES.conduction_angle(1) = 80.0;
        m.PULSE_CURVES(1)(1) = {0.0, 8.0};
        m.PROCESS_TIMES(1) = 100.0;
        m.PROCESS_TIMES(2) = 200.0;
        m.PROCESS_TIMES(3) = 300.0;
        m.PROCESS_TIMES(4) = 50.0;
        m.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
        auto& s = SIM_CONTROL;
        for (int k = 1; k <= 6; ++k) {
            s.SIM_SAVE_STEPS(k) = 10;
            s.SIM_TIME_STEPS(k) = 1.0;
        }
        s.SIM_MODELS.thermal = s.SIM_MODELS.electrical = s.SIM_MODELS.mechanical = 1;
        s.SIM_ACCURACY = {0.001, 0.002, 0.01};
        s.PROBLEM_SPARE_VALUE = 0.0;
        s.HEAT_LOSS(1) = 25.0;
        s.HEAT_LOSS(2) = 20.0;
        s.PROCEDURE_TYPE = 0;
        auto& p = s.PROCEDURE_PARAMETERS;
        p.words(1) = 1;
        p.words(2) = 1;
        s.PROCEDURE_PULSE_RANGES(kv::RANGE_FROM, kv::RANGE_CURRENT) = 1;
        s.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT) = 1;
        p.current = {4.0, 16.0, 2.0, 7};
        p.second = {2.0, 6.0, 1.0, 5};
        p.second_word = 2;
        p.verification_size = p.verification_value = 0.0;
        p.nugget_min_diameter = 3.5;
        p.nugget_max_diameter = 6.5;
        p.nugget_min_height = 5.0;
        s.CONTACT_LIST(0) = 0;
        s.CONTACT_MODE = 1;
        auto& mat = MODEL_MATERIALS;
        mat.MATERIAL_COUNT = 1;
        mat.MATERIAL_IDS(1) = 25;
        mat.MATERIAL_NAMES(1) = "Steel";
        mat.MATERIAL_CONSTANTS(1, 1) = 700.0;
        mat.MATERIAL_CONSTANTS(1, 2) = 1450.0;
        mat.MATERIAL_CONSTANTS(1, 3) = 1500.0;
        mat.MATERIAL_CONSTANTS(1, 4) = 270.0;
        for (int k = 1; k <= kv::DB_CURVES_PER_MATERIAL; ++k)
            mat.MATERIAL_CURVE_COUNTS(1, k) = 0;
        mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_TC) = 1;
        mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TC) = {20.0, 50.0};
        mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_FS) = 1;
        mat.MATERIAL_CURVES(1).flow(1) = {20.0, 500.0, 0.01, 0.2, 0.02};
        auto& w = WELD_TASK_INPUT;
        w.PROCESS_TYPE = 1;
        w.STACK_OPTIONS.all_sheets = 1;
        w.SHEET_COUNT = 1;
        m.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 1;
        w.SHEET_MATERIALS(1, 1) = 25;
        w.SHEET_MATERIALS(1, 2) = 0;
        o.OBJECT_FLAGS.SHEET_OPTION_WORDS(1) = 0;
        w.SHEET_DIMENSIONS(1, 1) = 1.0;
        w.SHEET_DIMENSIONS(2, 1) = 20.0;
        w.SHEET_DIMENSIONS(3, 1) = 0.0;
        for (int k = 1; k <= 6; ++k)
            w.ELECTRODE_PAIR(k) = k == 3 || k == 4 ? 17 : 1;
        m.WELD_PULSES.up_slope(1) = 0.0;
        m.WELD_PULSES.weld(1) = 200.0;
        m.WELD_PULSES.down_slope(1) = 0.0;
        w.STACK_OPTIONS.stack_word = 1;
        w.ELECTRODE_FORCE = 3.0;
    }

    // The values the layouts cannot carry stay as the model had them, whatever the outcome; the friction
    // law of every tool slot is 2 without a second value after any write.
    void expect_model_kept() {
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(1), 2);
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.TOOL_FRICTION.second(1), 0.0);
        EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 1);
        EXPECT_DOUBLE_EQ(OBJECT_MODEL.DENSITY_POINTS(50, 4), 0.25);
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.SUPPLY_VALUES(kv::SV_THIRD), 42.0);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 1).a, 3.0);
    }

    double kept_resistance_ = 0.0;
};

// The 7.2 lines of the small task as the 7.02 writer writes them (alternating current).
Lines v7_02_lines() {
    return {
        " 7.02",
        "Example 1",
        "",
        "     1     1     1",
        "     1  1500     0    50",
        "     1     2     0     0     0 -0.100000E+01 -0.100000E+01  0.100000E+01  0.200000E+02     0",
        "     1     1     0     0     0     0  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  "
        "0.000000E+00  0.000000E+00  0.000000E+00",
        "  0.100000E+01  0.200000E+01  0.000000E+00",
        "     0", // no density point: one empty line
        "",
        "     1",
        "     1",
        "       0",
        "",
        "       2  0.300000E+00  0.000000E+00", // law 2 always
        "       1     1  0.300000E+02  0.200000E+04     1",
        "           1  0.100000E+02  0.300000E+04  0.000000E+00",
        "       1  0.800000E+02  0.500000E+02  0.000000E+00", // the angle of pulse 1 as third supply value
        "       1     1",                                     // the current kind in the supply-word place
        "       1  0.200000E+03  0.400000E+02",
        "           1  0.000000E+00  0.800000E+04",
        "  0.100000E+03  0.200000E+03  0.300000E+03     1  0.500000E+02",
        "    10  0.100000E+01",
        "    10  0.100000E+01",
        "    10  0.100000E+01",
        "    10  0.100000E+01",
        "     1  0.100000E-02",
        "     1  0.200000E-02",
        "     1  0.100000E-01",
        "     1     1  0.000000E+00",
        "  0.250000E+02  0.200000E+02",
        "     0     1     1     1     7     1     5     2",
        "  0.400000E+01  0.160000E+02  0.000000E+00  0.000000E+00  0.200000E+04  0.600000E+04  0.350000E+01  "
        "0.650000E+01  0.500000E+01",
        "     0     0",
        "     1",
        "  25    Steel" + std::string(123, ' '),
        "  0.700000E+03  0.145000E+04  0.150000E+04  0.270000E+03",
        "       1",
        "           1  0.200000E+02  0.500000E+02",
        "       0",
        "",
        "       0",
        "",
        "       0",
        "",
        "       0",
        "",
        "       0",
        "",
        "       0",
        "",
        "       0",
        "",
        "       1",
        "           1  0.200000E+02  0.500000E+03  0.100000E-01  0.200000E+00  0.200000E-01",
        "     1     1     1     1",
        "    25     0     0",
        "  0.100000E+01  0.200000E+02  0.000000E+00",
        "     1     1    17    17     1     1",
        "  0.000000E+00  0.200000E+03  0.000000E+00",
        "     1  0.300000E+04",
    };
}

// Lines of the small task's file.
constexpr std::size_t OBJECT_LINE = 5, SETTINGS_LINE = 17, SUPPLY_LINE = 18, CURVE_LINE = 20, TIMES_LINE = 21,
                      PROCEDURE_LINE = 31, PARAMETERS_LINE = 32, STACK_LINE = 55;

TEST_F(OldWriterTest, TheSevenOhTwoWriterWritesTheSevenTwoLines) {
    ASSERT_EQ(write(WRITE_DAT_V7_02), 0);
    EXPECT_EQ(written_lines(), v7_02_lines());
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(7.02));
    expect_model_kept();
    // Read back by the 7.01 reader (the label 7.02), which passes over the off time.
    auto written = copy_of_model();
    reset_model();
    const double reset_off = MACHINE_MODEL.PROCESS_TIMES(4);
    int status = 0;
    READ_DAT_V7_01(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v7_01(), *written, WELD_TASK_MODEL, 5e-6, f32(7.02)), "");
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.PROCESS_TIMES(4), reset_off);
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 1).a, 3.0);
    EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.force.end, 6.0);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.WELD_PULSES.conduction_angle(1), 80.0);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
}

// The 7.01 layout: the 7.2 lines without the off time, labelled 7.02 so that the loader takes the
// electrode force and the force range back from newtons.
TEST_F(OldWriterTest, TheSevenOhOneWriterWritesALabelItsReaderTakes) {
    ASSERT_EQ(write(WRITE_DAT_V7_01), 0);
    Lines expected = v7_02_lines();
    expected[TIMES_LINE].resize(expected[TIMES_LINE].size() - 14);
    EXPECT_EQ(written_lines(), expected);
    expect_model_kept();
    auto written = copy_of_model();
    reset_model();
    int status = 0;
    READ_DAT_V7_01(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v7_01(), *written, WELD_TASK_MODEL, 5e-6, f32(7.02)), "");
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
    EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.force.start, 2.0);
}

// The 6.0 layout: shorter object, supply and procedure lines, no sheet stack; tool forces in pounds
// with the single-precision factor.
TEST_F(OldWriterTest, TheSixOhWriterEndsWithTheLastFlowStressLine) {
    ASSERT_EQ(write(WRITE_DAT_V6_0), 0);
    Lines expected = v7_02_lines();
    expected[0] = " 6.00";
    expected[OBJECT_LINE].resize(expected[OBJECT_LINE].size() - 6); // no attribute word
    expected[SUPPLY_LINE] = "       1";                             // no supply word
    expected[TIMES_LINE].resize(expected[TIMES_LINE].size() - 14);  // no off time
    expected[PROCEDURE_LINE] = "     0     1     1     7     1";    // no last pulse, no second range
    expected[PARAMETERS_LINE].resize(4 * 14);
    expected.resize(STACK_LINE); // no sheet stack
    EXPECT_EQ(written_lines(), expected);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 6.0);
    expect_model_kept();
    auto written = copy_of_model();
    reset_model();
    int status = 0;
    READ_DAT_V5_85(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v6_0(), *written, WELD_TASK_MODEL, 5e-6, 6.0), "");

    reset_model();
    small_task();
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    MACHINE_MODEL.TOOL_PROFILES(1, 1).a = 674.28;
    ASSERT_EQ(write(WRITE_DAT_V6_0), 0);
    const Lines pounds = written_lines();
    EXPECT_EQ(pounds.at(SETTINGS_LINE - 1), "           1  0.100000E+02  0.300001E+04  0.000000E+00");
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_NEAR(MACHINE_MODEL.TOOL_PROFILES(1, 1).a, 674.28, 674.28 * 5e-6);
}

// A capacitor discharge: the electrical-control place 2, the frequency as a capacitance in F, the
// third supply value the system resistance of the selected machine, or the model's own value when
// the machine number selects none of the database.
TEST_F(OldWriterTest, ACapacitorDischargeIsWrittenWithItsMachinesResistance) {
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 1000.0;
    const struct {
        int machine;
        const char* line;
    } cases[] = {{3, "       2  0.150000E+03  0.100000E+01  0.000000E+00"},
                 {0, "       2  0.420000E+02  0.100000E+01  0.000000E+00"},
                 {101, "       2  0.420000E+02  0.100000E+01  0.000000E+00"}};
    for (void (*writer)(int&) : {WRITE_DAT_V7_02, WRITE_DAT_V7_01, WRITE_DAT_V6_0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.machine);
            MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = c.machine;
            ASSERT_EQ(write(writer), 0);
            const Lines lines = written_lines();
            EXPECT_EQ(lines.at(SETTINGS_LINE), c.line);
            EXPECT_EQ(lines.at(CURVE_LINE), "           1  0.000000E+00  0.800000E+01"); // volts as they are
            EXPECT_DOUBLE_EQ(MACHINE_MODEL.SUPPLY_VALUES(kv::SV_THIRD), 42.0);
        }
        reset_model();
        ASSERT_EQ(load_job(), 1);
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
        EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), kv::CONTROL_BY_VOLTAGE);
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY), 1000.0);
        reset_model();
        small_task();
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
        MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 1000.0;
    }
}

// A line that does not fit its fields refuses the whole file: -106, the old file as it was, the model
// as it was; no question is asked.
TEST_F(OldWriterTest, AFailedWriteKeepsTheOldFileAndTheModel) {
    ASSERT_EQ(write(WRITE_DAT_V7_02), 0);
    const std::string old_file = read_file(job("dat"));
    write_file(job("lst"), "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 7.2;
    MODEL_MATERIALS.MATERIAL_IDS(1) = 10000;
    for (void (*writer)(int&) : {WRITE_DAT_V7_02, WRITE_DAT_V7_01, WRITE_DAT_V6_0}) {
        EXPECT_EQ(write(writer), kv::SAVE_WRITE_FAILED);
        EXPECT_EQ(read_file(job("dat")), old_file);
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 7.2);
        expect_model_kept();
    }
    EXPECT_TRUE(ask_->shown().empty());
}

} // namespace
