// Pairs of nodes and edges inside tools of loading kinds 6 and 7.
#include "contact_fixture.h"
#include "forming/contact.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace contact_fixture;

// A lower block, object 1, nodes 1 to 4, whose top edge runs from node 4 (right, 1.5) to node 3 (left,
// 0.5 - offset) at y = 1.1; the strip of object 2 above it with its bottom nodes 5, 6, 7 at y = 1.1 from
// x = 0.2 to 0.8. The top nodes of the block and the bottom nodes of the strip are marked by tool 1.
void facing_objects(int loading, double offset) {
    reset();
    add_node(0.5 - offset, 0.0);
    add_node(1.5, 0.0);
    add_node(0.5 - offset, 1.1);
    add_node(1.5, 1.1);
    add_element(1, 2, 4, 3, 1);
    add_strip(0.2, 1.1, 0.8, 2.0, 2, 2);
    finish_mesh();
    add_tool(loading, {{-1, 1}, {2, 1}, {2, 1.2}, {-1, 1.2}});
    for (int n : {3, 4, 5, 6, 7})
        SOLVER_STATE.CONTACT_TOOL(n) = 1;
}

TEST(InsideTools, GapToolPairsANodeWithTheFacingEdge) {
    struct Case {
        const char* name;
        double offset; // of the edge's end from the node
        bool paired;
    };
    const Case cases[] = {
        {"edge end 0.002 away", 0.002, true},
        {"edge end 0.001 away, within 3 T", 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        facing_objects(7, c.offset);
        // Move the middle node of the strip over the left end of the block.
        SolverState& s = SOLVER_STATE;
        s.NODE_COORDS(1, 6) = 0.5;
        PAIR_GAP_TOOL_NODES();
        EXPECT_EQ(s.CONTACT_CODES(2, 6), c.paired ? 7 : 0);
        EXPECT_EQ(s.CONTACT_PARTNER(1, 6), c.paired ? 4 : 0);
        EXPECT_EQ(s.CONTACT_PARTNER(2, 6), c.paired ? 3 : 0);
        expect_no_stray_index();
    }
}

TEST(InsideTools, GapToolNeedsMarksOfItsOwn) {
    facing_objects(7, 0.1);
    SolverState& s = SOLVER_STATE;
    s.CONTACT_TOOL(6) = 0; // no tool: the loading kind of tool 0 is never read
    PAIR_GAP_TOOL_NODES();
    EXPECT_EQ(s.CONTACT_CODES(2, 6), 0);
    EXPECT_EQ(s.TOOL_LOADING.misses(), 0);
    // With fixing in x the gap tool presses like any other and no pair is made.
    facing_objects(7, 0.1);
    for (int n = 1; n <= s.NODE_COUNT; ++n)
        s.CONTACT_TOOL(n) = 0;
    s.CONTACT_SWITCH = 1;
    s.TOOL_CONTOUR_Y(1, 1) = s.TOOL_CONTOUR_Y(2, 1) = 1.09; // bottom of the tool just under the strip
    UPDATE_CONTACT(0);
    EXPECT_EQ(s.CONTACT_CODES(2, 6), 3);
    for (int n = 1; n <= s.NODE_COUNT; ++n)
        EXPECT_NE(s.CONTACT_CODES(2, n), 7) << n;
}

TEST(InsideTools, SharedToolPairsBothObjects) {
    facing_objects(6, 0.1);
    const SolverState& s = SOLVER_STATE;
    PAIR_SHARED_TOOL_NODES();
    // Every edge with both ends in the tool whose stored predecessor is of the same object: its first
    // node takes the last edge of the other object inside the tool.
    const int block_edge = edge_of(4, 3);
    const int strip_last = std::max(edge_of(5, 6), edge_of(6, 7));
    const int strip_partner_first = s.BOUNDARY_EDGES(1, strip_last),
              strip_partner_second = s.BOUNDARY_EDGES(2, strip_last);
    ASSERT_GT(block_edge, 0);
    EXPECT_EQ(s.CONTACT_CODES(2, 4), 6);
    EXPECT_EQ(s.CONTACT_PARTNER(1, 4), strip_partner_first);
    EXPECT_EQ(s.CONTACT_PARTNER(2, 4), strip_partner_second);
    EXPECT_EQ(s.CONTACT_CODES(2, 6), 6);
    EXPECT_EQ(s.CONTACT_PARTNER(1, 6), 4);
    EXPECT_EQ(s.CONTACT_PARTNER(2, 6), 3);
    // The strip's loop starts with the edge from node 5: the edge stored before it is the block's.
    ASSERT_EQ(s.BOUNDARY_EDGES(3, edge_of(5, 6) - 1), 1); // element 1, the block
    EXPECT_EQ(s.CONTACT_CODES(2, 5), 0);
    EXPECT_EQ(s.CONTACT_CODES(2, 7), 0); // the edge from 7 leaves the tool
    expect_no_stray_index();
}

TEST(InsideTools, ToolContactWithASharedToolDoesNotOutliveTheUpdate) {
    facing_objects(6, 0.1);
    SolverState& s = SOLVER_STATE;
    s.CONTACT_TOOL(5) = s.CONTACT_TOOL(6) = s.CONTACT_TOOL(7) = 0;
    s.CONTACT_CODES(2, 1) = 1; // a node not free touches the tool: ordinary contact first
    s.TOOL_CONTOUR_Y(1, 1) = s.TOOL_CONTOUR_Y(2, 1) = -0.01;
    s.TOOL_CONTOUR_X(1, 1) = s.TOOL_CONTOUR_X(4, 1) = 0.3;
    DETECT_TOOL_CONTACT();
    ASSERT_EQ(s.CONTACT_CODES(2, 1), 3);
    PAIR_SHARED_TOOL_NODES();
    EXPECT_EQ(s.CONTACT_CODES(2, 1), 0);
    EXPECT_EQ(s.CONTACT_TOOL(1), 1);
}

} // namespace
