// The schedule rules of the quick test on the starter machines (DC, AC, capacitor discharge) and an
// AC machine without conduction-angle rows: the counts, the machine limits, the angles, the
// capacitor discharge, the force limit in the model's unit, the frequency change and the times.
#include "planning/quick_test_schedule.h"

#include "equipment/equipment_db.h"
#include "equipment/machine_edit.h"
#include "model/force_loading.h"
#include "model/machine_forces.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"

#include <cmath>
#include <vector>

namespace {

constexpr int DC = 1, AC = 2, CD = 3, AC_NO_ROWS = 4;

kv::MachineModel& mm() {
    return MACHINE_MODEL;
}

class QuickTestSchedule : public stack_test::StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        ASSERT_EQ(MACHINE_COUNT, 3) << "the starter machines";
        // Machine 4: the AC machine without its table.
        int current = AC;
        ASSERT_TRUE(kv::duplicate_machine(MACHINE_DB, MACHINE_COUNT, current));
        ASSERT_EQ(current, AC_NO_ROWS);
        MACHINE_DB.angle_rows(AC_NO_ROWS) = 0;
        SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT) = 1;
        WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 1;
        WELD_TASK_INPUT.FORCE_STEP_COUNT(2) = 1;
        WELD_TASK_INPUT.FORCE_PROFILE.force(1) = 3.0;
        WELD_TASK_INPUT.STACK_OPTIONS.stack_word = 3;
    }
    // The machine with its supply kind, by current.
    static void use_machine(int m, double f) {
        mm().MACHINE_SETTINGS(kv::MS_MACHINE) = m;
        mm().MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = 1;
        mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = MACHINE_DB.power_source(m);
        mm().SUPPLY_VALUES(kv::SV_FREQUENCY) = f;
    }
    // Pulses of 100 ms with a 20 ms cool time at the given set values, each profile built.
    static void set_pulses(const std::vector<double>& values) {
        mm().POWER_SUPPLY(kv::PS_PULSE_COUNT) = int(values.size());
        for (int i = 1; i <= int(values.size()); ++i) {
            kv::WeldPulses& p = mm().WELD_PULSES;
            p.set_value(i) = p.base_set_value(i) = values[std::size_t(i - 1)];
            p.up_slope(i) = p.down_slope(i) = 0.0;
            p.weld(i) = 100.0;
            p.cool(i) = 20.0;
            mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE) = i;
            double y = 0.0;
            BUILD_PULSE_PROFILE(mm(), 1, y);
        }
        mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE) = 1;
    }
    static double effective(int i) { return kv::effective_pulse_value(mm(), i); }
};

TEST_F(QuickTestSchedule, CountsAreHeldToWhatTheScheduleAndTheProfilesHold) {
    use_machine(AC, 50.0);
    const struct {
        int pulses, current_pulse, steps, current_step;
        int want_pulses, want_pulse, want_steps, want_step;
    } cases[] = {
        {0, 0, 0, 0, 1, 1, 1, 1},          // a model without pulses or steps shows one of each
        {150, 7, 150, 30, 100, 7, 24, 24}, // a step profile of 2 s + 1 points within the 50 of a tool
        {3, 7, 5, -2, 3, 3, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pulses);
        set_pulses({8.0});
        mm().POWER_SUPPLY(kv::PS_PULSE_COUNT) = c.pulses;
        mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE) = c.current_pulse;
        WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = c.steps;
        WELD_TASK_INPUT.FORCE_STEP_COUNT(2) = c.current_step;
        kv::normalise_quick_test_schedule();
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), c.want_pulses);
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE), c.want_pulse);
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), c.want_steps);
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(2), c.want_step);
        for (int tool = 1; tool <= 2; ++tool)
            EXPECT_EQ(mm().TOOL_LOADING.points(tool), 2 * c.want_steps + 1);
    }
}

TEST_F(QuickTestSchedule, MachineLimitLeavesEveryOtherPulseAtItsOwnSetValue) {
    use_machine(DC, 1000.0);
    MACHINE_DB.i_max(DC) = 15.0;
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    set_pulses({20.0, 10.0});
    // The reference pulse is lowered to the limit; pulse 2 stays at 10 kA however often it runs.
    for (int refresh = 1; refresh <= 3; ++refresh) {
        SCOPED_TRACE(refresh);
        kv::normalise_quick_test_schedule();
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.set_value(1), 15.0);
        EXPECT_NEAR(effective(1), 15.0, 1e-5);
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.set_value(2), 10.0);
        EXPECT_NEAR(effective(2), 10.0, 1e-5);
    }
    // Without the flag nothing is cut.
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    set_pulses({20.0, 10.0});
    kv::normalise_quick_test_schedule();
    EXPECT_NEAR(effective(1), 20.0, 1e-5);
}

TEST_F(QuickTestSchedule, ConductionAngleByMachine) {
    const struct {
        int machine;
        double angle; // percent at 8 kA
    } cases[] = {
        {DC, 100.0},
        {AC, 40.0 + 10.0 * (8.0 - 7.19) / (9.18 - 7.19)}, // between the rows at 7.19 and 9.18 kA
        {AC_NO_ROWS, 100.0},                              // full conduction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        use_machine(c.machine, 50.0);
        set_pulses({8.0, 8.0});
        mm().WELD_PULSES.conduction_angle(2) = 0.0;
        kv::normalise_quick_test_schedule();
        for (int i = 1; i <= 2; ++i) {
            EXPECT_NEAR(mm().WELD_PULSES.conduction_angle(i), c.angle, 1e-9);
            EXPECT_NEAR(effective(i), 8.0, 1e-5);
            for (int j = 1; j <= mm().PULSE_POINT_COUNT(i); ++j)
                EXPECT_TRUE(std::isfinite(mm().PULSE_CURVES(i)(j).y));
        }
    }
}

TEST_F(QuickTestSchedule, CapacitorDischargeTakesTheMachineCapacitance) {
    use_machine(CD, 0.0);
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    mm().SUPPLY_VALUES(kv::SV_THIRD) = 500.0;
    mm().WELD_PULSES.up_slope(1) = 2.0;
    mm().WELD_PULSES.weld(1) = 8.0;
    kv::normalise_quick_test_schedule();
    EXPECT_EQ(mm().SUPPLY_VALUES(kv::SV_FREQUENCY), MACHINE_DB.c_sys(CD));
    EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT), 1);
    EXPECT_EQ(mm().SUPPLY_VALUES(kv::SV_THIRD), 100.0);
    EXPECT_EQ(mm().PROCESS_TIMES(kv::PT_WELD_TIME), 10.0);
}

TEST_F(QuickTestSchedule, ForceLimitInTheModelsUnit) {
    use_machine(AC, 50.0);
    MACHINE_DB.f_max(AC) = 4.5;
    PREFERENCES.PREF_FORCE_UNIT = kv::FORCE_UNIT_KN;
    ASSERT_TRUE(kv::convert_force_unit(kv::FORCE_UNIT_POUND));
    EXPECT_NEAR(kv::machine_force_limit(), 1011.4, 0.05);
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 2;
    WELD_TASK_INPUT.FORCE_PROFILE.force(1) = 800.0;
    WELD_TASK_INPUT.FORCE_PROFILE.force(2) = 2000.0;
    kv::normalise_quick_test_schedule();
    // The tool profiles are cut, the current step too; the steps not shown keep their force.
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), 800.0);
    EXPECT_NEAR(mm().TOOL_PROFILES(4, 1).b, -kv::machine_force_limit(), 1e-9);
    EXPECT_NEAR(mm().TOOL_PROFILES(4, 2).b, kv::machine_force_limit(), 1e-9);
    // Preferences in pounds, model in kN: the limit is the pounds in kN.
    PREFERENCES.PREF_FORCE_UNIT = kv::FORCE_UNIT_POUND;
    ASSERT_TRUE(kv::convert_force_unit(kv::FORCE_UNIT_KN));
    EXPECT_NEAR(kv::machine_force_limit(), 4.5 * kv::FORCE_KN_PER_POUND, 1e-12);
    // A machine number outside the database limits nothing.
    mm().MACHINE_SETTINGS(kv::MS_MACHINE) = 77;
    EXPECT_EQ(kv::limited_to_machine_force(5000.0), 5000.0);
}

TEST_F(QuickTestSchedule, FrequencyChangeRescalesEveryPulseAtItsSetValue) {
    use_machine(AC, 50.0);
    set_pulses({8.0, 6.0});
    kv::normalise_quick_test_schedule();
    mm().SUPPLY_VALUES(kv::SV_THIRD) = 150.0;
    // The profile of pulse 2 no longer matches its set value (an edit of the wizard's kind).
    for (int j = 1; j <= mm().PULSE_POINT_COUNT(2); ++j)
        mm().PULSE_CURVES(2)(j).y *= 0.5;
    double f = -60.0;
    kv::change_quick_frequency(f);
    EXPECT_EQ(f, 60.0);
    EXPECT_EQ(mm().SUPPLY_VALUES(kv::SV_FREQUENCY), 60.0);
    EXPECT_EQ(mm().SUPPLY_VALUES(kv::SV_THIRD), 100.0);
    EXPECT_NEAR(effective(1), 8.0, 1e-5);
    EXPECT_NEAR(effective(2), 6.0, 1e-5);
    // Without a frequency the times are in ms.
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    f = 0.0;
    kv::change_quick_frequency(f);
    EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT), 1);
}

TEST_F(QuickTestSchedule, TimesInCycles) {
    use_machine(AC, 16.7);
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    EXPECT_NEAR(kv::process_time_stored(2.0), 2000.0 / 16.7, 1e-9); // 119.76 ms
    EXPECT_DOUBLE_EQ(kv::time_stored(mm(), 2.0), 125.0);            // by the whole 16 Hz
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
    EXPECT_EQ(kv::process_time_stored(2.0), 2.0);
}

} // namespace
