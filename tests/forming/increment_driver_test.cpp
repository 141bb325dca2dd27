// The increment drivers on a cylinder pressed by a flat tool: the force-controlled search meets its
// target, the speed-rescaled start of pressing, the iteration order of the first increment, the start
// strains and the contact-model-4 schedule.
#include "forming/increment.h"
#include "forming/tool_forces.h"
#include "platform/records/f32.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace solver_fixture;
using kv::f32;

constexpr double C = 100.0; // N/mm²

// An axisymmetric cylinder of radius 1 mm and half height 1 mm on the symmetry line y = 0, of flow
// stress C with the rate exponent mu, under the flat press tool 1 on its top (loading 1 by force,
// 2 by velocity), frictionless, moving down at `speed`. Squeeze 0.04 s, steps of 0.001 s.
Block pressed_cylinder(int loading, double mu, double speed, double target) {
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, 1.0, 1.0, 4, 4);
    contact_fixture::finish_mesh();
    model_settings(1);
    constant_flow_stress(C);
    SolverState& s = SOLVER_STATE;
    s.FLOW_CURVES(5, 1, 1) = mu;
    s.SYMMETRY_LINES = 3;
    SET_SYMMETRY_CODES();
    s.TIME_STEP = s.BASE_TIME_STEP = 0.001;
    add_flat_press(loading, speed, target);
    return b;
}

// Runs `count` increments with INCREMENT_STEP from the current time on; false when one fails.
bool run_increments(int count) {
    SolverState& s = SOLVER_STATE;
    for (int k = 0; k < count; ++k) {
        s.NEW_TIME = s.CURRENT_TIME + s.BASE_TIME_STEP;
        s.INCREMENT_NUMBER = static_cast<int>((s.NEW_TIME + 1e-6) / s.BASE_TIME_STEP);
        int status = 0;
        INCREMENT_STEP("", status);
        if (status != 1) return false;
        s.CURRENT_TIME = s.NEW_TIME;
        s.TIME_STEP = s.BASE_TIME_STEP;
    }
    return true;
}

double press_force() {
    int status = 0;
    COMPUTE_TOOL_FORCES(status);
    return SOLVER_STATE.TOOL_REACTION_FORCE(2, 1);
}

// The force of the cylinder pressed at `speed` by velocity, one increment.
double force_at_speed(double mu, double speed) {
    pressed_cylinder(2, mu, speed, 1.0);
    SOLVER_STATE.INCREMENT_NUMBER = 5;
    int status = 0;
    RUN_INCREMENT("", 0, status);
    EXPECT_EQ(status, 1);
    return press_force();
}

TEST(ForceIncrement, TheSearchMeetsTheTargetForce) {
    // A rate-sensitive material: the force doubles for 32 times the speed. Targets below and above
    // the force of the starting speed of 1 mm/s.
    const double mu = 0.2;
    const double start = -force_at_speed(mu, 1.0);
    ASSERT_GT(start, 0.0);
    for (double ratio : {0.7, 1.05, 1.4}) {
        SCOPED_TRACE(ratio);
        pressed_cylinder(1, mu, 1.0, ratio * start);
        ASSERT_TRUE(run_increments(3)) << "increments";
        const SolverState& s = SOLVER_STATE;
        const double F = s.TOOL_REACTION_FORCE(2, 1);
        EXPECT_LT(std::fabs(std::fabs(F) - ratio * start), f32(0.1) * ratio * start) << "force " << F;
        EXPECT_LT(s.TOOL_VELOCITY(2, 1), 0.0); // the press keeps its direction
        EXPECT_EQ(s.PRESS_FORCE_REACHED, 0);
        // The speed follows the power law of the material, within the 10 % the search accepts.
        const double v = -s.TOOL_VELOCITY(2, 1);
        EXPECT_NEAR(std::log(v), std::log(std::pow(ratio, 1.0 / mu)), 0.11 / mu) << "speed " << v;
    }
}

TEST(ForceIncrement, AForceWithinTenPercentIsAcceptedAsItIs) {
    const double mu = 0.2;
    const double start = -force_at_speed(mu, 1.0);
    pressed_cylinder(1, mu, 1.0, 1.05 * start);
    ASSERT_TRUE(run_increments(1));
    EXPECT_EQ(SOLVER_STATE.TOOL_VELOCITY(2, 1), -1.0);
}

TEST(ForceIncrement, TheFirstIncrementsRescaleTheSpeed) {
    // Squeeze 0.04 s, step 0.001 s: v = min(vmax, 3 T / step) = 1.5 mm/s, then the factor of the
    // time; from increment 4 on, the rescaling ends once the time reaches a fifth of the squeeze or
    // the force is at 38.2 % of its target.
    // A press at rest takes v; a faster one keeps its speed.
    struct Case {
        double new_time;
        int increment;
        double speed;
        double factor; // 0: the force search ran instead
    };
    const Case cases[] = {
        {0.001, 1, 0.0, f32(0.01)}, {0.003, 5, 0.0, f32(0.1)},  {0.005, 5, 0.0, 0.5},
        {0.007, 3, 0.0, 0.5},       {0.007, 3, 2.0, 2.0 / 1.5}, {0.009, 9, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.new_time);
        pressed_cylinder(1, 0.0, c.speed, 1e6); // far above any force: the force is at 0 % of it
        SolverState& s = SOLVER_STATE;
        s.CURRENT_TIME = c.new_time - s.BASE_TIME_STEP;
        s.NEW_TIME = c.new_time;
        s.INCREMENT_NUMBER = c.increment;
        int status = 0;
        INCREMENT_STEP("", status);
        ASSERT_EQ(status, 1);
        if (c.factor > 0.0) {
            EXPECT_DOUBLE_EQ(s.TOOL_VELOCITY(2, 1), -1.5 * c.factor);
        } else {
            EXPECT_LT(s.TOOL_VELOCITY(2, 1), -c.speed); // the search raises the speed
        }
    }
}

// The iteration methods of the solves of one increment, in order.
void record_method(double*, double*, int, const int*, void* context) {
    static_cast<std::vector<int>*>(context)->push_back(SOLVER_STATE.ITERATION_METHOD);
}

TEST(DisplacementIncrement, TheFirstIncrementOfAVelocityPressStartsWithDirectIteration) {
    // Increment 1 of a velocity press starts from the rest state, which Newton-Raphson cannot start
    // from; the later ones start with it. A method flag of 1 asks for direct iteration first as well.
    struct Case {
        int increment, flag, first_method;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{2, 1, 0}}) {
        SCOPED_TRACE(c.increment * 10 + c.flag);
        pressed_cylinder(2, 0.0, 0.5, 1.0);
        SOLVER_STATE.INCREMENT_NUMBER = c.increment;
        std::vector<int> methods;
        set_system_hook(record_method, &methods);
        int status = 0;
        RUN_INCREMENT("", c.flag, status);
        set_system_hook(nullptr, nullptr);
        EXPECT_EQ(status, 1);
        ASSERT_FALSE(methods.empty());
        EXPECT_EQ(methods.front(), c.first_method);
        EXPECT_NEAR(SOLVER_STATE.NODE_COORDS(2, 25), 1.0 - 0.5 * 0.001, 1e-9);
    }
}

TEST(DisplacementIncrement, ResultsConvergeWithTheIncrementSize) {
    // The same 2 % upsetting in 2, 4, 8 and 16 increments: the top corner's radius approaches its
    // limit at first order in the step.
    std::vector<double> radius;
    for (int steps : {2, 4, 8, 16}) {
        const Block b = pressed_cylinder(2, 0.0, 1.0, 1.0);
        SolverState& s = SOLVER_STATE;
        s.TIME_STEP = s.BASE_TIME_STEP = 0.02 / steps;
        for (int k = 1; k <= steps; ++k) {
            s.INCREMENT_NUMBER = k + 1;
            s.TIME_STEP = s.BASE_TIME_STEP;
            int status = 0;
            RUN_INCREMENT("", 0, status);
            ASSERT_EQ(status, 1);
            s.CURRENT_TIME = s.NEW_TIME;
        }
        radius.push_back(s.NODE_COORDS(1, b.node(b.columns, b.rows / 2)));
    }
    const double d1 = radius[1] - radius[0], d2 = radius[2] - radius[1], d3 = radius[3] - radius[2];
    EXPECT_GT(radius[0], 1.0);
    EXPECT_LT(std::fabs(d2), 0.7 * std::fabs(d1));
    EXPECT_LT(std::fabs(d3), 0.7 * std::fabs(d2));
}

TEST(IncrementStart, TheStartStrainsComeFromTheJobsElements) {
    pressed_cylinder(2, 0.0, 0.5, 1.0);
    SolverState& s = SOLVER_STATE;
    s.ELEMENT_STRAIN(3, 1) = -0.25;
    s.ELEMENT_STRAIN(5, 1) = 0.0005;
    for (double left : {0.0, 7.0}) { // a fresh process, or the elements of another job
        SOLVER_CARRIED.ELEMENT_STRAIN_START.fill(left);
        set_strain_start();
        EXPECT_EQ(SOLVER_CARRIED.ELEMENT_STRAIN_START(3), -0.25);
        EXPECT_EQ(SOLVER_CARRIED.ELEMENT_STRAIN_START(5), 0.001);
        EXPECT_EQ(SOLVER_CARRIED.ELEMENT_STRAIN_START(ELEMENT_CAPACITY), 0.001);
    }
}

TEST(ContactModelFour, TheScheduleSwitchesAfterItsLimits) {
    reset_carried_state();
    CarriedState& c = SOLVER_CARRIED;
    c.CONTACT4_STARTED = 1;
    c.CONTACT4_SELECTOR = 1;
    std::vector<int> switches_at;
    for (int k = 1; k <= 130; ++k) {
        const int before = c.CONTACT4_SWITCHES;
        ADVANCE_CONTACT4_SCHEDULE();
        if (c.CONTACT4_SWITCHES != before) switches_at.push_back(k);
        if (k == 1) {
            EXPECT_EQ(c.CONTACT4_SELECTOR, 1);
        }
    }
    // Limit 2 at first (3 increments), then 120 (121), then 2 again.
    EXPECT_EQ(switches_at, (std::vector<int>{3, 124, 127}));
    EXPECT_EQ(c.CONTACT4_SELECTOR, 2);
    EXPECT_EQ(c.CONTACT4_RATIO, f32(0.8));
    EXPECT_EQ(c.CONTACT4_PERIOD, 60);
    reset_carried_state();
}

} // namespace
