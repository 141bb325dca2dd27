// The writer of the 8.0 layout: its lines byte for byte against a file typed by hand, the forces in
// pounds, a task without tools, the read back, the model items it leaves as they were and the writes
// that fail.
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"
#include "tests/datafile_versions/v6_0/old_layout_test.h"
#include "tests/model/populated_model.h"

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

// A contour task whose every written value is set here: object 1 without outline points, one density
// point, tool 1 loaded by force and tool 2 by velocity without points or profile, a capacitor
// discharge of two pulses (the second without profile points), one material with two curves.
void writer_task() {
    clear_model();
    PREFERENCES.PREF_STOP_AT_MELTING = 1;
    auto& h = MODEL_HEADER;
    h.PROBLEM_ID = "Writer test";
    h.PROBLEM_NOTE = "";
    h.GEOMETRY_METHOD = kv::GEOMETRY_CONTOURS;
    h.PROBLEM_TYPE = 1;
    h.SYMMETRY_LINES = 0;

    auto& o = OBJECT_MODEL;
    o.OBJECT_COUNT = 2;
    o.MESH_ELEMENT_TARGET = 1500;
    o.MESH_REFINEMENT.object = 0;
    o.MESH_REFINEMENT.elements = 50;
    for (int i = 1; i <= 2; ++i) {
        o.OBJECT_MATERIAL_INDEX(i) = 1;
        o.OBJECT_KIND(i) = i == 1 ? 2 : 1;
        o.COATING_SQUEEZE_TEMPS(1, i) = o.COATING_SQUEEZE_TEMPS(2, i) = -1.0;
        o.OBJECT_SURFACE(i) = 1.0;
        o.OBJECT_TEMPERATURE(i) = 20.0;
        o.OBJECT_FLAGS.SOLID(i) = 1;
    }
    o.OUTLINE_POINT_COUNT(2) = 2;
    o.OBJECT_OUTLINES(2, 2) = {5.0, 2.5, 0.5};
    o.DENSITY_POINT_COUNT = 1;
    for (int n = 1; n <= 4; ++n)
        o.DENSITY_POINTS(1, n) = n;

    auto& mm = MACHINE_MODEL;
    mm.TOOL_COUNT = 2;
    mm.MACHINE_SETTINGS(kv::MS_MACHINE) = 3;
    mm.MACHINE_DATA_COPY(1) = 0.5;
    mm.TOOL_POINT_COUNT(1) = 1;
    mm.TOOL_POINTS(1, 1) = {0.0, 5.0};
    mm.TOOL_FRICTION.law(1) = 1;
    mm.TOOL_FRICTION.value(1) = 0.3;
    mm.TOOL_FRICTION.law(2) = 4;
    mm.TOOL_FRICTION.value(2) = 0.2;
    mm.TOOL_FRICTION.second(2) = 0.7;
    for (int t = 1; t <= 2; ++t) {
        mm.TOOL_COOLING(t, 1) = 4.0;
        mm.TOOL_COOLING(t, 2) = 20.0;
        mm.TOOL_COOLING(t, 3) = 21.0;
    }
    mm.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    mm.TOOL_LOADING.points(1) = 1;
    mm.TOOL_PROFILES(1, 1) = {10.0, 0.0, 3.5};
    mm.TOOL_LOADING.kind(2) = kv::LOADING_BY_VELOCITY;
    mm.MACHINE_LIMITS(1) = 30.0;
    mm.MACHINE_LIMITS(2) = 2000.0;
    mm.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
    mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = kv::CONTROL_BY_VOLTAGE;
    mm.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
    mm.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 1;
    mm.SUPPLY_VALUES(3) = 0.01;
    mm.SUPPLY_VALUES(1) = 1000.0;
    mm.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 2;
    mm.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    mm.PULSE_POINT_COUNT(1) = 2;
    mm.PULSE_CURVES(1)(2) = {1.0, 450.0};
    for (int p = 1; p <= 2; ++p) {
        mm.WELD_PULSES.duration(p) = 10.0 * p;
        mm.WELD_PULSES.conduction_angle(p) = 100.0;
        mm.WELD_PULSES.set_value(p) = 8.0;
    }
    mm.WELD_PULSES.cool(1) = 5.0;
    mm.WELD_PULSES.up_slope(1) = mm.WELD_PULSES.down_slope(1) = 1.0;
    mm.WELD_PULSES.weld(1) = 8.0;
    mm.WELD_PULSES.weld(2) = 20.0;
    mm.PROCESS_TIMES(1) = 100.0;
    mm.PROCESS_TIMES(2) = 200.0;
    mm.PROCESS_TIMES(3) = 300.0;
    mm.PROCESS_TIMES(4) = 50.0;

    auto& sc = SIM_CONTROL;
    sc.SIM_SAVE_STEPS(1) = 5;
    sc.SIM_TIME_STEPS(2) = 0.5;
    sc.SIM_SAVE_STEPS(2) = 10;
    sc.SIM_TIME_STEPS(3) = 0.1;
    sc.SIM_SAVE_STEPS(3) = 5;
    sc.SIM_TIME_STEPS(4) = 1.0;
    sc.SIM_SAVE_STEPS(6) = 2;
    sc.SIM_TIME_STEPS(1) = 0.05;
    sc.SIM_MODELS.thermal = sc.SIM_MODELS.electrical = sc.SIM_MODELS.mechanical = 1;
    sc.SIM_MODELS.elastic_loading = 1;
    sc.SIM_ACCURACY.thermal = 0.001;
    sc.SIM_ACCURACY.electrical = 0.002;
    sc.SIM_ACCURACY.mechanical = 0.01;
    sc.NUGGET_TARGET.mode = 3;
    sc.NUGGET_TARGET.measure = 1;
    sc.NUGGET_TARGET.object = 2;
    sc.NUGGET_TARGET.splash_modifier = 7.0; // not in the layout
    sc.HEAT_LOSS(1) = 25.0;
    sc.HEAT_LOSS(2) = 20.0;
    auto& p = sc.PROCEDURE_PARAMETERS;
    p.words(1) = 1;
    p.words(2) = 1;
    sc.PROCEDURE_PULSE_RANGES(kv::RANGE_FROM, kv::RANGE_CURRENT) = 1;
    sc.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT) = 1;
    p.current = {4.0, 16.0, 2.0, 7};
    p.second = {80.0, 320.0, 60.0, 5};
    p.second_word = 1;
    p.nugget_min_diameter = 3.5;
    p.nugget_max_diameter = 6.5;
    p.nugget_min_height = 5.0;
    sc.CONTACT_MODE = 1; // written as 0

    auto& mat = MODEL_MATERIALS;
    mat.MATERIAL_COUNT = 1;
    mat.MATERIAL_IDS(1) = 17;
    mat.MATERIAL_NAMES(1) = "Steel DC04";
    const double constants[] = {700.0, 1450.0, 1500.0, 270.0};
    for (int n = 1; n <= 4; ++n)
        mat.MATERIAL_CONSTANTS(1, n) = constants[n - 1];
    mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_TC) = 2;
    mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TC) = {20.0, 50.0};
    mat.MATERIAL_CURVES(1).pairs(2, kv::CURVE_TC) = {1000.0, 30.0};
    mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_HC) = 1;
    mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_HC) = {20.0, 460.0};

    auto& w = WELD_TASK_INPUT;
    w.PROCESS_TYPE = 1;
    w.STACK_OPTIONS.all_sheets = 1;
    w.SHEET_COUNT = 1;
    w.SHEET_MATERIALS(1, 1) = 17;
    w.SHEET_DIMENSIONS(1, 1) = 1.0;
    w.SHEET_DIMENSIONS(2, 1) = 20.0;
    for (int n = 1; n <= 6; ++n)
        w.ELECTRODE_PAIR(n) = n == 5 ? 0 : n == 6 ? 1 : n;
    w.STACK_OPTIONS.stack_word = 1;
    w.ELECTRODE_FORCE = 4.5;
}

const std::string ZERO = "  0.000000E+00";

std::string times(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k)
        out += s;
    return out;
}

// The file of writer_task(), typed from the line formats of the layout.
std::vector<std::string> typed_8_0_file() {
    const std::string object_tail = " -0.100000E+01 -0.100000E+01  0.100000E+01  0.200000E+02     0";
    std::vector<std::string> lines = {
        " 8.00",
        "Writer test",
        "",
        "     1     1     0",
        "     2  1500     0    50",
        "     1     2     0     0     0" + object_tail,
        "     0     1     0     0     0     0" + times(ZERO, 7),
        "", // object 1 has no outline points
        "     1     1     0     0     0" + object_tail,
        "     2     1     0     0     0     0" + times(ZERO, 7),
        times(ZERO, 3),
        "  0.500000E+01  0.250000E+01  0.500000E+00",
        "     1",
        "  0.100000E+01  0.200000E+01  0.300000E+01  0.500000E+00", // the fourth value as 0.5
        "     2     3  0.500000E+00" + times(ZERO, 5),
        "     1",
        "       1",
        "           1  0.000000E+00  0.500000E+01",
        "       2  0.300000E+00  0.000000E+00  0.400000E+01  0.200000E+02  0.210000E+02",
        "       1     1  0.300000E+02  0.200000E+04     1",
        "           1  0.100000E+02  0.000000E+00  0.350000E+04", // 3.5 kN in newtons
        "       0  0.100000E-01  0.100000E+01  0.000000E+00",     // 1000 mF as 1.0 F
        "       2     2",
        "       2  0.100000E+02  0.500000E+01  0.100000E+03  0.800000E+01",
        "           1  0.000000E+00  0.000000E+00",
        "           2  0.100000E+01  0.450000E+03",
        "       0  0.200000E+02  0.000000E+00  0.100000E+03  0.800000E+01",
        "", // pulse 2 has no profile points
        "     2",
        "       0",
        "", // tool 2 has no points
        "       2  0.200000E+00  0.000000E+00  0.400000E+01  0.200000E+02  0.210000E+02", // law 2 always
        "       2     0  0.300000E+02  0.200000E+04     1",
        "", // nor a profile
        "  0.100000E+03  0.200000E+03  0.300000E+03     1  0.500000E+02",
        "     5  0.500000E+00",
        "    10  0.100000E+00",
        "     5  0.100000E+01",
        "     2  0.500000E-01",
        "     1  0.100000E-02",
        "     1  0.200000E-02",
        "     1  0.100000E-01     1     0     0",
        "     1     0  0.000000E+00     3     1     2     1",
        "     0     0  0.000000E+00",
        "  0.250000E+02  0.200000E+02" + times(ZERO, 3),
        "     0     1     1     1     7     1     5     1",
        "  0.400000E+01  0.160000E+02" + times(ZERO, 2) +
            "  0.800000E+02  0.320000E+03  0.350000E+01  0.650000E+01  0.500000E+01",
        "     0     0", // the contact mode as 0
        "     1",
        "  17    Steel DC04" + std::string(118, ' '),
        "  0.700000E+03  0.145000E+04  0.150000E+04  0.270000E+03",
        "       2",
        "           1  0.200000E+02  0.500000E+02",
        "           2  0.100000E+04  0.300000E+02",
        "       1",
        "           1  0.200000E+02  0.460000E+03",
    };
    for (int curve = 0; curve < 7; ++curve) { // MD, R, Rc, TEC, E, PR and the flow stress: no points
        lines.push_back("       0");
        lines.push_back("");
    }
    for (const std::string& l :
         {times(ZERO, 10), std::string("     1     1     1     1"), std::string("    17     0     0"),
          "  0.100000E+01  0.200000E+02" + ZERO, std::string("     1     2     3     4     0     1"),
          std::string("  0.100000E+01  0.800000E+01  0.100000E+01"), ZERO + "  0.200000E+02" + ZERO,
          std::string("     1  0.450000E+04")})
        lines.push_back(l);
    return lines;
}

class EightZeroWriterTest : public OldLayoutTest {
  protected:
    int write() {
        int status = 8;
        WRITE_DAT_V8_0(status);
        return status;
    }
    std::vector<std::string> lines() { return text_lines(read_file(job("dat"))); }
};

TEST_F(EightZeroWriterTest, WritesItsLinesByteForByteAndReadsBackOnTheFirstTry) {
    writer_task();
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(9.6);
    write_file(job("lst"), "results"); // an older file with results: no question
    WIZARD_STEP = 0;
    NEW_INPUT_FLAG = 1;
    ASSERT_EQ(write(), 0);
    EXPECT_EQ(NEW_INPUT_FLAG, 1);
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_EQ(lines(), typed_8_0_file());
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 8.0);
    // The model keeps its contact mode and density values; every tool slot has friction law 2 and no
    // second value, as the file.
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.second(2), 0.0);
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 1);
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(1, 4), 4.0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 1);

    auto written = copy_of_model();
    reset_model();
    int status = 0;
    READ_DAT_V8_0(status);
    ASSERT_EQ(status, 1); // line for line: no second try
    EXPECT_EQ(kv::first_difference(kv::layout_v8_0(), *written, WELD_TASK_MODEL, 1e-6, 8.0), "");
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(1, 4), 0.5);
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 0);
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 1).b, 3.5);
    EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(1), 1000.0);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 4.5);
}

// Forces in pounds (x 4.4492 in the file), and a task without tools: no tool lines and no electrical
// block, the slope statement still one line a pulse.
TEST_F(EightZeroWriterTest, PoundsAndATaskWithoutTools) {
    writer_task();
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    WELD_TASK_INPUT.ELECTRODE_FORCE = 674.28;
    ASSERT_EQ(write(), 0);
    std::vector<std::string> l = lines();
    EXPECT_EQ(l.at(20), "           1  0.100000E+02  0.000000E+00  0.155722E+02");
    EXPECT_EQ(l.back(), "     1  0.300001E+04");
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.28);
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.2807870, 1e-7);

    writer_task();
    MACHINE_MODEL.TOOL_COUNT = 0;
    ASSERT_EQ(write(), 0);
    l = lines();
    std::vector<std::string> expected = typed_8_0_file();
    expected.erase(expected.begin() + 15, expected.begin() + 34);
    expected[14] = "     0     3  0.500000E+00" + times(ZERO, 5);
    EXPECT_EQ(l, expected);
}

// A richer task in both geometries reads back item for item; a block model's object-count line
// holds 1.
TEST_F(EightZeroWriterTest, ContourAndBlockTasksReadBack) {
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks ? "blocks" : "contours");
        reset_model();
        populate_model(WELD_TASK_MODEL, blocks);
        SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3}; // the range the file carries
        ASSERT_EQ(write(), 0);
        const std::vector<std::string> l = lines();
        if (blocks) {
            EXPECT_EQ(l.at(4), "     1");
            EXPECT_EQ(l.at(5), "     2");
            EXPECT_EQ(l.at(16).substr(0, 12), "     3     2"); // the tool-count line after two blocks
        }
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(3), 2);
        auto written = copy_of_model();
        reset_model();
        int status = 0;
        READ_DAT_V8_0(status);
        ASSERT_EQ(status, 1);
        EXPECT_EQ(kv::first_difference(kv::layout_v8_0(), *written, WELD_TASK_MODEL, 5e-6, 8.0), "");
    }
}

// A write that fails part way, a value too wide for its field and a target that cannot be replaced:
// -106, the old file as it was, the model's values as before the write.
TEST_F(EightZeroWriterTest, AFailedWriteLeavesTheOldFileAndTheModel) {
    writer_task();
    ASSERT_EQ(write(), 0);
    const std::string old_file = read_file(job("dat"));
    const struct {
        const char* name;
        void (*change)();
    } cases[] = {
        {"a full disk", [] { kv::set_write_failure_after(300); }},
        {"a material id of 10000", [] { MODEL_MATERIALS.MATERIAL_IDS(1) = 10000; }},
        {"a material id of -1000", [] { MODEL_MATERIALS.MATERIAL_IDS(1) = -1000; }},
        {"an integer too wide for I6", [] { MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 1000000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writer_task();
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(9.6);
        c.change();
        EXPECT_EQ(write(), kv::SAVE_WRITE_FAILED);
        kv::set_write_failure_after(-1);
        EXPECT_EQ(read_file(job("dat")), old_file);
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(9.6));
        EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 1);
        EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(1, 4), 4.0);
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2), 2); // set before the writing
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 4.5);
    }
    // A folder in the place of the file is not replaced.
    JOB_BASE_NAME = (dir_ / "taken").string();
    fs::create_directories(dir_ / "taken.dat");
    writer_task();
    EXPECT_EQ(write(), kv::SAVE_WRITE_FAILED);
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.dat"));
}

} // namespace
