// Prescribed velocities of nodes on tools and the constraints between objects.
#include "forming/iterate_deformation.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace solver_fixture;

constexpr double P = CONTACT_PENALTY;

// A lower element (object 1, nodes 1 to 4, top edge 3 -> 4 from (2, 1) to (0, 1)) and an upper one
// (object 2, nodes 5 to 8) whose node 5 at (0.5, 1) lies on that edge: in object contact (code 2)
// with partners a = 3, b = 4 (or a = 4, b = 3 for an edge along +x).
void stacked(bool along_plus_x = false, double node5_x = 0.5) {
    contact_fixture::reset();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}})
        contact_fixture::add_node(x, y);
    for (auto [x, y] : {std::pair{node5_x, 1.0}, {1.5, 1.0}, {1.5, 2.0}, {0.5, 2.0}})
        contact_fixture::add_node(x, y);
    contact_fixture::add_element(1, 2, 3, 4, 1);
    contact_fixture::add_element(5, 6, 7, 8, 2);
    contact_fixture::finish_mesh();
    model_settings(0);
    constant_flow_stress(100.0);
    initial_skyline_profile();
    if (along_plus_x)
        contact_fixture::set_contact(5, 2, 4, 3);
    else
        contact_fixture::set_contact(5, 2, 3, 4);
    UPDATE_SKYLINE_HEIGHTS();
    EXPECT_FALSE(ensure_skyline_profile()); // the contact update's profile holds every coupling
}

struct System {
    std::vector<double> a, rhs;
    double entry(int i, int j) const {
        const auto& D = SOLVER_STATE.SKYLINE_DIAGONAL;
        const int lo = std::min(i, j), hi = std::max(i, j);
        return a[static_cast<std::size_t>(D(hi) - (hi - lo) - 1)];
    }
};

// The conditions of contact model `mode` applied to a unit diagonal.
System apply(int mode, int method) {
    SolverState& s = SOLVER_STATE;
    s.CONTACT_MODE = mode;
    s.ITERATION_METHOD = method;
    System out;
    out.a.assign(static_cast<std::size_t>(s.SKYLINE_LENGTH), 0.0);
    out.rhs.assign(static_cast<std::size_t>(s.EQUATION_COUNT), 0.0);
    for (int k = 1; k <= s.EQUATION_COUNT; ++k)
        out.a[static_cast<std::size_t>(s.SKYLINE_DIAGONAL(k) - 1)] = 1.0;
    APPLY_TOOL_CONTACT(s.NODE_VELOCITY.data(), s.CONTACT_CODES.data(), out.rhs.data(), out.a.data(),
                       s.EQUATION_COUNT, s.SKYLINE_DIAGONAL.data(), s.SKYLINE_LENGTH, method);
    return out;
}

bool only_diagonal_ones(const System& sys) {
    const SolverState& s = SOLVER_STATE;
    for (int j = 1; j <= s.EQUATION_COUNT; ++j)
        for (int i = j - (s.SKYLINE_DIAGONAL(j) - s.SKYLINE_DIAGONAL(j - 1)) + 1; i <= j; ++i)
            if (sys.entry(i, j) != (i == j ? 1.0 : 0.0)) return false;
    for (double r : sys.rhs)
        if (r != 0.0) return false;
    return true;
}

TEST(ObjectContact, NormalTermAndSeparation) {
    struct Case {
        const char* name;
        int mode;
        double node5_vy; // the partners rest: g = -vy under the edge along -x
        bool term;
    };
    const Case cases[] = {
        {"model 0 at rest", 0, 0.0, true},
        {"separating at -2e-9", 0, 2e-9, false},
        {"at -1e-10: the full term", 0, 1e-10, true},
        {"model 5", 5, 0.0, false},
        {"model -1", -1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stacked();
        SOLVER_STATE.NODE_VELOCITY(2, 5) = c.node5_vy;
        const System sys = apply(c.mode, 1);
        EXPECT_EQ(only_diagonal_ones(sys), !c.term);
        if (c.term) {
            // The edge along -x keeps pi: the normal is y, with weights 1, -tau, tau - 1 at i, a, b.
            const double tau = 0.25;
            EXPECT_NEAR(sys.entry(10, 10), 1.0 + P, 1e-6);
            EXPECT_NEAR(sys.entry(10, 6), P * -tau, 1e-6 * P); // tau within rounding of 0.25
            EXPECT_NEAR(sys.entry(10, 8), P * (tau - 1.0), 1e-6 * P);
            EXPECT_NEAR(sys.entry(9, 9), 1.0, 1e-9);
            EXPECT_NEAR(sys.rhs[9], -P * -c.node5_vy * -1.0, 1e-12);
        }
    }
}

TEST(ObjectContact, EdgeAlongPlusXIsTreatedAsInclinedAndAFootBeyondA) {
    stacked(true);
    System sys = apply(0, 0);
    const double S = std::sin(0.10000000149011612), C = std::cos(0.10000000149011612);
    EXPECT_NEAR(sys.entry(9, 9), 1.0 + P * S * S, 1e-6);
    EXPECT_NEAR(sys.entry(9, 10), -P * S * C, 1e-6);
    // Node 5 at x = 2.5 lies beyond a = (2, 1) on the edge a -> b = (0, 1): tau = 1.25, and the
    // weight tau - 1 = 0.25 on b.
    stacked(false, 2.5);
    sys = apply(0, 0);
    EXPECT_NEAR(sys.entry(6, 10), P * -1.25, 1e-6);
    EXPECT_NEAR(sys.entry(8, 10), P * 0.25, 1e-6);
}

TEST(ObjectContact, MethodsAndModels) {
    // Node 5 slides along the edge at 1 mm/s (x), the partners rest.
    struct Case {
        const char* name;
        int mode, method;
        bool matrix_tangent, rhs_tangent;
    };
    const Case cases[] = {
        {"sticking, Newton", 1, 1, true, true},        {"sticking, direct", 1, 0, true, false},
        {"shear friction, Newton", 2, 1, false, true}, {"shear friction, direct", 2, 0, false, false},
        {"arctan, Newton", 3, 1, true, true},          {"arctan, direct", 3, 0, true, false},
        {"sliding, Newton", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stacked();
        SOLVER_STATE.NODE_VELOCITY(1, 5) = 1.0;
        for (int e = 1; e <= 2; ++e)
            SOLVER_STATE.ELEMENT_STRESS(5, e) = 90.0;
        const System sys = apply(c.mode, c.method);
        // The tangent is x (C = -1): its term sits on the x equations 9, 5 and 7.
        const double tangent = sys.entry(9, 9) - 1.0 - P * std::pow(std::sin(std::numbers::pi), 2);
        EXPECT_EQ(std::fabs(tangent) > 1e-3, c.matrix_tangent) << tangent;
        EXPECT_EQ(std::fabs(sys.rhs[8]) > 1e-6, c.rhs_tangent) << sys.rhs[8]; // sin(pi) leaves 1e-11
        if (c.mode == 2 && c.method == 1) {
            EXPECT_NEAR(std::fabs(sys.rhs[8]), 90.0 / 1.7320507764816284, 1e-9);
        }
        // Under direct iteration no object term reaches the right-hand side.
        if (c.method == 0) {
            for (double r : sys.rhs)
                EXPECT_EQ(r, 0.0);
        }
    }
}

TEST(ObjectContact, ShearFrictionNeedsMoreThanOnePercentSliding) {
    for (double partner : {0.995, 0.98}) {
        stacked();
        SolverState& s = SOLVER_STATE;
        // All three move along x; the relative sliding is 1 - partner of the node's own.
        for (int n : {3, 4, 5})
            s.NODE_VELOCITY(1, n) = n == 5 ? 1.0 : partner;
        for (int e = 1; e <= 2; ++e)
            s.ELEMENT_STRESS(5, e) = 90.0;
        const System sys = apply(2, 1);
        EXPECT_EQ(std::fabs(sys.rhs[8]) > 1e-6, partner < 0.99) << partner;
    }
}

TEST(ObjectContact, SwitchedModelChoosesByTheRatio) {
    struct Case {
        double ratio;
        int selector;
        bool term;
    };
    for (const Case& c : {Case{0.0, 2, true}, Case{0.8, 1, true}, Case{1.2, 0, false}}) {
        SCOPED_TRACE(c.ratio);
        reset_carried_state();
        SOLVER_CARRIED.CONTACT4_RATIO = c.ratio;
        stacked();
        SOLVER_STATE.NODE_VELOCITY(1, 5) = 1.0;
        const System sys = apply(4, 1);
        EXPECT_EQ(SOLVER_CARRIED.CONTACT4_STARTED, 1);
        EXPECT_EQ(SOLVER_CARRIED.CONTACT4_SELECTOR, c.selector);
        EXPECT_EQ(!only_diagonal_ones(sys), c.term);
        EXPECT_EQ(std::fabs(sys.rhs[8]) > 1e-6, c.selector == 2); // the sticking term
    }
    reset_carried_state();
}

TEST(ObjectContact, PartnersThatAreNotNodesAddNothingAndAreCounted) {
    for (int bad : {0, 9, 5501}) {
        SCOPED_TRACE(bad);
        stacked();
        SOLVER_STATE.CONTACT_PARTNER(2, 5) = bad;
        const System sys = apply(0, 1);
        EXPECT_TRUE(only_diagonal_ones(sys));
        EXPECT_EQ(SOLVER_STATE.PARTNER_SKIPS, 1);
        contact_fixture::expect_no_stray_index();
    }
}

// Node 8 of the stacked pair, the upper element's top left corner, touches tool 1 moving at (1, -2)
// with its local frame turned by 0.3 rad.
void node_on_tool(int loading, int contact_switch) {
    stacked();
    SolverState& s = SOLVER_STATE;
    s.TOOL_COUNT = 1;
    s.TOOL_LOADING(1) = loading;
    s.TOOL_VELOCITY(1, 1) = 1.0;
    s.TOOL_VELOCITY(2, 1) = -2.0;
    s.CONTACT_SWITCH = contact_switch;
    s.CONTACT_CODES(2, 8) = 3;
    s.CONTACT_TOOL(8) = 1;
    s.CONTACT_ANGLE(8) = 0.3;
    contact_fixture::set_velocity(8, 5.0, 7.0);
}

TEST(ToolContact, PrescribedComponentsByToolKind) {
    const double a = 0.3, along = std::cos(a) - 2.0 * std::sin(a), across = -2.0 * std::cos(a) - std::sin(a);
    struct Case {
        const char* name;
        int loading, contact_switch, first_code;
        bool prescribed;
        int code1_after;
    };
    const Case cases[] = {
        {"velocity tool: sticks", 2, 0, 0, true, 3},
        {"gap tool, switch 0: slides", 7, 0, 0, true, 0},
        {"gap tool, switch 2: slides", 7, 2, 0, true, 0},
        {"gap tool, switch 1: sticks", 7, 1, 0, true, 3},
        {"on the axis: keeps code 1", 2, 0, 1, true, 1},
        {"kind 6", 6, 0, 0, false, 0},
        {"kind 8", 8, 0, 0, false, 0},
        {"kind 9", 9, 0, 0, false, 0},
        {"kind 10", 10, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node_on_tool(c.loading, c.contact_switch);
        SolverState& s = SOLVER_STATE;
        s.CONTACT_CODES(1, 8) = c.first_code;
        IMPOSE_VELOCITY_CONDITIONS();
        EXPECT_EQ(s.CONTACT_CODES(1, 8), c.code1_after);
        if (!c.prescribed) {
            EXPECT_EQ(s.NODE_VELOCITY(1, 8), 5.0);
            EXPECT_EQ(s.NODE_VELOCITY(2, 8), 7.0);
            EXPECT_EQ(s.CONTACT_SLIDING_VELOCITY(8), 0.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(s.NODE_VELOCITY(2, 8), across);
        EXPECT_DOUBLE_EQ(s.CONTACT_SLIDING_VELOCITY(8), (c.first_code == 1 ? 0.0 : 5.0) - along);
        const double first = c.first_code == 1 ? 0.0 : (c.code1_after == 3 ? along : 5.0);
        EXPECT_DOUBLE_EQ(s.NODE_VELOCITY(1, 8), first);
    }
}

TEST(ToolContact, DiagonalOfHeldAndPrescribedEquations) {
    stacked();
    SolverState& s = SOLVER_STATE;
    s.CONTACT_CODES(2, 5) = 0; // no object contact
    s.CONTACT_CODES(1, 1) = 1;
    s.CONTACT_CODES(2, 7) = 3;
    s.NODE_VELOCITY(2, 7) = -0.5;
    for (int method : {1, 0}) {
        const System sys = apply(0, method);
        EXPECT_DOUBLE_EQ(sys.entry(1, 1), 1e4);
        EXPECT_DOUBLE_EQ(sys.entry(14, 14), 1e6);
        EXPECT_EQ(sys.rhs[0], 0.0);
        EXPECT_EQ(sys.rhs[13], method == 1 ? 0.0 : -0.5e6);
    }
}

} // namespace
