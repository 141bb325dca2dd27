// SAVE_DATA_FILE: the form, the file units, the changes it makes to the model, the question before an
// older data file with results is replaced, and failed writes.
#include "model/datafile_v11_6.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model_fixture.h"
#include "platform/records/safe_file.h"
#include "populated_model.h"

#include <ostream>

using kv::f32;
using namespace model_test;

namespace {

class SaveDataFileTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        RESET_MODEL();
    }
    void TearDown() override {
        kv::set_write_failure_after(-1);
        ModelTest::TearDown();
    }
    int save() {
        int status = 1;
        SAVE_DATA_FILE(status);
        return status;
    }
    // Reads the saved file back into a cleared model (values in the units of the file).
    void read_back() {
        int binary = kv::data_file_is_binary(WELD_TASK_MODEL) ? 1 : 0;
        clear_model();
        int status = 0;
        READ_DAT_V11_6(status, binary);
        ASSERT_EQ(status, 1);
    }
};

TEST_F(SaveDataFileTest, TheMaterialIdsChooseTheForm) {
    MODEL_MATERIALS.MATERIAL_IDS(1) = 9999;
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 4), std::string("\x08\0\0\0", 4));
    MODEL_MATERIALS.MATERIAL_IDS(1) = 25;
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 7), "11.60\r\n");
    // Ids beyond the material count do not count.
    MODEL_MATERIALS.MATERIAL_IDS(2) = 9999;
    EXPECT_FALSE(kv::data_file_is_binary(WELD_TASK_MODEL));
    MODEL_MATERIALS.MATERIAL_COUNT = 0;
    EXPECT_FALSE(kv::data_file_is_binary(WELD_TASK_MODEL));
}

// Forces in newtons, pulse values under current or power control in amperes, a capacitance in F.
struct UnitCase {
    const char* name;
    int force_unit;
    double force;    // electrode force, step force and tool force in the model
    double newtons;  // in the file
    int second_word; // 2: the force range is in newtons too
    int control_mode;
    int current_kind;
    double pulse_file_value; // of a pulse value 8.0
    double first_supply;     // in the file, of 50.0 in the model
};
inline std::ostream& operator<<(std::ostream& os, const UnitCase& c) {
    return os << c.name;
}

class SaveDataFileUnits : public SaveDataFileTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(SaveDataFileUnits, FileUnitsDifferWhereTheLayoutSays) {
    const UnitCase& c = GetParam();
    auto& mm = MACHINE_MODEL;
    auto& w = WELD_TASK_INPUT;
    auto& range = SIM_CONTROL.PROCEDURE_PARAMETERS;
    mm.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = c.force_unit;
    mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = c.control_mode;
    mm.POWER_SUPPLY(kv::PS_CURRENT_KIND) = c.current_kind;
    mm.SUPPLY_VALUES(1) = 50.0;
    mm.PULSE_CURVES(1)(1) = {0.0, 8.0};
    w.ELECTRODE_FORCE = c.force;
    w.FORCE_PROFILE.force(1) = c.force;
    mm.TOOL_PROFILES(2, 1).b = -c.force;
    mm.TOOL_LOADING.kind(2) = kv::LOADING_BY_VELOCITY;
    mm.TOOL_LOADING.points(2) = 1;
    mm.TOOL_PROFILES(1, 2) = {0.0, 0.0, -c.force}; // a velocity, never converted
    range.second_word = c.second_word;
    range.force.start = c.force;
    ASSERT_EQ(save(), 0);
    // The model keeps its units.
    EXPECT_EQ(w.ELECTRODE_FORCE, c.force);
    EXPECT_EQ(mm.PULSE_CURVES(1)(1).y, 8.0);
    EXPECT_EQ(mm.SUPPLY_VALUES(1), 50.0);

    read_back();
    const double range_value = c.second_word == 2 ? c.newtons : c.force;
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, c.newtons, 1e-6 * c.newtons);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.force(1), c.newtons, 1e-6 * c.newtons);
    EXPECT_NEAR(MACHINE_MODEL.TOOL_PROFILES(2, 1).b, -c.newtons, 1e-6 * c.newtons);
    EXPECT_NEAR(MACHINE_MODEL.TOOL_PROFILES(1, 2).b, -c.force, 1e-6 * c.force);
    EXPECT_NEAR(SIM_CONTROL.PROCEDURE_PARAMETERS.force.start, range_value, 1e-6 * range_value);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.PULSE_CURVES(1)(1).y, c.pulse_file_value);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.SUPPLY_VALUES(1), c.first_supply);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataFileUnits,
    ::testing::Values(UnitCase{"kN_current_AC", 1, 3.0, 3000.0, 2, 1, 1, 8000.0, 50.0},
                      UnitCase{"pounds_power_DC", 2, f32(674.2786), 3000.0, 2, 3, 0, 8000.0, 50.0},
                      UnitCase{"kN_voltage", 1, 3.0, 3000.0, 1, 0, 1, 8.0, 50.0},
                      UnitCase{"capacitor_discharge", 1, 2.5, 2500.0, 1, 1, 2, 8.0, 0.05}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDataFileTest, BringsTheModelIntoAConsistentStateFirst) {
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 8000;
    // Tool 1 loaded by force with zero forces only, tool 2 with a force.
    MACHINE_MODEL.TOOL_PROFILES(2, 1).b = 0.0;
    MACHINE_MODEL.TOOL_LOADING.kind(2) = kv::LOADING_BY_FORCE;
    MACHINE_MODEL.TOOL_PROFILES(1, 2).a = -1e-3;
    // Friction laws: every slot, in use or not, leaves with the shear-factor law and no second value.
    MACHINE_MODEL.TOOL_FRICTION.law(1) = 4;
    MACHINE_MODEL.TOOL_FRICTION.second(1) = 0.25;
    MACHINE_MODEL.TOOL_FRICTION.law(2) = 1;
    MACHINE_MODEL.TOOL_FRICTION.law(20) = 0;
    MACHINE_MODEL.TOOL_FRICTION.second(20) = 0.5;
    PREFERENCES.PREF_STOP_AT_MELTING = 2;
    NEW_INPUT_FLAG = 1;

    ASSERT_EQ(save(), 0);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(1), kv::LOADING_BY_VELOCITY);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(2), kv::LOADING_BY_FORCE);
    for (int t : {1, 2, 3, 20}) {
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(t), 2) << t;
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.second(t), 0.0) << t;
    }
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 2);
    EXPECT_EQ(NEW_INPUT_FLAG, 0);

    read_back();
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(1), kv::LOADING_BY_VELOCITY);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(1), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.second(1), 0.0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 2);
}

TEST_F(SaveDataFileTest, AnOpenWizardStepKeepsTheNewInputFlag) {
    WIZARD_STEP = 1;
    NEW_INPUT_FLAG = 1;
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(NEW_INPUT_FLAG, 1);
}

struct OverwriteCase {
    const char* name;
    kv::BoxAnswer answer;
    int status;
};
inline std::ostream& operator<<(std::ostream& os, const OverwriteCase& c) {
    return os << c.name;
}

class SaveDataFileOverwrite : public SaveDataFileTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(SaveDataFileOverwrite, AsksBeforeAnOlderFileWithResultsIsReplaced) {
    const OverwriteCase& c = GetParam();
    write_file(job("dat"), "older file");
    write_file(job("lst"), "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 6000;
    MACHINE_MODEL.TOOL_FRICTION.law(3) = 9;
    PREFERENCES.PREF_STOP_AT_MELTING = 2;
    ask_->push_answer(c.answer);

    EXPECT_EQ(save(), c.status);
    const auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Save Data File:");
    EXPECT_EQ(
        shown[0].text,
        "You are overwriting an older version datafile that contains simulation results.\n\n"
        "This may cause the existing simulation results no longer available or displayed incorrectly.\n\n"
        "Do you still want to continue to overwrite the existing datafile?");
    EXPECT_EQ(shown[0].buttons, kv::BoxButtons::YesNo);
    EXPECT_EQ(shown[0].icon, kv::BoxIcon::Warning);
    EXPECT_EQ(shown[0].default_button, kv::BoxAnswer::No);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000); // limited before the question

    if (c.answer == kv::BoxAnswer::No) {
        EXPECT_EQ(read_file(job("dat")), "older file");
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(11.4));
        EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(3), 9);
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 1);
    } else {
        EXPECT_EQ(read_file(job("dat")).substr(0, 7), "11.60\r\n");
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), VERSION_TABLE(kv::VERSION_PROGRAM));
        // The file now has the program version: the next save does not ask.
        EXPECT_EQ(save(), 0);
        EXPECT_EQ(ask_->shown().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveDataFileOverwrite,
                         ::testing::Values(OverwriteCase{"yes", kv::BoxAnswer::Yes, 0},
                                           OverwriteCase{"no", kv::BoxAnswer::No, kv::SAVE_DECLINED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDataFileTest, AsksOnlyForAnOlderFileWhoseJobHasResults) {
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    ASSERT_EQ(save(), 0); // no process list
    write_file(job("lst"), "results");
    ASSERT_EQ(save(), 0); // the file has the program version now
    EXPECT_TRUE(ask_->shown().empty());
    // A process list written in another case counts too.
    fs::remove(job("lst"));
    write_file(dir_ / "job.LST", "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    ask_->push_answer(kv::BoxAnswer::No);
    EXPECT_EQ(save(), kv::SAVE_DECLINED);
}

TEST_F(SaveDataFileTest, AnUnansweredOverwriteQuestionKeepsTheOldFile) {
    write_file(job("dat"), "older file");
    write_file(job("lst"), "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    EXPECT_EQ(save(), kv::SAVE_DECLINED); // Enter presses No
    EXPECT_EQ(read_file(job("dat")), "older file");
}

TEST_F(SaveDataFileTest, AFailedWriteLeavesTheOldFile) {
    for (const int binary_id : {25, 9001}) {
        MODEL_MATERIALS.MATERIAL_IDS(1) = binary_id;
        ASSERT_EQ(save(), 0);
        const std::string old_file = read_file(job("dat"));
        populate_model(WELD_TASK_MODEL, false);
        MODEL_MATERIALS.MATERIAL_IDS(1) = binary_id;
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
        NEW_INPUT_FLAG = 1;
        kv::set_write_failure_after(300);
        EXPECT_EQ(save(), kv::SAVE_WRITE_FAILED) << binary_id;
        kv::set_write_failure_after(-1);
        EXPECT_EQ(read_file(job("dat")), old_file) << binary_id;
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 4.5); // model units kept
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), f32(11.4));
        EXPECT_EQ(NEW_INPUT_FLAG, 1);
        std::size_t leftovers = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("job.dat", 0) == 0) ++leftovers;
        EXPECT_EQ(leftovers, 1u); // no temporary file stays behind
        RESET_MODEL();
    }
}

TEST_F(SaveDataFileTest, AFileThatCannotBeOpenedFails) {
    JOB_BASE_NAME = (dir_ / "no such folder" / "job").string();
    EXPECT_EQ(save(), kv::SAVE_WRITE_FAILED);
}

TEST_F(SaveDataFileTest, AJobWithoutANameWritesNothing) {
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    };
    const auto before = entries();
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    for (const std::string& name : {std::string(), std::string("   "), (dir_ / " ").string()}) {
        JOB_BASE_NAME = name;
        EXPECT_EQ(save(), kv::SAVE_WRITE_FAILED) << '"' << name << '"';
    }
    fs::current_path(cwd);
    EXPECT_EQ(entries(), before);
}

TEST_F(SaveDataFileTest, TextsWithLineBreaksStillReopen) {
    MODEL_HEADER.PROBLEM_NOTE = "first line\r\nsecond\tline";
    MODEL_MATERIALS.MATERIAL_NAMES(1) = "DC04\nsheet";
    ASSERT_EQ(save(), 0);
    read_back();
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "first line  second line");
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "DC04 sheet");
}

TEST_F(SaveDataFileTest, AModelBeyondItsCapacitiesIsNotWritten) {
    ASSERT_EQ(save(), 0);
    const std::string old_file = read_file(job("dat"));
    MACHINE_MODEL.TOOL_POINT_COUNT(2) = kv::TOOL_POINT_CAPACITY + 1;
    EXPECT_EQ(save(), kv::SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(job("dat")), old_file);
}

} // namespace
