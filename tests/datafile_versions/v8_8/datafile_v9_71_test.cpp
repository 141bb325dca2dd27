// The data files of versions 9.71 to 9.86: the derived table, a hand-typed file of two materials, the
// second try of a file labelled 10.0, and the bytes of the 9.71 writer.
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "model/datafile_loader.h"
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

} // namespace
