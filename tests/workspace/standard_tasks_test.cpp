// The standard weld tasks: sound geometry, electrodes on the stack, their schedules, and their data
// files, written here and by the build.
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "sheet_stack_fixture.h"
#include "workspace/standard_tasks.h"

#include <memory>

using namespace stack_test;

namespace {

struct TaskCase {
    int task;
    int sheets;
    int coatings;
    int gap_tools;
    int material;
    std::vector<double> thicknesses; // of the sheets, bottom up
};

const TaskCase TASKS[] = {
    {1, 2, 0, 0, kv::LOW_CARBON_STEEL, {1.0, 1.0}},
    {2, 3, 4, 1, kv::LOW_CARBON_STEEL, {0.8, 1.5, 0.8}},
    {3, 2, 0, 0, kv::DUAL_PHASE_STEEL, {1.5, 1.5}},
};

void PrintTo(const TaskCase& c, std::ostream* os) {
    *os << "task " << c.task;
}

class StandardTask : public StackTest, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(StandardTask, BuildsASoundStackBetweenTheElectrodes) {
    const TaskCase& c = GetParam();
    ASSERT_TRUE(kv::build_standard_task(c.task));
    EXPECT_EQ(MODEL_HEADER.PROBLEM_TYPE, 1);
    const std::vector<int> sheets = objects_of_kind(2);
    ASSERT_EQ(static_cast<int>(sheets.size()), c.sheets);
    for (int u = 0; u < c.sheets; ++u) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(sheets[u]), c.material);
        EXPECT_NEAR(ymax(sheets[u]) - ymin(sheets[u]), c.thicknesses[u], 1e-4);
    }
    const std::vector<int> coatings = objects_of_kind(3);
    ASSERT_EQ(static_cast<int>(coatings.size()), c.coatings);
    for (int k : coatings) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(k), kv::ZINC_COATING);
        EXPECT_NEAR(ymax(k) - ymin(k), 50.0 / 7140.0, 1.5e-4); // 50 g/m² of zinc
    }
    int gap_tools = 0;
    for (int t = 1; t <= MACHINE_MODEL.TOOL_COUNT; ++t)
        gap_tools += MACHINE_MODEL.TOOL_LOADING.kind(t) == 7;
    EXPECT_EQ(gap_tools, c.gap_tools);
    expect_sound_outlines();

    // One solid electrode object below and one above the stack, each touching it on the axis.
    const int last = OBJECT_MODEL.OBJECT_COUNT;
    ASSERT_EQ(OBJECT_MODEL.OBJECT_KIND(1), 1);
    ASSERT_EQ(OBJECT_MODEL.OBJECT_KIND(last), 1);
    double stack_low = 1e10, stack_high = -1e10;
    for (int k = 2; k < last; ++k) {
        EXPECT_NE(OBJECT_MODEL.OBJECT_KIND(k), 1) << k;
        stack_low = std::min(stack_low, ymin(k));
        stack_high = std::max(stack_high, ymax(k));
    }
    EXPECT_NEAR(ymax(1), stack_low, 1e-6);
    EXPECT_NEAR(ymin(last), stack_high, 1e-6);
    for (const auto& [electrode, interface] : {std::pair{1, 2}, std::pair{last, last - 1}}) {
        bool shared = false;
        for (int i = 1; i <= OBJECT_MODEL.OUTLINE_POINT_COUNT(electrode); ++i)
            for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(interface); ++j) {
                const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(i, electrode);
                const kv::OutlinePoint& q = OBJECT_MODEL.OBJECT_OUTLINES(j, interface);
                shared |= std::fabs(p.x) < 1e-6 && std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6;
            }
        EXPECT_TRUE(shared) << "electrode " << electrode;
    }
}

TEST_P(StandardTask, CarriesItsSinglePulseSchedule) {
    const TaskCase& c = GetParam();
    ASSERT_TRUE(kv::build_standard_task(c.task));
    const kv::SinglePulseSchedule s = kv::standard_task_schedule(c.task);
    const kv::MachineModel& mm = MACHINE_MODEL;
    EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 1);
    EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
    EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), kv::CONTROL_BY_CURRENT);
    EXPECT_EQ(mm.WELD_PULSES.set_value(1), s.current);
    EXPECT_NEAR(kv::effective_pulse_value(mm, 1), s.current, 1e-3);
    EXPECT_EQ(mm.WELD_PULSES.weld(1), s.weld);
    EXPECT_EQ(mm.PROCESS_TIMES(kv::PHASE_SQUEEZE), s.squeeze);
    EXPECT_EQ(mm.PROCESS_TIMES(kv::PHASE_WELD), s.weld);
    EXPECT_EQ(mm.PROCESS_TIMES(kv::PHASE_HOLD), s.hold);
    EXPECT_EQ(mm.TOOL_LOADING.kind(1), kv::LOADING_BY_FORCE);
    EXPECT_EQ(mm.TOOL_PROFILES(2, 1).b, -s.force);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, s.force);
    // Within what the machine can do.
    EXPECT_LE(s.current, MACHINE_DB.i_max(kv::DEFAULT_MACHINE));
    EXPECT_LE(s.force, MACHINE_DB.f_max(kv::DEFAULT_MACHINE));
}

TEST_P(StandardTask, SavesAndReloadsAsADataFile) {
    const TaskCase& c = GetParam();
    ASSERT_TRUE(kv::build_standard_task(c.task));
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    const auto saved = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
    int binary = 0;
    READ_DAT_V11_6(status, binary);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v11_6(), *saved, WELD_TASK_MODEL, 5e-6), "");
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, saved->OBJECT_MODEL.OBJECT_COUNT);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, saved->MACHINE_MODEL.TOOL_COUNT);
}

TEST_P(StandardTask, TheBuildWroteItsDataFileIntoWork) {
    const TaskCase& c = GetParam();
    ASSERT_TRUE(kv::build_standard_task(c.task));
    const auto built = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    JOB_BASE_NAME = (fs::path(KV_PROGRAM_DIR) / "Work" / kv::standard_task_name(c.task)).string();
    ASSERT_TRUE(fs::exists(JOB_BASE_NAME + ".dat")) << JOB_BASE_NAME;
    WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
    int status = 0, binary = 0;
    READ_DAT_V11_6(status, binary);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(kv::first_difference(kv::layout_v11_6(), *built, WELD_TASK_MODEL, 5e-6), "");
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardTask, ::testing::ValuesIn(TASKS),
                         [](const auto& info) { return "task" + std::to_string(info.param.task); });

TEST(StandardTaskTable, NamesAndSchedulesOnlyForKnownTasks) {
    EXPECT_STREQ(kv::standard_task_name(0), "");
    EXPECT_STREQ(kv::standard_task_name(kv::STANDARD_TASK_COUNT + 1), "");
    EXPECT_EQ(kv::standard_task_schedule(4).current, 0.0);
    EXPECT_FALSE(kv::build_standard_task(4));
}

} // namespace
