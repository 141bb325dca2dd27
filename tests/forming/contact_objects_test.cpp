// Contact between objects: the search, the release, the restore and the helpers of the search.
#include "contact_fixture.h"
#include "forming/contact.h"
#include "forming/contact_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace contact_fixture;

// A lower block of two stacked elements, object 1, from (0, 0) to (1, top), whose top edge runs from
// node 6 to node 5; above it a strip of two elements, object 2, from x = 0.2 to 0.8, whose bottom (nodes
// 7, 8, 9) lies `gap` above the block (negative: inside it). Node 8 is the node under test.
constexpr int MIDDLE = 8, TOP_RIGHT = 6, TOP_LEFT = 5;

void two_blocks(double top, double gap, int columns = 2, double strip_end = 0.8, double strip_height = 1.0) {
    reset();
    for (double y : {0.0, top / 2, top}) {
        add_node(0.0, y);
        add_node(1.0, y);
    }
    add_element(1, 2, 4, 3, 1);
    add_element(3, 4, 6, 5, 1);
    add_strip(0.2, top + gap, strip_end, top + gap + strip_height, columns, 2);
    finish_mesh();
}

TEST(ObjectContact, SearchBand) {
    struct Case {
        const char* name;
        double top, gap;
        bool contact;
    };
    const Case cases[] = {
        {"0.2 T outside", 1.0, 0.2 * T, true},
        {"20 T outside", 1.0, 20 * T, false},
        {"0.014 inside", 1.0, -0.014, true},
        {"0.02 inside, within the partner element", 1.0, -0.02, true},
        {"0.02 inside, through a thin partner", 0.015, -0.02, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two_blocks(c.top, c.gap);
        DETECT_OBJECT_CONTACT();
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), c.contact ? 2 : 0);
        if (c.contact) {
            EXPECT_EQ(s.CONTACT_PARTNER(1, MIDDLE), TOP_RIGHT);
            EXPECT_EQ(s.CONTACT_PARTNER(2, MIDDLE), TOP_LEFT);
        }
        expect_no_stray_index();
    }
}

TEST(ObjectContact, NodeInsideThePartnerTakesTheFaceItCameThrough) {
    // Beyond the band of 30 T a node inside the partner's element is held against the face of that
    // element nearest to it, never against a side face or the far face of a thin element that the
    // list holds first.
    {
        SCOPED_TRACE("a corner 0.02 mm inside, the side 0.2 mm away");
        two_blocks(1.0, -0.02, 2, 0.8, 0.3);
        DETECT_OBJECT_CONTACT();
        const SolverState& s = SOLVER_STATE;
        const int corner = 9; // (0.8, 0.98), the strip's corner: both faces pass the angle screen
        EXPECT_EQ(s.CONTACT_CODES(2, corner), 2);
        EXPECT_EQ(s.CONTACT_PARTNER(1, corner), TOP_RIGHT);
        EXPECT_EQ(s.CONTACT_PARTNER(2, corner), TOP_LEFT);
        expect_no_stray_index();
    }
    {
        SCOPED_TRACE("0.02 mm inside a layer 0.1 mm thick");
        reset();
        add_strip(0.0, 0.0, 1.0, 0.1, 1, 1);   // nodes 1 to 4, its top face from node 4 to node 3
        add_strip(0.2, 0.08, 0.8, 1.08, 2, 2); // bottom nodes 5, 6, 7
        finish_mesh();
        ASSERT_LT(edge_of(1, 2), edge_of(4, 3)); // the far face comes first
        DETECT_OBJECT_CONTACT();
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONTACT_CODES(2, 6), 2);
        EXPECT_EQ(s.CONTACT_PARTNER(1, 6), 4);
        EXPECT_EQ(s.CONTACT_PARTNER(2, 6), 3);
        expect_no_stray_index();
    }
}

TEST(ObjectContact, CoatingsAndElectrodesWidenTheBand) {
    struct Case {
        const char* name;
        int strip_kind, block_kind;
        double gap;
        bool contact;
    };
    // A cold coating 1 mm thick: its term is 1; with a workpiece it counts a tenth (two workpieces at
    // most), with an electrode one and a half times: the band grows from 1.5 T to 1.6 T or 3 T.
    const Case cases[] = {
        {"workpieces at 1.55 T", 2, 2, 1.55 * T, false},
        {"coating on a workpiece at 1.55 T", 3, 2, 1.55 * T, true},
        {"coating on a workpiece at 1.65 T", 3, 2, 1.65 * T, false},
        {"coating on an electrode at 2.95 T", 3, 1, 2.95 * T, true},
        {"coating on an electrode at 3.05 T", 3, 1, 3.05 * T, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two_blocks(1.0, c.gap);
        SolverState& s = SOLVER_STATE;
        s.OBJECT_KIND(1) = c.block_kind;
        s.OBJECT_KIND(2) = c.strip_kind;
        s.OBJECT_HEIGHT(2) = 1.0;
        s.OBJECT_MATERIAL_INDEX(2) = 1;
        s.SOLIDUS_TEMPERATURE(1) = 1400.0;
        DETECT_OBJECT_CONTACT();
        EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), c.contact ? 2 : 0);
    }
}

TEST(ObjectContact, GapBetweenTwoContactsIsFilled) {
    // A strip of four elements: bottom nodes 7 to 11; node 9 is raised out of the band between nodes
    // 8 and 10, which the search pairs.
    two_blocks(1.0, 0.2 * T, 4);
    SolverState& s = SOLVER_STATE;
    s.NODE_COORDS(2, 9) += 4 * T;
    DETECT_OBJECT_CONTACT();
    for (int n : {8, 9, 10}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.CONTACT_CODES(2, n), 2);
        EXPECT_EQ(s.CONTACT_PARTNER(1, n), TOP_RIGHT);
        EXPECT_EQ(s.CONTACT_PARTNER(2, n), TOP_LEFT);
    }
    // Alone, the raised node stays free.
    two_blocks(1.0, 4.2 * T, 4);
    DETECT_OBJECT_CONTACT();
    EXPECT_EQ(s.CONTACT_CODES(2, 9), 0);
}

TEST(ObjectContact, MutualCompletion) {
    struct Case {
        const char* name;
        double strip_end;   // x of the strip's right end; the block's corner 6 lies at x = 1
        int next_a, next_b; // partners of node 9, the node after the middle one
        int u_code;         // code 2 of the top right node afterwards
        int u_a, u_b;
    };
    // The middle node 8 lies on the block's top edge 6 -> 5; the partners of node 9 point the completion
    // at the block's corner 6, which gets the strip's edge 8 -> 9 only where it lies on that edge.
    const Case cases[] = {
        {"the next node ends on the partner", 1.2, 4, TOP_RIGHT, 2, MIDDLE, 9},
        {"the next node ends on the partner, corner beyond the strip", 0.8, 4, TOP_RIGHT, 0, 0, 0},
        {"the next node starts on it", 1.2, TOP_RIGHT, 99, 0, 0, 0},
        {"the next node ends at the node before the partner", 1.2, 1, 4, 2, MIDDLE, 9},
        {"the node before the partner, corner beyond the strip", 0.8, 1, 4, 0, 0, 0},
        {"unrelated partners", 1.2, 1, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two_blocks(1.0, 0.0, 2, c.strip_end);
        const SolverState& s = SOLVER_STATE;
        set_contact(MIDDLE, 2, TOP_RIGHT, TOP_LEFT);
        set_contact(9, 2, c.next_a, c.next_b);
        COMPLETE_MUTUAL_CONTACTS();
        EXPECT_EQ(s.CONTACT_CODES(2, TOP_RIGHT), c.u_code);
        EXPECT_EQ(s.CONTACT_PARTNER(1, TOP_RIGHT), c.u_a);
        EXPECT_EQ(s.CONTACT_PARTNER(2, TOP_RIGHT), c.u_b);
        // The node before the partner keeps its own code.
        EXPECT_EQ(s.CONTACT_CODES(2, 4), 0);
        expect_no_stray_index();
    }
    // Three strip nodes on the block's top edge point the completion at its corner 6, which lies
    // 0.2 mm beyond the strip: free.
    two_blocks(1.0, 0.0, 3);
    set_contact(7, 2, TOP_RIGHT, TOP_LEFT);
    set_contact(8, 2, TOP_RIGHT, TOP_LEFT);
    set_contact(9, 2, TOP_RIGHT, TOP_LEFT);
    COMPLETE_MUTUAL_CONTACTS();
    EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(2, TOP_RIGHT), 0);
    // A corner in tool contact keeps it.
    two_blocks(1.0, 0.0, 2, 1.2);
    set_contact(MIDDLE, 2, TOP_RIGHT, TOP_LEFT);
    set_contact(9, 2, 4, TOP_RIGHT);
    SOLVER_STATE.CONTACT_CODES(2, TOP_RIGHT) = 3;
    SOLVER_STATE.CONTACT_TOOL(TOP_RIGHT) = 1;
    COMPLETE_MUTUAL_CONTACTS();
    EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(2, TOP_RIGHT), 3);
    // Partners that name no node end the contact.
    two_blocks(1.0, 0.0);
    set_contact(MIDDLE, 2, 0, TOP_LEFT);
    COMPLETE_MUTUAL_CONTACTS();
    EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(2, MIDDLE), 0);
    expect_no_stray_index();
}

TEST(ObjectContact, InterfaceLearnsItsSecondSide) {
    two_blocks(1.0, 0.2 * T);
    SolverState& s = SOLVER_STATE;
    s.OBJECT_COUNT = 3;
    s.OBJECT_KIND(2) = -1; // the strip is an interface between object 3 and what it touches
    s.OBJECT_MATERIAL_INDEX(2) = -1;
    s.INTERFACE_SIDES(1, 2) = s.INTERFACE_SIDES(2, 2) = 3;
    s.OBJECT_KIND(3) = 2;
    DETECT_OBJECT_CONTACT();
    EXPECT_EQ(s.INTERFACE_SIDES(1, 2), 3);
    EXPECT_EQ(s.INTERFACE_SIDES(2, 2), 1);
}

TEST(ObjectContact, Release) {
    struct Case {
        const char* name;
        double gap;
        double time;
        int partner;
        bool kept;
    };
    // Steps of 2, 0.5 and 2 ms: the squeeze step is four times the smallest, so M = 2 (3 T).
    const Case cases[] = {
        {"0.02 gap in the squeeze", 0.02, 0.0, TOP_LEFT, true},
        {"0.02 gap after the hold", 0.02, 1.0, TOP_LEFT, false},
        {"0.05 gap: node and partners have parted", 0.05, 0.0, TOP_LEFT, false},
        {"a partner that names no node", 0.0, 0.0, 0, false},
        {"a partner beyond the node count", 0.0, 0.0, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        two_blocks(1.0, c.gap);
        SolverState& s = SOLVER_STATE;
        const double durations[] = {0.02, 0.1, 0.05}, steps[] = {0.002, 0.0005, 0.002};
        for (int k = 1; k <= 3; ++k) {
            s.PHASE_DURATIONS(k) = durations[k - 1];
            s.PHASE_TIME_STEPS(k) = steps[k - 1];
        }
        s.NEW_TIME = c.time;
        set_contact(MIDDLE, 2, TOP_RIGHT, c.partner);
        RELEASE_OBJECT_CONTACTS();
        EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), c.kept ? 2 : 0);
        EXPECT_EQ(s.CONTACT_PARTNER(1, MIDDLE), c.kept ? TOP_RIGHT : 0);
        expect_no_stray_index();
    }
}

TEST(ObjectContact, UpdateRestoresAContactTheSearchMisses) {
    // 10 T apart: outside the search band, inside the release margin.
    two_blocks(1.0, 10 * T);
    SolverState& s = SOLVER_STATE;
    set_contact(MIDDLE, 2, TOP_RIGHT, TOP_LEFT);
    UPDATE_CONTACT(0);
    EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), 2);
    EXPECT_EQ(s.CONTACT_PARTNER(1, MIDDLE), TOP_RIGHT);
    EXPECT_EQ(s.CONTACT_PARTNER(2, MIDDLE), TOP_LEFT);
    // Without the earlier contact the same geometry stays free.
    two_blocks(1.0, 10 * T);
    UPDATE_CONTACT(0);
    EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), 0);
    // A kept contact with a partner that is no node is released, never restored.
    two_blocks(1.0, 10 * T);
    set_contact(MIDDLE, 2, 0, TOP_LEFT);
    UPDATE_CONTACT(0);
    EXPECT_EQ(s.CONTACT_CODES(2, MIDDLE), 0);
    expect_no_stray_index();
}

TEST(ObjectContact, PointInElement) {
    reset();
    add_strip(0.0, 0.0, 1.0, 1.0, 1, 1); // nodes 1 to 4, element 1
    const int inside = add_node(0.5, 0.25), outside = add_node(1.5, 0.5), on_edge = add_node(0.5, 0.0);
    EXPECT_EQ(POINT_IN_ELEMENT(inside, 1), 1);
    EXPECT_EQ(POINT_IN_ELEMENT(on_edge, 1), 1);
    EXPECT_EQ(POINT_IN_ELEMENT(outside, 1), 0);
    EXPECT_EQ(POINT_IN_ELEMENT(3, 1), 0); // a corner of the element
    EXPECT_EQ(POINT_IN_ELEMENT(inside, 0), 0);
    EXPECT_EQ(POINT_IN_ELEMENT(inside, 2), 0);
    expect_no_stray_index();
}

TEST(ObjectContact, CornerGoesWhereTheNodeMoves) {
    struct Case {
        const char* name;
        double vx, vy;
        int a, b; // partners after the choice, 0 for unchanged
    };
    // Edges a -> b along x and b -> c at 45 degrees; the partner object lies to their left.
    const Case cases[] = {
        {"into both, more across the first", 0.0, 1.0, 1, 2},
        {"into both, more across the second", -1.0, 0.5, 2, 3},
        {"into the first only", 1.0, 0.5, 1, 2},
        {"into the second only", -1.0, -0.5, 2, 3},
        {"into neither", 0.0, -1.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        add_node(0, 0);
        add_node(1, 0);
        add_node(2, 1);
        const int n = add_node(1, -0.001);
        set_velocity(n, c.vx, c.vy);
        set_velocity(2, 0.0, 0.0);
        CHOOSE_OBJECT_SEGMENT(n, 1, 2, 3);
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONTACT_CODES(2, n), c.a == 0 ? 0 : 2);
        EXPECT_EQ(s.CONTACT_PARTNER(1, n), c.a);
        EXPECT_EQ(s.CONTACT_PARTNER(2, n), c.b);
    }
}

TEST(ObjectContact, AngleScreen) {
    struct Case {
        const char* name;
        bool on_axis;
        double pc[2], c[2], d[2], sd[2];
        bool passes;
    };
    // The node's chord runs along x from (0, 0) to (1, 0).
    const Case cases[] = {
        {"parallel edge", false, {-1, -2}, {0, -1}, {1, -1}, {2, -2}, true},
        {"60 degrees after a parallel edge", false, {-1, -1}, {0, -1}, {0.5, -0.134}, {0.5, 1}, false},
        {"60 degrees between steep edges", false, {0, -2}, {0, -1}, {0.5, -0.134}, {0.5, 1}, true},
        {"60 degrees, node on the axis", true, {-1, -1}, {0, -1}, {0.5, -0.134}, {0.5, 1}, true},
        {"a sharp turn from the parallel edge", false, {-1, -1}, {0, -1}, {-0.5, -1.866}, {-0.5, -3}, true},
        {"turning back along the chord after it",
         false,
         {0, -2},
         {0, -1},
         {0.5, -0.134},
         {-0.5, -0.134},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const int p = add_node(0, 0), q = add_node(1, 0);
        const int pc = add_node(c.pc[0], c.pc[1]), cn = add_node(c.c[0], c.c[1]);
        const int dn = add_node(c.d[0], c.d[1]), sd = add_node(c.sd[0], c.sd[1]);
        EXPECT_EQ(passes_angle_screen(c.on_axis, p, q, pc, cn, dn, sd), c.passes);
    }
}

} // namespace

namespace {

TEST(ObjectContact, EdgesLeftOutOfTheSearchAreFar) {
    // Edges of very different lengths; every point of a lattice over and around them.
    reset();
    add_strip(0.0, 0.0, 3.0, 0.1, 30, 1);
    add_strip(0.5, 0.1, 1.0, 3.0, 1, 2);
    finish_mesh();
    const BoundaryChain chain;
    const NearEdges near(chain);
    std::vector<int> edges;
    for (double x = -3.0; x <= 6.0; x += 0.125)
        for (double y = -3.0; y <= 6.0; y += 0.125) {
            near.candidates(x, y, edges);
            ASSERT_TRUE(std::is_sorted(edges.begin(), edges.end()));
            std::size_t k = 0;
            for (int m = 1; m <= chain.count(); ++m) {
                if (k < edges.size() && edges[k] == m) {
                    ++k;
                    continue;
                }
                const int c = chain.first(m), d = chain.second(m);
                ASSERT_EQ(LOCATE_ON_SEGMENT(1, x, y, node_x(c), node_y(c), node_x(d), node_y(d)), 4)
                    << x << " " << y << " edge " << m;
            }
        }
}

} // namespace

namespace {

TEST(ObjectContact, PartnerEdgeOnTheAxisMovesOffIt) {
    // A block of two elements against the axis (nodes 1 to 6, its top face from node 6 to node 5 and
    // its side on the axis from node 5 down to node 1) under a strip whose corner on the axis lies
    // 0.00005 mm beyond the block's corner 5, within the small end radius of the top face: the corner
    // rule gives it the block's axis side 5 -> 3, which holds nothing, and the contact moves to the
    // top face next to it, as the axis goes on below node 3.
    reset();
    for (double y : {0.0, 0.5, 1.0}) {
        add_node(0.0, y);
        add_node(1.0, y);
    }
    add_element(1, 2, 4, 3, 1);
    add_element(3, 4, 6, 5, 1);
    const int corner = add_strip(-0.00005, 1.0, 0.6, 1.3, 2, 2);
    finish_mesh();
    SolverState& s = SOLVER_STATE;
    s.SYMMETRY_LINES = 1;
    UPDATE_CONTACT(0);
    EXPECT_EQ(s.CONTACT_CODES(1, corner), 1);
    EXPECT_EQ(s.CONTACT_CODES(2, corner), 2);
    EXPECT_EQ(s.CONTACT_PARTNER(1, corner), 6);
    EXPECT_EQ(s.CONTACT_PARTNER(2, corner), 5);
    // The other bottom nodes of the strip lie on the top face itself.
    for (int n : {corner + 1, corner + 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.CONTACT_CODES(2, n), 2);
        EXPECT_EQ(s.CONTACT_PARTNER(1, n), 6);
        EXPECT_EQ(s.CONTACT_PARTNER(2, n), 5);
    }
    // The block's corner on the axis lies on the strip's bottom edge, just past its first node; the
    // block's other axis nodes are held in x and searched no further.
    EXPECT_EQ(s.CONTACT_CODES(2, 5), 2);
    EXPECT_EQ(s.CONTACT_PARTNER(1, 5), corner);
    EXPECT_EQ(s.CONTACT_PARTNER(2, 5), corner + 1);
    for (int n : {1, 3, 5})
        EXPECT_EQ(s.CONTACT_CODES(1, n), 1) << n;
    EXPECT_EQ(s.CONTACT_CODES(2, 1), 0);
    EXPECT_EQ(s.CONTACT_CODES(2, 3), 0);
    expect_no_stray_index();
}

} // namespace
