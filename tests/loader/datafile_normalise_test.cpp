// The normalisation of a loaded model, checked on loaded files: the hand-written two-sheet stack, the
// same stack counted in pounds and labelled with older versions, and saved tasks of other shapes.
#include "loader_fixture.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "tests/model/populated_model.h"

#include <functional>

using namespace model_test;

namespace {

struct Expectation {
    const char* name;
    std::function<double()> actual;
    double expected;
};

void expect_all(const std::vector<Expectation>& table) {
    for (const Expectation& e : table)
        EXPECT_DOUBLE_EQ(e.actual(), e.expected) << e.name;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

using NormaliseTest = LoaderTest;

TEST_F(NormaliseTest, BringsTheHandWrittenStackIntoTheModelsForm) {
    const kv::TablePoint unused_pulse = MACHINE_MODEL.PULSE_CURVES(2)(1);
    ASSERT_EQ(load(fixture("stack_task.dat")), 1);
    const auto& sc = SIM_CONTROL;
    const auto& mat = MODEL_MATERIALS;
    const auto& w = WELD_TASK_INPUT;
    const auto& mm = MACHINE_MODEL;
    const auto& range = sc.PROCEDURE_PARAMETERS;
    expect_all({
        {"off-phase save interval from the hold phase", [&] { return sc.SIM_SAVE_STEPS(kv::PHASE_OFF); }, 10},
        {"off-phase time step from the hold phase", [&] { return sc.SIM_TIME_STEPS(kv::PHASE_OFF + 1); },
         1.0},
        // The file lists steel, copper, zinc; the objects use copper first.
        {"materials", [&] { return mat.MATERIAL_COUNT; }, 3},
        {"first material used", [&] { return mat.MATERIAL_IDS(1); }, 2},
        {"second material used", [&] { return mat.MATERIAL_IDS(2); }, 25},
        {"copper keeps its solidus", [&] { return mat.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS); }, 1000},
        {"steel keeps its solidus", [&] { return mat.MATERIAL_CONSTANTS(2, kv::CONST_SOLIDUS); }, 1500},
        {"steel keeps its curve", [&] { return mat.MATERIAL_CURVE_COUNTS(2, kv::CURVE_TC); }, 2},
        {"zinc stays in place", [&] { return mat.MATERIAL_CONSTANTS(3, kv::CONST_SOLIDUS); }, 419},
        {"sheets", [&] { return w.SHEET_COUNT; }, 2},
        {"second sheet object", [&] { return w.WORKPIECE_LIST(2); }, 4},
        {"second sheet thickness", [&] { return w.SHEET_DIMENSIONS(1, 2); }, 1.2},
        {"first sheet material", [&] { return w.SHEET_MATERIALS(1, 1); }, 25},
        {"coating of the first sheet", [&] { return w.SHEET_MATERIALS(1, 2); }, 24},
        {"upper electrode material", [&] { return w.ELECTRODE_PAIR(1); }, 2},
        {"lower electrode material", [&] { return w.ELECTRODE_PAIR(2); }, 2},
        {"single pulse lasts the weld time", [&] { return mm.WELD_PULSES.duration(1); }, 240},
        {"pulse value in kA", [&] { return mm.PULSE_CURVES(1)(2).y; }, 8.0},
        {"pulse not in the file unchanged", [&] { return mm.PULSE_CURVES(2)(1).y; }, unused_pulse.y},
        {"tool force in kN", [&] { return mm.TOOL_PROFILES(2, 1).b; }, -3.0},
        {"force steps from the tool", [&] { return w.FORCE_STEP_COUNT(1); }, 1},
        {"step being edited", [&] { return w.FORCE_STEP_COUNT(2); }, 1},
        {"ramp time", [&] { return w.FORCE_PROFILE.ramp_time(1); }, 10},
        {"hold time", [&] { return w.FORCE_PROFILE.hold_time(1); }, 100},
        {"step force in kN", [&] { return w.FORCE_PROFILE.force(1); }, 3.0},
        {"step times beyond the steps", [&] { return w.FORCE_PROFILE.ramp_time(2); }, kv::f32(1e-4)},
        {"electrode force in kN", [&] { return w.ELECTRODE_FORCE; }, 3.0},
        {"force range start", [&] { return range.force.start; }, 2.0},
        {"force range step", [&] { return range.force.step; }, 1.0},
        {"second range mirrors the force range", [&] { return range.second.end; }, 6.0},
        {"second range levels", [&] { return range.second.count; }, 5},
        {"weld-time range as read", [&] { return range.weld_time.end; }, 320},
        {"editable", [] { return MODEL_EDITABLE; }, 1},
    });
    EXPECT_EQ(mat.MATERIAL_NAMES(1), "Copper alloy");
    EXPECT_EQ(mat.MATERIAL_NAMES(2), "Low carbon steel");
}

TEST_F(NormaliseTest, CountsForcesInPoundsWhenTheTaskDoes) {
    std::string file = fixture("stack_task.dat");
    file = replaced(file, "1 3 30 2000 1 0.5", "1 3 30 2000 2 0.5");
    file = replaced(file, "2 1 30 2000 1 0.5", "2 1 30 2000 2 0.5");
    ASSERT_EQ(load(file), 1);
    const double pound = kv::f32(0.0044492);
    const auto& w = WELD_TASK_INPUT;
    const auto& range = SIM_CONTROL.PROCEDURE_PARAMETERS;
    expect_all({
        {"tool force", [] { return MACHINE_MODEL.TOOL_PROFILES(2, 1).b; }, -3000 / 1000.0 / pound},
        {"step force", [&] { return w.FORCE_PROFILE.force(1); }, 3000 / 1000.0 / pound},
        {"electrode force", [&] { return w.ELECTRODE_FORCE; }, 3000 / 1000.0 / pound},
        {"force range end", [&] { return range.force.end; }, 6000 / 1000.0 / pound},
        {"second range start equals the force range", [&] { return range.second.start; }, range.force.start},
        {"second range step equals the force range", [&] { return range.second.step; }, range.force.step},
    });
}

TEST_F(NormaliseTest, StepsTheFileHeldBeyondTheRebuiltCountAreConvertedToo) {
    // Three steps in the file; the force tool rebuilds one. Steps 2 and 3 are the file's, in newtons;
    // step 4 was never in the file and keeps its new-task force.
    const double new_task_force = WELD_TASK_INPUT.FORCE_PROFILE.force(4);
    const std::string file = replaced(fixture("stack_task.dat"), "1\r\n10 20 3000\r\n",
                                      "3\r\n10 20 3000\r\n5 30 4100\r\n5 40 5200\r\n");
    struct Case {
        const char* name;
        int force_unit;
        double divisor;
    };
    const double pound = kv::f32(0.0044492);
    for (const Case& c : {Case{"kN", 1, 1000.0}, Case{"pounds", 2, 1000.0 * pound}}) {
        SCOPED_TRACE(c.name);
        reset_model();
        const std::string unit = c.force_unit == 2 ? " 2 0.5" : " 1 0.5";
        std::string text = replaced(file, "1 3 30 2000 1 0.5", "1 3 30 2000" + unit);
        text = replaced(text, "2 1 30 2000 1 0.5", "2 1 30 2000" + unit);
        ASSERT_EQ(load(text), 1);
        const auto& w = WELD_TASK_INPUT;
        EXPECT_EQ(w.FORCE_STEP_COUNT(1), 1);
        EXPECT_DOUBLE_EQ(w.FORCE_PROFILE.force(1), 3000 / c.divisor);
        EXPECT_DOUBLE_EQ(w.FORCE_PROFILE.force(2), 4100 / c.divisor);
        EXPECT_DOUBLE_EQ(w.FORCE_PROFILE.force(3), 5200 / c.divisor);
        EXPECT_DOUBLE_EQ(w.FORCE_PROFILE.force(4), new_task_force);
    }
}

// Older layouts, as their readers would leave the model: the stack read with the current layout under
// an older version. The test puts 0 into the supply word, which those layouts carry in place of the
// current kind.
struct OlderLayout {
    const char* name;
    const char* version;
    const char* reader;
    double electrode_force;
    int editable;
    int current_kind;
    int supply_word;
    double weld_value;
    double set_value;
};

class OlderLayoutTest : public LoaderTest, public ::testing::WithParamInterface<OlderLayout> {};

TEST_P(OlderLayoutTest, ConvertsWhatTheLayoutLacks) {
    const OlderLayout& c = GetParam();
    if (c.reader != nullptr) {
        ASSERT_TRUE(kv::register_data_file_reader(c.reader, &read_as_current_text));
    }
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_SUPPLY_WORD) = 0;
    std::string file = replaced(fixture("stack_task.dat"), "11.6", c.version);
    file = replaced(file, "2 200 8000", "2 200 9000");
    ASSERT_EQ(load(file), 1);
    const auto& mm = MACHINE_MODEL;
    expect_all({
        {"electrode force", [] { return WELD_TASK_INPUT.ELECTRODE_FORCE; }, c.electrode_force},
        {"editable", [] { return MODEL_EDITABLE; }, static_cast<double>(c.editable)},
        {"current kind", [&] { return mm.POWER_SUPPLY(kv::PS_CURRENT_KIND); },
         static_cast<double>(c.current_kind)},
        {"supply word", [&] { return mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD); },
         static_cast<double>(c.supply_word)},
        {"weld value", [&] { return mm.WELD_PULSES.weld(1); }, c.weld_value},
        {"set value", [&] { return mm.WELD_PULSES.set_value(1); }, c.set_value},
        {"tool force always in kN", [&] { return mm.TOOL_PROFILES(2, 1).b; }, -3.0},
        // The steps taken from the tool are in the tool's unit, whatever the version.
        {"step force from the tool always in kN", [] { return WELD_TASK_INPUT.FORCE_PROFILE.force(1); }, 3.0},
    });
    if (c.editable == 0) {
        EXPECT_DOUBLE_EQ(mm.WELD_PULSES.conduction_angle(1), 75.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OlderLayoutTest,
    ::testing::Values(
        OlderLayout{"current", "11.6", nullptr, 3.0, 1, kv::SOURCE_AC, 0, 200, 8},
        // Before 8.0: the kind from the supply word, the set value from the profile (direct current).
        OlderLayout{"v7_2", "7.2", "READ_DAT_V7_2", 3.0, 0, kv::SOURCE_DC, 0, 200, 9.0},
        // Up to 7.01 the weld-task forces are not in newtons; before 7.0 the supply word follows the
        // frequency, before 6.5 the weld value the weld time.
        OlderLayout{"v6_0", "6.0", "READ_DAT_V5_85", 3000, 0, kv::SOURCE_DC, 1, 240, 9.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormaliseTest, StepsFromTheToolOfAnOlderLayoutCountInPounds) {
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V5_85", &read_as_current_text));
    std::string file = replaced(fixture("stack_task.dat"), "11.6", "6.0");
    file = replaced(file, "1 3 30 2000 1 0.5", "1 3 30 2000 2 0.5");
    file = replaced(file, "2 1 30 2000 1 0.5", "2 1 30 2000 2 0.5");
    ASSERT_EQ(load(file), 1);
    const double pounds = 3000 / 1000.0 / kv::f32(0.0044492);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 674.28, 0.01);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), pounds);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.TOOL_PROFILES(2, 1).b, -pounds);
    // The electrode force of such a file is not held in newtons: it stays as read.
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000);
}

// Saves a task and loads it again into a reset model.
class SavedTaskTest : public LoaderTest {
  protected:
    int save_and_load() {
        int status = 1;
        SAVE_DATA_FILE(status);
        EXPECT_EQ(status, 0);
        reset_model();
        ask_->clear();
        int loaded = 0;
        LOAD_DATA_FILE(loaded);
        return loaded;
    }
};

TEST_F(SavedTaskTest, BlockModelKeepsItsMaterialListAndSheets) {
    populate_model(WELD_TASK_MODEL, true);
    ASSERT_EQ(save_and_load(), 1);
    const auto& mat = MODEL_MATERIALS;
    EXPECT_EQ(mat.MATERIAL_COUNT, 3);
    EXPECT_EQ(mat.MATERIAL_IDS(1), 25);
    EXPECT_EQ(mat.MATERIAL_IDS(3), 2);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(1), 24);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 3);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 1.5);
}

TEST_F(SavedTaskTest, RebuildsTheSheetsOfAModelWithoutAStack) {
    const struct {
        const char* name;
        int objects;
        int sheets;
        double thickness;
    } table[] = {{"no objects", 0, 0, 0.0}, {"one sheet", 1, 1, 2.0}};
    for (const auto& row : table) {
        reset_model();
        OBJECT_MODEL.OBJECT_COUNT = row.objects;
        OBJECT_MODEL.OUTLINE_POINT_COUNT(1) = 4;
        const kv::OutlinePoint rectangle[] = {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {0, 2, 0}};
        for (int j = 1; j <= 4; ++j)
            OBJECT_MODEL.OBJECT_OUTLINES(j, 1) = rectangle[j - 1];
        WELD_TASK_INPUT.WORKPIECE_LIST(0) = 0;
        WELD_TASK_INPUT.SHEET_COUNT = 2;
        ASSERT_EQ(save_and_load(), 1) << row.name;
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, row.sheets) << row.name;
        EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), row.sheets) << row.name;
        if (row.sheets > 0) {
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), row.thickness) << row.name;
            EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(2, 1), 5.0) << row.name;
        }
    }
}

TEST_F(NormaliseTest, ReadsTheJobsMeshUnlessThePlanningReportIsShown) {
    write_file(job("msh"), "4\r\n1 0 0\r\n2 1 0\r\n3 1 1\r\n4 0 1\r\n1\r\n1 1 2 3 4 2 1.0\r\n"
                           "4\r\n1 1 2 1\r\n2 2 3 1\r\n3 3 4 1\r\n4 4 1 1\r\n0\r\n\r\n");
    const struct {
        int display_mode;
        int elements;
    } table[] = {{-1, 1}, {101, 0}};
    for (const auto& row : table) {
        kv::clear_mesh();
        DISPLAY_MODE = row.display_mode;
        ASSERT_EQ(load(fixture("stack_task.dat")), 1);
        EXPECT_EQ(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), row.elements) << row.display_mode;
        EXPECT_EQ(DISPLAY_STATUS, 1);
    }
    EXPECT_TRUE(ask_->shown().empty());
}

} // namespace
