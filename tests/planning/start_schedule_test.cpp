// The start weld schedule from the stack numbers, and its copy into the model's weld schedule.
#include "planning/start_schedule.h"

#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "words/shell_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using kv::f32;

namespace {

class StartSchedule : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fresh = std::make_unique<kv::WeldTaskModel>();
        WELD_TASK_MODEL = *fresh;
        PREFERENCES = kv::Preferences{};
        MACHINE_COUNT = 1;
        MACHINE_DB.f_max(1) = 6.0;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 1;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 1;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
        MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
        SIM_CONTROL.PROCEDURE_PULSE_RANGES.fill(7);
    }
    void suggest(double t, double e, int c) {
        GOVERNING_THICKNESS = t;
        STACK_FACTOR = e;
        COATED_OUTER_SHEETS = c;
        SUGGEST_WELD_SCHEDULE();
    }
    static int range(int row) { return SIM_CONTROL.PROCEDURE_PULSE_RANGES(row, kv::RANGE_CURRENT); }
};

TEST_F(StartSchedule, PulsesFollowTheTotalWeldTime) {
    // A capacitor discharge has the factor 1 and 1 ms cycles without a frequency: W = 180 t e + 20.
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 0.0;
    const struct {
        double t;
        int pulses;
        double pulse_time;
    } cases[] = {
        {780.0 / 180.0, 4, 200.0},   // W = 800 exactly: the test is strict
        {780.001 / 180.0, 5, 160.0}, // W = 800.001
        {10.0, 5, 200.0},            // W = 1820, cut to 1000
        {280.0 / 180.0, 1, 300.0},   // W = 300
        {1.0, 1, 200.0},             // W = 200
    };
    for (const auto& c : cases) {
        SIM_CONTROL.PROCEDURE_PULSE_RANGES.fill(7);
        suggest(c.t, 1.0, 0);
        EXPECT_EQ(START_PULSE_COUNT, c.pulses) << c.t;
        EXPECT_EQ(START_PULSE_TIME, c.pulse_time) << c.t;
        EXPECT_EQ(range(kv::RANGE_FROM), 1);
        EXPECT_EQ(range(kv::RANGE_TO), c.pulses);
        EXPECT_EQ(range(kv::RANGE_REFERENCE), 1);
        EXPECT_EQ(START_HOLD_TIME, 6.0 + 2.0 * c.t);
    }
}

TEST_F(StartSchedule, PulseTimeIsAWholeNumberOfMainsCycles) {
    // 50 Hz, W = 450, three pulses of 150 ms: 7 cycles of 20 ms.
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    suggest(430.0 / 180.0, 1.0, 0);
    EXPECT_EQ(START_PULSE_COUNT, 3);
    EXPECT_DOUBLE_EQ(START_PULSE_TIME, 140.0);
}

TEST_F(StartSchedule, WeldTimeFactorOfCurrentKindAndCoatedOuterSheets) {
    const double t = 1.0;
    const double w0 = 180.0 * t + 20.0; // 200 ms: one pulse, so the pulse time shows W (20 ms cycles)
    const struct {
        int kind;
        int c;
        double factor;
    } cases[] = {
        {kv::SOURCE_DC, 0, 1.0 + f32(0.2) * t},
        {kv::SOURCE_DC, 2, 1.0 + (f32(0.2) * t + f32(1.2) - 1.0)},
        {kv::SOURCE_AC, 0, 1.0},
        {kv::SOURCE_AC, 1, 1.0 + 0.5 * (f32(0.05) * t + f32(1.475) - 1.0)},
        {kv::SOURCE_CD, 2, 1.0},
    };
    for (const auto& c : cases) {
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = c.kind;
        suggest(t, 1.0, c.c);
        const double w = w0 * c.factor;
        EXPECT_EQ(START_PULSE_COUNT, 1) << c.kind << " " << c.c;
        EXPECT_EQ(START_PULSE_TIME, 20.0 * std::trunc(w / 20.0)) << c.kind << " " << c.c;
    }
}

TEST_F(StartSchedule, Force) {
    // Alternating current: 1.9 t + 0.75; direct current times 1.3 - 0.1 t; a computed force at most 20 kN.
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 2.65);
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_DC;
    suggest(1.5, 1.0, 0);
    EXPECT_EQ(START_FORCE, 4.14);
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
    suggest(12.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 20.0);

    // A preferred force of 500 pounds is 2.2246 kN, 2.22 rounded; a preferred force has no 20 kN cap.
    auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    choice.PREFERRED_FORCE = 500.0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 2;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 2.22);
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 1;
    choice.PREFERRED_FORCE = 30.0;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 30.0);

    // Limited to the machine: its 6 kN, or 6 pounds when the preferences keep the machines in pounds.
    choice.LIMIT_TO_MACHINE_FORCE = 1;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 6.0);
    PREFERENCES.PREF_FORCE_UNIT = 2;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 0.03); // 6 × 0.0044492 = 0.0267
    // A machine number outside the database limits nothing.
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 9;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_FORCE, 30.0);
}

TEST_F(StartSchedule, PreferredPulseTimeAndCount) {
    auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    // A preferred pulse time with no preferred count: the count becomes 1, the selection stays.
    choice.PREFERRED_PULSE_TIME = 130.0;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(choice.PREFERRED_PULSE_COUNT, 1);
    EXPECT_EQ(START_PULSE_COUNT, 1);
    EXPECT_EQ(START_PULSE_TIME, 120.0);
    EXPECT_EQ(range(kv::RANGE_TO), 7);
    // With three preferred pulses W = 390 is not cut and split into three.
    choice.PREFERRED_PULSE_COUNT = 3;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_PULSE_COUNT, 3);
    EXPECT_EQ(START_PULSE_TIME, 120.0);
    // A preferred count alone takes the computed W (200 ms) over its pulses.
    choice.PREFERRED_PULSE_TIME = 0.0;
    choice.PREFERRED_PULSE_COUNT = 2;
    suggest(1.0, 1.0, 0);
    EXPECT_EQ(START_PULSE_COUNT, 2);
    EXPECT_EQ(START_PULSE_TIME, 100.0);
    EXPECT_EQ(range(kv::RANGE_TO), 7);
}

TEST_F(StartSchedule, EvaluationOfAStackWithoutSheetsGivesFiniteWords) {
    WELD_TASK_INPUT.SHEET_COUNT = 0;
    EVALUATE_SHEET_STACK();
    EXPECT_EQ(GOVERNING_THICKNESS, 0.0);
    EXPECT_EQ(COATED_OUTER_SHEETS, 0);
    for (double v : {STACK_FACTOR, START_FORCE, START_PULSE_TIME, START_HOLD_TIME})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(START_FORCE, 0.75);
    EXPECT_EQ(START_PULSE_COUNT, 1);
}

class ApplySchedule : public StartSchedule {
  protected:
    void SetUp() override {
        StartSchedule::SetUp();
        WELD_TASK_INPUT.SHEET_COUNT = 3;
        PREFERENCES.PREF_PROCESS_TIMES(kv::PHASE_SQUEEZE) = 40.0;
        MACHINE_MODEL.PROCESS_TIMES(kv::PHASE_SQUEEZE) = 10.0;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 2;
        for (int p = 1; p <= 100; ++p) {
            MACHINE_MODEL.WELD_PULSES.up_slope(p) = 5.0;
            MACHINE_MODEL.WELD_PULSES.weld(p) = 50.0;
            MACHINE_MODEL.WELD_PULSES.cool(p) = 30.0;
        }
        START_FORCE = 3.0;
        START_PULSE_COUNT = 3;
        START_PULSE_TIME = 100.0;
    }
    static double weld_time() { return MACHINE_MODEL.PROCESS_TIMES(kv::PT_WELD_TIME); }
};

TEST_F(ApplySchedule, GapLengthensTheSqueezeAndRaisesTheForce) {
    const struct {
        double gap;
        double preferred_squeeze;
        double squeeze;
    } cases[] = {
        {0.3, 40.0, 60.0},   // 3 cycles of 20 ms
        {0.3, 100.0, 100.0}, // the preference is longer
        {2.0, 40.0, 300.0},  // trunc(5 · 1 + 10.1) = 15 cycles
        {0.005, 40.0, 10.0}, // no gap to speak of: the squeeze time stays
        {-0.5, 40.0, 10.0},  // a negative gap from a file counts as none
    };
    for (const auto& c : cases) {
        WELD_TASK_INPUT.SHEET_GAPS(2) = c.gap;
        PREFERENCES.PREF_PROCESS_TIMES(kv::PHASE_SQUEEZE) = c.preferred_squeeze;
        MACHINE_MODEL.PROCESS_TIMES(kv::PHASE_SQUEEZE) = 10.0;
        APPLY_START_SCHEDULE();
        EXPECT_EQ(MACHINE_MODEL.PROCESS_TIMES(kv::PHASE_SQUEEZE), c.squeeze) << c.gap;
        const double g = std::max(c.gap, 0.0);
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0 * (1.0 + f32(0.618) * std::sqrt(g) / 10.0))
            << c.gap;
        EXPECT_TRUE(std::isfinite(WELD_TASK_INPUT.ELECTRODE_FORCE));
    }
    // In pounds the force is stored in pounds; the machine limit applies in kN first.
    WELD_TASK_INPUT.SHEET_GAPS(2) = 0.0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 2;
    APPLY_START_SCHEDULE();
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0 / 0.0044492);
    WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE = 1;
    MACHINE_DB.f_max(1) = 2.0;
    APPLY_START_SCHEDULE();
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 2.0 / 0.0044492);
}

TEST_F(ApplySchedule, TheElectrodesArePressedWithTheRaisedForceOverTheLengthenedSqueeze) {
    // Tools 1 and 2 were moved by velocity before; both now press, the upper one downward, and reach
    // the force after a third of the squeeze time the gap asked for.
    for (int tool = 1; tool <= 2; ++tool) {
        MACHINE_MODEL.TOOL_LOADING.kind(tool) = kv::LOADING_BY_VELOCITY;
        MACHINE_MODEL.TOOL_LOADING.points(tool) = 5;
    }
    WELD_TASK_INPUT.SHEET_GAPS(2) = 0.3;
    APPLY_START_SCHEDULE();
    const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
    ASSERT_GT(force, 3.0);
    for (int tool = 1; tool <= 2; ++tool) {
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(tool), kv::LOADING_BY_FORCE) << tool;
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.points(tool), 2) << tool;
        const kv::ProfilePoint& p = MACHINE_MODEL.TOOL_PROFILES(2, tool);
        EXPECT_DOUBLE_EQ(p.t, 60.0 / 3.0) << tool;
        EXPECT_DOUBLE_EQ(p.b, tool == 1 ? -force : force) << tool;
    }
}

TEST_F(ApplySchedule, PulsesAndWeldTime) {
    auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    const auto& pulses = MACHINE_MODEL.WELD_PULSES;
    // The start schedule's pulses, and the cool time of two 20 ms cycles between them at 50 Hz.
    APPLY_START_SCHEDULE();
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    EXPECT_EQ(pulses.weld(1), 100.0);
    EXPECT_EQ(pulses.weld(100), 100.0);
    EXPECT_EQ(pulses.cool(2), 40.0);
    EXPECT_EQ(weld_time(), 3 * 105.0 + 2 * 40.0);

    // The quick-test profile: the model's pulses stay, and give the start pulse count.
    SetUp();
    choice.USE_QUICK_PROFILE = 1;
    APPLY_START_SCHEDULE();
    EXPECT_EQ(START_PULSE_COUNT, 2);
    EXPECT_EQ(pulses.weld(1), 50.0);
    EXPECT_EQ(weld_time(), 2 * 55.0 + 30.0);

    // A negative preferred time keeps the weld times; a preferred count keeps the cool times.
    SetUp();
    choice.PREFERRED_PULSE_TIME = -1.0;
    choice.PREFERRED_PULSE_COUNT = 3;
    APPLY_START_SCHEDULE();
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    EXPECT_EQ(pulses.weld(1), 50.0);
    EXPECT_EQ(pulses.cool(1), 30.0);
    EXPECT_EQ(weld_time(), 3 * 55.0 + 2 * 30.0);

    // A pulse count from a file beyond what a schedule holds is bounded to 100.
    SetUp();
    START_PULSE_COUNT = 150;
    APPLY_START_SCHEDULE();
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 100);
    EXPECT_EQ(START_PULSE_COUNT, 100);
}

TEST_F(ApplySchedule, PulsesWithoutCoolTimeAreJoined) {
    // A preferred count keeps the cool times of 0, so pulse 2 starts where pulse 1 ended.
    auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    choice.PREFERRED_PULSE_COUNT = 3;
    MACHINE_MODEL.WELD_PULSES.cool.fill(0.0);
    MACHINE_MODEL.PULSE_POINT_COUNT(1) = 2;
    MACHINE_MODEL.PULSE_CURVES(1)(2).y = 7.5;
    MACHINE_MODEL.PULSE_CURVES(2)(1).y = 0.0;
    APPLY_START_SCHEDULE();
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(2)(1).y, 7.5);
}

} // namespace
