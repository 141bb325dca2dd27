// The step-size limit against tools and against the boundary edges of other objects.
#include "forming/step_limit.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace solver_fixture;
using contact_fixture::add_tool;
using contact_fixture::set_velocity;

// A strip of one element of object 1 from (0, 0) to (1, 1) (nodes 1, 2 bottom, 3, 4 top) with the step
// 0.005 s; a tool square whose top face lies `gap` below the strip.
void strip_over_tool(double gap) {
    contact_fixture::reset();
    contact_fixture::add_strip(0.0, 0.0, 1.0, 1.0, 1, 1);
    contact_fixture::finish_mesh();
    add_tool(2, {{-1.0, -gap - 1.0}, {2.0, -gap - 1.0}, {2.0, -gap}, {-1.0, -gap}});
    SolverState& s = SOLVER_STATE;
    s.TIME_STEP = 0.005;
    s.BASE_TIME_STEP = 0.005;
}

TEST(StepLimit, NodesApproachingATool) {
    struct Case {
        const char* name;
        double vy;       // of the two bottom nodes
        int code2, tool; // of bottom node 1
        double expected;
    };
    const Case cases[] = {
        {"at rest", 0.0, 0, 0, 0.005},
        {"0.01 mm at 10 mm/s", -10.0, 0, 0, 0.001},
        {"at 1000 mm/s: held at 1 % of the base step", -1000.0, 0, 0, 0.00005},
        {"moving away", 10.0, 0, 0, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strip_over_tool(0.01);
        set_velocity(1, 0.0, c.vy);
        set_velocity(2, 0.0, c.vy);
        set_velocity(3, 0.0, c.vy);
        set_velocity(4, 0.0, c.vy);
        LIMIT_STEP_SIZE();
        EXPECT_NEAR(SOLVER_STATE.TIME_STEP, c.expected, 1e-12);
    }
}

// Two strips of objects 1 and 2 side by side, `gap` apart in x; the second is stored second.
void strips_side_by_side(double gap) {
    contact_fixture::reset();
    contact_fixture::add_strip(0.0, 0.0, 1.0, 1.0, 2, 1);
    contact_fixture::add_strip(1.0 + gap, 0.0, 2.0 + gap, 1.0, 2, 2);
    contact_fixture::finish_mesh();
    SOLVER_STATE.TIME_STEP = 0.005;
    SOLVER_STATE.BASE_TIME_STEP = 0.005;
}

TEST(StepLimit, EdgesOfOtherObjects) {
    // Every node of the right strip moves left at 10 mm/s towards the right face of the left strip
    // 0.01 mm away: the face is stored before the moving nodes' own edges, and still limits.
    strips_side_by_side(0.01);
    SolverState& s = SOLVER_STATE;
    for (int n = 7; n <= 12; ++n)
        set_velocity(n, -10.0, 0.0);
    LIMIT_STEP_SIZE();
    EXPECT_NEAR(s.TIME_STEP, 0.001, 1e-12);
    // Moving along the face: parallel, no limit.
    strips_side_by_side(0.01);
    for (int n = 7; n <= 12; ++n)
        set_velocity(n, 0.0, 10.0);
    LIMIT_STEP_SIZE();
    EXPECT_EQ(s.TIME_STEP, 0.005);
    // The left strip moving right into the right one: a node of an earlier edge.
    strips_side_by_side(0.01);
    for (int n = 1; n <= 6; ++n)
        set_velocity(n, 5.0, 0.0);
    LIMIT_STEP_SIZE();
    EXPECT_NEAR(s.TIME_STEP, 0.002, 1e-12);
}

TEST(StepLimit, NodesThatNeverLimit) {
    // A node lying on an edge of another object (code 2) or paired inside a gap tool (7) is not
    // tested against edges; a node that has touched a tool, or a tool of kinds 7 to 10, not against
    // tools.
    for (int code : {2, 7}) {
        SCOPED_TRACE(code);
        strips_side_by_side(0.01);
        SolverState& s = SOLVER_STATE;
        // The left strip's face nodes would meet the moving edges too: all nodes carry the code.
        for (int n = 1; n <= 12; ++n) {
            if (n >= 7) set_velocity(n, -10.0, 0.0);
            s.CONTACT_CODES(2, n) = code;
        }
        LIMIT_STEP_SIZE();
        EXPECT_EQ(s.TIME_STEP, 0.005);
    }
    struct Case {
        const char* name;
        int tool, loading;
    };
    for (const Case& c : {Case{"touching a tool", 1, 2}, Case{"kind 7", 0, 7}, Case{"kind 8", 0, 8},
                          Case{"kind 9", 0, 9}, Case{"kind 10", 0, 10}}) {
        SCOPED_TRACE(c.name);
        strip_over_tool(0.01);
        SolverState& s = SOLVER_STATE;
        s.TOOL_LOADING(1) = c.loading;
        for (int n = 1; n <= 4; ++n) {
            set_velocity(n, 0.0, -10.0);
            s.CONTACT_TOOL(n) = c.tool;
        }
        LIMIT_STEP_SIZE();
        EXPECT_EQ(s.TIME_STEP, 0.005);
    }
}

TEST(StepLimit, GridSearchEqualsThePairLoop) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> speed(-200.0, 200.0), shift(-0.05, 0.05);
    int limited = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        contact_fixture::reset();
        contact_fixture::add_strip(0.0, 0.0, 1.0, 0.2, 4, 1);
        contact_fixture::add_strip(shift(rng), 0.2 + std::fabs(shift(rng)), 1.0 + shift(rng), 0.4, 4, 2);
        contact_fixture::add_strip(1.02 + shift(rng), 0.0, 1.5, 0.5, 2, 3);
        contact_fixture::finish_mesh();
        SolverState& s = SOLVER_STATE;
        for (int n = 1; n <= s.NODE_COUNT; ++n)
            set_velocity(n, speed(rng), speed(rng));
        if (trial % 3 == 0) set_velocity(1 + trial % s.NODE_COUNT, 0.0, 0.0);
        const double step = 0.001;
        double pairs = step;
        for (int i = 1; i <= s.BOUNDARY_EDGE_COUNT; ++i)
            LIMIT_BY_OBJECT_EDGES(s.BOUNDARY_EDGES(1, i), step, pairs);
        const double grid = earliest_edge_hit(step);
        ASSERT_EQ(grid, pairs) << "trial " << trial;
        limited += pairs < step;
    }
    EXPECT_GT(limited, 100); // the configurations do meet
}

} // namespace
