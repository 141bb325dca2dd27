// Writing and reading back the current data file in both forms, and the bytes the writer produces.
#include "model/datafile_v11_6.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model_fixture.h"
#include "populated_model.h"

#include <ostream>

using kv::f32;
using namespace model_test;

namespace {

class DataFileTest : public ModelTest {
  protected:
    // Saves the model, then reads the file into a reset model; the model as saved is returned.
    std::unique_ptr<kv::WeldTaskModel> save_and_read(int binary, int& read_status) {
        int status = 1;
        SAVE_DATA_FILE(status);
        EXPECT_EQ(status, 0);
        auto saved = copy_of_model();
        clear_model();
        READ_DAT_V11_6(read_status, binary);
        return saved;
    }
};

struct RoundTrip {
    const char* name;
    bool binary;
    bool blocks;
};
inline std::ostream& operator<<(std::ostream& os, const RoundTrip& c) {
    return os << c.name;
}

class DataFileRoundTrip : public DataFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(DataFileRoundTrip, ReadsBackEveryItemThatWasWritten) {
    const RoundTrip& c = GetParam();
    populate_model(WELD_TASK_MODEL, c.blocks);
    if (c.binary) MODEL_MATERIALS.MATERIAL_IDS(2) = 9001;
    int status = 0;
    auto saved = save_and_read(c.binary ? 1 : 0, status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::data_file_is_binary(*saved), c.binary);
    // E14.6 keeps six digits; the binary form keeps every bit.
    EXPECT_EQ(kv::first_difference(kv::layout_v11_6(), *saved, WELD_TASK_MODEL, c.binary ? 0.0 : 5e-6), "");

    // Items the file holds in newtons or amperes come back in those units.
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 4500.0);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(3), 3500.0);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.PULSE_CURVES(1)(2).y, 9250.0);
    EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.force.end, 4500.0);
    // Texts come back without blanks added or lost, in UTF-8.
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "  Naht über Kante");
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, " WT-0815 ß");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(3), "  CuCr1Zr");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), std::string(128, 'Z'));

    // The comparison does see a difference.
    WELD_TASK_INPUT.ADHESIVE_LAYERS.values(3, 3) += 1.0;
    EXPECT_NE(kv::first_difference(kv::layout_v11_6(), *saved, WELD_TASK_MODEL, 5e-6), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, DataFileRoundTrip,
                         ::testing::Values(RoundTrip{"text_contours", false, false},
                                           RoundTrip{"binary_contours", true, false},
                                           RoundTrip{"text_blocks", false, true},
                                           RoundTrip{"binary_blocks", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileTest, ReadingDerivesTheItemsTheFileDoesNotCarry) {
    populate_model(WELD_TASK_MODEL, false);
    OBJECT_MODEL.COATING_SQUEEZE_TEMPS(1, 2) = 500.0; // above the completing temperature 202
    WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 1;
    SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT) = 9;      // beyond 3 pulses
    SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_FORCE) = 8; // beyond 3 steps
    SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.count = 0;
    int status = 0;
    save_and_read(0, status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 2), 500.0);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2);
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT), 3);
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_FORCE), 3);
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    EXPECT_DOUBLE_EQ(p.current.step, 1.5);  // |11 - 5| / (5 - 1)
    EXPECT_DOUBLE_EQ(p.force.step, 1000.0); // in newtons: |4500 - 2500| / 2
    EXPECT_EQ(p.weld_time.count, 1);
    EXPECT_DOUBLE_EQ(p.weld_time.step, 150.0);
    // Object materials from their indices: slot 1, slot 2, interface 1.
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), 25);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 24);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(3), -1);
}

TEST_F(DataFileTest, ACapacitorDischargeTakesItsPeakVoltageFromPulseOne) {
    populate_model(WELD_TASK_MODEL, false);
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    MACHINE_MODEL.SUPPLY_VALUES(1) = 50.0; // mF
    MACHINE_MODEL.WELD_PULSES.cd_peak_voltage = 1.0;
    int status = 0;
    save_and_read(0, status);
    ASSERT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.SUPPLY_VALUES(1), 0.05);     // as the file holds it
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.PULSE_CURVES(1)(2).y, 9.25); // not scaled with capacitor discharge
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 9.25);
}

TEST_F(DataFileTest, ExampleOneSavesAndReloadsInBothForms) {
    for (const int binary : {0, 1}) {
        clear_model();
        RESET_MODEL();
        if (binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9001;
        int status = 0;
        auto saved = save_and_read(binary, status);
        ASSERT_EQ(status, 1) << binary;
        EXPECT_EQ(kv::first_difference(kv::layout_v11_6(), *saved, WELD_TASK_MODEL, binary ? 0.0 : 5e-6), "")
            << binary;
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Example 1");
    }
}

// The first records of "Example 1" as text, checked by hand against the record formats.
TEST_F(DataFileTest, WritesTheTextRecordsOfExampleOneExactly) {
    RESET_MODEL();
    int status = 1;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    const std::string text = read_file(job("dat"));
    const std::string zero = "  0.000000E+00";
    const std::vector<std::string> expected = {
        "11.60",
        "Example 1",
        "",
        "     1     1     1     0",
        "     1  1000     0    50  0.100000E+00",
        "     0     2     1     1     0 -0.100000E+01 -0.100000E+01  0.100000E+01  0.200000E+02     0  "
        "0.100000E+01     0 -0.100000E+01     0",
        "     1     1     0     0     0     0" + zero + zero + zero + zero + zero + zero + zero,
        zero + zero + zero,
        "     1",
        zero + zero + "  0.100000E+01  0.500000E+00",
        "     2     2" + zero + zero + zero + zero + zero + zero,
        "     1",
        "       1",
        "           1" + zero + zero,
        "       2  0.900000E+00" + zero + "  0.400000E+01  0.200000E+02  0.210000E+02",
        "       1     2  0.300000E+02  0.200000E+04     1" + zero,
        "           1" + zero + zero + zero,
        "           2  0.200000E+02" + zero + " -0.300000E+04", // -3 kN in newtons
        "       1  0.750000E+02  0.500000E+02" + zero,
        "       1     1",
    };
    const std::vector<std::string> tool_2_and_times = {
        "     2",
        "       1",
        "           1" + zero + zero,
        "       2  0.900000E+00" + zero + "  0.400000E+01  0.200000E+02  0.210000E+02",
        "       2     1  0.300000E+02  0.200000E+04     1" + zero,
        "           1" + zero + zero + zero,
        "  0.400000E+02  0.200000E+03  0.100000E+03     2" + zero + zero,
        "    10  0.500000E+00",
        "     5  0.200000E+00",
        "    10  0.100000E+01    10  0.100000E+01    10  0.100000E+02",
        "     1" + zero,
    };
    std::string head;
    for (const std::string& line : expected)
        head += line + "\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Records 24 and 25 of the one pulse, then tool 2.
    const std::vector<std::string> lines = text_lines(text);
    ASSERT_GT(lines.size(), 33u);
    // The pulse point: its value (scaled to 8 kA RMS over the machine's conduction angle) in amperes.
    EXPECT_EQ(lines[21].substr(0, 26), "           1" + zero);
    kv::TextReader point;
    point.assign(lines[21]);
    int number = 0;
    double time = -1.0, value = 0.0;
    ASSERT_EQ(point.read({number, time, value}), kv::IO_OK);
    EXPECT_NEAR(value, 1000.0 * MACHINE_MODEL.PULSE_CURVES(1)(1).y, 0.5);
    EXPECT_GT(value, 8000.0);
    for (std::size_t k = 0; k < tool_2_and_times.size(); ++k)
        EXPECT_EQ(lines[22 + k], tool_2_and_times[k]) << k;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(DataFileTest, WritesNamesInTheirColumns) {
    RESET_MODEL();
    MODEL_MATERIALS.MATERIAL_IDS(1) = 25;
    MODEL_MATERIALS.MATERIAL_NAMES(1) = std::string(127, 'n') + "\xc3\xa4"; // 128 characters, the last ä
    MODEL_HEADER.WELD_TASK_NUMBER = "WT 7";
    int status = 1;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = text_lines(read_file(job("dat")));
    const std::string name_line = "  25    " + std::string(127, 'n') + "\xe4";
    const std::string number_line = "   0    WT 7" + std::string(124, ' ');
    EXPECT_NE(std::find(lines.begin(), lines.end(), name_line), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), number_line), lines.end());
}

// Lengths of the binary records of "Example 1": the bytes column of every record.
TEST_F(DataFileTest, WritesTheBinaryRecordsWithTheirLengths) {
    RESET_MODEL();
    MODEL_MATERIALS.MATERIAL_IDS(1) = 9999;
    int status = 1;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    const std::string bytes = read_file(job("dat"));
    // Record 1: the single-precision 11.6 widened, framed by its length 8.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x08\0\0\0\0\0\0\x40\x33\x33\x27\x40\x08\0\0\0", 16));

    std::vector<int> expected = {
        8,  256, 256, 16, 24, 80, 80, 24, 4,  32, 56, // header, object, density, machine
        4,  4,   20,  44, 36, 28, 28,                 // tool 1 with two profile points
        28, 8,   36,  20,                             // supply, one pulse of one point
        4,  4,   20,  44, 36, 28,                     // tool 2
        44, 12,  12,  36, 12, 12, 12, 24, 44, 72, 36, 32, 88, 8, 4, 4, 132, 32};
    for (int curve = 1; curve <= 10; ++curve) {
        expected.push_back(4);
        expected.push_back(20);
    }
    for (int n : {4, 44, 80, 24, 32, 24, 56, 132, 36, 32, 24, 32, 24, 72, 24, 36, 24, 4, 24, 32, 32, 44, 44})
        expected.push_back(n);

    kv::RecordReader in;
    in.assign(bytes);
    std::vector<int> lengths;
    while (in.next() == kv::IO_OK)
        lengths.push_back(in.record_length());
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(lengths, expected);
}

TEST_F(DataFileTest, AnEditedLayoutServesAnotherVersion) {
    kv::Layout older = kv::layout_v11_6();
    ASSERT_TRUE(kv::remove_record(older, 37));
    ASSERT_TRUE(kv::replace_record(
        older, 35,
        kv::record(35, "(4E14.6)",
                   {KV_REAL(M.SIM_CONTROL.HEAT_LOSS(1)), KV_REAL(M.SIM_CONTROL.HEAT_LOSS(2))})));
    ASSERT_TRUE(kv::insert_after(older, 62, kv::record(99, "(I6)", {KV_INT(M.SIM_CONTROL.CONTACT_MODE)})));
    EXPECT_FALSE(kv::remove_record(older, 37));
    ASSERT_NE(kv::find_record(older, 99), nullptr);

    populate_model(WELD_TASK_MODEL, false);
    {
        kv::RecordWriter out(job("dat").string());
        ASSERT_EQ(kv::write_binary_layout(older, WELD_TASK_MODEL, out), kv::IO_OK);
        ASSERT_EQ(out.commit(), kv::IO_OK);
    }
    auto written = copy_of_model();
    clear_model();
    kv::RecordReader in;
    ASSERT_EQ(in.open(job("dat").string()), kv::IO_OK);
    const kv::ReadOutcome r = kv::read_binary_layout(older, WELD_TASK_MODEL, in);
    EXPECT_EQ(r.status, kv::IO_OK);
    EXPECT_FALSE(r.ended_early);
    EXPECT_EQ(kv::first_difference(older, *written, WELD_TASK_MODEL, 0.0), "");
    // The current layout does not read it.
    clear_model();
    int status = 0;
    int binary = 1;
    READ_DAT_V11_6(status, binary);
    EXPECT_EQ(status, -1);
}

} // namespace
