// Reading data files of version 11.6 that the writer did not write: a hand-made text file, its
// variants, files beyond the capacities and damaged files.
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "model_fixture.h"
#include "populated_model.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>

using namespace model_test;

namespace {

// A text file as (record number, line) pairs, so that cases can change one record.
using TaggedLines = std::vector<std::pair<int, std::string>>;

// Two objects, one tool with a power supply of one pulse, one material, two sheets; numbers spread
// over lines as a person would type them. The file ends after record 63.
TaggedLines contour_fixture() {
    TaggedLines f = {
        {1, "11.6"},
        {2, "Fixture task"},
        {3, "  a note"},
        {4, "1 1 1 0"},
        {5, "2 800 0 50 0.1"},
        {6, "-1 3 1 2 0 -1 -1 1 20 0 1 0 -1 0"},
        {7, "3 1 0 0 0 0 0 0 0 0 0 0 0"},
        {8, "0 0 0"},
        {8, "5.0, 0.0, 0"},
        {8, "5 1 0"},
        {6, "1 2 1 1 0 150 120 1.5 25 4 1 1 -1 0"},
        {7, "0 1 0 0"},
        {7, "0 0 0 0 0 0 0 0 0"},
        {8, ""},
        {9, "0"},
        {10, ""},
        {15, "1 2 0 0 0 0 0 0"},
        {16, "1"},
        {17, "0"},
        {18, ""},
        {19, "2 0.3 0 4 20 21"},
        {20, "1 1 30 2000 1 0.5"},
        {21, "1 0 0 -3000"},
        {22, "1 75 50 0"},
        {23, "1 1"},
        {24, "2 200 40 100 8"},
        {25, "1 0 0"},
        {25, "2 200 8000"},
        {26, "40 200 100 2 0 0"},
        {27, "10 0.5"},
        {28, "5 0.2"},
        {29, "10 1 10 1 10 10"},
        {30, "1 0"},
        {31, "1 1e-5"},
        {32, "1 1.0D-5"},
        {33, "1 1e-5 0 0 0"},
        {34, "1 1 0 3 1 0 1 1 1 0"},
        {35, "25 20 0 0 0 0 0 0"}, // the ninth value is not there
        {36, "0 1 1 1 1 1 7 1 1"},
        {37, "1 1 1 7 1 1 1 5"},
        {38, "0 0 4 16 80 320 2 6 3.5 6.5 5"},
        {39, "1 0"},
        {40, "-1"},
        {41, "1"},
        {42, "  25    Low carbon steel"},
        {43, "0 1500 1520 270"},
        {44, "2"},
        {45, "1 20 50 2 1000 30"},
    };
    for (int curve = 2; curve <= 10; ++curve) {
        f.push_back({44, "0"});
        f.push_back({45, ""});
    }
    const TaggedLines rest = {
        {46, "1"},
        {47, "1 20 300 0.01 0.2 0.01"},
        {48, "0 0 0 0 0 0 0 0 0 0"},
        {49, "1 2 3 4 5 6"},
        {50, "200 300 40 0"},
        {51, "1 1 1"},
        {52, "0.05 0.2 0 0 0 0 0"},
        {53, "   2    WT-17"},
        {54, "2"},
        {54, "1"},
        {55, "1 0 2 1 1 0 0 0 0"},
        {56, "25 24 0 1 0 0 0"},
        {57, "1 12 0.01"},
        {56, "25 0 0 0 0 0 0.2"},
        {57, "0.8 12 0"},
        {58, "2 3 6 7 0 1 4 5 20 22 21 23"},
        {59, "0 200 0"},
        {60, "1 3000 0 0 0 0"},
        {61, "1 0 95 0 0"},
        {62, "1"},
        {63, "10 20 3000"},
    };
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

// The same task as a block model of one block whose material is the second interface id.
TaggedLines block_fixture() {
    TaggedLines f;
    for (const auto& [record, line] : contour_fixture()) {
        if (record == 4) {
            f.push_back({4, "0 1 1 0"});
            f.push_back({11, "1"});
            f.push_back({12, "1"});
            f.push_back({13, "1 -2 4 5 1.5 2"});
            f.push_back({14, "1 0 0 2 5 0 3 5 1 4 0 1"}); // four corners on one line
        } else if (record >= 5 && record <= 10) {
            continue;
        } else if (record == 39) {
            f.push_back({39, "2 0"});
        } else if (record == 40) {
            f.push_back({40, "-1"});
            f.push_back({40, "-7"});
        } else {
            f.push_back({record, line});
        }
    }
    return f;
}

// Replaces the n-th line of a record.
TaggedLines patched(TaggedLines f, int record, const std::string& line, int occurrence = 0) {
    for (auto& [r, l] : f)
        if (r == record && occurrence-- == 0) {
            l = line;
            return f;
        }
    ADD_FAILURE() << "no record " << record;
    return f;
}

std::string joined(const TaggedLines& f) {
    std::string text;
    for (const auto& [r, l] : f)
        text += l + "\r\n";
    return text;
}

class DataFileReaderTest : public ModelTest {
  protected:
    // The bytes of the populated task saved in the binary form.
    std::string saved_binary_file() {
        populate_model(WELD_TASK_MODEL, false);
        MODEL_MATERIALS.MATERIAL_IDS(1) = 9500;
        int status = 1;
        SAVE_DATA_FILE(status);
        EXPECT_EQ(status, 0);
        return read_file(job("dat"));
    }

    int read(const std::string& bytes, int binary) {
        write_file(job("dat"), bytes);
        int status = 0;
        READ_DAT_V11_6(status, binary);
        return status;
    }
};

struct Expectation {
    const char* name;
    std::function<double()> actual;
    double expected;
};

TEST_F(DataFileReaderTest, ReadsAHandWrittenTextFile) {
    WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 1) = -1.0; // the file has no squeeze-out records
    ASSERT_EQ(read(joined(contour_fixture()), 0), 1);
    const auto& o = OBJECT_MODEL;
    const auto& mm = MACHINE_MODEL;
    const auto& w = WELD_TASK_INPUT;
    const auto& mat = MODEL_MATERIALS;
    const std::vector<Expectation> table = {
        {"version", [] { return VERSION_TABLE(kv::VERSION_OPEN_FILE); }, 11.6},
        {"objects", [&] { return o.OBJECT_COUNT; }, 2},
        {"mesh target", [&] { return o.MESH_ELEMENT_TARGET; }, 800},
        {"refinement thickness", [&] { return o.MESH_REFINEMENT.thickness; }, 0.1},
        {"kind of object 1", [&] { return o.OBJECT_KIND(1); }, 3},
        {"outline points", [&] { return o.OUTLINE_POINT_COUNT(1); }, 3},
        {"point 2 x", [&] { return o.OBJECT_OUTLINES(2, 1).x; }, 5.0},
        {"point 3 y", [&] { return o.OBJECT_OUTLINES(3, 1).y; }, 1.0},
        {"interface side", [&] { return o.INTERFACE_SIDES(2, 1); }, 2},
        {"material of object 1: interface 1", [&] { return o.OBJECT_MATERIAL(1); }, -1},
        {"material of object 2: slot 1", [&] { return o.OBJECT_MATERIAL(2); }, 25},
        {"completing temperature raised to the start", [&] { return o.COATING_SQUEEZE_TEMPS(2, 2); }, 150},
        {"surface", [&] { return o.OBJECT_SURFACE(2); }, 1.5},
        {"electrode entry", [&] { return o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(2); }, 4},
        {"squeeze-out mode", [&] { return o.COATING_SQUEEZE_MODE(2); }, 1},
        {"density points", [&] { return o.DENSITY_POINT_COUNT; }, 0},
        {"tools", [&] { return mm.TOOL_COUNT; }, 1},
        {"machine", [&] { return mm.MACHINE_SETTINGS(kv::MS_MACHINE); }, 2},
        {"friction", [&] { return mm.TOOL_FRICTION.value(1); }, 0.3},
        {"water temperature", [&] { return mm.TOOL_COOLING(1, 2); }, 20},
        {"profile points", [&] { return mm.TOOL_LOADING.points(1); }, 1},
        {"profile force in newtons", [&] { return mm.TOOL_PROFILES(1, 1).b; }, -3000},
        {"machine value", [&] { return mm.WELD_PULSES.machine_value; }, 0.5},
        {"resistance", [&] { return mm.SUPPLY_VALUES(3); }, 75},
        {"frequency", [&] { return mm.SUPPLY_VALUES(1); }, 50},
        {"pulse points", [&] { return mm.PULSE_POINT_COUNT(1); }, 2},
        {"pulse value in amperes", [&] { return mm.PULSE_CURVES(1)(2).y; }, 8000},
        {"pulse time", [&] { return mm.PULSE_CURVES(1)(2).x; }, 200},
        {"set value", [&] { return mm.WELD_PULSES.set_value(1); }, 8},
        {"conduction angle", [&] { return mm.WELD_PULSES.conduction_angle(1); }, 100},
        {"hold time", [&] { return mm.PROCESS_TIMES(3); }, 100},
        {"time unit", [&] { return mm.MACHINE_SETTINGS(kv::MS_TIME_UNIT); }, 2},
        {"idle time step", [&] { return SIM_CONTROL.SIM_TIME_STEPS(6); }, 10},
        {"accuracy with a D exponent", [&] { return SIM_CONTROL.SIM_ACCURACY.electrical; }, 1e-5},
        {"nugget target", [&] { return SIM_CONTROL.NUGGET_TARGET.mode; }, 3},
        {"heat loss", [&] { return SIM_CONTROL.HEAT_LOSS(1); }, 25},
        {"weld-time levels", [&] { return SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.count; }, 7},
        {"weld-time step", [&] { return SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.step; }, 40},
        {"interface id", [&] { return kv::interface_id(SIM_CONTROL, 1); }, -1},
        {"materials", [&] { return mat.MATERIAL_COUNT; }, 1},
        {"material id", [&] { return mat.MATERIAL_IDS(1); }, 25},
        {"liquidus", [&] { return mat.MATERIAL_CONSTANTS(1, kv::CONST_LIQUIDUS); }, 1520},
        {"conductivity points", [&] { return mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_TC); }, 2},
        {"conductivity at 1000", [&] { return mat.MATERIAL_CURVES(1).pairs(2, kv::CURVE_TC).value; }, 30},
        {"resistivity points", [&] { return mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_R); }, 0},
        {"flow stress C", [&] { return mat.MATERIAL_CURVES(1).flow(1).c; }, 300},
        {"code", [&] { return mat.MATERIAL_CODES(6, 1); }, 6},
        {"composition", [&] { return mat.MATERIAL_COMPOSITION(1, kv::COMP_MN); }, 0.2},
        {"workpieces", [&] { return w.WORKPIECE_LIST(0); }, 2},
        {"first workpiece", [&] { return w.WORKPIECE_LIST(1); }, 2},
        {"sheets", [&] { return w.SHEET_COUNT; }, 2},
        {"coating side", [&] { return o.OBJECT_FLAGS.COATING_SIDE(1); }, 1},
        {"gap", [&] { return w.SHEET_GAPS(2); }, 0.2},
        {"thickness", [&] { return w.SHEET_DIMENSIONS(1, 2); }, 0.8},
        {"fixing in X 1 becomes 2", [&] { return w.STACK_OPTIONS.fixing_x; }, 2},
        {"lower electrode material", [&] { return w.ELECTRODE_PAIR(2); }, 3},
        {"lower electrode form", [&] { return w.ELECTRODE_PAIR(4); }, 7},
        {"lower flow rate", [&] { return w.ELECTRODE_COOLING(2, 1); }, 5},
        {"lower water temperature", [&] { return w.ELECTRODE_COOLING(2, 2); }, 22},
        {"upper third value", [&] { return w.ELECTRODE_COOLING(1, 3); }, 21},
        {"pulse weld", [&] { return mm.WELD_PULSES.weld(1); }, 200},
        {"electrode force in newtons", [&] { return w.ELECTRODE_FORCE; }, 3000},
        {"splash limit percent", [&] { return w.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT; }, 95},
        {"force steps", [&] { return w.FORCE_STEP_COUNT(1); }, 1},
        {"step force in newtons", [&] { return w.FORCE_PROFILE.force(1); }, 3000},
        {"squeeze-out kept", [&] { return w.COATING_SQUEEZE.values(1, 1); }, -1},
    };
    for (const Expectation& e : table)
        EXPECT_DOUBLE_EQ(e.actual(), e.expected) << e.name;
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Fixture task");
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "  a note");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "Low carbon steel");
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "WT-17");
    EXPECT_EQ(MODEL_EDITABLE, 1);
}

TEST_F(DataFileReaderTest, ReadsABlockModel) {
    ASSERT_EQ(read(joined(block_fixture()), 0), 1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 1);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_y(1), 5);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(1), 1.5);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(2, 1).x, 5.0);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(4, 1).y, 1.0);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(1), -7); // the second interface id
}

TEST_F(DataFileReaderTest, AnEndInsideTheSqueezeOutRecordsIsANormalEnd) {
    WELD_TASK_INPUT.COATING_SQUEEZE.words(1, 1) = 9;
    TaggedLines f = contour_fixture();
    f.push_back({64, "1 0 5"}); // cut short
    ASSERT_EQ(read(joined(f), 0), 1);
    EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(1, 1), 9);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2); // the closing derivations ran
}

// Only running out of lines ends the file normally; a value that does not parse is damage, also on
// the file's last line.
TEST_F(DataFileReaderTest, AWrongValueInTheLastRecordIsNotAnEnd) {
    TaggedLines f = contour_fixture();
    f.push_back({64, "0 0 -1 -1 -1"});
    f.push_back({64, "0 0 -1 -1 -1"});
    f.push_back({65, "0 0 24 0 0 0 0"});
    f.push_back({65, "0 0 x 0 0 0 0"});
    EXPECT_EQ(read(joined(f), 0), -1);
    f.back().second = "0 0 24 0 0 0 0";
    EXPECT_EQ(read(joined(f), 0), 1);
}

TEST_F(DataFileReaderTest, ABlockMarkerBeyondTheObjectCapacityIsRefused) {
    EXPECT_EQ(read(joined(patched(block_fixture(), 11, "101")), 0), -1);
}

struct BadFile {
    const char* name;
    int record;
    const char* line;
    int reason; // the layout reader's status
};
inline std::ostream& operator<<(std::ostream& os, const BadFile& c) {
    return os << c.name;
}

class DataFileReaderRefuses : public DataFileReaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(DataFileReaderRefuses, AFileBeyondTheCapacitiesOrDamaged) {
    const BadFile& c = GetParam();
    const std::string text = joined(patched(contour_fixture(), c.record, c.line));
    WELD_TASK_INPUT.FORCE_PROFILE.force(1) = 42.0;
    EXPECT_EQ(read(text, 0), -1);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 42.0); // not reached
    for (int k = 1; k <= kv::OBJECT_CAPACITY; ++k)
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(k), 0);
    // Refused where the count or the index is read, not later for want of records.
    clear_model();
    kv::TextReader in;
    in.assign(text);
    EXPECT_EQ(kv::read_text_layout(kv::layout_v11_6(), WELD_TASK_MODEL, in).status, c.reason);
}

constexpr int CAPACITY = kv::IO_CAPACITY;
constexpr int BAD = kv::IO_BAD;

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileReaderRefuses,
    ::testing::Values(
        BadFile{"objects", 5, "101 800 0 50 0.1", CAPACITY},
        BadFile{"outline_points", 7, "51 1 0 0 0 0 0 0 0 0 0 0 0", CAPACITY},
        BadFile{"density_points", 9, "51", CAPACITY}, BadFile{"tools", 15, "21 2 0 0 0 0 0 0", CAPACITY},
        BadFile{"tool_number_21", 16, "21", CAPACITY}, BadFile{"tool_number_0", 16, "0", CAPACITY},
        BadFile{"tool_points", 17, "51", CAPACITY},
        BadFile{"profile_points", 20, "1 51 30 2000 1 0.5", CAPACITY},
        BadFile{"pulses", 23, "101 1", CAPACITY}, BadFile{"pulse_points", 24, "51 200 40 100 8", CAPACITY},
        BadFile{"interface_ids", 39, "41 0", CAPACITY}, BadFile{"materials", 41, "31", CAPACITY},
        BadFile{"curve_points", 44, "51", CAPACITY}, BadFile{"flow_points", 46, "51", CAPACITY},
        BadFile{"workpieces", 53, " 101    WT-17", CAPACITY},
        BadFile{"sheets", 55, "1 0 101 1 1 0 0 0 0", CAPACITY}, BadFile{"force_steps", 62, "101", CAPACITY},
        BadFile{"material_index_31", 6, "31 3 1 2 0 -1 -1 1 20 0 1 0 -1 0", CAPACITY},
        BadFile{"interface_index_41", 6, "-41 3 1 2 0 -1 -1 1 20 0 1 0 -1 0", CAPACITY},
        BadFile{"decimal_integer", 4, "1 1.5 1 0", BAD}, BadFile{"not_a_number", 5, "2 800 zero 50 0.1", BAD},
        // A whole number with a decimal point or an exponent is no integer either.
        BadFile{"whole_decimal_integer", 5, "2 800 0 5.0 0.1", BAD},
        BadFile{"integer_with_exponent", 5, "2 800 0 5E0 0.1", BAD},
        BadFile{"id_not_a_number", 42, "  x5    Low carbon steel", BAD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataFileReaderTest, AnIntegerFieldTakesDigits) {
    ASSERT_EQ(read(joined(patched(contour_fixture(), 5, "2 800 0 5 0.1")), 0), 1);
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.elements, 5);
}

TEST_F(DataFileReaderTest, ATextFileThatEndsEarlyIsRefused) {
    // Ends inside the points of the first property curve: three points announced, two given.
    TaggedLines f = patched(contour_fixture(), 44, "3");
    const auto curve = std::find_if(f.begin(), f.end(), [](const auto& l) { return l.first == 45; });
    f.erase(curve + 1, f.end());
    EXPECT_EQ(read(joined(f), 0), -1);
    // Ends after record 26.
    f = contour_fixture();
    const auto times = std::find_if(f.begin(), f.end(), [](const auto& l) { return l.first == 26; });
    f.erase(times + 1, f.end());
    EXPECT_EQ(read(joined(f), 0), -1);
    EXPECT_EQ(read("", 0), -1);
}

TEST_F(DataFileReaderTest, AMissingFileIsRefused) {
    int status = 0;
    int binary = 0;
    READ_DAT_V11_6(status, binary);
    EXPECT_EQ(status, -1);
    binary = 1;
    READ_DAT_V11_6(status, binary);
    EXPECT_EQ(status, -1);
}

TEST_F(DataFileReaderTest, ABinaryFileCutShort) {
    const std::string bytes = saved_binary_file();
    // The last adhesive record is 44 bytes framed by two length words.
    EXPECT_EQ(read(bytes.substr(0, bytes.size() - 10), 1), 1);
    EXPECT_EQ(read(bytes.substr(0, bytes.size() / 2), 1), -1);
    // A whole record 64 that is too short for its items (8 of 32 bytes), followed by the rest of the
    // file, is damage. The file ends with three records 64 (32 bytes) and three records 65 (44 bytes).
    const std::size_t squeeze = bytes.size() - 3 * (44 + 8) - 3 * (32 + 8);
    const std::string frame8("\x08\0\0\0", 4);
    const std::string short_record = frame8 + std::string(8, '\0') + frame8;
    EXPECT_EQ(read(bytes.substr(0, squeeze) + short_record + bytes.substr(squeeze + 40), 1), -1);
    // A text reader does not take a binary file, nor a binary reader a text file.
    EXPECT_EQ(read(bytes, 0), -1);
    EXPECT_EQ(read(joined(contour_fixture()), 1), -1);
}

TEST_F(DataFileReaderTest, ABinaryCountBeyondItsCapacityIsRefused) {
    std::string bytes = saved_binary_file();
    // Record 5 follows records 1 to 4 (8, 256, 256 and 16 bytes, each framed by 8); its first word is
    // the object count.
    const std::size_t at = (8 + 8) + (256 + 8) + (256 + 8) + (16 + 8) + 4;
    ASSERT_EQ(bytes[at], 3);
    bytes[at] = 101;
    clear_model();
    EXPECT_EQ(read(bytes, 1), -1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 101); // stored, but nothing was read beyond it
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(1), 0);
}

} // namespace
