// The numbers of the coming increment, and the per-element output field.
#include "forming/element_stress_field.h"
#include "forming/increment_numbering.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace kv::forming;

TEST(IncrementNumbering, TheNewTimeOverTheStepAndTheStepWithinItsPhase) {
    struct Case {
        double current, step;
        int increment, phase_step;
    };
    // Phases of 20, 200, 100, 50 and 50 ms with steps of 2, 0.5, 1, 2 and 4 ms.
    const Case cases[] = {
        {0.004, 0.002, 3, 3},    // squeeze
        {0.018, 0.002, 10, 0},   // ends the squeeze: step 0 of the weld phase
        {0.02, 0.0005, 41, 1},   // the new time over the current step, not a count of calls
        {0.25, 0.001, 251, 31},  // hold
        {0.328, 0.002, 165, 5},  // off
        {0.378, 0.002, 190, 2},  // idle: 10 ms into it with its 4 ms step
        {0.0195, 0.0005, 40, 0}, // a step cut to end the squeeze
        {0.0, 0.0, 0, 0},        // no step: no increment number
    };
    for (const Case& c : cases) {
        clear_solver_state();
        SolverState& s = SOLVER_STATE;
        const double d[] = {0.02, 0.2, 0.1, 0.05, 0.05}, h[] = {0.002, 0.0005, 0.001, 0.002, 0.004};
        for (int k = 1; k <= PHASE_COUNT; ++k) {
            s.PHASE_DURATIONS(k) = d[k - 1];
            s.PHASE_TIME_STEPS(k) = h[k - 1];
        }
        s.CURRENT_TIME = c.current;
        s.TIME_STEP = c.step;
        number_increment();
        EXPECT_EQ(s.NEW_TIME, c.current + c.step);
        EXPECT_EQ(s.INCREMENT_NUMBER, c.increment) << c.current << " + " << c.step;
        EXPECT_EQ(s.PHASE_STEP_NUMBER, c.phase_step) << c.current << " + " << c.step;
    }
}

TEST(ElementStressField, EffectiveStressTimesRateWithinTheCallersArray) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.ELEMENT_COUNT = 4;
    const double stresses[4][3] = {{100.0, 40.0, 10.0}, {5.0, 5.0, 5.0}, {NAN, 1.0, 2.0}, {3.0, 1.0, 2.0}};
    const double rates[4] = {0.002, 1.0, 1.0, NAN};
    for (int e = 1; e <= 4; ++e) {
        for (int k = 1; k <= 3; ++k)
            s.ELEMENT_STRESS(k, e) = stresses[e - 1][k - 1];
        s.ELEMENT_STRAIN_RATE(5, e) = rates[e - 1];
    }
    std::vector<double> field(6, -7.0);
    COMPUTE_ELEMENT_STRESS(field.data(), 6);
    // sqrt(0.5 (60² + 30² + 90²)) = sqrt(6300)
    EXPECT_DOUBLE_EQ(field[0], std::sqrt(6300.0) * 950000.0 * 0.002);
    EXPECT_EQ(field[1], 0.0);
    EXPECT_EQ(field[2], 0.0); // not a number
    EXPECT_EQ(field[3], 0.0);
    EXPECT_EQ(field[4], -7.0); // beyond ELEMENT_COUNT: untouched
    // A caller's array smaller than the mesh is never written past its end.
    std::vector<double> two(3, -7.0);
    COMPUTE_ELEMENT_STRESS(two.data(), 2);
    EXPECT_GT(two[0], 0.0);
    EXPECT_EQ(two[2], -7.0);
}

} // namespace
