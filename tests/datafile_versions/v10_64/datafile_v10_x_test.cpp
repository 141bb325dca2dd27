// The data files of versions 10.64 to 11.1: the derived tables record by record, hand-typed files of
// every layout through their readers and the loader, the three tries of a 10.65 file, the bytes the
// writers of 11.0, 10.71, 10.7 and 10.69 produce, round trips and damaged files.
#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "platform/records/text_io.h"
#include "tests/datafile_versions/layout_shape.h"
#include "tests/datafile_versions/task_files.h"
#include "tests/datafile_versions/typed_file_test.h"
#include "tests/loader/loader_fixture.h"
#include "tests/model/populated_model.h"

#include <cstring>
#include <functional>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

// ---------------------------------------------------------------- the tables

Shape with(Shape s, int number, int items, int group = -1) {
    for (Entry& e : s)
        if (e.number == number) {
            e.items = items;
            if (group >= 0) e.group = group;
        }
    return s;
}
Shape without(Shape s, int number) {
    std::erase_if(s, [&](const Entry& e) { return e.number == number; });
    return s;
}

// Each table against the record lists of its version: the records, their item counts, one record of
// all points or one per point, and the places where the file may end.
TEST(OlderTables, AreTheirNeighboursWithTheListedRecordsChanged) {
    const Shape v11_2 = shape(kv::layout_v11_2());
    const Shape v10_71 = with(with(v11_2, 5, 4), 64, 4);
    EXPECT_EQ(shape(kv::layout_v10_71()), v10_71);
    const Shape v10_7 = without(v10_71, 52);
    EXPECT_EQ(shape(kv::layout_v10_7()), v10_7);
    // Outline and density points one record each; profile, pulse curve and flow stress all points.
    const Shape v10_69 = with(with(with(with(with(v10_7, 8, 3, 0), 10, 4, 0), 21, 0, 4), 25, 0, 3), 47, 0, 6);
    EXPECT_EQ(shape(kv::layout_v10_69()), v10_69);
    const Shape v10_65 = without(v10_69, 65);
    EXPECT_EQ(shape(kv::layout_v10_65()), v10_65);
    const Shape v10_65_b = with(v10_65, 6, 13);
    EXPECT_EQ(shape(kv::layout_v10_65_b()), v10_65_b);
    const Shape v10_65_c = with(v10_65_b, 55, 5);
    EXPECT_EQ(shape(kv::layout_v10_65_c()), v10_65_c);
    EXPECT_EQ(shape(kv::layout_v10_64()), without(with(v10_65_c, 6, 12), 64));

    // The file may end among the squeeze-out records from 10.71 down to 10.65, not in 10.64.
    using K = kv::Node::Kind;
    EXPECT_EQ(count_kind(kv::layout_v11_2(), K::EndMayFollow), 0);
    for (const kv::Layout* t : {&kv::layout_v10_71(), &kv::layout_v10_7(), &kv::layout_v10_69(),
                                &kv::layout_v10_65(), &kv::layout_v10_65_b(), &kv::layout_v10_65_c()})
        EXPECT_EQ(count_kind(*t, K::EndMayFollow), 1);
    EXPECT_EQ(count_kind(kv::layout_v10_64(), K::EndMayFollow), 0);
    // Only 10.71 limits the current row after record 36.
    auto& t71 = const_cast<kv::Layout&>(kv::layout_v10_71());
    EXPECT_NE(kv::find_node(t71, kv::NODE_LIMIT_PULSE_RANGES), nullptr);
    EXPECT_EQ(kv::find_node(const_cast<kv::Layout&>(kv::layout_v10_7()), kv::NODE_LIMIT_PULSE_RANGES),
              nullptr);
    // Record 5 carries four integers from 10.71 on down.
    EXPECT_EQ(kv::format_text("(4I6)", {3, 800, 0, 0}).size(), 26u);
}

// ---------------------------------------------------------------- readers on typed files

class OlderFileTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_v11_x_readers();
        kv::register_v10_x_readers();
    }
};

// What every layout of these versions carries of the typed task.
void expect_common_values() {
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Fixture task, typed by hand");
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(1), 2); // tools 2 then 1
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2), 3);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    EXPECT_EQ(MACHINE_MODEL.PULSE_POINT_COUNT(3), 2);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(3)(2).y, -0.5);
    EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 3.2);
    EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.down_slope(3), 0.5);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "Steel DC04");
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "WT-1");
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 3000.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), 17);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
}

TEST_F(OlderFileTest, The10_71FileReadsInBothForms) {
    for (const int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        reset_model();
        OBJECT_MODEL.MESH_REFINEMENT.thickness = -1.0;
        WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 3) = -9;
        ASSERT_EQ(read_flag(READ_DAT_V10_71, v10_71_file(), binary), 1);
        expect_common_values();
        EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.thickness, -1.0); // not carried
        EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.elements, 40);
        // The sheet record's fifth word is the glue/coating word; the squeeze-out record has none.
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 3), 6);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(1, 3), 1);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 4), 404.0);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(4, 3), 34);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COMPOSITION(1, 6), 0.01);
        // Three pulses, current rows 1 to 5 with reference 4: limited to 1, 3, 3.
        const auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
        EXPECT_EQ(r(kv::RANGE_FROM, kv::RANGE_CURRENT), 1);
        EXPECT_EQ(r(kv::RANGE_TO, kv::RANGE_CURRENT), 3);
        EXPECT_EQ(r(kv::RANGE_REFERENCE, kv::RANGE_CURRENT), 3);
    }
}

// The corrections while reading and the completion, each on an edited 10.71 file.
TEST_F(OlderFileTest, TheCorrectionsAndTheCompletionOfA10_71File) {
    const EditCase cases[] = {
        {"target_8000", [](File& f) { f[find(f, "R5c")].values[1] = 8000; },
         [] { EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000); }},
        {"completing_150_under_200",
         [](File& f) {
             f[find(f, "R6c")].values[5] = 200.0;
             f[find(f, "R6c")].values[6] = 150.0;
         },
         [] { EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 1), 200.0); }},
        {"peak_7_2",
         [](File& f) {
             const std::size_t p = find(f, "R21");
             f[p].values[2] = 0.5;
             f[p + 1].values[2] = 7.2;
             f[p + 2].values[2] = 3.0;
         },
         [] { EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 7.2); }},
        {"other_current_kind_keeps_the_scalar", [](File& f) { f[find(f, "R19")].values[1] = 1; },
         [] { EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, -6.0); }},
        {"level_count_0", [](File& f) { f[find(f, "R32")].values[4] = 0; },
         [] { EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.step, 12.0); }},
        {"index_minus_2_and_0",
         [](File& f) {
             f[find(f, "R34")].values[0] = 2;
             insert_at(f, find(f, "R36"), {{"R35", {902}}});
             f[find(f, "R6c")].values[0] = 0;
             f[find(f, "R6c", find(f, "R6c") + 1)].values[0] = -2;
         },
         [] {
             EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), -6);
             EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 902);
         }},
        {"fixing_0_stays", [](File& f) { f[find(f, "R48")].values[4] = 0; },
         [] { EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 0); }},
        {"fixing_2_stays", [](File& f) { f[find(f, "R48")].values[4] = 2; },
         [] { EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        MACHINE_MODEL.WELD_PULSES.cd_peak_voltage = -6.0;
        OBJECT_MODEL.OBJECT_MATERIAL(1) = -6;
        File f = v10_71_file();
        c.edit(f);
        ASSERT_EQ(read_flag(READ_DAT_V10_71, f, 0), 1);
        c.check();
    }
}

// The file may stop after the force steps or inside the squeeze-out records: what is missing keeps
// its value (a cut record entirely); a cut before that is damage.
TEST_F(OlderFileTest, The10_71FileMayEndAmongTheSqueezeOutRecords) {
    File f = v10_71_file();
    const std::size_t squeeze = find(f, "R57");
    const std::string text = as_text(f);
    std::size_t sheet2 = 0;
    for (std::size_t k = 0; k <= squeeze; ++k)
        sheet2 += text_line(f[k]).size() + 2;
    const std::string line2 = text_line(f[squeeze + 1]);
    const struct {
        const char* name;
        std::string bytes;
        int status;
        int squeezed; // sheets whose squeeze-out record was read
    } cases[] = {
        {"after_the_force_steps", text.substr(0, sheet2 - text_line(f[squeeze]).size() - 2), 1, 0},
        {"inside_sheet_2", text.substr(0, sheet2 + line2.size() / 2), 1, 1},
        {"inside_the_force_steps", text.substr(0, sheet2 - text_line(f[squeeze]).size() - 2 - 8), -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        for (int s = 1; s <= 4; ++s)
            WELD_TASK_INPUT.COATING_SQUEEZE.values(1, s) = -1.0;
        write_file(job("dat"), c.bytes);
        int status = 0, form = 0;
        READ_DAT_V10_71(status, form);
        ASSERT_EQ(status, c.status);
        if (status < 0) continue;
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, s), s <= c.squeezed ? 400.0 + s : -1.0) << s;
        EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2); // the completion ran
    }
}

// The binary form the same way: a frame cut inside sheet 2's squeeze-out record ends the file there.
TEST_F(OlderFileTest, ABinary10_71FileMayEndInsideASqueezeOutRecord) {
    File f = v10_71_file();
    put(f, 1);
    const std::string whole = read_file(job("dat"));
    std::size_t at = 0;
    const std::size_t sheet2 = find(f, "R57") + 1;
    for (std::size_t k = 0; k < sheet2; ++k) {
        uint32_t n = 0;
        std::memcpy(&n, whole.data() + at, 4);
        at += n + 8;
    }
    for (const std::size_t into : {std::size_t{0}, std::size_t{6}}) {
        SCOPED_TRACE(into);
        reset_model();
        for (int s = 1; s <= 4; ++s)
            WELD_TASK_INPUT.COATING_SQUEEZE.values(1, s) = -1.0;
        write_file(job("dat"), whole.substr(0, at + into));
        int status = 0, form = 1;
        READ_DAT_V10_71(status, form);
        ASSERT_EQ(status, 1);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 1), 401.0);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 2), -1.0);
    }
}

// 10.7 files of both forms load through the loader; a composition record there is damage.
TEST_F(OlderFileTest, The10_7FileLoadsInBothForms) {
    for (const int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        reset_model();
        MODEL_MATERIALS.MATERIAL_COMPOSITION(1, 6) = -2.0;
        ASSERT_EQ(load_file(v10_7_file(), binary), 1);
        EXPECT_TRUE(ask_->shown().empty());
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.7);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COMPOSITION(1, 6), -2.0);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
        // The current row stays as read: 1, 5, 4.
        const auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
        EXPECT_EQ(r(kv::RANGE_TO, kv::RANGE_CURRENT), 5);
        EXPECT_EQ(r(kv::RANGE_REFERENCE, kv::RANGE_CURRENT), 4);
    }
    File with_composition = v10_71_file();
    with_composition[find(with_composition, "R1")].values = {10.7};
    reset_model();
    EXPECT_EQ(read_flag(READ_DAT_V10_7, with_composition, 1), -1);
}

TEST_F(OlderFileTest, The10_69FileReadsItsOwnDivisionIntoLines) {
    reset_model();
    MODEL_MATERIALS.MATERIAL_COMPOSITION(1, 1) = -3.0;
    ASSERT_EQ(read_text(READ_DAT_V10_69, v10_69_file()), 1);
    expect_common_values();
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, 2).y, 12.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.points(2), 0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(2, 1).a, 3500.0);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(1)(3).y, 1.0);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COMPOSITION(1, 1), -3.0);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(4, 3), 34);
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT), 5);
    // The outline points all on one line are the 10.71 division: the read goes wrong and fails.
    File f = v10_69_file();
    const std::size_t first = find(f, "R8c");
    for (int p = 1; p < 4; ++p) {
        for (const V& v : f[first + 1].values)
            f[first].values.push_back(v);
        f.erase(f.begin() + static_cast<std::ptrdiff_t>(first + 1));
    }
    EXPECT_EQ(read_text(READ_DAT_V10_69, f), -1);
}

TEST_F(OlderFileTest, The10_64FileEndsWithTheForceSteps) {
    reset_model();
    WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 1) = -4.0;
    OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(2) = -4;
    OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(2) = -4;
    ASSERT_EQ(read_text(READ_DAT_V10_64, v10_64_file()), 1);
    EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 1), -4.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(2), -4);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(2), -4);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(2), 1);
    reset_model();
    EXPECT_EQ(load_file(v10_64_file(), 0), 1);
    // A cut inside the force steps is damage: no squeeze-out records may follow.
    File f = v10_64_file();
    f.back().values.pop_back();
    EXPECT_EQ(load_file(f, 0), -1);
}

// ---------------------------------------------------------------- the three layouts of 10.65

TEST_F(OlderFileTest, The10_65TriesKeepTheLayoutThatFitsTheFile) {
    const struct {
        const char* name;
        File file;
        int status;
        int flag_of_object_2; // OBJECT_FLAGS.COATING_KIND(2): set from sheet 2 by the second layout
        int squeeze_word_2;   // COATING_SQUEEZE.words(2, 2): set by the first layout
        int stack_word;       // STACK_OPTIONS.shunt: not in the third layout
    } cases[] = {
        {"first_contour", v10_65_file(), 1, 1, 4, 0},
        {"first_blocks", as_block_model(v10_65_file()), 1, -7, 4, 0},
        {"second_contour", v10_65_b_file(), 1, 4, -7, 0},
        {"second_blocks", as_block_model(v10_65_b_file()), 1, -7, 4, 0},
        {"third_contour", v10_65_c_file(), 1, -7, -7, -7},
        {"third_blocks", as_block_model(v10_65_c_file()), 1, -7, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(2) = -7;
        WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 2) = -7;
        WELD_TASK_INPUT.STACK_OPTIONS.shunt = -7;
        ASSERT_EQ(load_file(c.file, 0), c.status);
        EXPECT_TRUE(ask_->shown().empty());
        EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(2), c.flag_of_object_2);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 2), c.squeeze_word_2);
        EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.shunt, c.stack_word);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 4), 404.0);
    }
}

TEST_F(OlderFileTest, The10_65ReadersTellACleanReadFromABorrowedOne) {
    // Each reader on the layout it was made for reads line for line; the second on the first layout
    // too (its record 6 line has one value to spare).
    EXPECT_EQ(read_text(READ_DAT_V10_65, v10_65_file()), 1);
    EXPECT_EQ(read_text(READ_DAT_V10_65_B, v10_65_file()), 1);
    EXPECT_EQ(read_text(READ_DAT_V10_65_B, v10_65_b_file()), 1);
    EXPECT_EQ(read_text(READ_DAT_V10_65_C, v10_65_c_file()), 1);
    // The first reader on a second-layout contour file runs into the wrong lines and fails; on a
    // third-layout file the stack record borrows from the sheet line and the reading fails later.
    EXPECT_EQ(read_text(READ_DAT_V10_65, v10_65_b_file()), -1);
    EXPECT_EQ(read_text(READ_DAT_V10_65_B, v10_65_c_file()), -1);
    // A record spread over two lines reads, but only as a borrowed read (0); the loader, finding no
    // clean read among the three, keeps the first layout's.
    File spread = v10_65_file();
    const std::size_t r33 = find(spread, "R33");
    std::vector<V> tail(spread[r33].values.begin() + 4, spread[r33].values.end());
    spread[r33].values.resize(4);
    insert_at(spread, r33 + 1, {{"R33+", tail}});
    EXPECT_EQ(read_text(READ_DAT_V10_65, spread), 0);
    reset_model();
    WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 2) = -7;
    EXPECT_EQ(load_file(spread, 0), 0);
    EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 2), 4); // the first layout's reading
    EXPECT_DOUBLE_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size, 0.0);
}

TEST_F(OlderFileTest, A10_65FileNoLayoutFitsIsDamageAndTheModelStays) {
    File bad = v10_65_file();
    bad[find(bad, "R22")].values[0] = V{T{"x", 1}};
    bad[find(bad, "R22")].form = Form::Line;
    expect_damaged(bad);
    // 10.66 to 10.68 have the first layout alone; a version a hair off 10.65 has all three.
    for (const double v : {10.66, 10.67, 10.68})
        EXPECT_EQ(kv::data_file_readers_for(f32(v)), std::vector<std::string>{"READ_DAT_V10_65"}) << v;
    EXPECT_EQ(kv::data_file_readers_for(10.6500004).size(), 3u);
    File b66 = v10_65_b_file();
    b66[find(b66, "R1")].values = {10.66};
    reset_model();
    EXPECT_EQ(load_file(b66, 0), -1);
    File b = v10_65_b_file();
    b[find(b, "R1")].values = {10.6500004};
    reset_model();
    EXPECT_EQ(load_file(b, 0), 1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(2), 4);
}

// ---------------------------------------------------------------- damage

TEST_F(OlderFileTest, CountsAndNumbersBeyondTheCapacitiesAreRefused) {
    const std::pair<const char*, std::function<void(File&)>> damage[] = {
        {"objects", [](File& f) { f[find(f, "R5c")].values[0] = kv::OBJECT_CAPACITY + 1; }},
        {"tools", [](File& f) { f[find(f, "R11")].values[0] = kv::TOOL_CAPACITY + 1; }},
        {"tool_number_0", [](File& f) { f[find(f, "R12")].values[0] = 0; }},
        {"tool_number_21", [](File& f) { f[find(f, "R12")].values[0] = 21; }},
        {"pulses", [](File& f) { f[find(f, "R19")].values[0] = kv::PULSE_CAPACITY + 1; }},
        {"materials", [](File& f) { f[find(f, "R36")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"material_index", [](File& f) { f[find(f, "R6c")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"sheets_beyond_the_objects", [](File& f) { f[find(f, "R48")].values[2] = kv::OBJECT_CAPACITY + 1; }},
    };
    const struct {
        const char* name;
        File (*file)();
        int forms;
    } layouts[] = {{"10.71", v10_71_file, 2}, {"10.7", v10_7_file, 2},       {"10.69", v10_69_file, 1},
                   {"10.65", v10_65_file, 1}, {"10.65 b", v10_65_b_file, 1}, {"10.65 c", v10_65_c_file, 1},
                   {"10.64", v10_64_file, 1}};
    for (const auto& l : layouts)
        for (const auto& [what, edit] : damage)
            for (int binary = 0; binary < l.forms; ++binary) {
                SCOPED_TRACE(std::string(l.name) + " " + what + (binary ? " binary" : " text"));
                File f = l.file();
                edit(f);
                reset_model();
                const std::string before = written_form(WELD_TASK_MODEL);
                ASSERT_EQ(load_file(f, binary), -1);
                EXPECT_EQ(written_form(WELD_TASK_MODEL), before);
            }
}

// Every cut at a line end and inside a line before the squeeze-out records is damage; an empty file
// and one that does not start with a number are refused.
TEST_F(OlderFileTest, CutFilesAreRefused) {
    const struct {
        File (*file)();
        void (*reader)(int&);
        bool squeeze_may_be_missing;
    } cases[] = {{v10_71_file,
                  [](int& st) {
                      int text = 0;
                      READ_DAT_V10_71(st, text);
                  },
                  true},
                 {v10_69_file, READ_DAT_V10_69, true},
                 {v10_64_file, READ_DAT_V10_64, false}};
    for (const auto& c : cases) {
        const File f = c.file();
        const std::string text = as_text(f);
        const std::size_t last = c.squeeze_may_be_missing ? find(f, "R57") : f.size();
        std::size_t at = 0;
        for (std::size_t k = 0; k < last; ++k) {
            const std::string line = text_line(f[k]);
            std::vector<std::size_t> cuts = {at + line.size() / 2};
            if (k + 1 < last) cuts.push_back(at + line.size() + 2);
            for (const std::size_t cut : cuts) {
                write_file(job("dat"), text.substr(0, cut));
                int status = 0;
                c.reader(status);
                EXPECT_EQ(status, -1) << f[0].tag << " record " << k << " cut at " << cut;
            }
            at += line.size() + 2;
        }
    }
    for (const char* bytes : {"", "ten point seven\r\n"}) {
        write_file(job("dat"), bytes);
        EXPECT_EQ(load_job(), -1);
        int status = 0;
        READ_DAT_V10_64(status);
        EXPECT_EQ(status, -1);
    }
}

// ---------------------------------------------------------------- the writers

class OlderWriterTest : public OlderFileTest {
  protected:
    int write(void (*writer)(int&)) {
        int status = 8; // not read: the question is asked whatever the caller passes
        writer(status);
        return status;
    }
};

TEST_F(OlderWriterTest, WriteTheirLabelsAndLayoutsByteForByte) {
    ASSERT_EQ(load_file(v10_71_file(), 0), 1);
    MODEL_MATERIALS.MATERIAL_COUNT = 2;
    MODEL_MATERIALS.MATERIAL_IDS(2) = 18;
    MODEL_MATERIALS.MATERIAL_NAMES(2) = "second";
    OBJECT_MODEL.OBJECT_COUNT = 2;
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 800;
    OBJECT_MODEL.MESH_REFINEMENT = {0, 0, 0.25};
    const struct {
        void (*writer)(int&);
        const char* first;
        bool composition;
    } cases[] = {{WRITE_DAT_V11_0, "11.00", true},
                 {WRITE_DAT_V10_71, "10.71", true},
                 {WRITE_DAT_V10_7, "10.70", false},
                 {WRITE_DAT_V10_69, "10.69", false}};
    const std::string composition = kv::format_text("(7E14.6)", {0.05, 0.2, 0.0, 0.0, 0.0, 0.01, 0.0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(write(c.writer), 0);
        const std::string text = read_file(job("dat"));
        const auto lines = text_lines(text);
        EXPECT_EQ(lines.at(0), c.first);
        EXPECT_EQ(lines.at(4), "     2   800     0     0"); // record 5: four integers, 24 columns
        EXPECT_EQ(text.find(composition) != std::string::npos, c.composition);
        // Two materials in a row: the strength factors of the first are followed by the second's id.
        const std::string factors = kv::format_text("(3E14.6)", {1.0, 2.0, 3.0});
        const std::size_t after = text.find(factors) + factors.size();
        const std::string next = c.composition ? composition : "";
        EXPECT_EQ(text.substr(after + next.size(), 8), "  18    ");
    }
    // The binary forms: the version record's bytes; 10.69 stays text.
    MODEL_MATERIALS.MATERIAL_IDS(1) = 9000;
    const struct {
        void (*writer)(int&);
        const char* bytes;
    } binary[] = {{WRITE_DAT_V11_0, "\x08\0\0\0\0\0\0\0\0\0\x26\x40\x08\0\0\0"},
                  {WRITE_DAT_V10_71, "\x08\0\0\0\0\0\0\x20\x85\x6b\x25\x40\x08\0\0\0"},
                  {WRITE_DAT_V10_7, "\x08\0\0\0\0\0\0\x60\x66\x66\x25\x40\x08\0\0\0"}};
    for (const auto& b : binary) {
        ASSERT_EQ(write(b.writer), 0);
        EXPECT_EQ(read_file(job("dat")).substr(0, 16), std::string(b.bytes, 16));
    }
    ASSERT_EQ(write(WRITE_DAT_V10_69), 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 7), "10.69\r\n");
    // A five-digit id does not fit the text form: 10.69 cannot store it, the old file stays.
    MODEL_MATERIALS.MATERIAL_IDS(1) = 12345;
    write_file(job("dat"), "older file");
    EXPECT_EQ(write(WRITE_DAT_V10_69), kv::SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(job("dat")), "older file");
}

// What each writer writes comes back through the loader into a reset model with every value its
// layout carries; names of all 128 characters and with leading blanks survive three saves.
TEST_F(OlderWriterTest, RoundTripsThroughTheLoader) {
    const struct {
        const char* name;
        void (*writer)(int&);
        const kv::Layout& (*layout)();
        double label;
        bool binary;
    } cases[] = {{"11.0", WRITE_DAT_V11_0, kv::layout_v10_71, 11.0, false},
                 {"11.0 binary", WRITE_DAT_V11_0, kv::layout_v10_71, 11.0, true},
                 {"10.71", WRITE_DAT_V10_71, kv::layout_v10_71, f32(10.71), false},
                 {"10.71 binary", WRITE_DAT_V10_71, kv::layout_v10_71, f32(10.71), true},
                 {"10.7", WRITE_DAT_V10_7, kv::layout_v10_7, f32(10.7), false},
                 {"10.7 binary", WRITE_DAT_V10_7, kv::layout_v10_7, f32(10.7), true},
                 {"10.69", WRITE_DAT_V10_69, kv::layout_v10_69, f32(10.69), false}};
    const std::string full = "  name with leading blanks" + std::string(89, '-') + "to column 128";
    ASSERT_EQ(full.size(), 128u);
    reset_model();
    const double reset_thickness = OBJECT_MODEL.MESH_REFINEMENT.thickness;
    ASSERT_NE(reset_thickness, 0.25);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        populate_model(WELD_TASK_MODEL, false);
        MACHINE_MODEL.TOOL_LOADING.points(1) = 0; // empty lists where 10.69 divides them otherwise
        MACHINE_MODEL.PULSE_POINT_COUNT(2) = 0;
        MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, kv::CURVE_FS) = 0;
        MODEL_MATERIALS.MATERIAL_NAMES(1) = full;
        OBJECT_MODEL.MESH_REFINEMENT.thickness = 0.25;
        SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
        if (c.binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9100;
        for (int save = 1; save <= 3; ++save) {
            ASSERT_EQ(write(c.writer), 0);
            // The values as the file holds them, for the comparison.
            auto written = copy_of_model();
            reset_model();
            ASSERT_GE(load_job(), 0) << save;
            EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), full) << save;
            EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.thickness, reset_thickness) << "not carried";
            if (save == 1) {
                // Read the file once more without the loader's conversions and compare every item.
                auto loaded = copy_of_model();
                reset_model();
                int status = 0, form = c.binary ? 1 : 0;
                if (c.writer == WRITE_DAT_V10_69)
                    READ_DAT_V10_69(status);
                else if (c.writer == WRITE_DAT_V10_7)
                    READ_DAT_V10_7(status, form);
                else
                    READ_DAT_V10_71(status, form);
                ASSERT_EQ(status, 1);
                EXPECT_EQ(kv::first_difference(c.layout(), *written, WELD_TASK_MODEL, 1e-6, c.label), "");
                WELD_TASK_MODEL = *loaded;
            }
        }
    }
}

TEST_F(OlderWriterTest, AskBeforeReplacingAnOlderFileWithResults) {
    ASSERT_EQ(load_file(v10_71_file(), 0), 1); // VERSION_TABLE(2) is now 10.71
    write_file(job("dat"), "older file");
    write_file(job("lst"), "results");
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 6000;
    for (void (*writer)(int&) : {WRITE_DAT_V11_0, WRITE_DAT_V10_71, WRITE_DAT_V10_7, WRITE_DAT_V10_69}) {
        ask_->push_answer(kv::BoxAnswer::No);
        EXPECT_EQ(write(writer), kv::SAVE_DECLINED);
        EXPECT_EQ(read_file(job("dat")), "older file");
    }
    EXPECT_EQ(ask_->shown().size(), 4u);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
}

} // namespace
