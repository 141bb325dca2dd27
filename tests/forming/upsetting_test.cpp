// Analytic checks of the whole deformation step: the frictionless upsetting of a cylinder, plane-strain
// compression and the barrelling under a sticking tool.
#include "forming/tool_forces.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace solver_fixture;

constexpr double C = 100.0; // N/mm²
// Steps of the upsetting: the explicit update of the coordinates loses volume at the order of the
// relative height change squared per step (3/4 a^2 axisymmetric, a^2 plane), 0.08 % and 0.05 % here.
constexpr int AXISYMMETRIC_STEPS = 500;
constexpr int PLANE_STEPS = 1000;

// The penalty holds the volumetric rate of every element to a small part of its effective rate.
void expect_incompressible() {
    const SolverState& s = SOLVER_STATE;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        const double volumetric =
            s.ELEMENT_STRAIN_RATE(1, e) + s.ELEMENT_STRAIN_RATE(2, e) + s.ELEMENT_STRAIN_RATE(3, e);
        EXPECT_LT(std::fabs(volumetric), 1e-3 * s.ELEMENT_STRAIN_RATE(5, e)) << "element " << e;
    }
}

// A block of half height h0 over the symmetry line y = 0 (and the axis x = 0 when axisymmetric), its
// top nodes moving down at `speed` in y and free in x; no tool.
Block frictionless_block(int problem_type, double r0, double h0, double speed) {
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, r0, h0, 4, 4);
    contact_fixture::finish_mesh();
    model_settings(problem_type);
    constant_flow_stress(C);
    SolverState& s = SOLVER_STATE;
    s.SYMMETRY_LINES = 3; // the quarter of a plane block is held at x = 0 as well
    SET_SYMMETRY_CODES();
    for (int i = 0; i <= b.columns; ++i) {
        const int n = b.node(i, b.rows);
        s.CONTACT_CODES(2, n) = 3;
        s.NODE_VELOCITY(2, n) = -speed;
    }
    initial_skyline_profile();
    return b;
}

double top_force(const Block& b) {
    double f = 0.0;
    for (int i = 0; i <= b.columns; ++i)
        f += SOLVER_STATE.NODE_FORCE(2, b.node(i, b.rows));
    return f;
}

// Upsets to half the height in `steps` steps; returns the block.
void upset(const Block& b, double h0, double speed, int steps, double& last_rate) {
    SolverState& s = SOLVER_STATE;
    const double total = h0 / 2.0 / speed;
    s.TIME_STEP = total / steps;
    s.BASE_TIME_STEP = s.TIME_STEP;
    for (int k = 1; k <= steps; ++k) {
        last_rate = speed / s.NODE_COORDS(2, b.node(0, b.rows));
        ASSERT_TRUE(run_step(k, false)) << "step " << k;
        for (int i = 0; i <= b.columns; ++i) // the top stays prescribed
            s.NODE_VELOCITY(2, b.node(i, b.rows)) = -speed;
    }
    EXPECT_EQ(s.PROFILE_REBUILDS, 0);
}

TEST(Upsetting, FrictionlessCylinderToHalfItsHeight) {
    const double r0 = 1.0, h0 = 1.0, speed = 0.7; // mm, mm, mm/s: rates from 0.7 to 1.4 per s
    const Block b = frictionless_block(1, r0, h0, speed);
    const double volume0 = mesh_volume();
    double rate = 0.0;
    upset(b, h0, speed, AXISYMMETRIC_STEPS, rate);
    expect_incompressible();
    const SolverState& s = SOLVER_STATE;
    const double h = s.NODE_COORDS(2, b.node(0, b.rows));
    EXPECT_NEAR(h, h0 / 2.0, 1e-5); // the penalty of the prescribed velocity
    EXPECT_NEAR(mesh_volume(), volume0, 1e-3 * volume0);
    // Constant volume: r^2 h = r0^2 h0. The force per radian of the last step, at its rate.
    const double r = r0 * std::sqrt(h0 / (h + speed * s.TIME_STEP));
    const double stress = C * std::pow(rate, RATE_EXPONENT);
    EXPECT_NEAR(-top_force(b), stress * r * r / 2.0, 0.02 * stress * r * r / 2.0);
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
        EXPECT_NEAR(s.ELEMENT_STRAIN(e, 1), std::log(2.0), 0.02 * std::log(2.0)) << "element " << e;
}

TEST(Upsetting, PlaneStrainCompression) {
    const double w0 = 1.0, h0 = 1.0, speed = 0.7;
    const Block b = frictionless_block(0, w0, h0, speed);
    const double volume0 = mesh_volume();
    double rate = 0.0;
    upset(b, h0, speed, PLANE_STEPS, rate);
    expect_incompressible();
    const SolverState& s = SOLVER_STATE;
    const double h = s.NODE_COORDS(2, b.node(0, b.rows));
    EXPECT_NEAR(mesh_volume(), volume0, 1e-3 * volume0);
    // Plane strain: the width w h = w0 h0 (the element width is 1 mm), stress 2 / sqrt 3 times C.
    const double width = w0 * h0 / (h + speed * s.TIME_STEP);
    const double expected =
        2.0 / std::sqrt(3.0) * C * std::pow(rate * std::sqrt(4.0 / 3.0), RATE_EXPONENT) * width;
    EXPECT_NEAR(-top_force(b), expected, 0.02 * expected);
}

TEST(Upsetting, StickingToolBarrelsTheCylinder) {
    // The cylinder of radius 1 and half height 1 under a tool that moves down at 0.7 mm/s; its top
    // sticks to the tool. Upset by a fifth of its height.
    const double r0 = 1.0, h0 = 1.0, speed = 0.7;
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, r0, h0, 4, 4);
    contact_fixture::finish_mesh();
    model_settings(1);
    constant_flow_stress(C);
    SolverState& s = SOLVER_STATE;
    s.SYMMETRY_LINES = 3;
    contact_fixture::add_tool(2, {{0.0, h0}, {3.0, h0}, {3.0, h0 + 1.0}, {0.0, h0 + 1.0}});
    s.TOOL_VELOCITY(2, 1) = -speed;
    initial_skyline_profile();
    const int steps = 40;
    s.TIME_STEP = 0.2 * h0 / speed / steps;
    s.BASE_TIME_STEP = s.TIME_STEP;
    double rate = 0.0;
    for (int k = 1; k <= steps; ++k) {
        rate = speed / s.NODE_COORDS(2, b.node(0, b.rows));
        ASSERT_TRUE(run_step(k, true)) << "step " << k;
    }
    EXPECT_EQ(s.PROFILE_REBUILDS, 0);
    for (int i = 0; i <= b.columns; ++i) {
        EXPECT_EQ(s.CONTACT_TOOL(b.node(i, b.rows)), 1);
        EXPECT_NEAR(s.NODE_COORDS(2, b.node(i, b.rows)), 0.8 * h0, 1e-5);
    }
    // The top corner stays at its radius while the middle of the side bulges.
    const double corner = s.NODE_COORDS(1, b.node(b.columns, b.rows));
    const double waist = s.NODE_COORDS(1, b.node(b.columns, 0));
    EXPECT_NEAR(corner, r0, 1e-3);
    EXPECT_GT(waist, r0 * std::sqrt(1.0 / 0.8));
    // Friction raises the mean contact pressure above the flow stress: the force on the tool (over the
    // contact radius, with the 2 pi of the ring) exceeds the frictionless C pi r^2.
    int status = 0;
    COMPUTE_TOOL_FORCES(status);
    const double frictionless = C * std::pow(rate, RATE_EXPONENT) * std::numbers::pi * corner * corner;
    EXPECT_GT(-s.TOOL_REACTION_FORCE(2, 1), frictionless);
}

} // namespace
