// The time line of a run: steps, saves and the current of the pulses.
#include "app/status_table.h"
#include "engine/run_schedule.h"

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

TEST(RunSchedule, StepsAndSavesOfThePhases) {
    auto sim = std::make_unique<SimControl>();
    auto schedule = std::make_unique<WeldSchedule>();
    schedule->PROCESS_TIMES(1) = 10.0; // squeeze: steps of 3 ms, the last one 1 ms
    sim->SIM_TIME_STEPS(2) = 3.0;
    sim->SIM_SAVE_STEPS(1) = 2;
    schedule->PROCESS_TIMES(2) = 1.0; // weld: 1 ms in 0.1 ms steps, saved each 0 (taken as 1) steps
    sim->SIM_TIME_STEPS(3) = 0.1;
    sim->SIM_SAVE_STEPS(2) = 0;
    schedule->PROCESS_TIMES(4) = 5.0; // off, after an empty hold
    sim->SIM_TIME_STEPS(5) = 5.0;
    sim->SIM_SAVE_STEPS(4) = 3;
    std::vector<TimeStep> steps;
    ASSERT_EQ(plan_time_steps(*sim, *schedule, steps), 0);
    ASSERT_EQ(steps.size(), 4u + 10u + 1u);
    EXPECT_DOUBLE_EQ(steps[3].t0, 9.0);
    EXPECT_DOUBLE_EQ(steps[3].t1, 10.0);
    const bool squeeze_saves[] = {false, true, false, true};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(steps[k].save, squeeze_saves[k]) << k;
    for (int k = 4; k < 14; ++k) {
        EXPECT_EQ(steps[k].phase, PHASE_OF_WELD);
        EXPECT_TRUE(steps[k].save);
    }
    EXPECT_DOUBLE_EQ(steps[13].t1, 11.0); // the remainder of the sum of tenths joins the last step
    EXPECT_EQ(steps[14].phase, PHASE_OF_OFF);
    EXPECT_DOUBLE_EQ(steps[14].t0, 11.0);
    EXPECT_DOUBLE_EQ(steps[14].t1, 16.0);
    EXPECT_TRUE(steps[14].save);

    sim->SIM_TIME_STEPS(5) = 0.0; // a phase of positive time without a step
    EXPECT_EQ(plan_time_steps(*sim, *schedule, steps), STATUS_INVALID_INPUT);
}

TEST(RunSchedule, MeanSquareOfTheCurrentIsExact) {
    // Pulse 1: up-slope 0 -> 8 kA over 2 ms, 8 kA for 4 ms; 3 ms cool; pulse 2: 5 kA for 2 ms.
    auto s = std::make_unique<WeldSchedule>();
    s->PROCESS_TIMES(1) = 10.0;
    s->PROCESS_TIMES(2) = 11.0;
    s->POWER_SUPPLY(PS_PULSE_COUNT) = 2;
    s->WELD_PULSES.duration(1) = 6.0;
    s->WELD_PULSES.cool(1) = 3.0;
    s->PULSE_POINT_COUNT(1) = 3;
    s->PULSE_CURVES(1)(1) = {0.0, 0.0};
    s->PULSE_CURVES(1)(2) = {2.0, 8.0};
    s->PULSE_CURVES(1)(3) = {6.0, 8.0};
    s->WELD_PULSES.duration(2) = 2.0;
    s->PULSE_POINT_COUNT(2) = 2;
    s->PULSE_CURVES(2)(1) = {0.0, 5.0};
    s->PULSE_CURVES(2)(2) = {2.0, 5.0};
    const PulseTrain train(*s);
    EXPECT_DOUBLE_EQ(train.current(11.0), 4000.0);
    EXPECT_DOUBLE_EQ(train.current(17.0), 0.0);
    EXPECT_DOUBLE_EQ(train.current(19.5), 5000.0);
    const struct {
        double t0, t1, expected;
    } cases[] = {
        {10.0, 12.0, 8000.0 * 8000.0 / 3.0}, // the ramp: mean of (8 kA t/T)^2
        {12.0, 16.0, 8000.0 * 8000.0},       // the plateau
        {0.0, 10.0, 0.0},                    // squeeze
        {15.0, 20.0,
         (8000.0 * 8000.0 * 1.0 + 5000.0 * 5000.0 * 1.0) / 5.0}, // end of pulse 1, cool, part of 2
        {19.0, 25.0, 5000.0 * 5000.0 * 2.0 / 6.0},               // pulse 2 cut by the weld time end
    };
    for (const auto& c : cases)
        EXPECT_NEAR(train.mean_square(c.t0, c.t1), c.expected, 1e-6 * (1 + c.expected))
            << c.t0 << " " << c.t1;
}

} // namespace
} // namespace kv
