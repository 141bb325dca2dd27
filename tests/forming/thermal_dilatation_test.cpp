// The thermal dilatation of a heated work: an upset cylinder gains the volume of its thermal
// elongation while its elements record the mechanical rates, a cold one is left as before, and a
// force-controlled press on a cylinder that swells faster than the press would close keeps its force by
// backing off.
#include "forming/element.h"
#include "forming/increment.h"
#include "forming/iterate_deformation.h"
#include "forming/tool_forces.h"
#include "platform/records/f32.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace solver_fixture;
using kv::f32;

constexpr double C = 100.0;        // N/mm²
constexpr double EXPANSION = 15.0; // mean coefficient from 20 °C, 1e-6/K
constexpr double AMBIENT = 20.0;   // °C

// The expansion curve of material 1 (one point: the same coefficient at every temperature), the
// ambient temperature and the cold volume of every element as the mesh has it.
void give_expansion() {
    SolverState& s = SOLVER_STATE;
    s.AMBIENT_TEMPERATURE = AMBIENT;
    s.EXPANSION_CURVE_COUNT(1) = 1;
    s.EXPANSION_CURVES(1, 1, 1) = 20.0;
    s.EXPANSION_CURVES(2, 1, 1) = EXPANSION;
    set_start_volumes();
}

void heat_to(double T) {
    SolverState& s = SOLVER_STATE;
    for (int n = 1; n <= s.NODE_COUNT; ++n)
        s.NODE_TEMPERATURE(n) = T;
}

// The quarter of an axisymmetric cylinder of radius 1 mm and half height 1 mm over the symmetry line
// y = 0, free everywhere else (problem 1; problem 0: the plane block of that section).
Block free_cylinder(int problem = 1) {
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, 1.0, 1.0, 4, 4);
    contact_fixture::finish_mesh();
    model_settings(problem);
    constant_flow_stress(C);
    SolverState& s = SOLVER_STATE;
    s.SYMMETRY_LINES = 3;
    SET_SYMMETRY_CODES();
    initial_skyline_profile();
    give_expansion();
    heat_to(AMBIENT);
    s.TIME_STEP = s.BASE_TIME_STEP = 0.001;
    return b;
}

double elongation(double T) {
    return 1.0 + 1e-6 * EXPANSION * (T - 20.0);
}

TEST(ThermalDilatation, AnUpsetCylinderSwellsByItsThermalElongation) {
    // Upset without friction at 0.7 mm/s while it heats by 50 °C a step: every step adds the volume
    // of its thermal elongation, and the element records hold the mechanical rates alone, the
    // upsetting rate plus the thermal growth the press holds back along the axis.
    const double speed = 0.7, dT = 50.0;
    const Block b = free_cylinder();
    SolverState& s = SOLVER_STATE;
    for (int i = 0; i <= b.columns; ++i) {
        const int n = b.node(i, b.rows);
        s.CONTACT_CODES(2, n) = 3;
        s.NODE_VELOCITY(2, n) = -speed;
    }
    const double V0 = mesh_volume();
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        const double height = s.NODE_COORDS(2, b.node(0, b.rows));
        const double T = AMBIENT + dT * k;
        heat_to(T);
        ASSERT_TRUE(run_step(k, false));
        for (int i = 0; i <= b.columns; ++i)
            s.NODE_VELOCITY(2, b.node(i, b.rows)) = -speed;
        const double growth = std::log(elongation(T) / elongation(T - dT)) / s.TIME_STEP;
        // (The first two increments start the iteration from rest and land within 5 %.)
        const double mechanical = speed / height + growth;
        for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
            EXPECT_NEAR(s.ELEMENT_STRAIN_RATE(5, e), mechanical, (k <= 2 ? 0.05 : 0.002) * mechanical)
                << "element " << e;
        const double stretch = elongation(T);
        EXPECT_NEAR(mesh_volume() / V0, stretch * stretch * stretch, 5e-5);
    }
}

TEST(ThermalDilatation, NoneAtTheAmbientTemperatureNorUnderThermalStresses) {
    SolverState& s = SOLVER_STATE;
    free_cylinder();
    heat_to(AMBIENT);
    EXPECT_FALSE(thermal_dilatation_present());
    s.CURRENT_MATERIAL = 1;
    EXPECT_EQ(thermal_volume_rate(1, s.ELEMENT_START_VOLUME(1), AMBIENT), 0.0);
    heat_to(520.0);
    EXPECT_TRUE(thermal_dilatation_present());
    EXPECT_GT(thermal_volume_rate(1, s.ELEMENT_START_VOLUME(1), 520.0), 0.0);
    // With "Thermal Stresses" the residual-stress solver gives the thermal strains.
    s.SWITCH_THERMAL_STRESSES = 1;
    EXPECT_FALSE(thermal_dilatation_present());
    EXPECT_EQ(thermal_volume_rate(1, s.ELEMENT_START_VOLUME(1), 520.0), 0.0);
    s.SWITCH_THERMAL_STRESSES = 0;
    // A material without an expansion curve does not swell.
    s.EXPANSION_CURVE_COUNT(1) = 0;
    EXPECT_FALSE(thermal_dilatation_present());
    EXPECT_EQ(thermal_volume_rate(1, s.ELEMENT_START_VOLUME(1), 520.0), 0.0);
}

// The free cylinder under the flat press tool 1 on its top (loading 1 by force, 2 by velocity),
// frictionless, rate exponent 0.2, pressing at `speed`; steps of 1 ms in the squeeze of 40 ms.
void pressed_swelling_cylinder(int loading, double speed, double target, int problem = 1) {
    free_cylinder(problem);
    SOLVER_STATE.FLOW_CURVES(5, 1, 1) = 0.2;
    add_flat_press(loading, speed, target);
}

// The force of pressing the cold cylinder at 0.1 mm/s, the target of the force presses below.
double cold_pressing_force(int problem) {
    pressed_swelling_cylinder(2, 0.1, 1.0, problem);
    SolverState& s = SOLVER_STATE;
    s.INCREMENT_NUMBER = 5;
    int status = 0;
    RUN_INCREMENT("", 0, status);
    EXPECT_EQ(status, 1);
    COMPUTE_TOOL_FORCES(status);
    return std::fabs(s.TOOL_REACTION_FORCE(2, 1));
}

TEST(ThermalDilatation, AForcePressOnASwellingCylinderBacksOffToKeepItsForce) {
    SolverState& s = SOLVER_STATE;
    const double target = cold_pressing_force(1);
    ASSERT_GT(target, 0.0);
    int status = 0;

    // Heated by 100 °C per millisecond the cylinder grows by 1.5 mm/s in height, faster than the press
    // closes: the press must move up by about 1.4 mm/s to hold the force.
    pressed_swelling_cylinder(1, 0.1, target);
    double T = AMBIENT;
    for (int k = 0; k < 5; ++k) {
        T += 100.0;
        heat_to(T);
        s.NEW_TIME = s.CURRENT_TIME + s.BASE_TIME_STEP;
        s.INCREMENT_NUMBER = static_cast<int>((s.NEW_TIME + 1e-6) / s.BASE_TIME_STEP);
        INCREMENT_STEP("", status);
        ASSERT_EQ(status, 1) << "increment " << k;
        s.CURRENT_TIME = s.NEW_TIME;
        s.TIME_STEP = s.BASE_TIME_STEP;
        EXPECT_LT(std::fabs(std::fabs(s.TOOL_REACTION_FORCE(2, 1)) - target), f32(0.1) * target)
            << "increment " << k;
        EXPECT_GT(s.TOOL_VELOCITY(2, 1), 0.5) << "increment " << k;
        EXPECT_LT(s.TOOL_VELOCITY(2, 1), 2.0) << "increment " << k;
    }
}

// The press speed as an unknown of the iteration: a single Newton-Raphson pass on the heated cylinder
// finds the speed whose reaction meets the target, where the same pass with the speed held leaves the
// force far above it. Axisymmetric (forces of one radian in the element systems) and plane (forces over
// the width).
TEST(ThermalDilatation, OnePassSolvesThePressSpeedWithTheVelocities) {
    SolverState& s = SOLVER_STATE;
    for (int problem : {1, 0}) {
        SCOPED_TRACE(problem == 1 ? "axisymmetric" : "plane");
        const double target = cold_pressing_force(problem);
        ASSERT_GT(target, 0.0);
        int status = 0;
        enum Case { held, solved, limited };
        for (Case c : {held, solved, limited}) {
            SCOPED_TRACE(c == held ? "speed held" : c == solved ? "speed solved" : "speed limited");
            pressed_swelling_cylinder(1, 0.1, target, problem);
            heat_to(AMBIENT + 100.0);
            s.NEW_TIME = s.CURRENT_TIME + s.BASE_TIME_STEP;
            s.SUBSTEP_TIME = s.CURRENT_TIME;
            // Limited: the press may back off at 0.05 mm/s only, short of what the swelling asks.
            const ForcedPress press{1, 2, target, -1.0, c == limited ? 0.05 : 100.0};
            set_forced_press(c == held ? nullptr : &press);
            kv::forming::IterationControl control;
            ITERATE_INCREMENT("", false, true, control, status);
            const ForcedOutcome outcome = forced_press_outcome();
            set_forced_press(nullptr);
            ASSERT_EQ(status, 1);
            EXPECT_EQ(s.ITERATION_CONVERGED, 1);
            EXPECT_EQ(control.retries, 0);
            const double force = std::fabs(s.TOOL_REACTION_FORCE(2, 1));
            const double speed = s.TOOL_VELOCITY(2, 1);
            switch (c) {
            case held: // the swelling adds to the rate the press gives
                EXPECT_EQ(outcome, ForcedOutcome::none);
                EXPECT_GT(force, 1.5 * target);
                EXPECT_EQ(speed, -0.1);
                break;
            case solved: // backing off, as the swelling asks; the reaction of the stresses lies within
                         // 10 % of the nodal one that the pass meets
                EXPECT_EQ(outcome, ForcedOutcome::met);
                EXPECT_NEAR(force, target, f32(0.1) * target);
                EXPECT_GT(speed, 0.5);
                break;
            case limited:
                EXPECT_EQ(outcome, ForcedOutcome::at_limit);
                EXPECT_NEAR(speed, 0.05, 1e-12);
                EXPECT_GT(force, 1.2 * target);
                break;
            }
        }
    }
}

} // namespace
