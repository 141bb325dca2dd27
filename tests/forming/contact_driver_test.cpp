// Symmetry codes and the skyline profile of the contacts.
#include "contact_fixture.h"
#include "forming/contact.h"
#include "forming/contact_chain.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace contact_fixture;

// The nodes reach SET_SYMMETRY_CODES through a hand-made edge list, with no elements. Value 1
// tests x = 0 and sets code 1, value 2 tests y = 0 and sets code 2, and 3 does both. The cases
// bracket the tolerance: 5e-7 from a line counts as on it, 1e-6 does not.
TEST(ContactDriver, SymmetryCodes) {
    struct Case {
        const char* name;
        int lines;
        double x, y;
        int code1, code2;
    };
    const Case cases[] = {
        {"no symmetry lines", 0, 0.0, 0.0, 0, 0},
        {"both lines at the origin", 3, 0.0, 0.0, 1, 1},
        {"slightly beyond the axis counts as on it", 1, -5e-7, 3.0, 1, 0},
        {"1e-6 from the axis is off it", 1, 1e-6, 3.0, 0, 0},
        {"the horizontal line only", 2, 0.0, 5e-7, 0, 1},
        {"an unknown value changes nothing", 4, 0.0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        SolverState& s = SOLVER_STATE;
        const int n = add_node(c.x, c.y);
        const int m = add_node(c.x + 1.0, c.y + 1.0); // off both lines
        // Each node is the first node of one edge, so a pass over first nodes meets both. The
        // second entry makes m a real check that nodes off the lines keep code 0.
        s.BOUNDARY_EDGE_COUNT = 2;
        s.BOUNDARY_EDGES(1, 1) = n;
        s.BOUNDARY_EDGES(1, 2) = m;
        s.SYMMETRY_LINES = c.lines;
        SET_SYMMETRY_CODES();
        EXPECT_EQ(s.CONTACT_CODES(1, n), c.code1);
        EXPECT_EQ(s.CONTACT_CODES(2, n), c.code2);
        EXPECT_EQ(s.CONTACT_CODES(1, m), 0);
        EXPECT_EQ(s.CONTACT_CODES(2, m), 0);
    }
}

// A profile of the diagonal entries only: column e holds one entry.
void diagonal_profile(int nodes) {
    reset();
    SolverState& s = SOLVER_STATE;
    s.NODE_COUNT = nodes;
    s.EQUATION_COUNT = 2 * nodes;
    // Starts at 0 because the height of column 1 is taken against entry 0.
    for (int e = 0; e <= s.EQUATION_COUNT; ++e)
        s.SKYLINE_DIAGONAL(e) = e;
    s.SKYLINE_LENGTH = s.SKYLINE_RUNNING_LENGTH = s.EQUATION_COUNT;
}

// The diagonal entry closes its column, so the distance to the previous diagonal is the number of
// stored entries.
int height(int column) {
    return SOLVER_STATE.SKYLINE_DIAGONAL(column) - SOLVER_STATE.SKYLINE_DIAGONAL(column - 1);
}

// The top row of a column: its diagonal row less its height, plus one.
int top_row(int column) {
    return column - height(column) + 1;
}

// Node n owns equations 2n - 1 and 2n: node 3 has 5 and 6, node 10 has 19 and 20, node 40 has 79
// and 80. Columns 19, 20, 79 and 80 must therefore reach up to row 5, the first equation of the
// lowest node.
TEST(ContactDriver, SkylineReachesThePartnersOfAContact) {
    diagonal_profile(50);
    set_contact(10, 2, 3, 40);
    UPDATE_SKYLINE_HEIGHTS();
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(top_row(19), 5);
    EXPECT_EQ(top_row(20), 5);
    EXPECT_EQ(top_row(79), 5); // first to row 19 by the pair (10, 40), then to 5 by (3, 40)
    EXPECT_EQ(top_row(80), 5);
    for (int e : {1, 18, 21, 78, 81, 100})
        EXPECT_EQ(height(e), 1) << e;
    // Heights follow from column - 5 + 1, for example 19 - 5 + 1 = 15, less the one entry already
    // counted in the 100. The sum is 278; growth in a column not checked above, such as 5 or 6,
    // would show here.
    const int total = 100 + (15 - 1) + (16 - 1) + (75 - 1) + (76 - 1);
    EXPECT_EQ(s.SKYLINE_DIAGONAL(100), total);
    EXPECT_EQ(s.SKYLINE_LENGTH, total);
    EXPECT_EQ(s.SKYLINE_RUNNING_LENGTH, total);
}

TEST(ContactDriver, SkylineGrowsOnlyForPairsThatNeedIt) {
    struct Case {
        const char* name;
        int code;
        bool grows;
    };
    const Case cases[] = {{"object contact", 2, true},
                          {"gap pair", 7, true},
                          {"shared tool", 6, false},
                          {"tool contact", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        diagonal_profile(20);
        set_contact(10, c.code, 8, 9);
        UPDATE_SKYLINE_HEIGHTS();
        // 20 nodes give 40 equations, so an ungrown diagonal profile has length 40.
        EXPECT_EQ(SOLVER_STATE.SKYLINE_LENGTH != 40, c.grows);
    }
    // Columns that already overlap, and partners that name no node, leave the profile as it is.
    diagonal_profile(20);
    set_contact(10, 2, 8, 9);
    UPDATE_SKYLINE_HEIGHTS();
    const int grown = SOLVER_STATE.SKYLINE_LENGTH;
    UPDATE_SKYLINE_HEIGHTS();
    EXPECT_EQ(SOLVER_STATE.SKYLINE_LENGTH, grown);
    // Node 0 and node 21 lie just outside the 20 nodes. The contact of node 10 stays set, so the
    // length must remain at its grown value, and the miss count shows that no diagonal was looked
    // up out of range.
    set_contact(12, 2, 0, 21);
    UPDATE_SKYLINE_HEIGHTS();
    EXPECT_EQ(SOLVER_STATE.SKYLINE_LENGTH, grown);
    EXPECT_EQ(SOLVER_STATE.SKYLINE_DIAGONAL.misses(), 0);
}

} // namespace

namespace {

// Node 3 starts two edges, 3-4 and 3-5, so the node alone cannot tell which loop is meant; the
// edge has to decide. The loops run 1-2-3-4 and 3-5-6-7.
TEST(BoundaryChain, NeighboursStayInTheirOwnLoop) {
    // Two squares touching at node 3: two loops through it.
    reset();
    for (const auto& p : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 2}, {1, 2}})
        add_node(p[0], p[1]);
    add_element(1, 2, 3, 4, 1);
    add_element(3, 5, 6, 7, 2);
    finish_mesh();
    // Built after finish_mesh, which stores the edges it works on.
    const kv::forming::BoundaryChain chain;
    ASSERT_EQ(chain.count(), 8);
    const int own = edge_of(3, 4), other = edge_of(3, 5);
    ASSERT_GT(own, 0);
    ASSERT_GT(other, 0);
    // The results are node numbers, not edge numbers: node 2 comes before edge 3-4, node 7 before
    // edge 3-5.
    EXPECT_EQ(chain.predecessor(own), 2);
    EXPECT_EQ(chain.predecessor(other), 7);
    EXPECT_EQ(chain.successor(edge_of(2, 3)), 4);
    EXPECT_EQ(chain.successor(edge_of(7, 3)), 5);
    EXPECT_EQ(chain.successor(edge_of(4, 1)), 2); // the last edge of a loop is followed by its first
    // The partner forms take the two end nodes of an edge instead of its index.
    EXPECT_EQ(chain.partner_predecessor(3, 5), 7);
    EXPECT_EQ(chain.partner_predecessor(3, 4), 2);
    EXPECT_EQ(chain.partner_successor(6, 7), 3);
    EXPECT_EQ(chain.edge_between(3, 5), other);
    // Edges are directed: 3-5 is stored, 5-3 is not, and 0 means none.
    EXPECT_EQ(chain.edge_between(5, 3), 0);
}

} // namespace
