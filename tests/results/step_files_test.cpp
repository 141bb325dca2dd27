// Step files: the time records of every data version, the value records of every quantity in both
// forms, and the step reads of the result views.
#include "results/step_files.h"
#include "results_fixture.h"
#include "tests/support/file_bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kv_test::ResultsTest;

kv::StepTime full_time(double t) {
    kv::StepTime s;
    s.time = t;
    s.largest = 6.5;
    s.smallest = 4.25;
    s.largest_object = -2;
    s.smallest_object = 3;
    s.molten_volume = 31.5;
    s.nugget_size = 5.75;
    s.weld_number = 2;
    return s;
}

struct TemCase {
    const char* name;
    double version;
    int fields; // what the time record holds: 1 time, 2 + volume, 3 + size, 5 nugget pair, 6 + weld
};

class TemTimeRecords : public ResultsTest, public ::testing::WithParamInterface<TemCase> {};

TEST_P(TemTimeRecords, HoldWhatTheirVersionGives) {
    const TemCase& c = GetParam();
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = c.version;
    kv::StepFileWriter w(kv::StepQuantity::Temperature, c.version);
    w.add_step(full_time(10.0), std::vector<double>{1, 2, 3, 4});
    w.add_step(full_time(20.0), std::vector<double>{5, 6, 7, 8});
    ASSERT_EQ(w.write(job_file("tem")), kv::IO_OK);

    DISPLAY_MODE = 11;
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Temperature, c.version), kv::IO_OK);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(STEP_TIME, 20.0);
    EXPECT_EQ(RESULT_NODE_VALUES(4), 8.0);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(0), c.fields == 2 || c.fields == 3 ? 31.5 : 0.0);
    EXPECT_EQ(NUGGET_SIZE, c.fields == 3 ? 5.75 : 0.0);
    EXPECT_EQ(NUGGET_CHOICE.size(kv::CHOICE_LARGEST), c.fields >= 5 ? 6.5 : 0.0);
    EXPECT_EQ(NUGGET_CHOICE.object(kv::CHOICE_LARGEST), c.fields >= 5 ? -2 : 0);
    EXPECT_EQ(NUGGET_CHOICE.object(kv::CHOICE_SMALLEST), c.fields >= 5 ? 3 : 0);
    EXPECT_EQ(STEP_WELD_NUMBER, c.fields == 6 ? 2 : 0);
    EXPECT_EQ(READ_STEP_FIELD(), kv::READ_END);
}

INSTANTIATE_TEST_SUITE_P(Versions, TemTimeRecords,
                         ::testing::Values(TemCase{"v4_9_time_only", 4.9, 1},
                                           TemCase{"v5_0_with_volume", 5.0, 2},
                                           TemCase{"v7_0_with_size", 7.0, 3},
                                           TemCase{"v9_0_nugget_pair", 9.0, 5},
                                           TemCase{"v10_0_with_weld", 10.0, 6}, TemCase{"v4_5_text", 4.5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, StateOfTheAreasIsTheTimeRecordThatReadsBack) {
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    STEP_TIME = 40.0;
    NUGGET_CHOICE.size(kv::CHOICE_LARGEST) = 5.5;
    NUGGET_CHOICE.object(kv::CHOICE_LARGEST) = -1;
    NUGGET_CHOICE.size(kv::CHOICE_SMALLEST) = 4.5;
    NUGGET_CHOICE.object(kv::CHOICE_SMALLEST) = 2;
    STEP_WELD_NUMBER = 3;
    kv::StepFileWriter w(kv::StepQuantity::Temperature, kv::PROGRAM_VERSION);
    w.add_step(kv::step_time_from_areas(), std::vector<double>{1, 2, 3, 4});
    ASSERT_EQ(w.write(job_file("tem")), kv::IO_OK);
    kv::clear_result_areas();
    STEP_WELD_NUMBER = 0;
    DISPLAY_MODE = 11;
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Temperature, kv::PROGRAM_VERSION), kv::IO_OK);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(STEP_TIME, 40.0);
    EXPECT_EQ(NUGGET_CHOICE.size(kv::CHOICE_SMALLEST), 4.5);
    EXPECT_EQ(NUGGET_CHOICE.object(kv::CHOICE_LARGEST), -1);
    EXPECT_EQ(STEP_WELD_NUMBER, 3);
}

TEST_F(ResultsTest, WeldNumberIsReadFromItsVersionOnAndOlderRecordsAreDamage) {
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    kv::StepFileWriter w(kv::StepQuantity::CurrentDensity, 10.0);
    w.add_step(full_time(5.0), std::vector<double>{1, 2, 3, 4});
    ASSERT_EQ(w.write(job_file("cud")), kv::IO_OK);
    std::vector<double> v(4);
    kv::StepTime t;
    kv::ResultFile f;
    ASSERT_EQ(f.open(job_file("cud"), true), kv::IO_OK);
    ASSERT_EQ(kv::read_step(f, kv::StepQuantity::CurrentDensity, 10.0, 4, 0, t, v), kv::READ_DONE);
    EXPECT_EQ(t.weld_number, 2);
    f.rewind();
    t = kv::StepTime{};
    ASSERT_EQ(kv::read_step(f, kv::StepQuantity::CurrentDensity, 9.0, 4, 0, t, v), kv::READ_DONE);
    EXPECT_EQ(t.weld_number, 0);
    EXPECT_EQ(v[3], 4.0);

    // A file of an older engine opened under a newer version: its time records are too short.
    kv::StepFileWriter old(kv::StepQuantity::Temperature, 7.0);
    old.add_step(full_time(5.0), std::vector<double>{1, 2, 3, 4});
    ASSERT_EQ(old.write(job_file("tem")), kv::IO_OK);
    ASSERT_EQ(f.open(job_file("tem"), true), kv::IO_OK);
    EXPECT_EQ(kv::read_step(f, kv::StepQuantity::Temperature, 10.0, 4, 0, t, v), kv::READ_DAMAGED);
}

TEST_F(ResultsTest, PositionFileOneStepShortEndsAtTheGeometryOfTheLastStep) {
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    const double v = kv::PROGRAM_VERSION;
    kv::StepFileWriter tem(kv::StepQuantity::Temperature, v), frm(kv::StepQuantity::Positions, v);
    tem.add_step(full_time(1.0), std::vector<double>{1, 1, 1, 1});
    tem.add_step(full_time(2.0), std::vector<double>{2, 2, 2, 2});
    frm.add_step({}, std::vector<double>{0, 0, 1, 0, 1, 1.5, 0, 1.5});
    ASSERT_EQ(tem.write(job_file("tem")), kv::IO_OK);
    ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
    DISPLAY_MODE = 11;
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Temperature, v), kv::IO_OK);
    ASSERT_EQ(kv::open_step_file(GEOMETRY_FILE, kv::StepQuantity::Positions, v), kv::IO_OK);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    ASSERT_EQ(READ_STEP_GEOMETRY(), kv::READ_DONE);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(READ_STEP_GEOMETRY(), kv::READ_END);
    EXPECT_EQ(RESULT_NODE_VALUES(1), 2.0);
    EXPECT_EQ(MESH_NODES(2, 3), 1.5);

    // Both files rewound together start again at the first step.
    FIELD_FILE.rewind();
    GEOMETRY_FILE.rewind();
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(STEP_TIME, 1.0);
}

// A place taken between two steps returns the reading there, in the text form (two records per step
// of 8 nodes) and in the record form; a place the file does not reach is refused at the start.
class FilePositions : public ResultsTest, public ::testing::WithParamInterface<double> {};

TEST_P(FilePositions, ReturnToTheStepThatFollowedThem) {
    grid_mesh(3, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    const double v = GetParam();
    kv::StepFileWriter w(kv::StepQuantity::CurrentDensity, v);
    for (int s = 1; s <= 3; ++s)
        w.add_step(full_time(s), std::vector<double>(8, 10.0 * s));
    ASSERT_EQ(w.write(job_file("cud")), kv::IO_OK);
    kv::ResultFile f;
    ASSERT_EQ(kv::open_step_file(f, kv::StepQuantity::CurrentDensity, v), kv::IO_OK);
    const uint64_t opened = f.generation();
    std::vector<double> values(8);
    kv::StepTime t;
    const auto next_time = [&] {
        t = kv::StepTime{};
        return kv::read_step(f, kv::StepQuantity::CurrentDensity, v, 8, 0, t, values) == kv::READ_DONE
                   ? t.time
                   : -1.0;
    };
    const kv::ResultFile::Position start = f.position();
    ASSERT_EQ(next_time(), 1.0);
    const kv::ResultFile::Position second = f.position();
    ASSERT_EQ(next_time(), 2.0);
    const kv::ResultFile::Position third = f.position();
    ASSERT_EQ(next_time(), 3.0);
    const kv::ResultFile::Position end = f.position();
    EXPECT_EQ(next_time(), -1.0);

    ASSERT_TRUE(f.seek(third));
    EXPECT_EQ(next_time(), 3.0);
    EXPECT_EQ(values[7], 30.0);
    ASSERT_TRUE(f.seek(second));
    EXPECT_EQ(next_time(), 2.0);
    ASSERT_TRUE(f.seek(start));
    EXPECT_EQ(next_time(), 1.0);
    ASSERT_TRUE(f.seek(end));
    EXPECT_EQ(next_time(), -1.0);
    EXPECT_FALSE(f.seek(kv::ResultFile::Position{end.records + 1}));
    EXPECT_EQ(f.position(), start);
    EXPECT_EQ(next_time(), 1.0);

    EXPECT_EQ(f.generation(), opened);
    ASSERT_EQ(kv::open_step_file(f, kv::StepQuantity::CurrentDensity, v), kv::IO_OK);
    EXPECT_NE(f.generation(), opened);
    f.close();
    EXPECT_FALSE(f.seek(start));
}

INSTANTIATE_TEST_SUITE_P(Forms, FilePositions, ::testing::Values(kv::f32(4.5), kv::PROGRAM_VERSION));

TEST_F(ResultsTest, TextStepOverSeveralLinesReadsExactlyTheNodeValues) {
    grid_mesh(3, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; }); // 8 nodes: two lines of values
    const double v = kv::f32(4.89);                             // still text
    ASSERT_TRUE(kv::step_files_are_text(v));
    kv::StepFileWriter w(kv::StepQuantity::Potential, v);
    w.add_step(full_time(1.0), std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    w.add_step(full_time(2.0), std::vector<double>{9, 10, 11, 12, 13, 14, 15, 16});
    ASSERT_EQ(w.write(job_file("vol")), kv::IO_OK);
    EXPECT_NE(slurp(job_file("vol")).find("1 2 3 4 5 6\r\n7 8\r\n2\r\n"), std::string::npos);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = v;
    DISPLAY_MODE = 13;
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Potential, v), kv::IO_OK);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(STEP_TIME, 2.0);
    EXPECT_EQ(RESULT_NODE_VALUES(8), 16.0);

    // A letter among the numbers is damage; a step cut short is the end and changes nothing.
    put(job_file("vol"), "1\r\n1 2 3 x 5 6 7 8\r\n");
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Potential, v), kv::IO_OK);
    EXPECT_EQ(READ_STEP_FIELD(), kv::READ_DAMAGED);
    put(job_file("vol"), "3\r\n1 2 3\r\n");
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Potential, v), kv::IO_OK);
    EXPECT_EQ(READ_STEP_FIELD(), kv::READ_END);
    EXPECT_EQ(STEP_TIME, 2.0);
    EXPECT_EQ(RESULT_NODE_VALUES(1), 9.0);
}

struct StrainCase {
    const char* name;
    double version;
    int component;
    std::vector<double> expected; // node 1 and node 2
};

class StrainComponents : public ResultsTest, public ::testing::WithParamInterface<StrainCase> {};

TEST_P(StrainComponents, PickTheChosenNumberOfEachNode) {
    const StrainCase& c = GetParam();
    kv::StepFileWriter w(kv::StepQuantity::Strain, c.version);
    // Two steps so that the second one shows the first was read to its end.
    w.add_step(full_time(1.0), std::vector<double>{10, 11, 12, 13, 20, 21, 22, 23});
    w.add_step(full_time(2.0), std::vector<double>{30, 31, 32, 33, 40, 41, 42, 43});
    ASSERT_EQ(w.write(job_file("stn")), kv::IO_OK);
    kv::ResultFile f;
    ASSERT_EQ(kv::open_step_file(f, kv::StepQuantity::Strain, c.version), kv::IO_OK);
    kv::StepTime t;
    std::vector<double> v(2, -1.0);
    ASSERT_EQ(kv::read_step(f, kv::StepQuantity::Strain, c.version, 2, c.component, t, v), kv::READ_DONE);
    EXPECT_EQ(v, c.expected);
    ASSERT_EQ(kv::read_step(f, kv::StepQuantity::Strain, c.version, 2, c.component, t, v), kv::READ_DONE);
    EXPECT_EQ(t.time, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Forms, StrainComponents,
                         ::testing::Values(StrainCase{"binary_effective", 11.6, 0, {10, 20}},
                                           StrainCase{"binary_x", 11.6, 1, {11, 21}},
                                           StrainCase{"binary_y", 11.6, 2, {12, 22}},
                                           StrainCase{"binary_xy", 11.6, 3, {13, 23}},
                                           StrainCase{"text_y", 4.5, 2, {12, 22}},
                                           StrainCase{"text_xy_reads_past", 4.5, 3, {0, 0}},
                                           StrainCase{"oldest_one_per_node", 2.9, -1, {10, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

class DeformationSteps : public ResultsTest, public ::testing::WithParamInterface<double> {};

TEST_P(DeformationSteps, FillContactsAndToolCopiesNotTheModelTools) {
    const double v = GetParam();
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = v;
    MACHINE_MODEL.TOOL_COUNT = 2;
    MACHINE_MODEL.TOOL_POINT_COUNT(1) = 4;
    kv::StepContacts c;
    c.node_words = {1, 2, 0, 0, 0, 0, 1, 3, 1, 4, 0, 0, 0, 0, 0, 1, 1, 0, 2, 3};
    c.node_reals = {0.5, 0.5, 0.5, 0.5};
    c.tools = {kv::DeformedTool{11, {0, 1, 2, 1, 2, 3}}};
    kv::StepFileWriter w(kv::StepQuantity::Deformation, v);
    w.add_contacts(full_time(3.0), c);
    ASSERT_EQ(w.write(job_file("bcd")), kv::IO_OK);
    DISPLAY_MODE = 20;
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Deformation, v), kv::IO_OK);
    ASSERT_EQ(READ_STEP_FIELD(), kv::READ_DONE);
    EXPECT_EQ(STEP_TIME, 3.0);
    EXPECT_EQ(NODE_CONTACT_CODES(2, 1), 2);
    EXPECT_EQ(NODE_CONTACT_VALUES(2), 3);
    EXPECT_EQ(NODE_CONTACT_PARTNERS(1, 2), 1);
    EXPECT_EQ(NODE_CONTACT_PARTNERS(2, 4), 3);
    EXPECT_EQ(RESULT_TOOL_COUNT, 1);
    EXPECT_EQ(RESULT_TOOL_NUMBER(1), 11);
    EXPECT_EQ(RESULT_TOOL_POINT_COUNT(1), 3);
    EXPECT_EQ(RESULT_TOOL_POINTS(3, 1).y, 3.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(1), 4);

    // A partner node outside the mesh is damage and changes nothing.
    c.node_words[3] = 9;
    kv::StepFileWriter bad(kv::StepQuantity::Deformation, v);
    bad.add_contacts(full_time(4.0), c);
    ASSERT_EQ(bad.write(job_file("bcd")), kv::IO_OK);
    ASSERT_EQ(kv::open_step_file(FIELD_FILE, kv::StepQuantity::Deformation, v), kv::IO_OK);
    EXPECT_EQ(READ_STEP_FIELD(), kv::READ_DAMAGED);
    EXPECT_EQ(STEP_TIME, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Forms, DeformationSteps, ::testing::Values(11.6, 9.0, 4.5));

} // namespace

namespace {

// Byte fixtures of the record form, built from the layout rather than by the writer: each record is its
// payload between two little-endian 4-byte lengths; reals are 8-byte IEEE doubles and whole numbers 4-byte
// integers, both little-endian.
static_assert(std::endian::native == std::endian::little, "the fixtures take the machine's own bytes");
template <class T> std::string raw(T v) {
    std::string b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}
std::string reals(std::initializer_list<double> v) {
    std::string b;
    for (const double x : v)
        b += raw(x);
    return b;
}
std::string record(const std::string& payload) {
    const std::string length = raw(static_cast<int32_t>(payload.size()));
    return length + payload + length;
}

struct ByteCase {
    const char* name;
    kv::StepQuantity quantity;
    double version;
    std::string bytes; // one step of the four nodes of a 1 x 1 grid
};

TEST_F(ResultsTest, BinaryStepFilesAreTheirLayoutByteForByteAndReadFromIt) {
    const kv::StepTime t = full_time(12.5);
    const std::vector<double> values{1.5, -2.25, 3.0, 4.125};
    const std::string node_values = record(reals({1.5, -2.25, 3.0, 4.125}));
    const ByteCase cases[] = {
        {"temperature 10.0: time, largest, smallest, their sheets and the weld",
         kv::StepQuantity::Temperature, 10.0,
         record(reals({12.5, 6.5, 4.25}) + raw<int32_t>(-2) + raw<int32_t>(3) + raw<int32_t>(2)) +
             node_values},
        {"temperature 9.0: the nugget pair without the weld", kv::StepQuantity::Temperature, 9.0,
         record(reals({12.5, 6.5, 4.25}) + raw<int32_t>(-2) + raw<int32_t>(3)) + node_values},
        {"temperature 7.0: time, molten volume and nugget size", kv::StepQuantity::Temperature, 7.0,
         record(reals({12.5, 31.5, 5.75})) + node_values},
        {"temperature 5.0: time and molten volume", kv::StepQuantity::Temperature, 5.0,
         record(reals({12.5, 31.5})) + node_values},
        {"current density 10.0: time and weld", kv::StepQuantity::CurrentDensity, 10.0,
         record(reals({12.5}) + raw<int32_t>(2)) + node_values},
        {"potential 9.0: the time alone", kv::StepQuantity::Potential, 9.0,
         record(reals({12.5})) + node_values},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
        const std::string path = job_file(kv::step_extension(c.quantity));
        kv::StepFileWriter w(c.quantity, c.version);
        w.add_step(t, values);
        ASSERT_EQ(w.write(path), kv::IO_OK);
        EXPECT_EQ(kv_test::read_file(path), c.bytes);

        // The reader takes the fixture itself.
        kv_test::write_file(path, c.bytes);
        kv::ResultFile f;
        ASSERT_EQ(f.open(path, true), kv::IO_OK);
        kv::StepTime read;
        std::vector<double> v(4);
        ASSERT_EQ(kv::read_step(f, c.quantity, c.version, 4, 0, read, v), kv::READ_DONE);
        EXPECT_EQ(read.time, 12.5);
        EXPECT_EQ(v, values);
        EXPECT_EQ(kv::read_step(f, c.quantity, c.version, 4, 0, read, v), kv::READ_END);
    }
}

TEST_F(ResultsTest, BinaryContactStepIsItsLayoutByteForByteAndReadsFromIt) {
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    kv::StepContacts c;
    // Per node: condition, kind, value, and the two partner nodes (0 none, else a node of the mesh).
    const int32_t words[4][5] = {{1, 2, -3, 2, 0}, {0, 0, 0, 0, 0}, {3, 1, 7, 4, 1}, {-1, 2, 5, 0, 3}};
    for (int n = 0; n < 4; ++n) {
        for (int k = 0; k < 5; ++k)
            c.node_words.push_back(words[n][k]);
        c.node_reals.push_back(0.5 * n - 1.0);
    }
    c.tools.push_back({3, {0.0, 1.0, 2.5, -1.5}});
    c.tools.push_back({7, {4.0, 5.0}});
    std::string contacts;
    for (int n = 0; n < 4; ++n) {
        for (int k = 0; k < 5; ++k)
            contacts += raw<int32_t>(words[n][k]);
        contacts += raw(0.5 * n - 1.0);
    }
    const std::string want = record(reals({12.5}) + raw<int32_t>(2)) + record(contacts) +
                             record(raw<int32_t>(2)) + record(raw<int32_t>(3) + raw<int32_t>(2)) +
                             record(reals({0.0, 1.0, 2.5, -1.5})) +
                             record(raw<int32_t>(7) + raw<int32_t>(1)) + record(reals({4.0, 5.0}));
    const std::string path = job_file("bcd");
    kv::StepFileWriter w(kv::StepQuantity::Deformation, kv::PROGRAM_VERSION);
    w.add_contacts(full_time(12.5), c);
    ASSERT_EQ(w.write(path), kv::IO_OK);
    EXPECT_EQ(kv_test::read_file(path), want);

    kv_test::write_file(path, want);
    kv::ResultFile f;
    ASSERT_EQ(f.open(path, true), kv::IO_OK);
    kv::StepTime read;
    std::vector<double> v(4);
    kv::StepContacts got;
    got.node_words.resize(20);
    got.node_reals.resize(4);
    ASSERT_EQ(kv::read_step(f, kv::StepQuantity::Deformation, kv::PROGRAM_VERSION, 4, 0, read, v, &got),
              kv::READ_DONE);
    EXPECT_EQ(read.time, 12.5);
    EXPECT_EQ(read.weld_number, 2);
    EXPECT_EQ(got.node_words, c.node_words);
    EXPECT_EQ(got.node_reals, c.node_reals);
    ASSERT_EQ(got.tools.size(), 2u);
    EXPECT_EQ(got.tools[0].number, 3);
    EXPECT_EQ(got.tools[0].xy, c.tools[0].xy);
    EXPECT_EQ(got.tools[1].number, 7);
    EXPECT_EQ(got.tools[1].xy, c.tools[1].xy);
}

} // namespace
