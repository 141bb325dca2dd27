// The time line of a run: steps, saves and the current of the pulses.
#include "engine/run_schedule.h"
#include "wizard/pulse_profiles.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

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

// A single AC pulse of `ms` from the end of a 10 ms squeeze, 50 Hz (half-waves of 10 ms), its profile
// a line from p0 to p1 kA (the peak of the sine) at a conduction angle of `angle` percent.
std::unique_ptr<WeldSchedule> ac_pulse(double ms, double p0, double p1, double angle) {
    auto s = std::make_unique<WeldSchedule>();
    s->PROCESS_TIMES(1) = 10.0;
    s->PROCESS_TIMES(2) = ms;
    s->POWER_SUPPLY(PS_PULSE_COUNT) = 1;
    s->POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    s->SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
    s->WELD_PULSES.duration(1) = ms;
    s->WELD_PULSES.conduction_angle(1) = angle;
    s->PULSE_POINT_COUNT(1) = 2;
    s->PULSE_CURVES(1)(1) = {0.0, p0};
    s->PULSE_CURVES(1)(2) = {ms, p1};
    return s;
}

TEST(RunSchedule, AcOverWholeHalfWavesCarriesTheSetRms) {
    // Over whole half-waves the mean of i^2 is the square of the set value the schedule gives the
    // pulse, for any conduction angle and however the half-waves are grouped into steps.
    for (double angle : {100.0, 70.0, 46.58, 10.0}) {
        SCOPED_TRACE(angle);
        const auto s = ac_pulse(100.0, 18.29, 18.29, angle);
        const PulseTrain train(*s);
        const double rms = effective_pulse_value(*s, 1) * 1e3;
        for (double step : {10.0, 20.0, 50.0}) {
            for (double t = 10.0; t < 110.0 - 1e-9; t += step)
                EXPECT_NEAR(train.mean_square(t, t + step), rms * rms, 1e-9 * rms * rms) << t;
        }
    }
    // The phase-controlled wave of standard task 1, integrated numerically over a half-wave of 10 ms:
    // a peak of 18.29 kA conducting over the last 46.58 % of it is 8.5 kA RMS.
    const double theta = 0.4658 * std::numbers::pi;
    const int n = 100000;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const double phase = std::numbers::pi * (k + 0.5) / n;
        if (phase >= std::numbers::pi - theta) sum += std::pow(18.29e3 * std::sin(phase), 2) / n;
    }
    EXPECT_NEAR(std::sqrt(sum), 8.5e3, 5.0);
    const auto task1 = ac_pulse(100.0, 18.29, 18.29, 46.58);
    EXPECT_NEAR(PulseTrain(*task1).mean_square(10.0, 20.0), sum, 1e-6 * sum);
}

TEST(RunSchedule, AcWithinAHalfWaveFollowsTheConductingSine) {
    // Exact values inside a half-wave (10 ms at 50 Hz): the sine conducts over its last theta.
    const double peak = 10000.0;
    const struct {
        double angle, t0, t1, expected;
    } cases[] = {
        {100.0, 0.0, 5.0, peak * peak / 2.0},                            // first quarter: mean sin^2 = 1/2
        {50.0, 0.0, 5.0, 0.0},                                           // not yet fired
        {50.0, 5.0, 10.0, peak * peak / 2.0},                            // the conducting quarter
        {50.0, 2.5, 7.5, peak * peak * (0.25 + 0.5 / std::numbers::pi)}, // 5 to 7.5 ms of it
    };
    for (const auto& c : cases) {
        const auto s = ac_pulse(20.0, 10.0, 10.0, c.angle);
        const PulseTrain train(*s);
        EXPECT_NEAR(train.mean_square(10.0 + c.t0, 10.0 + c.t1), c.expected, 1e-9 * peak * peak)
            << c.angle << " " << c.t0;
    }
    // A rising profile: the closed form against a fine midpoint sum of (p(t) sin)^2 and p(t) sin^2.
    const auto s = ac_pulse(30.0, 2.0, 14.0, 60.0);
    const PulseTrain train(*s);
    const double theta = 0.6 * std::numbers::pi, w = std::numbers::pi / 10.0;
    for (const auto& [t0, t1] : {std::pair{10.0, 13.7}, {12.2, 31.9}, {35.0, 45.0}}) {
        const int n = 200000;
        double sq = 0.0, lin = 0.0;
        for (int k = 0; k < n; ++k) {
            const double t = t0 + (t1 - t0) * (k + 0.5) / n, tau = t - 10.0;
            if (tau < 0.0 || tau > 30.0) continue;
            const double phase = std::fmod(w * tau, std::numbers::pi);
            const double shape = phase >= std::numbers::pi - theta ? std::sin(phase) : 0.0;
            const double p = (2.0 + 12.0 * tau / 30.0) * 1e3;
            sq += p * p * shape * shape / n;
            lin += p * shape * shape / n;
        }
        EXPECT_NEAR(train.mean_square(t0, t1), sq, 1e-6 * sq) << t0;
        EXPECT_NEAR(train.mean(t0, t1), lin, 1e-6 * lin) << t0;
    }
}

} // namespace
} // namespace kv
