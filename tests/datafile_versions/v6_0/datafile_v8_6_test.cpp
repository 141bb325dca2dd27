// The data files of versions 8.6 and 8.7: the table against the line listing of the layout, a
// contour file and a block file typed by hand, the reader's work on the values and the files it
// refuses.
#include "platform/records/f32.h"
#include "tests/datafile_versions/v6_0/old_layout_test.h"

#include <cmath>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

// The 8.6 layout line by line as its listing gives it (record numbers of the 11.6 layout).
ReadShape listing_v8_6() {
    return {
        {1, "s"},
        {2, "s"},
        {3, "s"},
        {4, "sss"},
        {5, "ssss"},
        {6, "ssssssssss"},
        {7, "sssssssssssss"},
        {8, "sss"},
        {9, "s"},
        {10, "ssss"},
        {11, "s"},
        {12, "s"},
        {13, "dsssss"},
        {14, "|dss"},
        {15, "ssssssss"},
        {16, "k"},
        {17, "s"},
        {18, "|dss"},
        {19, "ssssss"},
        {20, "sssss"},
        {21, "|dsss"},
        {22, "ssss"},
        {23, "ss"},
        {24, "sssss"},
        {25, "|dss"},
        {26, "sssss"},
        {27, "ss"},
        {28, "ss"},
        {29, "ss"},
        {30, "ss"},
        {31, "ss"},
        {32, "ss"},
        {33, "sssss"},
        {34, "sssssssd"},
        {35, "sssdd"},
        {36, "ssssssss"},
        {38, "sssssssss"},
        {39, "ss"},
        {40, "s"},
        {41, "s"},
        {42, "ss"},
        {43, "ssss"},
        {44, "s"},
        {45, "|dss"},
        {46, "s"},
        {47, "|dsssss"},
        {48, "ssssssssss"},
        {53, "s"},
        {54, "s"},
        {55, "ssss"},
        {56, "sssddds"},
        {57, "sss"},
        {58, "ssssss"},
        {59, "|sss"},
        {60, "ss"},
    };
}

TEST(EightSixTable, IsThe8_8TableWithATenValueObjectLineAndReadsItsListing) {
    EXPECT_EQ(read_shape(kv::layout_v8_6()), listing_v8_6());
    EXPECT_EQ(with_entry(read_shape(kv::layout_v8_8()), 6, "ssssssssss"), listing_v8_6());
    auto& t = const_cast<kv::Layout&>(kv::layout_v8_6());
    auto& newer = const_cast<kv::Layout&>(kv::layout_v8_8());
    EXPECT_NE(kv::find_node(t, kv::NODE_MESH_TARGET_LIMIT)->derivation,
              kv::find_node(newer, kv::NODE_MESH_TARGET_LIMIT)->derivation);
    // The nine curve groups of a material in the file's order TC, HC, MD, R, Rc, TEC, E, PR (and the
    // flow stress after them).
    EXPECT_EQ(kv::find_node(t, kv::NODE_MATERIAL_CURVES)->indices,
              (std::vector<int>{kv::CURVE_TC, kv::CURVE_HC, kv::CURVE_MD, kv::CURVE_R, kv::CURVE_RC,
                                kv::CURVE_TEC, kv::CURVE_E, kv::CURVE_PR}));
}

// The typed file: object 1 without outline points, object 2's four points one a line; tool 2 first
// (no points, its empty line), then tool 1 with its two profile points on one line and the electrical
// block after it.
TEST_F(OldLayoutTest, The8_6ContourFileFillsTheToolsItsLinesName) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    MODEL_EDITABLE = 0;
    MODEL_HEADER.SYMMETRY_DIVISIONS = 4; // the task open before
    ASSERT_EQ(read_text(READ_DAT_V8_6, v8_6_file()), 1);
    EXPECT_EQ(MODEL_EDITABLE, 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 8.6);
    const auto& o = OBJECT_MODEL;
    EXPECT_EQ(o.OBJECT_COUNT, 2);
    EXPECT_EQ(o.MESH_ELEMENT_TARGET, kv::OLD_LAYOUT_MESH_TARGET_LIMIT); // 6000 in the file
    EXPECT_EQ(o.OUTLINE_POINT_COUNT(1), 0);
    EXPECT_EQ(o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(1), 5);
    EXPECT_EQ(o.OBJECT_FACTOR(1), reset.OBJECT_MODEL.OBJECT_FACTOR(1)); // not in the ten values
    EXPECT_EQ(o.OBJECT_END_FACE(2, 6), 45.0);
    EXPECT_EQ(o.OUTLINE_POINT_COUNT(2), 4);
    EXPECT_EQ(o.OBJECT_OUTLINES(4, 2).y, 12.0);
    EXPECT_EQ(o.DENSITY_POINTS(1, 3), 0.2);
    EXPECT_EQ(o.OBJECT_MATERIAL(1), 17);
    EXPECT_EQ(o.OBJECT_MATERIAL(2), 901); // index -1: the first interface id
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_DIVISIONS, 2);

    const auto& mm = MACHINE_MODEL;
    EXPECT_EQ(mm.TOOL_COUNT, 2);
    EXPECT_EQ(mm.MACHINE_DATA_COPY(6), 60.0);
    EXPECT_EQ(mm.TOOL_POINT_COUNT(2), 0);
    EXPECT_EQ(mm.TOOL_FRICTION.law(2), 3);
    EXPECT_EQ(mm.TOOL_COOLING(2, 2), 20.0);
    EXPECT_EQ(mm.TOOL_LOADING.points(2), 0);
    EXPECT_EQ(mm.TOOL_POINTS(2, 1).x, 8.0);
    EXPECT_EQ(mm.TOOL_LOADING.points(1), 2);
    EXPECT_EQ(mm.TOOL_PROFILES(2, 1).a, 3500.0); // newtons as the file holds them
    EXPECT_EQ(mm.MACHINE_LIMITS(1), 150.0);      // the last tool's
    EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 1);
    EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
    EXPECT_EQ(mm.PULSE_CURVES(1)(3).y, 1.0);
    EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 3.2);

    const auto& sc = SIM_CONTROL;
    EXPECT_EQ(sc.NUGGET_TARGET.splash_modifier, 1.0);
    EXPECT_EQ(sc.HEAT_LOSS(2), 20.0);
    EXPECT_EQ(sc.PROCEDURE_PARAMETERS.current.step, 2.0);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_METALLURGY.tables(2, 3), 10.0);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 2);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_GAPS(2), 0.1);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(6), 1);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);

    reset_model();
    EXPECT_EQ(load_file(v8_6_file(), 0), 1);
    EXPECT_TRUE(ask_->shown().empty());
}

// A block model labelled 8.7 reads as 8.6 does; only the open file's version tells them apart.
TEST_F(OldLayoutTest, A8_7BlockFileReadsAsThe8_6Layout) {
    File f = as_block_model(v8_6_file());
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V8_6, f), 1);
    const std::string as_8_6 = written_form(WELD_TASK_MODEL);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 2);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(3, 2).y, 2.0);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(1), 17);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(2), 901);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 2); // no density lines before the tools

    f[0].values = {8.7};
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V8_6, f), 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 8.7);
    EXPECT_EQ(written_form(WELD_TASK_MODEL), as_8_6);
    EXPECT_EQ(kv::data_file_readers_for(f32(8.7)), std::vector<std::string>{"READ_DAT_V8_6"});
    reset_model();
    EXPECT_EQ(load_file(f, 0), 1);
}

// Pulse 1's profile, two points on the first line and one on the second, with the values given.
void pulse_1_values(File& f, double a, double b, double c) {
    const std::size_t p = find(f, "R21");
    f[p].values = {1, 0.0, a, 2, 1.0};
    f[p + 1].values = {b, 3, 2.0, c};
}

TEST_F(OldLayoutTest, TheReaderWorksOnTheValuesAsItReadsThem) {
    const auto& o = OBJECT_MODEL;
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const auto& mm = MACHINE_MODEL;
    const EditCase cases[] = {
        {"a target of 2500 becomes 2000", [](File& f) { f[find(f, "R5c")].values[1] = 2500; },
         [&] { EXPECT_EQ(o.MESH_ELEMENT_TARGET, 2000); }},
        {"a target of 1500 stays", [](File& f) { f[find(f, "R5c")].values[1] = 1500; },
         [&] { EXPECT_EQ(o.MESH_ELEMENT_TARGET, 1500); }},
        {"squeeze temperatures 900, 700 become 900, 900",
         [](File& f) {
             f[find(f, "R6c")].values[5] = 900.0;
             f[find(f, "R6c")].values[6] = 700.0;
         },
         [&] { EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(2, 1), 900.0); }},
        {"squeeze temperatures 700, 900 stay",
         [](File& f) {
             f[find(f, "R6c")].values[5] = 700.0;
             f[find(f, "R6c")].values[6] = 900.0;
         },
         [&] {
             EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(1, 1), 700.0);
             EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(2, 1), 900.0);
         }},
        {"current 4 to 16 in 7 levels steps by 2", [](File&) {}, [&] { EXPECT_EQ(p.current.step, 2.0); }},
        {"one level steps by the span", [](File& f) { f[find(f, "R32")].values[4] = 1; },
         [&] { EXPECT_EQ(p.current.step, 12.0); }},
        {"equal ends step by 0.0001", [](File& f) { f[find(f, "R33")].values[1] = 4.0; },
         [&] { EXPECT_EQ(p.current.step, 0.0001); }},
        {"a discharge of 3, 9, 5 peaks at 9", [](File& f) { pulse_1_values(f, 3.0, 9.0, 5.0); },
         [&] { EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 9.0); }},
        {"a discharge of negative values peaks at 0", [](File& f) { pulse_1_values(f, -3.0, -9.0, -5.0); },
         [&] { EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 0.0); }},
        {"alternating current keeps the peak value",
         [](File& f) {
             f[find(f, "R19")].values = {3, 1};
             pulse_1_values(f, 3.0, 9.0, 5.0);
         },
         [&] { EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 100.0); }},
        {"values after the last of a line are skipped",
         [](File& f) {
             f[find(f, "R9c")].values = {1, 7, 8};
             f[find(f, "R34")].values.push_back(77);
         },
         [&] {
             EXPECT_EQ(o.DENSITY_POINT_COUNT, 1);
             EXPECT_EQ(o.DENSITY_POINTS(1, 1), 4.0);
             EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 1);
         }},
        {"a line of fewer values goes on on the next line",
         [](File& f) {
             const std::size_t k = find(f, "R22");
             f[k].values = {200.0, 300.0};
             f.insert(f.begin() + static_cast<std::ptrdiff_t>(k) + 1, Rec{"R22+", {100.0, 1, 0.0}});
         },
         [&] { EXPECT_EQ(mm.PROCESS_TIMES(3), 100.0); }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        File f = v8_6_file();
        c.edit(f);
        reset_model();
        ASSERT_EQ(read_text(READ_DAT_V8_6, f), 1);
        c.check();
    }
}

TEST_F(OldLayoutTest, AFileWithoutItsLastLineEndReads) {
    std::string bytes = as_text(v8_6_file());
    bytes.resize(bytes.size() - 2);
    reset_model();
    ASSERT_EQ(read_bytes(READ_DAT_V8_6, bytes), 1);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
}

// Counts and the tool number beyond the model's arrays, a file that ends inside a repeated group, a
// value that is not of its item's type: the reader refuses the file, the loader reports it damaged
// and the model stays as it was.
TEST_F(OldLayoutTest, FilesBeyondTheModelOrCutShortAreRefused) {
    const struct {
        const char* name;
        void (*edit)(File&);
    } cases[] = {
        {"tool number 21", [](File& f) { f[find(f, "R12")].values = {21}; }},
        {"tool number 0", [](File& f) { f[find(f, "R12")].values = {0}; }},
        {"101 objects", [](File& f) { f[find(f, "R5c")].values[0] = 101; }},
        {"51 outline points", [](File& f) { f[find(f, "R7c", find(f, "R7c") + 1)].values[0] = 51; }},
        {"21 tools", [](File& f) { f[find(f, "R11")].values[0] = 21; }},
        {"101 pulses", [](File& f) { f[find(f, "R19")].values[0] = 101; }},
        {"31 materials", [](File& f) { f[find(f, "R36")].values = {31}; }},
        {"material index 31", [](File& f) { f[find(f, "R6c")].values[0] = 31; }},
        {"101 sheets", [](File& f) { f[find(f, "R48")].values[2] = 101; }},
        {"a real for the tool count", [](File& f) { f[find(f, "R11")].values[0] = 2.0; }},
        {"the end inside pulse 1's profile",
         [](File& f) { f.erase(f.begin() + static_cast<std::ptrdiff_t>(find(f, "R21")) + 1, f.end()); }},
        {"the end before the stack options", [](File& f) { f.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File f = v8_6_file();
        c.edit(f);
        reset_model();
        EXPECT_EQ(read_text(READ_DAT_V8_6, f), -1);
        expect_damaged(f);
    }
}

} // namespace
