#include "geometry/mesh_numbering.h"
#include "mesh_fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using kv::test::element_records;
using kv::test::Quad;

struct Edge {
    int32_t from, to, element;
    bool operator==(const Edge&) const = default;
};

std::vector<Edge> chain_of(const std::vector<Quad>& quads, int& status) {
    const std::vector<int32_t> elements = element_records(quads);
    std::vector<int32_t> boundary(3 * (4 * quads.size() + 1), -7);
    int32_t count = -1;
    status = CHAIN_BOUNDARY_EDGES(static_cast<int32_t>(quads.size()), elements, count, boundary);
    std::vector<Edge> edges;
    for (int32_t i = 0; i < count; ++i)
        edges.push_back({boundary[3 * i], boundary[3 * i + 1], boundary[3 * i + 2]});
    return edges;
}

// Splits a chain into its loops: a loop ends where an edge's end is the start of the loop's first edge.
// Fails the test when a link is broken or the chain ends inside a loop.
std::vector<std::vector<Edge>> loops_of(const std::vector<Edge>& edges) {
    std::vector<std::vector<Edge>> loops;
    for (const Edge& e : edges) {
        if (loops.empty() || loops.back().back().to == loops.back().front().from) {
            loops.emplace_back();
        } else {
            EXPECT_EQ(loops.back().back().to, e.from) << "broken link before " << e.from << "-" << e.to;
        }
        loops.back().push_back(e);
    }
    if (!loops.empty()) {
        EXPECT_EQ(loops.back().back().to, loops.back().front().from) << "last loop is open";
    }
    return loops;
}

// Every edge is a side of its element in the element's own direction, no side is listed twice, and the
// listed sides are exactly those whose reverse is no element's side.
void expect_boundary_sides(const std::vector<Quad>& quads, const std::vector<Edge>& edges) {
    std::map<std::pair<int32_t, int32_t>, std::set<int32_t>> sides;
    for (std::size_t e = 0; e < quads.size(); ++e) {
        const int32_t c[4] = {quads[e].a, quads[e].b, quads[e].c, quads[e].d};
        for (int k = 0; k < 4; ++k)
            sides[{c[k], c[(k + 1) % 4]}].insert(static_cast<int32_t>(e + 1));
    }
    std::size_t expected = 0;
    for (const auto& [side, owners] : sides)
        if (!sides.count({side.second, side.first})) expected += owners.size();
    EXPECT_EQ(edges.size(), expected);
    std::set<std::tuple<int32_t, int32_t, int32_t>> seen;
    for (const Edge& e : edges) {
        EXPECT_TRUE(sides[std::make_pair(e.from, e.to)].count(e.element))
            << e.from << "-" << e.to << " of " << e.element;
        EXPECT_FALSE(sides.count({e.to, e.from})) << e.from << "-" << e.to << " is inside";
        EXPECT_TRUE(seen.insert({e.from, e.to, e.element}).second) << e.from << "-" << e.to << " twice";
    }
}

struct ChainCase {
    const char* name;
    std::vector<Quad> quads;
    std::vector<Edge> expected;
};

TEST(BoundaryChain, LoopsInElementOrder) {
    const std::vector<ChainCase> cases = {
        {"single element", {{1, 2, 3, 4}}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}}},
        {"two-element strip loses the shared side",
         {{1, 2, 5, 4}, {2, 3, 6, 5}},
         {{1, 2, 1}, {2, 3, 2}, {3, 6, 2}, {6, 5, 2}, {5, 4, 1}, {4, 1, 1}}},
        // Two squares touching only at node 3: each loop goes on round its own square.
        {"squares touching at a corner",
         {{1, 2, 3, 4}, {3, 5, 6, 7}},
         {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 1, 1}, {3, 5, 2}, {5, 6, 2}, {6, 7, 2}, {7, 3, 2}}},
        {"same squares listed the other way round",
         {{3, 5, 6, 7}, {1, 2, 3, 4}},
         {{3, 5, 1}, {5, 6, 1}, {6, 7, 1}, {7, 3, 1}, {1, 2, 2}, {2, 3, 2}, {3, 4, 2}, {4, 1, 2}}},
        {"no elements", {}, {}},
    };
    for (const ChainCase& c : cases) {
        int status = 0;
        const std::vector<Edge> edges = chain_of(c.quads, status);
        EXPECT_EQ(status, kv::NUMBERING_DONE) << c.name;
        EXPECT_EQ(edges, c.expected) << c.name;
    }
}

TEST(BoundaryChain, AnnulusGivesTwoLoopsTheFirstFromElementOne) {
    std::vector<Quad> quads = kv::test::annulus();
    int status = 0;
    std::vector<Edge> edges = chain_of(quads, status);
    ASSERT_EQ(status, kv::NUMBERING_DONE);
    expect_boundary_sides(quads, edges);
    std::vector<std::vector<Edge>> loops = loops_of(edges);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 12u);
    EXPECT_EQ(loops[0].front(), (Edge{1, 2, 1}));
    // The hole runs clockwise, from the first inner side found: side (7, 6) of element 2.
    EXPECT_EQ(loops[1], (std::vector<Edge>{{7, 6, 2}, {6, 10, 4}, {10, 11, 7}, {11, 7, 5}}));

    // The element below the hole listed first and from its corner on the hole: the hole comes first.
    std::swap(quads[0], quads[1]);
    quads[0] = {7, 6, 2, 3};
    edges = chain_of(quads, status);
    expect_boundary_sides(quads, edges);
    loops = loops_of(edges);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 4u);
    EXPECT_EQ(loops[1].size(), 12u);
}

// Three unit squares along a diagonal, each touching the next at one corner (nodes 5 and 9), listed so
// that the middle one comes last: every loop is closed and every side taken once.
TEST(BoundaryChain, SeveralLoopsThroughSharedNodes) {
    const std::vector<Quad> quads = {{1, 2, 5, 4}, {9, 10, 11, 12}, {5, 6, 9, 8}};
    int status = 0;
    const std::vector<Edge> edges = chain_of(quads, status);
    ASSERT_EQ(status, kv::NUMBERING_DONE);
    expect_boundary_sides(quads, edges);
    EXPECT_EQ(loops_of(edges).size(), 3u);
}

TEST(BoundaryChain, RefusesBadCornersAndATooSmallOutput) {
    const std::vector<int32_t> bad = element_records({{1, 2, 0, 4}});
    std::vector<int32_t> boundary(12, -7);
    int32_t count = 9;
    EXPECT_EQ(CHAIN_BOUNDARY_EDGES(1, bad, count, boundary), kv::NUMBERING_BAD_INPUT);
    EXPECT_EQ(count, 0);
    const std::vector<int32_t> good = element_records({{1, 2, 3, 4}});
    count = 9;
    EXPECT_EQ(CHAIN_BOUNDARY_EDGES(2, good, count, boundary), kv::NUMBERING_BAD_INPUT);
    std::vector<int32_t> small(11, -7);
    count = 9;
    EXPECT_EQ(CHAIN_BOUNDARY_EDGES(1, good, count, small), kv::NUMBERING_NO_ROOM);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(small, std::vector<int32_t>(11, -7));
    EXPECT_EQ(boundary, std::vector<int32_t>(12, -7));
}

} // namespace
