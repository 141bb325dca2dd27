// The data files of versions 10.3 to 10.63: the derived tables against the line listings of their
// versions, hand-typed files through the readers and the loader (free-form lines split, joined by
// commas, blank lines between them), the corrections while reading, damaged and cut files, the bytes
// the two writers produce, round trips, the question before an older file is replaced and a failed
// write.
#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"
#include "tests/datafile_versions/layout_shape.h"
#include "tests/datafile_versions/task_files.h"
#include "tests/datafile_versions/typed_file_test.h"
#include "tests/datafile_versions/v9_87/text_file_test.h"
#include "tests/loader/loader_fixture.h"
#include "tests/model/populated_model.h"

#include <functional>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

// ---------------------------------------------------------------- the tables

// The lines of the 10.6 file as its line tables list them: one entry per line or list, the number
// of values of a line, or of one point of a list; a list of one line per point is a line of its own.
const Shape LISTING_10_6 = {
    {1, 1, 0},   {2, 1, 0},   {3, 1, 0},  {4, 4, 0},                                       // header
    {5, 4, 0},   {6, 12, 0},  {7, 13, 0}, {8, 3, 0},  {9, 1, 0},  {10, 4, 0},              // contours
    {11, 1, 0},  {12, 1, 0},  {13, 6, 0}, {14, 0, 3},                                      // blocks
    {15, 8, 0},  {16, 1, 0},  {17, 1, 0}, {18, 0, 3}, {19, 6, 0}, {20, 6, 0},  {21, 0, 4}, // tools
    {22, 4, 0},  {23, 2, 0},  {24, 5, 0}, {25, 0, 3},                                      // tool 1: supply
    {26, 6, 0},  {27, 2, 0},  {28, 2, 0}, {29, 6, 0}, {30, 2, 0}, {31, 2, 0},  {32, 2, 0},
    {33, 5, 0},  {34, 10, 0}, {35, 5, 0}, {36, 9, 0}, {38, 9, 0}, {39, 2, 0},  {40, 1, 0}, // process
    {41, 1, 0},  {42, 2, 0},  {43, 4, 0}, {44, 1, 0}, {45, 0, 3}, {46, 1, 0},  {47, 0, 6},
    {48, 10, 0}, {49, 6, 0},  {50, 4, 0}, {51, 3, 0}, // materials
    {53, 2, 0},  {54, 1, 0},  {55, 5, 0}, {56, 7, 0}, {57, 3, 0}, {58, 12, 0}, {59, 0, 3},
    {60, 6, 0},  {61, 3, 0},  {62, 1, 0}, {63, 0, 3}, // sheet stack
};

TEST(EarlyTenTables, AreTheLineListingsOfTheirVersions) {
    EXPECT_EQ(shape(kv::layout_v10_6()), LISTING_10_6);
    Shape v10_3 = LISTING_10_6;
    v10_3.resize(v10_3.size() - 2);
    EXPECT_EQ(shape(kv::layout_v10_3()), v10_3);
    // The eight (temperature, value) curves in their file order; 10.64 has ten.
    auto& t = const_cast<kv::Layout&>(kv::layout_v10_6());
    const kv::Node* curves = kv::find_node(t, kv::NODE_MATERIAL_CURVES);
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->indices, (std::vector<int>{kv::CURVE_TC, kv::CURVE_HC, kv::CURVE_MD, kv::CURVE_R,
                                                 kv::CURVE_RC, kv::CURVE_TEC, kv::CURVE_E, kv::CURVE_PR}));
    EXPECT_EQ(
        kv::find_node(const_cast<kv::Layout&>(kv::layout_v10_64()), kv::NODE_MATERIAL_CURVES)->count.fixed,
        kv::DB_PAIR_CURVES);
    // Every other line is the 10.64 line; neither file may end before its last line.
    EXPECT_EQ(shape(kv::layout_v10_64()), LISTING_10_6);
    EXPECT_EQ(count_kind(kv::layout_v10_6(), kv::Node::Kind::EndMayFollow), 0);
    EXPECT_EQ(count_kind(kv::layout_v10_3(), kv::Node::Kind::EndMayFollow), 0);
}

// ---------------------------------------------------------------- readers on typed files

// The typed 10.6 file as a hand-edited one: the record-5 line joined by commas, the tool-count line
// over two lines, a blank line where object 1 has no outline points, an empty line before the process
// times, the material name beginning with blanks and tool 2 (read first) in pounds.
std::string hand_edited_10_6(File f) {
    f[find(f, "R37")].values[1] = name("   Steel DC04");
    f[find(f, "R16")].values[4] = 2;
    std::vector<std::string> lines;
    for (const Rec& r : f)
        lines.push_back(text_line(r));
    lines[find(f, "R5c")] = "2, 6000 ,1,40";
    lines[find(f, "R11")] = "2 7 10.0 20.0\r\n30.0,40.0, 50.0 60.0";
    lines[find(f, "R22")] = "\r\n" + lines[find(f, "R22")];
    lines[find(f, "R7c")] += "\r\n   ";
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

TEST_F(EarlyTenTest, AHandEdited10_6FileReadsLineForLine) {
    reset_model();
    MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_RE) = 9;
    MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_SC) = 9;
    ASSERT_EQ(read_bytes(READ_DAT_V10_6, hand_edited_10_6(v10_6_file())), 1);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Fixture task, typed by hand");
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000); // 6000 in the file
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.elements, 40);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, 2).y, 12.0);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 1), 300.0); // completing 250 below starting 300
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 2), 200.0);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(6), 60.0);
    // Tools numbered 2 then 1; the supply follows tool 1; the force unit is the last block's.
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(2), 0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(1), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.points(2), 0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(2, 1).a, 3500.0);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT), 1);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_LIMITS(1), 150.0);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    EXPECT_EQ(MACHINE_MODEL.PULSE_POINT_COUNT(2), 0);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(3)(2).y, -0.5);
    EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 3.2);
    // Eight curves: the resistivity is the sixth curve of the model, the emissivity and Seebeck
    // curves keep what they had.
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "   Steel DC04");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_R), 1);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_R).value, 0.15);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_PR).value, 0.3);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_RE), 9);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_SC), 9);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_FS), 0);
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "WT-1");
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 3000.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), 17);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
    // The ten-curve layout of 10.64 on the same lines takes the resistivity for the emissivity and
    // runs out of the lines it expects: the file is refused.
    File as_10_64 = v10_6_file();
    as_10_64[0].values = {10.64};
    reset_model();
    EXPECT_EQ(load_file(as_10_64, 0), -1);
}

TEST_F(EarlyTenTest, VersionsReachTheirReaders) {
    const struct {
        double version;
        const char* reader; // nullptr: none
    } cases[] = {{10.6, "READ_DAT_V10_6"},   {10.61, "READ_DAT_V10_6"},
                 {10.62, "READ_DAT_V10_6"},  {10.63, "READ_DAT_V10_6"},
                 {10.64, "READ_DAT_V10_64"}, {10.605, nullptr},
                 {10.3, "READ_DAT_V10_3"},   {10.33, "READ_DAT_V10_3"},
                 {10.4, "READ_DAT_V10_3"},   {10.5, "READ_DAT_V10_3"},
                 {10.51, "READ_DAT_V10_3"},  {10.52, "READ_DAT_V10_3"},
                 {10.35, nullptr},           {10.53, nullptr}};
    for (const auto& c : cases) {
        const auto readers = kv::data_file_readers_for(f32(c.version));
        if (c.reader)
            EXPECT_EQ(readers, std::vector<std::string>{c.reader}) << c.version;
        else
            EXPECT_TRUE(readers.empty()) << c.version;
    }
    // Through the loader: each listed version loads, "10.60" as "10.6"; 10.605 and 10.35 are refused.
    const std::string tail = as_text(v10_6_file()).substr(6);
    for (const char* first : {"10.6", "10.60", "10.61", "10.62", "10.63"}) {
        reset_model();
        ASSERT_EQ(load_bytes(std::string(first) + "\r\n" + tail), 1) << first;
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), std::stod(first)) << first; // as read
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0) << first;
        EXPECT_TRUE(ask_->shown().empty());
    }
    const std::string tail_3 = as_text(v10_3_file()).substr(6);
    for (const char* first : {"10.3", "10.33", "10.4", "10.5", "10.51", "10.52"}) {
        reset_model();
        ASSERT_EQ(load_bytes(std::string(first) + "\r\n" + tail_3), 1) << first;
    }
    for (const char* first : {"10.605", "10.35", "10.53"}) {
        reset_model();
        EXPECT_EQ(load_bytes(std::string(first) + "\r\n" + tail), -1) << first;
    }
}

TEST_F(EarlyTenTest, BlockModelsOfBothLayoutsLoad) {
    for (File (*file)() : {v10_6_file, v10_3_file}) {
        reset_model();
        ASSERT_EQ(load_file(as_block_model(file()), 0), 1);
        EXPECT_EQ(MODEL_HEADER.GEOMETRY_METHOD, kv::GEOMETRY_BLOCKS);
        EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 2);
        EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_y(1), 6);
        EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(3, 2).y, 2.0);
    }
}

// The corrections while reading and the completion, each on an edited 10.6 file.
TEST_F(EarlyTenTest, TheCorrectionsWhileReadingAndAfter) {
    // A second material (id 18) after the first, for an object index of 2.
    const auto second_material = [](File& f) {
        const std::size_t from = find(f, "R37");
        const std::size_t to = find(f, "R46");
        File copy(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(to));
        copy[0].values[0] = 18;
        insert_at(f, to, copy);
        f[find(f, "R36")].values[0] = 2;
    };
    const auto pulse_1 = [](File& f, std::vector<V> points, int count) {
        const std::size_t p = find(f, "R21");
        f[find(f, "R20")].values[0] = count;
        f[p].values = std::move(points);
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(p + 1)); // the second line of the list
    };
    const EditCase cases[] = {
        {"target_5000_stays", [](File& f) { f[find(f, "R5c")].values[1] = 5000; },
         [] { EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000); }},
        {"target_4999_stays", [](File& f) { f[find(f, "R5c")].values[1] = 4999; },
         [] { EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 4999); }},
        {"squeeze_completing_above_starting_stays",
         [](File& f) {
             f[find(f, "R6c")].values[5] = 150.0;
             f[find(f, "R6c")].values[6] = 250.0;
         },
         [] { EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 1), 250.0); }},
        {"seventh_stack_option_ignored", [](File& f) { f[find(f, "R53")].values.push_back(77); },
         [] { EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE, 1); }},
        {"index_2_minus_2_0",
         [&](File& f) {
             second_material(f);
             f[find(f, "R34")].values[0] = 2;
             insert_at(f, find(f, "R36"), {{"R35", {902}}});
             f[find(f, "R6c")].values[0] = 2;
             f[find(f, "R6c", find(f, "R6c") + 1)].values[0] = -2;
         },
         [] {
             EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), 18);
             EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 902);
         }},
        {"index_0_keeps", [](File& f) { f[find(f, "R6c")].values[0] = 0; },
         [] { EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), -6); }},
        {"fixing_1_becomes_2", [](File& f) { f[find(f, "R48")].values[4] = 1; },
         [] { EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2); }},
        {"fixing_0_stays", [](File& f) { f[find(f, "R48")].values[4] = 0; },
         [] { EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 0); }},
        {"current_3_levels", [](File& f) { f[find(f, "R32")].values[4] = 3; },
         [] { EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.step, 6.0); }},
        {"current_1_level", [](File& f) { f[find(f, "R32")].values[4] = 1; },
         [] { EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.step, 12.0); }},
        {"current_equal_ends",
         [](File& f) {
             f[find(f, "R33")].values[1] = 4.0;
             f[find(f, "R32")].values[4] = 3;
         },
         [] { EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.step, 1e-4); }},
        {"second_range_2_levels",
         [](File& f) {
             f[find(f, "R32")].values[6] = 2;
             f[find(f, "R33")].values[4] = 100.0;
             f[find(f, "R33")].values[5] = 300.0;
         },
         [] { EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.second.step, 200.0); }},
        {"peak_of_negative_points",
         [&](File& f) {
             pulse_1(f, {1, 0.0, -0.5, 2, 1.0, -3.2}, 2);
         },
         [] { EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 0.0); }},
        {"peak_of_no_points", [&](File& f) { pulse_1(f, {}, 0); },
         [] {
             EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 0.0);
             EXPECT_EQ(MACHINE_MODEL.PULSE_POINT_COUNT(3), 2); // the next lists in their places
         }},
        {"lines_after_the_last_list_ignored",
         [](File& f) {
             f.push_back({"junk", {T{"not a number at all", 0}}, Form::Line});
         },
         [] { EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 3000.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        MACHINE_MODEL.WELD_PULSES.cd_peak_voltage = -6.0;
        OBJECT_MODEL.OBJECT_MATERIAL(1) = -6;
        File f = v10_6_file();
        c.edit(f);
        ASSERT_EQ(read_text(READ_DAT_V10_6, f), 1);
        c.check();
    }
}

// A 10.3 file ends with its weld-current line: force lines after it are not read, a cut before it is
// damage. A 10.6 file cut inside its force profile is damage, the model as before the load.
TEST_F(EarlyTenTest, WhereTheFilesEnd) {
    reset_model();
    const double reset_force = WELD_TASK_INPUT.FORCE_PROFILE.force(1);
    const int reset_steps = WELD_TASK_INPUT.FORCE_STEP_COUNT(1);
    ASSERT_NE(reset_force, 3000.0);
    File with_force_lines = v10_6_file();
    with_force_lines[0].values = {10.3};
    with_force_lines[find(with_force_lines, "R55")].values = {3};
    ASSERT_EQ(read_text(READ_DAT_V10_3, with_force_lines), 1);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), reset_force);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), reset_steps);
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT, 90.0);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2); // the completion ran
    reset_model();
    ASSERT_EQ(load_file(v10_3_file(), 0), 1);

    // Every cut of either file, at a line end or inside a line, is refused by its reader.
    const struct {
        File file;
        void (*reader)(int&);
    } files[] = {{v10_6_file(), READ_DAT_V10_6}, {v10_3_file(), READ_DAT_V10_3}};
    for (const auto& [file, reader] : files) {
        const std::string text = as_text(file);
        std::size_t at = 0;
        for (std::size_t k = 0; k < file.size(); ++k) {
            const std::string line = text_line(file[k]);
            std::vector<std::size_t> cuts = {at + line.size() / 2};
            if (k + 1 < file.size()) cuts.push_back(at + line.size() + 2);
            for (const std::size_t cut : cuts)
                EXPECT_EQ(read_bytes(reader, text.substr(0, cut)), -1)
                    << file[0].tag << " " << k << " " << cut;
            at += line.size() + 2;
        }
    }
    // Through the loader: the model as before the load.
    File cut = v10_6_file();
    cut.back().values.resize(2);
    expect_damaged(cut);
}

TEST_F(EarlyTenTest, CountsNumbersAndIndexesBeyondTheCapacitiesAreRefused) {
    const std::pair<const char*, std::function<void(File&)>> damage[] = {
        {"objects", [](File& f) { f[find(f, "R5c")].values[0] = kv::OBJECT_CAPACITY + 1; }},
        {"outline_points", [](File& f) { f[find(f, "R7c")].values[0] = kv::OUTLINE_POINT_CAPACITY + 1; }},
        {"tools", [](File& f) { f[find(f, "R11")].values[0] = kv::TOOL_CAPACITY + 1; }},
        {"tool_number_0", [](File& f) { f[find(f, "R12")].values[0] = 0; }},
        {"tool_number_21", [](File& f) { f[find(f, "R12")].values[0] = 21; }},
        {"pulses", [](File& f) { f[find(f, "R19")].values[0] = kv::PULSE_CAPACITY + 1; }},
        {"interface_ids", [](File& f) { f[find(f, "R34")].values[0] = kv::INTERFACE_ID_CAPACITY + 1; }},
        {"materials", [](File& f) { f[find(f, "R36")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"curve_points", [](File& f) { f[find(f, "R39")].values[0] = kv::CURVE_POINT_CAPACITY + 1; }},
        {"material_index_above", [](File& f) { f[find(f, "R6c")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"material_index_below",
         [](File& f) { f[find(f, "R6c")].values[0] = -kv::INTERFACE_ID_CAPACITY - 1; }},
        {"sheets", [](File& f) { f[find(f, "R48")].values[2] = kv::SHEET_CAPACITY + 1; }},
        {"integer_with_a_point", [](File& f) { f[find(f, "R13")].values[0] = 2.0; }},
    };
    for (File (*file)() : {v10_6_file, v10_3_file})
        for (const auto& [what, edit] : damage) {
            File f = file();
            SCOPED_TRACE(std::string(what) + " " + std::to_string(std::get<double>(f[0].values[0])));
            edit(f);
            reset_model();
            const std::string before = written_form(WELD_TASK_MODEL);
            ASSERT_EQ(load_file(f, 0), -1);
            EXPECT_EQ(written_form(WELD_TASK_MODEL), before);
        }
    // The force-step count of the 10.6 file too.
    File f = v10_6_file();
    f[find(f, "R55")].values[0] = kv::FORCE_STEP_CAPACITY + 1;
    EXPECT_EQ(read_text(READ_DAT_V10_6, f), -1);
}

// ---------------------------------------------------------------- the writers

class EarlyTenWriterTest : public EarlyTenTest {
  protected:
    int write(void (*writer)(int&), int incoming = 8) {
        int status = incoming; // not read
        writer(status);
        return status;
    }
    std::vector<std::string> written_lines() { return text_lines(read_file(job("dat"))); }
    // The task of the typed file in model units, with the values the line checks below name.
    void small_task() {
        ASSERT_EQ(load_file(v10_6_file(), 0), 1);
        auto& h = MODEL_HEADER;
        h.PROBLEM_NOTE = std::string(kv::PROBLEM_TEXT_LENGTH, ' ');
        h.PROBLEM_TYPE = 1;
        h.SYMMETRY_LINES = 2;
        SIM_CONTROL.PROBLEM_SPARE_VALUE = 0.0;
        SIM_CONTROL.NUGGET_TARGET.mode = 0;
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
        SIM_CONTROL.NUGGET_TARGET.object = 3;
        SIM_CONTROL.NUGGET_TARGET.stop_at_melting = 1;
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
        SIM_CONTROL.MULTIPLE_WELDS.new_weld_sheets = 0;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
        PREFERENCES.PREF_STOP_AT_MELTING = 2;
        SIM_CONTROL.HEAT_LOSS(1) = 10.0;
        SIM_CONTROL.HEAT_LOSS(2) = 20.0;
        SIM_CONTROL.NUGGET_TARGET.splash_modifier = 1.0;
        SIM_CONTROL.MULTIPLE_WELDS.dx = 0.5;
        MACHINE_MODEL.MACHINE_DATA_COPY(7) = 99.0; // not in these layouts
        auto& w = WELD_TASK_INPUT;
        w.STACK_OPTIONS.stack_word = 1;
        w.ELECTRODE_FORCE = 3.0;
        w.WELD_CURRENT_CHOICE.PREFERRED_FORCE = 3.0;
        w.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT = 1;
        w.WELD_CURRENT_CHOICE.PREFERRED_PULSE_TIME = 200.0;
        w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE = 1;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
        // Pulse 1 one point of 8 (kA or kV), pulse 2 none.
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = kv::CONTROL_BY_CURRENT;
        MACHINE_MODEL.PULSE_POINT_COUNT(1) = 1;
        MACHINE_MODEL.PULSE_CURVES(1)(1) = {0.0, 8.0};
        MACHINE_MODEL.PULSE_POINT_COUNT(2) = 0;
        MACHINE_MODEL.SUPPLY_VALUES(1) = 50.0;
        MACHINE_MODEL.SUPPLY_VALUES(2) = 0.0;
        MACHINE_MODEL.SUPPLY_VALUES(3) = 0.0001;
        OBJECT_MODEL.MESH_ELEMENT_TARGET = 7000;
        w.FORCE_STEP_COUNT(1) = 1;
        w.FORCE_PROFILE.ramp_time(1) = 0.0;
        w.FORCE_PROFILE.hold_time(1) = 100.0;
        w.FORCE_PROFILE.force(1) = 3.0;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static std::size_t at(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
};

TEST_F(EarlyTenWriterTest, The10_6WriterWritesItsLinesByteForByte) {
    small_task();
    const std::string full = "  name with leading blanks" + std::string(89, '-') + "to column 128";
    MODEL_MATERIALS.MATERIAL_NAMES(1) = full;
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_DC;
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    auto lines = written_lines();
    EXPECT_EQ(lines.at(0), "10.60");
    EXPECT_EQ(lines.at(1), "Fixture task, typed by hand");
    EXPECT_EQ(lines.at(2), ""); // an all-blank note
    EXPECT_EQ(lines.at(4), "     2  5000     1    40");
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_TRUE(has(lines, "     1     2  0.000000E+00     0     1     3     2     1     0     0"));
    EXPECT_TRUE(has(lines, "  0.100000E+02  0.200000E+02  0.100000E+01  0.500000E+00  0.000000E+00"));
    EXPECT_TRUE(has(lines, "     1  0.300000E+04  0.300000E+01     1  0.200000E+03     1"));
    EXPECT_TRUE(has(lines, "       1  0.100000E-03  0.500000E+02  0.000000E+00"));
    // Pulse 1 in A under current control; pulse 2 without points leaves one empty line.
    const std::size_t p1 = at(lines, "       1  0.100000E+02  0.500000E+01  0.100000E+03  0.800000E+01");
    ASSERT_LT(p1 + 3, lines.size());
    EXPECT_EQ(lines[p1 + 1], "           1  0.000000E+00  0.800000E+04");
    EXPECT_EQ(lines[p1 + 2], "       0  0.120000E+02  0.600000E+01  0.900000E+02  0.900000E+01");
    EXPECT_EQ(lines[p1 + 3], "");
    // Tool 1 first, then tool 2 with no points and no profile: one empty line each.
    const std::size_t tool2 = at(lines, "     2");
    ASSERT_LT(tool2 + 5, lines.size());
    EXPECT_EQ(lines[tool2 + 1], "       0");
    EXPECT_EQ(lines[tool2 + 2], "");
    EXPECT_EQ(lines[tool2 + 4].substr(0, 14), "       2     0");
    EXPECT_EQ(lines[tool2 + 5], "");
    EXPECT_LT(at(lines, "     1"), tool2);
    // The material name with all its characters after four blanks: 136 columns.
    const std::string name_line = "  17    " + full;
    ASSERT_TRUE(has(lines, name_line));
    EXPECT_EQ(name_line.size(), 136u);
    // The flow stress without points: its count line then one empty line.
    const std::size_t strength = at(lines, "  0.100000E+01  0.200000E+01  0.300000E+01");
    EXPECT_EQ(lines.at(strength - 5), "       0");
    EXPECT_EQ(lines.at(strength - 4), "");
    EXPECT_EQ(lines.back(), "  0.000000E+00  0.100000E+03  0.300000E+04"); // the force profile
    EXPECT_EQ(read_file(job("dat")).substr(0, 7), "10.60\r\n");
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(10.6));
    EXPECT_EQ(PREFERENCES.PREF_STOP_AT_MELTING, SIM_CONTROL.NUGGET_TARGET.stop_at_melting);

    // Pounds: 674.28 lb is 3000.0066 N in the file; kind 2: pulse value as held, frequency / 1000.
    WELD_TASK_INPUT.ELECTRODE_FORCE = 674.28;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    lines = written_lines();
    EXPECT_TRUE(has(lines, "     1  0.300001E+04  0.300000E+01     1  0.200000E+03     1"));
    EXPECT_TRUE(has(lines, "       1  0.100000E-03  0.500000E-01  0.000000E+00"));
    EXPECT_TRUE(has(lines, "           1  0.000000E+00  0.800000E+01"));
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.28);
    EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(1), 50.0);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(1)(1).y, 8.0);
}

// The 10.3 file is the 10.6 file without its force lines, under its own label; the open file's
// version follows the label of each written file.
TEST_F(EarlyTenWriterTest, The10_3WriterWritesThe10_6LinesUpToTheWeldCurrentLine) {
    small_task();
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    const auto six = written_lines();
    ASSERT_EQ(write(WRITE_DAT_V10_3), 0);
    const auto three = written_lines();
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(10.3));
    EXPECT_EQ(three.at(0), "10.30");
    ASSERT_EQ(three.size() + 2, six.size());
    EXPECT_TRUE(std::equal(three.begin() + 1, three.end(), six.begin() + 1));
    EXPECT_EQ(three.back(), "       0     0  0.900000E+02");
    EXPECT_EQ(six[six.size() - 2], "     1");
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.3); // as read from "10.30"
    // A material id of five digits does not fit the number field: refused, the old file kept.
    const std::string old_file = read_file(job("dat"));
    MODEL_MATERIALS.MATERIAL_IDS(1) = 10000;
    for (void (*writer)(int&) : {WRITE_DAT_V10_6, WRITE_DAT_V10_3}) {
        EXPECT_EQ(write(writer), kv::SAVE_WRITE_FAILED);
        EXPECT_EQ(read_file(job("dat")), old_file);
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.3);
    }
    // An id of 9000 to 9999 stays text, as these versions have no other form.
    MODEL_MATERIALS.MATERIAL_IDS(1) = 9100;
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 7), "10.60\r\n");
}

// What each writer writes comes back through the loader into a reset model with every value its
// layout carries.
TEST_F(EarlyTenWriterTest, RoundTripsThroughTheLoader) {
    const struct {
        const char* name;
        void (*writer)(int&);
        void (*reader)(int&);
        const kv::Layout& (*layout)();
        double label;
        bool blocks;
    } cases[] = {{"10.6", WRITE_DAT_V10_6, READ_DAT_V10_6, kv::layout_v10_6, f32(10.6), false},
                 {"10.6 blocks", WRITE_DAT_V10_6, READ_DAT_V10_6, kv::layout_v10_6, f32(10.6), true},
                 {"10.3", WRITE_DAT_V10_3, READ_DAT_V10_3, kv::layout_v10_3, f32(10.3), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        populate_model(WELD_TASK_MODEL, c.blocks);
        MACHINE_MODEL.TOOL_LOADING.points(1) = 0;
        MACHINE_MODEL.PULSE_POINT_COUNT(2) = 0;
        MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_FS) = 0;
        SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
        const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
        const double frequency = MACHINE_MODEL.SUPPLY_VALUES(1);
        const double pulse = MACHINE_MODEL.PULSE_CURVES(1)(1).y;
        for (int save = 1; save <= 2; ++save) {
            ASSERT_EQ(write(c.writer), 0);
            auto written = copy_of_model();
            reset_model();
            ASSERT_EQ(load_job(), 1) << save;
            EXPECT_EQ(f32(VERSION_TABLE(kv::VERSION_OPEN_FILE)), c.label);
            EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, force, 1e-9 * std::fabs(force)) << save;
            EXPECT_NEAR(MACHINE_MODEL.SUPPLY_VALUES(1), frequency, 1e-9 * std::fabs(frequency)) << save;
            EXPECT_NEAR(MACHINE_MODEL.PULSE_CURVES(1)(1).y, pulse, 1e-9 * std::fabs(pulse)) << save;
            if (save == 1) {
                // Once more without the loader's conversions, every item the layout carries.
                auto loaded = copy_of_model();
                reset_model();
                int status = 0;
                c.reader(status);
                ASSERT_EQ(status, 1);
                EXPECT_EQ(kv::first_difference(c.layout(), *written, WELD_TASK_MODEL, 1e-6, c.label), "");
                WELD_TASK_MODEL = *loaded;
            }
        }
    }
}

TEST_F(EarlyTenWriterTest, TheQuestionAndAFailedWrite) {
    // A model of an 11.6 file is written without a question, results or not.
    small_task();
    write_file(job("lst"), "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = VERSION_TABLE(kv::VERSION_PROGRAM);
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    EXPECT_TRUE(ask_->shown().empty());

    // A model of a 10.3 file with results asks; No keeps the old file, the clamp and the loading
    // change made.
    ASSERT_EQ(load_file(v10_3_file(), 0), 1);
    write_file(job("dat"), "older file");
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 6000;
    MACHINE_MODEL.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    for (int j = 1; j <= MACHINE_MODEL.TOOL_LOADING.points(1); ++j)
        MACHINE_MODEL.TOOL_PROFILES(j, 1).a = MACHINE_MODEL.TOOL_PROFILES(j, 1).b = 0.0;
    const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
    for (void (*writer)(int&) : {WRITE_DAT_V10_6, WRITE_DAT_V10_3}) {
        ask_->push_answer(kv::BoxAnswer::No);
        EXPECT_EQ(write(writer, 0), kv::SAVE_DECLINED);
        EXPECT_EQ(read_file(job("dat")), "older file");
    }
    ASSERT_EQ(ask_->shown().size(), 2u);
    EXPECT_EQ(ask_->shown()[0].text, kv::OVERWRITE_TEXT);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(1), kv::LOADING_BY_VELOCITY);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.3);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, force);

    // Yes, then a write that fails part way: -106, the old file byte for byte, the version and the
    // new-input flag as they were, the forces in model units.
    WIZARD_STEP = 0;
    for (void (*writer)(int&) : {WRITE_DAT_V10_6, WRITE_DAT_V10_3}) {
        NEW_INPUT_FLAG = 1;
        ask_->push_answer(kv::BoxAnswer::Yes);
        kv::set_write_failure_after(300);
        EXPECT_EQ(write(writer), kv::SAVE_WRITE_FAILED);
        kv::set_write_failure_after(-1);
        EXPECT_EQ(read_file(job("dat")), "older file");
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.3);
        EXPECT_EQ(NEW_INPUT_FLAG, 1);
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, force);
    }
    // Every friction law becomes law 2 without a second value, valid or not.
    MACHINE_MODEL.TOOL_FRICTION.law(1) = 3;
    MACHINE_MODEL.TOOL_FRICTION.second(1) = 0.7;
    MACHINE_MODEL.TOOL_FRICTION.law(5) = 0;
    MACHINE_MODEL.TOOL_FRICTION.second(5) = 0.7;
    ask_->push_answer(kv::BoxAnswer::Yes);
    ASSERT_EQ(write(WRITE_DAT_V10_6), 0);
    EXPECT_EQ(NEW_INPUT_FLAG, 0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(1), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.second(1), 0.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(5), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.second(5), 0.0);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(10.6));
}

} // namespace
