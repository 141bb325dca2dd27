// The data files of versions 9.66 to 9.86: the derived tables, hand-typed files (two materials), the
// second try of a file labelled 10.0, the values these layouts lack, and the bytes of the 9.71 and
// 9.67 writers.
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "loader/datafile_loader.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "tests/datafile_versions/layout_shape.h"
#include "tests/datafile_versions/task_files.h"
#include "tests/datafile_versions/v9_87/text_file_test.h"
#include "tests/model/populated_model.h"

#include <algorithm>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

TEST(NineSevenOneTable, IsThe9_87TableWithoutTheMaterialTailsAndTheWeldCurrentLine) {
    Shape expected = shape(kv::layout_v9_87());
    std::erase_if(expected, [](const Entry& e) { return e.number >= 49 && e.number <= 51; });
    std::erase_if(expected, [](const Entry& e) { return e.number == 61; });
    for (Entry& e : expected)
        if (e.number == 60) e.items = 2;
    EXPECT_EQ(shape(kv::layout_v9_71()), expected);
    EXPECT_EQ(shape(kv::layout_v9_71()).back().number, 60);
}

Shape with(Shape s, int number, int items) {
    for (Entry& e : s)
        if (e.number == number) e.items = items;
    return s;
}

TEST(NineSixTables, AreTheirNeighboursWithTheListedLinesChanged) {
    const Shape v9_68 = with(with(shape(kv::layout_v9_71()), 20, 5), 55, 4);
    EXPECT_EQ(shape(kv::layout_v9_68()), v9_68);
    const Shape v9_67 = with(with(v9_68, 26, 5), 29, 4);
    EXPECT_EQ(shape(kv::layout_v9_67()), v9_67);
    EXPECT_EQ(shape(kv::layout_v9_66()), with(v9_67, 6, 11));
    // The other route: 9.68 is 9.67 with the idle time and the idle pair.
    EXPECT_EQ(with(with(shape(kv::layout_v9_67()), 26, 6), 29, 6), shape(kv::layout_v9_68()));
}

class NineSevenOneTest : public EarlyTenTest {
  protected:
    void SetUp() override {
        EarlyTenTest::SetUp();
        kv::register_v9_71_readers();
    }
};

TEST_F(NineSevenOneTest, TheTypedFileReadsWithTheResetValuesOfWhatItLacks) {
    reset_model();
    const double reset_percent = WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT;
    const int reset_steps = WELD_TASK_INPUT.FORCE_STEP_COUNT(1);
    File f = v9_71_file();
    f[find(f, "R32")].values.push_back(4);                               // a ninth procedure value
    f[find(f, "R30")].values[9] = 1 - PREFERENCES.PREF_LIMIT_TO_MACHINE; // the tenth problem value
    f[find(f, "R46")] = {"R46", {2, name("WT-1")}, Form::NumberAndName};
    f[find(f, "R48")].values[4] = 1;
    for (const Rec& r : v10_6_file())
        if (std::string(r.tag) == "R54" || std::string(r.tag) == "R55" || std::string(r.tag) == "R56")
            f.push_back(r); // lines after the last are never read
    ASSERT_EQ(read_text(READ_DAT_V9_71, f), 1);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 2);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_METALLURGY.tables(2, 3), 10.0);
    for (int m = 1; m <= 2; ++m) {
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CODES(1, m), 0);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_MECHANICS(m, 1), 0.0);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_STRENGTH_FACTORS(m, 1), 1.0);
    }
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "");
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 2);
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT), 1);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE), PREFERENCES.PREF_LIMIT_TO_MACHINE);
    EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, 2);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT, reset_percent);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), reset_steps);

    for (const double v : {9.8, 9.86}) {
        File g = v9_71_file();
        g[0].values = {v};
        reset_model();
        EXPECT_EQ(load_file(g, 0), 1) << v;
    }
    for (const double v : {9.78, 9.79, 9.84, 9.64, 9.65, 9.665, 8.9})
        EXPECT_TRUE(kv::data_file_readers_for(f32(v)).empty()) << v;
}

// A file labelled 10.0 in the 9.71 layout: the 9.89 reader fails on it, the 9.71 reader reads it; a
// file neither reads is damage and the model stays as it was.
TEST_F(NineSevenOneTest, TheSecondTryOfA10_0File) {
    File f = v9_71_file();
    f[0].values = {10.0};
    reset_model();
    ASSERT_EQ(load_file(f, 0), 1);
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.0);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");

    File g = v9_89_file();
    g[0].values = {10.0};
    reset_model();
    ASSERT_EQ(load_file(g, 0), 1); // the first try
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "WT-1");

    File bad = f;
    bad[find(bad, "R22")].values[0] = V{T{"x", 1}};
    bad[find(bad, "R22")].form = Form::Line;
    expect_damaged(bad);
}

TEST_F(NineSevenOneTest, TheWriterWritesItsLinesAndReadsBack) {
    reset_model();
    populate_model(WELD_TASK_MODEL, false);
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    WELD_TASK_INPUT.ELECTRODE_FORCE = 674.28;
    WELD_TASK_INPUT.STACK_OPTIONS.stack_word = 1;
    WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 3;
    WELD_TASK_INPUT.WORKPIECE_LIST(0) = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
    WIZARD_STEP = 0;
    NEW_INPUT_FLAG = 1;
    int status = 8;
    WRITE_DAT_V9_71(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(NEW_INPUT_FLAG, 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(9.71));
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.28);
    const auto lines = text_lines(read_file(job("dat")));
    EXPECT_EQ(lines.at(0), " 9.71");
    EXPECT_EQ(lines.back(), "     1  0.300001E+04");                         // 20 characters, the last line
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     2"), lines.end()); // the work-piece count
    const std::size_t problem_lines = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.size() == 68 && l.substr(62) == "     0";
    });
    EXPECT_EQ(problem_lines, 1u); // the tenth value 0, not the limit flag

    auto written = copy_of_model();
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.28, 674.28 * 1e-5); // six digits in the file
    reset_model();
    status = 0;
    READ_DAT_V9_71(status);
    ASSERT_EQ(status, 1);
    // Six digits of an E14.6 field: a relative rounding of up to 5e-6 (3000.0066 N is 0.300001E+04).
    EXPECT_EQ(kv::first_difference(kv::layout_v9_71(), *written, WELD_TASK_MODEL, 5e-6, f32(9.71)), "");
}

// What the 9.68, 9.67 and 9.66 layouts lack keeps its reset value; values beyond a shortened line
// are skipped.
TEST_F(NineSevenOneTest, The9_6xFilesLeaveWhatTheyLack) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    const auto& rm = reset.MACHINE_MODEL;
    const struct {
        const char* name;
        void (*reader)(int&);
        File file;
        bool idle; // the idle time is in the file
        bool flag; // the squeeze flag is in the file
    } cases[] = {
        {"9.68", READ_DAT_V9_68, v9_68_file(), true, true},
        {"9.67", READ_DAT_V9_67, v9_67_file(), false, true},
        {"9.66", READ_DAT_V9_66, v9_66_file(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        File f = c.file;
        each(f, "R16", [](Rec& r) { r.values.push_back(0.75); }); // a sixth tool-loading value
        f[find(f, "R48")].values.push_back(1);                    // a fifth process-type value
        if (!c.flag) each(f, "R6c", [](Rec& r) { r.values.push_back(1); });
        reset_model();
        ASSERT_EQ(read_text(c.reader, f), 1);
        EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.machine_value, rm.WELD_PULSES.machine_value);
        EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.fixing_x, reset.WELD_TASK_INPUT.STACK_OPTIONS.fixing_x);
        EXPECT_EQ(MACHINE_MODEL.PROCESS_TIMES(5), c.idle ? 0.0 : rm.PROCESS_TIMES(5));
        EXPECT_EQ(SIM_CONTROL.SIM_SAVE_STEPS(5), c.idle ? 1 : reset.SIM_CONTROL.SIM_SAVE_STEPS(5));
        EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(2),
                  c.flag ? 1 : reset.OBJECT_MODEL.COATING_SQUEEZE_MODE(2));
        EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT), 1);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
        reset_model();
        EXPECT_EQ(load_file(f, 0), 1);
    }
    // A 9.71 file labelled 9.7: its two extra values stand last on their lines and are skipped.
    File f = v9_71_file();
    f[0].values = {9.7};
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V9_68, f), 1);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);
    for (const double v : {9.69, 9.7})
        EXPECT_EQ(kv::data_file_readers_for(f32(v)), std::vector<std::string>{"READ_DAT_V9_68"}) << v;
    for (const double v : {9.675})
        EXPECT_TRUE(kv::data_file_readers_for(f32(v)).empty()) << v;
}

TEST_F(NineSevenOneTest, The9_67WriterWritesItsLinesAndAsksBeforeTheLoadingChange) {
    reset_model();
    populate_model(WELD_TASK_MODEL, false);
    SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
    WIZARD_STEP = 0;
    NEW_INPUT_FLAG = 1;
    int status = 8;
    WRITE_DAT_V9_67(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(NEW_INPUT_FLAG, 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(9.67));
    const auto lines = text_lines(read_file(job("dat")));
    EXPECT_EQ(lines.at(0), " 9.67");
    const auto count = [&](std::size_t size, const std::vector<std::string>& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() == size && l.rfind(start.at(0), 0) == 0;
        });
    };
    // The tool-loading line of each tool (48), the process times (62), the hold phase (40) and the
    // process type (24).
    const auto& mm = MACHINE_MODEL;
    EXPECT_EQ(count(48, kv::format_records("(I8,I6)", {mm.TOOL_LOADING.kind(1), mm.TOOL_LOADING.points(1)})),
              1);
    EXPECT_EQ(count(62, kv::format_records("(E14.6)", {mm.PROCESS_TIMES(1)})), 1);
    EXPECT_EQ(count(40, kv::format_records("(I6)", {SIM_CONTROL.SIM_SAVE_STEPS(3)})), 1);
    EXPECT_EQ(count(24, kv::format_records("(I6)", {WELD_TASK_INPUT.PROCESS_TYPE})), 1);
    auto written = copy_of_model();
    reset_model();
    status = 0;
    READ_DAT_V9_67(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v9_67(), *written, WELD_TASK_MODEL, 1e-6, f32(9.67)), "");

    // An older file with results: No leaves the loading kinds as they were.
    reset_model();
    ASSERT_EQ(load_file(v9_67_file(), 0), 1);
    write_file(job("dat"), "older file");
    write_file(job("lst"), "results");
    MACHINE_MODEL.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    for (int j = 1; j <= MACHINE_MODEL.TOOL_LOADING.points(1); ++j)
        MACHINE_MODEL.TOOL_PROFILES(j, 1).a = MACHINE_MODEL.TOOL_PROFILES(j, 1).b = 0.0;
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 6000;
    ask_->push_answer(kv::BoxAnswer::No);
    WRITE_DAT_V9_67(status);
    EXPECT_EQ(status, kv::SAVE_DECLINED);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(1), kv::LOADING_BY_FORCE);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_EQ(read_file(job("dat")), "older file");
    ask_->push_answer(kv::BoxAnswer::Yes);
    WRITE_DAT_V9_67(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(1), kv::LOADING_BY_VELOCITY);
}

TEST(NineSixTable, IsThe9_66TableWithItsShorterLines) {
    Shape expected = with(shape(kv::layout_v9_66()), 29, 2);
    EXPECT_EQ(shape(kv::layout_v9_6()), expected);
    auto& t = const_cast<kv::Layout&>(kv::layout_v9_6());
    const auto& problem = kv::find_record(t, 34)->record.items;
    for (const std::size_t k : {7u, 8u, 9u}) {
        EXPECT_EQ(problem.at(k).source, kv::Item::Source::Constant) << k;
        EXPECT_EQ(problem.at(k).target, kv::Item::Target::NotRead) << k;
    }
    EXPECT_EQ(problem.at(6).source, kv::Item::Source::Storage);
    EXPECT_EQ(kv::find_record(t, 35)->record.items.at(3).target, kv::Item::Target::Discard);
}

TEST_F(NineSevenOneTest, The9_6FileAndWriter) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    File f = v9_6_file();
    each(f, "R6c", [](Rec& r) { r.values.push_back(1); }); // a twelfth object value
    f[find(f, "R31")].values[3] = 7.5;                     // dx is not read
    ASSERT_EQ(read_text(READ_DAT_V9_6, f), 1);
    EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.dx, reset.SIM_CONTROL.MULTIPLE_WELDS.dx);
    EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, reset.SIM_CONTROL.MULTIPLE_WELDS.weld_count);
    EXPECT_EQ(SIM_CONTROL.SIM_SAVE_STEPS(4), reset.SIM_CONTROL.SIM_SAVE_STEPS(4));
    EXPECT_EQ(SIM_CONTROL.SIM_SAVE_STEPS(3), 5);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(2), reset.OBJECT_MODEL.COATING_SQUEEZE_MODE(2));
    EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 20.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
    for (const double v : {9.61, 9.62, 9.63})
        EXPECT_EQ(kv::data_file_readers_for(f32(v)), std::vector<std::string>{"READ_DAT_V9_6"}) << v;

    // The writer: the shorter lines, three zeros after the problem type, dx and the contact mode as 0
    // in the file only.
    reset_model();
    populate_model(WELD_TASK_MODEL, false);
    SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
    SIM_CONTROL.CONTACT_MODE = 1;
    NEW_INPUT_FLAG = 1;
    WIZARD_STEP = 0;
    int status = 8;
    WRITE_DAT_V9_6(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 1);
    EXPECT_EQ(NEW_INPUT_FLAG, 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(9.6));
    const auto lines = text_lines(read_file(job("dat")));
    EXPECT_EQ(lines.at(0), " 9.60");
    const auto& sc = SIM_CONTROL;
    const std::string problem =
        kv::format_records("(2I6,E14.6,7I6)",
                           {MODEL_HEADER.PROBLEM_TYPE, MODEL_HEADER.SYMMETRY_LINES, sc.PROBLEM_SPARE_VALUE,
                            sc.NUGGET_TARGET.mode, sc.NUGGET_TARGET.measure, sc.NUGGET_TARGET.object,
                            PREFERENCES.PREF_STOP_AT_MELTING, 0, 0, 0})
            .at(0);
    EXPECT_EQ(problem.size(), 68u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), problem), lines.end());
    const std::string heat = kv::format_records("(6E14.6)", {sc.HEAT_LOSS(1), sc.HEAT_LOSS(2),
                                                             sc.NUGGET_TARGET.splash_modifier, 0.0, 0.0})
                                 .at(0);
    EXPECT_EQ(heat.size(), 70u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), heat), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     3     0"), lines.end()); // the contact line
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.size() == 106; }),
              OBJECT_MODEL.OBJECT_COUNT);
    auto written = copy_of_model();
    written->SIM_CONTROL.CONTACT_MODE = 0; // as the file holds it
    reset_model();
    status = 0;
    READ_DAT_V9_6(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 0);
    EXPECT_EQ(kv::first_difference(kv::layout_v9_6(), *written, WELD_TASK_MODEL, 1e-6, f32(9.6)), "");
}

TEST(EightEightTables, AreTheirNeighboursWithTheListedLinesChanged) {
    const Shape v9_4 = with(shape(kv::layout_v9_6()), 4, 3);
    EXPECT_EQ(shape(kv::layout_v9_4()), v9_4);
    EXPECT_EQ(shape(kv::layout_v8_8()), with(v9_4, 58, 6));
    auto& t = const_cast<kv::Layout&>(kv::layout_v9_4());
    EXPECT_EQ(kv::find_record(t, 34)->record.items.at(7).target, kv::Item::Target::Discard);
    EXPECT_EQ(kv::find_record(t, 34)->record.items.at(8).target, kv::Item::Target::NotRead);
}

TEST_F(NineSevenOneTest, The9_4And8_8FilesAndThe9_0Writer) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    const struct {
        const char* name;
        void (*reader)(int&);
        File file;
        bool cooling;
    } cases[] = {{"9.4", READ_DAT_V9_4, v9_4_file(), true}, {"8.8", READ_DAT_V8_8, v8_8_file(), false}};
    for (const auto& c : cases) {
        for (const int lines : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + " symmetry " + std::to_string(lines));
            File f = c.file;
            f[find(f, "R4")].values.push_back(7); // a fourth geometry value is passed over
            f[find(f, "R30")].values[1] = lines;
            if (!c.cooling) f[find(f, "R51")].values = v9_4_file()[find(v9_4_file(), "R51")].values;
            reset_model();
            MODEL_HEADER.SYMMETRY_DIVISIONS = 4; // the task open before
            ASSERT_EQ(read_text(c.reader, f), 1);
            EXPECT_EQ(MODEL_HEADER.SYMMETRY_DIVISIONS, lines == 0 ? 1 : 2);
            EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, lines);
            EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, reset.SIM_CONTROL.MULTIPLE_WELDS.weld_count);
            EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(6), 1);
            EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1),
                      c.cooling ? 4.0 : reset.WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1));
            EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
        }
    }
    for (const double v : {9.0, 9.1, 9.2, 9.3})
        EXPECT_EQ(kv::data_file_readers_for(f32(v)), std::vector<std::string>{"READ_DAT_V8_8"}) << v;
    EXPECT_EQ(kv::data_file_readers_for(f32(9.5)), std::vector<std::string>{"READ_DAT_V9_4"});

    // The 9.0 writer: the 9.4 layout under 9.00, read back by the 8.8 reader without the cooling.
    reset_model();
    populate_model(WELD_TASK_MODEL, false);
    SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
    WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1) = 77.0;
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(9.6);
    int status = 8;
    WRITE_DAT_V9_0(status);
    ASSERT_EQ(status, 0);
    const auto lines = text_lines(read_file(job("dat")));
    EXPECT_EQ(lines.at(0), " 9.00");
    EXPECT_EQ(lines.at(3).size(), 18u); // the geometry line of three values
    auto written = copy_of_model();
    reset_model();
    ASSERT_EQ(load_job(), 1);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1), reset.WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1));
    reset_model();
    status = 0;
    READ_DAT_V8_8(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v8_8(), *written, WELD_TASK_MODEL, 1e-6, 9.0), "");
}

} // namespace
