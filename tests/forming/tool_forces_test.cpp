// Reaction forces of the tools from the element stresses.
#include "forming/tool_forces.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace solver_fixture;

// An axisymmetric disc of radius 2 and height 1 under tool 1 (its top nodes touch it), every element
// with the stresses (sx, sy).
Block disc(double sx, double sy, int loading = 2) {
    contact_fixture::reset();
    const Block b = add_block(0.0, 0.0, 2.0, 1.0, 4, 2);
    contact_fixture::finish_mesh();
    model_settings(1);
    SolverState& s = SOLVER_STATE;
    s.TOOL_COUNT = 2;
    s.TOOL_LOADING(1) = loading;
    s.TOOL_LOADING(2) = 2;
    s.PRESS_DIRECTION = 2;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        s.ELEMENT_STRESS(1, e) = sx;
        s.ELEMENT_STRESS(2, e) = sy;
    }
    for (int i = 0; i <= b.columns; ++i)
        s.CONTACT_TOOL(b.node(i, b.rows)) = 1;
    return b;
}

double reaction(int direction, int tool) {
    int status = 0;
    COMPUTE_TOOL_FORCES(status);
    EXPECT_EQ(status, 1);
    return SOLVER_STATE.TOOL_REACTION_FORCE(direction, tool);
}

TEST(ToolForces, UniformStressOnADisc) {
    disc(-30.0, -100.0);
    const double area = std::numbers::pi * 4.0;
    EXPECT_NEAR(reaction(2, 1), -100.0 * area, 1e-9);
    EXPECT_NEAR(reaction(1, 1), -30.0 * area, 1e-9); // the x stress over the same edges
    EXPECT_EQ(reaction(2, 2), 0.0);
    // A pressing tool takes the sign of its schedule.
    SolverState& s = SOLVER_STATE;
    s.PRESS_TOOL = 1;
    s.TOOL_PROFILE_MEAN(2, 1) = 5000.0;
    EXPECT_NEAR(reaction(2, 1), 100.0 * area, 1e-9);
    s.TOOL_PROFILE_MEAN(2, 1) = -5000.0;
    EXPECT_NEAR(reaction(2, 1), -100.0 * area, 1e-9);
    // A second pressing tool without contact edges: 1e-6 with its mean's sign.
    s.PRESS_TOOL_2 = 2;
    s.TOOL_PROFILE_MEAN(2, 2) = -1.0;
    EXPECT_EQ(reaction(2, 2), -1e-6);
    EXPECT_EQ(reaction(1, 2), 0.0);
}

TEST(ToolForces, WhichEdgesCount) {
    struct Case {
        const char* name;
        int loading;
        bool counts;
    };
    for (const Case& c : {Case{"kind 6", 6, true}, Case{"kind 7", 7, false}, Case{"kind 8", 8, false},
                          Case{"kind 9", 9, false}, Case{"kind 10", 10, false}}) {
        SCOPED_TRACE(c.name);
        disc(0.0, -100.0, c.loading);
        EXPECT_EQ(reaction(2, 1) != 0.0, c.counts);
    }
    // Only the edge from x = 1.5 to 2 in contact; a node that has separated (code 0) still counts.
    Block b = disc(0.0, -100.0);
    SolverState& s = SOLVER_STATE;
    for (int i = 0; i < 3; ++i)
        s.CONTACT_TOOL(b.node(i, b.rows)) = 0;
    s.CONTACT_CODES(2, b.node(4, b.rows)) = 0;
    EXPECT_NEAR(reaction(2, 1), -100.0 * std::numbers::pi * (2.0 * 2.0 - 1.5 * 1.5), 1e-9);
    // One node in contact: nothing.
    s.CONTACT_TOOL(b.node(3, b.rows)) = 0;
    EXPECT_EQ(reaction(2, 1), 0.0);
    // An edge on the axis: the left side of the disc.
    b = disc(0.0, -100.0);
    for (int i = 0; i <= b.columns; ++i)
        s.CONTACT_TOOL(b.node(i, b.rows)) = 0;
    for (int j = 0; j <= b.rows; ++j)
        s.CONTACT_TOOL(b.node(0, j)) = 1;
    EXPECT_EQ(reaction(1, 1), 0.0);
    EXPECT_EQ(reaction(2, 1), 0.0);
}

TEST(ToolForces, NodalAverageIsAreaWeighted) {
    // Two elements of areas 1 and 3 side by side: the shared nodes take (1 v1 + 3 v2) / 4.
    contact_fixture::reset();
    for (double x : {0.0, 1.0, 4.0})
        contact_fixture::add_node(x, 0.0);
    for (double x : {0.0, 1.0, 4.0})
        contact_fixture::add_node(x, 1.0);
    contact_fixture::add_element(1, 2, 5, 4, 1);
    contact_fixture::add_element(2, 3, 6, 5, 1);
    contact_fixture::add_node(9.0, 9.0); // a node of no element
    const double values[2] = {10.0, 30.0};
    double nodes[7];
    NODAL_AVERAGE(values, nodes);
    EXPECT_DOUBLE_EQ(nodes[0], 10.0);
    EXPECT_DOUBLE_EQ(nodes[1], 25.0);
    EXPECT_DOUBLE_EQ(nodes[2], 30.0);
    EXPECT_DOUBLE_EQ(nodes[4], 25.0);
    EXPECT_EQ(nodes[6], 0.0);
}

} // namespace
