#pragma once
// Blocks of elements, one material of constant flow stress and a step driver for the tests of the
// element, the assembly, the iteration and the update, built straight into the solver's areas.
#include "contact_fixture.h"
#include "forming/contact.h"
#include "forming/element.h"
#include "forming/iterate_deformation.h"
#include "forming/skyline_profile.h"
#include "forming/solver_state.h"
#include "forming/velocity_conditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace solver_fixture {

using namespace kv::forming;

// A structured block of columns x rows elements of object 1 on [x0, x1] x [y0, y1], nodes row by row
// from the bottom left; returns the node number of (column i, row j) through `node`.
struct Block {
    int columns = 0, rows = 0, first = 1;
    int node(int i, int j) const { return first + j * (columns + 1) + i; }
};

inline Block add_block(double x0, double y0, double x1, double y1, int columns, int rows, int object = 1) {
    Block b{columns, rows, SOLVER_STATE.NODE_COUNT + 1};
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            contact_fixture::add_node(x0 + (x1 - x0) * i / columns, y0 + (y1 - y0) * j / rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            contact_fixture::add_element(b.node(i, j), b.node(i + 1, j), b.node(i + 1, j + 1),
                                         b.node(i, j + 1), object);
    return b;
}

// Material 1 of constant flow stress C (N/mm²) at every temperature: no strain hardening, table rate
// exponent 0; at temperature 0 with a solidus of 1500 the rate exponent is the homologous floor 0.01.
inline constexpr double SOLIDUS = 1500.0;
inline void constant_flow_stress(double C) {
    SolverState& s = SOLVER_STATE;
    s.MATERIAL_COUNT = 1;
    s.FLOW_CURVE_COUNT(1) = 1;
    s.FLOW_CURVES(1, 1, 1) = 20.0; // T
    s.FLOW_CURVES(2, 1, 1) = C;
    s.FLOW_CURVES(3, 1, 1) = 0.0; // B
    s.FLOW_CURVES(4, 1, 1) = 0.0; // n
    s.FLOW_CURVES(5, 1, 1) = 0.0; // mu
    s.SOLIDUS_TEMPERATURE(1) = SOLIDUS;
    for (int o = 1; o <= std::max(1, s.OBJECT_COUNT); ++o) {
        s.OBJECT_MATERIAL_INDEX(o) = 1;
        s.OBJECT_KIND(o) = 2;
    }
}
inline constexpr double RATE_EXPONENT = 0.009999999776482582; // the single-precision 0.01

// The common settings of a model: data version, rate floor, accuracy, machine limits, a unit width.
inline void model_settings(int problem_type) {
    SolverState& s = SOLVER_STATE;
    s.PROBLEM_TYPE = problem_type;
    s.DATA_VERSION = 8.33;
    s.MECH_ACCURACY = 1e-5;
    s.NEWTON_FACTOR = 1.0;
    s.MACHINE_LIMITS(1) = 1000.0;
    s.MACHINE_LIMITS(2) = 1000.0;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
        s.ELEMENT_WIDTH(e) = 1.0;
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.001;
}

// Volume of the mesh: per radian (the integral of r dA) when axisymmetric, per unit width when plane.
inline double mesh_volume() {
    const SolverState& s = SOLVER_STATE;
    double v = 0.0;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        double xy[8];
        for (int k = 0; k < 4; ++k) {
            xy[2 * k] = s.NODE_COORDS(1, s.ELEMENT_NODES(k + 1, e));
            xy[2 * k + 1] = s.NODE_COORDS(2, s.ELEMENT_NODES(k + 1, e));
        }
        kv::forming::StrainRateMatrix B;
        for (double xi : {-GAUSS_POINT, GAUSS_POINT})
            for (double eta : {-GAUSS_POINT, GAUSS_POINT}) {
                double w = 0.0;
                int status = 0;
                FORM_STRAIN_RATE_MATRIX(xy, xi, eta, B, w, status);
                v += w;
            }
    }
    return v;
}

// One step of the test driver: the start strains as the ordinary increment sets them, the contact
// update, Newton-Raphson and, when it fails, direct iteration (the first step starts with it), and
// the update. Returns whether the step converged.
inline bool run_step(int step, bool with_contact) {
    SolverState& s = SOLVER_STATE;
    s.INCREMENT_NUMBER = step;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        const double E = s.ELEMENT_STRAIN(e, 1);
        SOLVER_CARRIED.ELEMENT_STRAIN_START(e) = std::fabs(E) < 0.001 ? 0.001 : E;
    }
    if (with_contact) UPDATE_CONTACT(0);
    ROTATE_TO_LOCAL_FRAMES();
    int status = 0, long_limit = 0;
    bool converged = false;
    for (int method : step == 1 ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
        s.ITERATION_METHOD = method;
        ITERATE_DEFORMATION("", 256, status, long_limit);
        EXPECT_EQ(status, 1);
        if (s.ITERATION_CONVERGED == 1 && (method == 1 || step > 1)) {
            converged = true;
            break;
        }
    }
    ROTATE_TO_GLOBAL_FRAMES();
    int second = 0;
    UPDATE_DEFORMED_STATE(status, second);
    EXPECT_EQ(status, 1);
    return converged;
}

// The flat press tool 1 over a block whose top lies at y = 1 mm (loading 1 by force, 2 by velocity),
// frictionless, moving down at `speed` towards the force `target`, the search allowed to raise the speed
// by 10 mm/s a step; the squeeze of 0.04 s at 0.01 s, the skyline and the contacts set up.
inline void add_flat_press(int loading, double speed, double target) {
    SolverState& s = SOLVER_STATE;
    contact_fixture::add_tool(loading, {{0.0, 1.0}, {3.0, 1.0}, {3.0, 2.0}, {0.0, 2.0}});
    s.PRESS_TOOL = 1;
    s.PRESS_DIRECTION = 2;
    s.PRESS_CONTROL = loading == 1 ? 1 : 0;
    s.TOOL_PROFILE_MEAN(2, 1) = -target;
    s.TOOL_TARGET_FORCE(2, 1) = -target;
    s.TOOL_VELOCITY(2, 1) = -speed;
    s.MACHINE_LIMITS(2) = 10000.0; // mm/s²
    s.PHASE_DURATIONS(1) = 0.04;
    s.CURRENT_TIME = 0.01;
    initial_skyline_profile();
    UPDATE_CONTACT(0);
}

} // namespace solver_fixture
