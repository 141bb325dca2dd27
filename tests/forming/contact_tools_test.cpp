// Node-to-tool contact: the point-on-segment test, the distance band, corners and the tool kinds.
#include "contact_fixture.h"
#include "forming/contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace contact_fixture;

constexpr double PI = 3.141592653589793;

TEST(ToolContact, PointOnSegment) {
    struct Case {
        const char* name;
        int mode;
        double px, py;
        int code;
    };
    // Segment from A = (0, 0) to B = (1, 0).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"on the segment", 0, 0.5, 0.001, 1},
        {"within the end radius of A", 0, 0.0005, 0.0, 5},
        {"within the end radius of B", 0, 0.9995, 0.0, 6},
        {"tool mode widens the end radius", 2, 0.004, 0.0, 5},
        {"0.0004 beyond A in tool mode", 2, -0.0004, 0.0, 2},
        {"0.0006 beyond A in tool mode", 2, -0.0006, 0.0, 4},
        {"0.0004 beyond B in tool mode", 2, 1.0004, 0.0, 3},
        {"far from both ends", 1, 0.5, 2.0, 4},
        {"no far test in mode 0", 0, 0.5, 2.0, 1},
        {"not a number", 1, nan, 0.0, 4},
    };
    reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LOCATE_ON_SEGMENT(c.mode, c.px, c.py, 0.0, 0.0, 1.0, 0.0), c.code);
    }
    // A point within the radius of both ends of a very short segment belongs to A.
    EXPECT_EQ(LOCATE_ON_SEGMENT(0, 0.0001, 0.0, 0.0, 0.0, 0.0002, 0.0), 5);
    // The wide variant: radius 10 T, and 0 where the product of the projections is small but positive.
    EXPECT_EQ(LOCATE_ON_SEGMENT_WIDE(1, 0.5, 0.1, 0.0, 0.0, 1.0, 0.0), 1);
    EXPECT_EQ(LOCATE_ON_SEGMENT_WIDE(1, -0.001, 0.0, 0.0, 0.0, 1.0, 0.0), 0);
    EXPECT_EQ(LOCATE_ON_SEGMENT_WIDE(1, -0.5, 3.0, 0.0, 0.0, 1.0, 0.0), 4);
    EXPECT_EQ(LOCATE_ON_SEGMENT_WIDE(2, 0.012, 0.0, 0.0, 0.0, 1.0, 0.0), 5);
}

// One boundary node n (first node of the only edge) at (x, y) against a tool square from (1, 1) to
// (3, 3), its contour counter-clockwise.
int node_against_square(double x, double y, int loading) {
    reset();
    SolverState& s = SOLVER_STATE;
    const int n = add_node(x, y);
    const int m = add_node(x + 10.0, y - 10.0);
    s.BOUNDARY_EDGE_COUNT = 1;
    s.BOUNDARY_EDGES(1, 1) = n;
    s.BOUNDARY_EDGES(2, 1) = m;
    add_tool(loading, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    return n;
}

TEST(ToolContact, DistanceBandAroundASegment) {
    struct Case {
        const char* name;
        double y;
        int code;
    };
    // The bottom segment runs from (1, 1) to (3, 1); above it is inside the tool.
    const Case cases[] = {
        {"0.02 inside", 1.02, 3},
        {"0.03 inside", 1.03, 0},
        {"0.004 outside", 0.996, 3},
        {"0.006 outside", 0.994, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = node_against_square(2.0, c.y, 2);
        DETECT_TOOL_CONTACT();
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONTACT_CODES(2, n), c.code);
        EXPECT_EQ(s.CONTACT_TOOL(n), c.code == 3 ? 1 : 0);
        if (c.code == 3) {
            EXPECT_EQ(s.CONTACT_PARTNER(3, n), 1);
            EXPECT_EQ(s.CONTACT_ANGLE(n), 0.0);
        }
    }
}

TEST(ToolContact, CornerGoesByTheRelativeVelocity) {
    struct Case {
        const char* name;
        double vx, vy;   // node velocity
        double tvx, tvy; // tool velocity
        int segment;
        double angle;
    };
    // The node sits on point 2 (3, 1), where segment 1 (along x) meets segment 2 (along y).
    const Case cases[] = {
        {"normal to the first segment", 0.0, -1.0, 0.0, 0.0, 1, 0.0},
        {"normal to the second segment", 1.0, 0.0, 0.0, 0.0, 2, PI / 2},
        {"relative to a moving tool", 0.0, 0.0, -1.0, 0.0, 2, PI / 2},
        {"equal components: the second", 0.0, 0.0, 0.0, 0.0, 2, PI / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = node_against_square(3.0, 1.0, 1);
        set_velocity(n, c.vx, c.vy);
        SOLVER_STATE.TOOL_VELOCITY(1, 1) = c.tvx;
        SOLVER_STATE.TOOL_VELOCITY(2, 1) = c.tvy;
        DETECT_TOOL_CONTACT();
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONTACT_CODES(2, n), 3);
        EXPECT_EQ(s.CONTACT_PARTNER(3, n), c.segment);
        EXPECT_EQ(s.CONTACT_ANGLE(n), c.angle);
    }
}

TEST(ToolContact, SegmentsOnTheAxis) {
    struct Case {
        const char* name;
        int lines;
        bool axis_first; // the axis segment is segment 1, else the last (segment 4)
        double x, y;
        int segment;
    };
    // A square from x = 0 to 2, y = 1 to 3, with one segment down the axis x = 0.
    const Case cases[] = {
        // Near point 1 the last segment, on the axis, has not been scanned yet: nothing keeps it out.
        {"beyond point 1, inside the end of the axis segment", 1, false, -0.0003, 1.0003, 4},
        // Segment 1 on the axis was skipped just before segment 2: the corner stays with segment 2.
        {"the skipped axis segment is not chosen", 1, true, 0.0003, 1.0, 2},
        {"without symmetry the corner goes by the velocity", 0, true, 0.0003, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        SolverState& s = SOLVER_STATE;
        const int n = add_node(c.x, c.y);
        set_velocity(n, -1.0, 0.0); // towards the axis
        s.BOUNDARY_EDGE_COUNT = 1;
        s.BOUNDARY_EDGES(1, 1) = n;
        s.SYMMETRY_LINES = c.lines;
        if (c.axis_first)
            add_tool(1, {{0, 3}, {0, 1}, {2, 1}, {2, 3}});
        else
            add_tool(1, {{0, 1}, {2, 1}, {2, 3}, {0, 3}});
        DETECT_TOOL_CONTACT();
        EXPECT_EQ(s.CONTACT_CODES(2, n), 3);
        EXPECT_EQ(s.CONTACT_PARTNER(3, n), c.segment);
    }
}

TEST(ToolContact, KindsOfTool) {
    struct Case {
        const char* name;
        int loading;
        int contact_switch;
        int code_before;
        int code_after;
        int tool_after;
    };
    const Case cases[] = {
        {"ordinary tool", 2, 0, 0, 3, 1},
        {"an object contact gives way to the tool", 1, 0, 2, 3, 1},
        {"free tool marks the node", 8, 0, 0, 8, 1},
        {"water tool leaves a tool contact", 9, 0, 3, 3, 0},
        {"code 8 is not searched", 2, 0, 8, 8, 0},
        {"gap tool without fixing only marks", 7, 0, 0, 0, 1},
        {"gap tool with fixing presses", 7, 1, 0, 3, 1},
        {"kind 6 while free only marks", 6, 0, 0, 0, 1},
        {"kind 6 on the symmetry line presses", 6, 0, 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = node_against_square(2.0, 1.0, c.loading);
        SolverState& s = SOLVER_STATE;
        s.CONTACT_SWITCH = c.contact_switch;
        s.CONTACT_CODES(2, n) = c.code_before;
        DETECT_TOOL_CONTACT();
        EXPECT_EQ(s.CONTACT_CODES(2, n), c.code_after);
        EXPECT_EQ(s.CONTACT_TOOL(n), c.tool_after);
    }
}

TEST(ToolContact, SinglePointContourTakesNoNode) {
    for (double dx : {0.0, 0.0001, 0.01}) {
        SCOPED_TRACE(dx);
        reset();
        SolverState& s = SOLVER_STATE;
        const int n = add_node(1.0 + dx, 1.0);
        s.BOUNDARY_EDGE_COUNT = 1;
        s.BOUNDARY_EDGES(1, 1) = n;
        add_tool(1, {{1, 1}});
        add_tool(1, {{1, 0.9}, {2, 1.0}, {2, 1.1}, {1, 1.1}}); // would take the node if reached
        DETECT_TOOL_CONTACT();
        // On the point the search ends at the first tool; off it the first tool is far and the second
        // takes the node.
        EXPECT_EQ(s.CONTACT_TOOL(n), dx == 0.0 ? 0 : 2);
    }
}

} // namespace
