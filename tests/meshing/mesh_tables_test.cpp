// The mesher's tables: reset, find-or-add uniqueness and order, capacities, element limits, region lists
// and the size field.
#include "meshing/mesh_tables.h"
#include "meshing/node_index.h"
#include "tests/support/faults_stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kv::mesher;

class MeshTables : public ::testing::Test {
  protected:
    void SetUp() override {
        RESET_MESH_TABLES();
        SIZE_POINTS.clear();
    }
};

TEST_F(MeshTables, NodesAreFoundWithinTheToleranceFirstMatchFirst) {
    // The same answers from the scan and, while a fill paves, from the grid of the node positions.
    for (const bool grid : {false, true}) {
        RESET_MESH_TABLES();
        std::optional<NodeGridScope> scope;
        if (grid) scope.emplace();
        const int a = FIND_OR_ADD_NODE(0.0, 0.0);
        const int b = FIND_OR_ADD_NODE(1.5e-5, 0.0);
        ASSERT_EQ(a, 1);
        ASSERT_EQ(b, 2);
        struct Case {
            double x, y;
            int node;
        };
        const Case cases[] = {
            {0.9e-5, -0.9e-5, 1},                 // within 1e-5 in both coordinates
            {0.8e-5, 0.0, 1},                     // within reach of both nodes: the first one wins
            {1.4e-5, 0.0, 2},     {0.0, 1e-5, 3}, // exactly 1e-5 apart is another node
            {-1e-5, 0.0, 4},                      // and so is the other way
        };
        for (const Case& c : cases)
            EXPECT_EQ(FIND_OR_ADD_NODE(c.x, c.y), c.node) << c.x << ", " << c.y << (grid ? " (grid)" : "");
        EXPECT_EQ(MESHER_NODES.count(), 4);
        EXPECT_DOUBLE_EQ(MESHER_NODES(3).y, 1e-5);
        EXPECT_EQ(MESHER_NODES(3).fixed, 0.0);
        EXPECT_EQ(MESHER_OVERFLOW, 0);
    }
}

TEST_F(MeshTables, TheNodeGridFindsWhatTheScanFinds) {
    // Nodes on either side of a line between the grid's cells (0.1 um wide): a match across the line, the
    // lower number when the higher one lies in the cell read first, a table that shrank under the grid,
    // and positions the grid cannot hold.
    const NodeGridScope scope;
    const int low = FIND_OR_ADD_NODE(2e-4 + 4e-6, 5.0);
    const int high = FIND_OR_ADD_NODE(2e-4 - 4e-6 - 1e-5, 5.0);
    ASSERT_EQ(low, 1);
    ASSERT_EQ(high, 2);
    EXPECT_EQ(FIND_OR_ADD_NODE(2e-4 - 5e-6, 5.0 - 9e-6), 1) << "both within reach, the first one wins";
    EXPECT_EQ(FIND_OR_ADD_NODE(2e-4 - 1.3e-5, 5.0), 2) << "only the second within reach";
    EXPECT_EQ(FIND_OR_ADD_NODE(-3e-6, -3e-6), 3);
    EXPECT_EQ(FIND_OR_ADD_NODE(3e-6, 3e-6), 3) << "across the cell line through the origin";
    ASSERT_TRUE(MESHER_NODES.resize(1));
    EXPECT_EQ(FIND_OR_ADD_NODE(-3e-6, -3e-6), 2) << "the table shrank: indexed again";
    EXPECT_EQ(FIND_OR_ADD_NODE(2e-4, 5.0), 1);
    const int far = FIND_OR_ADD_NODE(3e9, 1.0);
    EXPECT_EQ(far, 3);
    EXPECT_EQ(FIND_OR_ADD_NODE(3e9 + 1.0, 1.0), 4);
    EXPECT_EQ(FIND_OR_ADD_NODE(3e9, 1.0), far);
    const int nan = FIND_OR_ADD_NODE(std::nan(""), 0.0);
    EXPECT_EQ(nan, 5);
    EXPECT_EQ(FIND_OR_ADD_NODE(-3e-6, -3e-6), 2)
        << "a node the grid cannot hold leaves the lookups to the scan";
    EXPECT_EQ(FIND_OR_ADD_NODE(1.0, 1.0), 6);
    EXPECT_EQ(MESHER_OVERFLOW, 0);
}

TEST_F(MeshTables, EdgesAreDirectedAndNewEdgesAreChained) {
    int created = 0;
    EXPECT_EQ(FIND_OR_ADD_EDGE(1, 2, 1, created), 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(FIND_OR_ADD_EDGE(2, 1, -1, created), 2);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(FIND_OR_ADD_EDGE(1, 2, 0, created), 1);
    EXPECT_EQ(created, -1);
    EXPECT_EQ(MESHER_EDGES.count(), 2);
    const MeshEdge& e = MESHER_EDGES(2);
    EXPECT_EQ(e.from_node, 2);
    EXPECT_EQ(e.to_node, 1);
    EXPECT_EQ(e.state, -1);
    EXPECT_EQ(e.next, 3);
    EXPECT_EQ(e.prev, 1);
    EXPECT_EQ(MESHER_EDGES(1).state, 1); // the tag of its creation, not of the later lookup
}

// Seams rename edge ends in place and tell the index edge by edge. After every rename, each pair must
// still find its first edge as a scan from edge 1 does: pairs that two edges come to share, the first of
// such a pair renamed away (its next edge takes over), and pairs that go (their probe runs closed up).
TEST_F(MeshTables, RenamedEdgeEndsKeepTheFirstEdgeOfEveryPair) {
    int created = 0;
    // A fan of edges among ten nodes, in both directions, and a few already shared by renames below.
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b)
            if (a != b && (a + 2 * b) % 3 != 0) FIND_OR_ADD_EDGE(a, b, 0, created);
    const int edges = MESHER_EDGES.count();
    auto rename = [](int edge, int from, int to) {
        MeshEdge& e = MESHER_EDGES(edge);
        const int old_from = e.from_node, old_to = e.to_node;
        e.from_node = from;
        e.to_node = to;
        edge_ends_renamed(edge, old_from, old_to);
    };
    auto expect_scan_order = [&](const std::string& when) {
        for (int a = 1; a <= 12; ++a)
            for (int b = 1; b <= 12; ++b) {
                int first = 0;
                for (int k = 1; k <= MESHER_EDGES.count() && first == 0; ++k)
                    if (MESHER_EDGES(k).from_node == a && MESHER_EDGES(k).to_node == b) first = k;
                if (first == 0) continue; // a lookup of a missing pair would add an edge
                int made = 0;
                EXPECT_EQ(FIND_OR_ADD_EDGE(a, b, 0, made), first) << when << ": pair " << a << " -> " << b;
                EXPECT_EQ(made, -1) << when;
            }
    };
    expect_scan_order("as built");
    // Merge nodes 3 and 7 into node 11 as a seam does, edge after edge, then node 11 and 5 into 12.
    const int merges[2][3] = {{3, 7, 11}, {11, 5, 12}};
    for (const auto& m : merges) {
        for (int k = 1; k <= edges; ++k) {
            const MeshEdge& e = MESHER_EDGES(k);
            const int from = e.from_node == m[0] || e.from_node == m[1] ? m[2] : e.from_node;
            const int to = e.to_node == m[0] || e.to_node == m[1] ? m[2] : e.to_node;
            if (from != e.from_node || to != e.to_node) rename(k, from, to);
        }
        expect_scan_order("after merging " + std::to_string(m[0]) + " and " + std::to_string(m[1]));
    }
    // The first edge of a shared pair moved away and back, and an edge moved onto a pair it runs already.
    int shared = 0;
    for (int k = 1; k <= edges && shared == 0; ++k)
        for (int j = k + 1; j <= edges && shared == 0; ++j)
            if (MESHER_EDGES(k).from_node == MESHER_EDGES(j).from_node &&
                MESHER_EDGES(k).to_node == MESHER_EDGES(j).to_node)
                shared = k;
    ASSERT_NE(shared, 0) << "the merges leave pairs that two edges run";
    const int from = MESHER_EDGES(shared).from_node, to = MESHER_EDGES(shared).to_node;
    rename(shared, 1, 2);
    expect_scan_order("the first of a shared pair moved away");
    rename(shared, from, to);
    expect_scan_order("and back");
    rename(1, MESHER_EDGES(1).from_node, MESHER_EDGES(1).to_node);
    expect_scan_order("renamed to its own ends");
}

TEST_F(MeshTables, FullTablesRefuseAndRaiseTheOverflow) {
    ASSERT_TRUE(MESHER_NODES.resize(NODE_CAPACITY));
    EXPECT_EQ(FIND_OR_ADD_NODE(0.0, 0.0), 1); // a fresh node sits at the origin: found, nothing added
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    EXPECT_EQ(FIND_OR_ADD_NODE(1.0, 1.0), 0);
    EXPECT_EQ(MESHER_OVERFLOW, 1);
    EXPECT_EQ(MESHER_NODES.count(), NODE_CAPACITY);

    MESHER_OVERFLOW = 0;
    ASSERT_TRUE(MESHER_EDGES.resize(EDGE_CAPACITY));
    EXPECT_EQ(MESHER_EDGES(EDGE_CAPACITY).next, EDGE_CAPACITY + 1);
    int created = 0;
    EXPECT_EQ(FIND_OR_ADD_EDGE(1, 2, 1, created), 0);
    EXPECT_EQ(created, -1);
    EXPECT_EQ(MESHER_OVERFLOW, 1);
    EXPECT_FALSE(MESHER_EDGES.resize(EDGE_CAPACITY + 1));

    MESHER_OVERFLOW = 0;
    for (int i = 1; i <= NEAR_CAPACITY; ++i)
        ASSERT_EQ(ADD_NEAR_EDGE(i), i);
    EXPECT_EQ(ADD_NEAR_EDGE(7), 7);
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    EXPECT_EQ(ADD_NEAR_EDGE(NEAR_CAPACITY + 1), 0);
    EXPECT_EQ(MESHER_OVERFLOW, 1);

    RESET_MESH_TABLES();
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    EXPECT_EQ(MESHER_NODES.count(), 0);
    EXPECT_EQ(MESHER_EDGES.count(), 0);
    EXPECT_EQ(NEAR_EDGES.count(), 0);
}

TEST_F(MeshTables, ElementLimitsAdmitThe5101stElementOnly) {
    FILL_REGION = 4;
    ASSERT_TRUE(MESHER_ELEMENTS.resize(ELEMENT_LIMIT - 1));
    EXPECT_EQ(ADD_ELEMENT(1, 2, 3, 4, 7, 0.5), ELEMENT_LIMIT); // the 5100th
    EXPECT_EQ(ADD_ELEMENT(1, 2, 3, 4, 7, 0.5), ELEMENT_LIMIT + 1);
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    EXPECT_EQ(ADD_ELEMENT(1, 2, 3, 4, 7, 0.5), ELEMENT_LIMIT + 1); // the 5102nd is refused
    EXPECT_EQ(MESHER_OVERFLOW, 1);
    EXPECT_EQ(LIVE_ELEMENT_COUNT, 2);
    const MeshElement& e = MESHER_ELEMENTS(ELEMENT_LIMIT + 1);
    EXPECT_EQ(e.node[2], 3);
    EXPECT_EQ(e.object, 7);
    EXPECT_EQ(e.value, 0.5);
    EXPECT_EQ(e.region, 4);

    RESET_MESH_TABLES();
    ASSERT_TRUE(MESHER_NODES.resize(NODE_LIMIT));
    EXPECT_EQ(ADD_ELEMENT(1, 2, 3, 4, 1, 0.0), 1); // exactly 5400 nodes still admit an element
    ASSERT_TRUE(MESHER_NODES.resize(NODE_LIMIT + 1));
    EXPECT_EQ(ADD_ELEMENT(1, 2, 3, 4, 1, 0.0), 1);
    EXPECT_EQ(MESHER_OVERFLOW, 1);
    EXPECT_EQ(MESHER_ELEMENTS.count(), 1);
}

// Loop 1: a square of edges 1-4 (outer), loop 2: a triangle of edges 5-7 (a hole), loop 3 empty.
void build_region() {
    for (int i = 0; i < 4; ++i)
        FIND_OR_ADD_NODE(i % 2, i / 2);
    int created = 0;
    const int square[4][2] = {{1, 2}, {2, 4}, {4, 3}, {3, 1}};
    for (const auto& s : square)
        FIND_OR_ADD_EDGE(s[0], s[1], 1, created);
    MESHER_EDGES(4).next = 1;
    MESHER_EDGES(1).prev = 4;
    const int hole[3][2] = {{5, 6}, {6, 7}, {7, 5}};
    for (const auto& s : hole)
        FIND_OR_ADD_EDGE(s[0], s[1], 1, created);
    MESHER_EDGES(7).next = 5;
    MESHER_EDGES(5).prev = 7;
    MESHER_LOOPS.append(MeshLoop{0, 2, 3, 0});  // starts at its second edge
    MESHER_LOOPS.append(MeshLoop{3, 6, -1, 0}); // a hole
    MESHER_LOOPS.append(MeshLoop{4, 0, -1, 0}); // an empty hole
}

TEST_F(MeshTables, RegionListsRunLoopAfterLoopFromTheStartEdges) {
    build_region();
    ASSERT_EQ(LIST_REGION_EDGES(1), 7);
    const int order[] = {2, 3, 4, 1, 6, 7, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(REGION_EDGE_LIST(i + 1), order[i]) << "position " << i + 1;
    for (int e = 1; e <= 7; ++e) {
        EXPECT_EQ(MESHER_EDGES(e).loop, e <= 4 ? 1 : 2);
        EXPECT_EQ(MESHER_EDGES(e).state, 0);
    }
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    EXPECT_EQ(LIST_REGION_EDGES(9), 0) << "no such loop";
    EXPECT_EQ(REGION_EDGE_LIST.count(), 0);
}

TEST_F(MeshTables, ARegionListThatDoesNotCloseStopsAtTheLastCompleteLoop) {
    build_region();
    MESHER_EDGES(7).next = 8; // the hole's chain runs off the table
    const kv::IndexMissWatch watch;
    EXPECT_EQ(LIST_REGION_EDGES(1), 4);
    EXPECT_EQ(MESHER_OVERFLOW, 1);
    EXPECT_FALSE(watch.missed()) << "the walk checks the chain before it follows it";
    EXPECT_EQ(REGION_EDGE_LIST.count(), 4);
    const kv::CountFaultsInstead counting;
    EXPECT_EQ(REGION_EDGE_LIST(5), 0);
    EXPECT_EQ(REGION_EDGE_LIST.misses(), 1);

    RESET_MESH_TABLES();
    build_region();
    MESHER_EDGES(6).next = 7;
    MESHER_EDGES(7).next = 7; // a cycle that leaves its start edge out
    EXPECT_EQ(LIST_REGION_EDGES(1), 4);
    EXPECT_EQ(MESHER_OVERFLOW, 1);
}

TEST_F(MeshTables, SizeFieldTakesTheFirstPointInReachElseTheWeightedMean) {
    struct Case {
        const char* what;
        std::initializer_list<SizePoint> points;
        double x, y, size;
    };
    const Case cases[] = {
        {"first point in reach, though the second is nearer", {{0, 0, 2, 4}, {0.5, 0, 7, 100}}, 0.6, 0, 2},
        {"second point in reach", {{0, 0, 2, 0}, {0.5, 0, 7, 1}}, 0.6, 0, 7},
        {"equal weights", {{0, 0, 1, 0}, {2, 0, 3, 0}}, 1, 1, 2},
        {"influence lowers a weight", {{0, 0, 1, 1}, {2, 0, 3, 0}}, 1, 1, (0.25 * 1 + 0.5 * 3) / 0.75},
        {"reach is compared with d² itself", {{0, 0, 5, 0.25}, {10, 0, 1, 0}}, 0.25, 0, 5},
        {"floor", {{0, 0, 1e-9, 0}}, 3, 4, 1e-6},
        {"a query on a point of negative influence", {{0, 0, 2, -0.5}, {4, 0, 1, 0}}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SIZE_POINTS.clear();
        for (const SizePoint& p : c.points)
            SIZE_POINTS.append(p);
        const double s = GET_ELEMENT_SIZE(c.x, c.y);
        EXPECT_NEAR(s, c.size, 1e-12) << c.what;
        EXPECT_TRUE(std::isfinite(s)) << c.what;
    }
}

namespace {

// Size fields and positions that reach every branch of the size query.
const std::vector<std::vector<SizePoint>> SIZE_FIELDS = {
    {},                                                   // no points: the floor
    {{0, 0, 2, 4}, {0.5, 0, 7, 100}, {3, 1, 0.4, 0}},     // reach of the first, the second, a mean
    {{0, 0, 2, -0.5}, {4, 0, 1, 0}},                      // a position on a point it does not reach
    {{0, 0, 1e-9, 0}},                                    // the floor of a mean
    {{1e-160, 0, 3, 0}, {0, 1e-160, 5, 0}, {9, 9, 1, 0}}, // weights beyond the doubles
};

void size_query_positions(std::vector<double>& x, std::vector<double>& y) {
    for (int i = -6; i <= 6; ++i)
        for (int j = -3; j <= 3; ++j) {
            x.push_back(0.75 * i);
            y.push_back(0.5 * j);
        }
    x.insert(x.end(), {0.0, 4.0, 0.25, 0.0, 1e-300});
    y.insert(y.end(), {0.0, 0.0, 0.0, 0.0, 0.0});
}

void set_size_points(const std::vector<SizePoint>& points) {
    SIZE_POINTS.clear();
    for (const SizePoint& p : points)
        SIZE_POINTS.append(p);
}

// Each of sizes is the double GET_ELEMENT_SIZE gives at its position.
void expect_single_sizes(const std::vector<double>& xs, const std::vector<double>& ys,
                         const std::vector<double>& sizes, const std::string& what) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double single = GET_ELEMENT_SIZE(xs[i], ys[i]);
        EXPECT_EQ(std::memcmp(&sizes[i], &single, sizeof(double)), 0)
            << what << " at (" << xs[i] << ", " << ys[i] << "): " << sizes[i] << " against " << single;
    }
}

} // namespace

// The boundary division asks for the sizes of thousands of positions at once; each must be the double
// the single query gives, whichever lane of a pair it falls in and whatever its partner meets.
TEST_F(MeshTables, SizesAskedTogetherAreTheSingleSizesBitForBit) {
    std::vector<double> x, y;
    size_query_positions(x, y);
    for (std::size_t f = 0; f < SIZE_FIELDS.size(); ++f) {
        set_size_points(SIZE_FIELDS[f]);
        // Every position in both lanes: the list as it stands and shifted by one, odd and even lengths.
        for (std::size_t shift = 0; shift < 2; ++shift) {
            const std::vector<double> xs(x.begin() + static_cast<std::ptrdiff_t>(shift), x.end());
            const std::vector<double> ys(y.begin() + static_cast<std::ptrdiff_t>(shift), y.end());
            std::vector<double> sizes(xs.size(), -1.0);
            element_sizes(xs.data(), ys.data(), static_cast<int>(xs.size()), sizes.data());
            expect_single_sizes(xs, ys, sizes, "field " + std::to_string(f));
        }
    }
}

// The division of each segment in every attempt keeps the weights of its samples and sums them with the
// attempt's sizes: the answers must stay the single sizes as the sizes are rescaled, and be made afresh
// when a point moves or its influence changes, or the same slot is asked for other positions.
TEST_F(MeshTables, KeptSizesFollowRescaledMovedAndChangedPointsBitForBit) {
    std::vector<double> x, y;
    size_query_positions(x, y);
    const double inputs[6] = {1, 2, 3, 4, 5, 6};
    const double other_inputs[6] = {1, 2, 3, 4, 5, 7};
    for (std::size_t f = 0; f < SIZE_FIELDS.size(); ++f) {
        set_size_points(SIZE_FIELDS[f]);
        std::vector<double> sizes(x.size(), -1.0);
        auto ask = [&](const double* in, const std::vector<double>& xs, const std::vector<double>& ys,
                       const std::string& when) {
            std::fill(sizes.begin(), sizes.end(), -1.0);
            kept_element_sizes(3, in, xs.data(), ys.data(), static_cast<int>(xs.size()), sizes.data());
            expect_single_sizes(xs, ys, sizes, "field " + std::to_string(f) + ", " + when);
        };
        ask(inputs, x, y, "first");
        for (int j = 1; j <= SIZE_POINTS.count(); ++j)
            SIZE_POINTS(j).s *= 1.0 / 3.0;
        ask(inputs, x, y, "sizes rescaled");
        if (SIZE_POINTS.count() > 0) {
            SIZE_POINTS(1).r += 0.5;
            ask(inputs, x, y, "an influence changed");
            SIZE_POINTS(1).x += 0.125;
            ask(inputs, x, y, "a point moved");
        }
        // Other positions in the same slot, made from other inputs.
        std::vector<double> shifted = x;
        for (double& v : shifted)
            v += 0.3;
        ask(other_inputs, shifted, y, "other positions");
        ask(other_inputs, shifted, y, "other positions again");
    }
    forget_kept_weights();
}

TEST_F(MeshTables, NearListsAndScratchTablesKeepTheirFirstEntry) {
    EXPECT_EQ(ADD_NEAR_NODE(5), 1);
    EXPECT_EQ(ADD_NEAR_NODE(9), 2);
    NEAR_NODES(1) = -5; // marked by its user
    EXPECT_EQ(ADD_NEAR_NODE(5), 1);
    EXPECT_EQ(ADD_NEAR_EDGE(-5), 1) << "edges compare directly";

    EXPECT_EQ(FIND_OR_ADD_POINT(1.0, 2.0, 1.0), 1);
    EXPECT_EQ(FIND_OR_ADD_POINT(1.0 + 0.9e-6, 2.0, -1.0), 1);
    EXPECT_EQ(FIND_OR_ADD_POINT(1.0 + 1.1e-6, 2.0, -1.0), 2);
    EXPECT_EQ(COMPACT_NODES(1).fixed, 1.0);

    EXPECT_EQ(FIND_OR_ADD_SIDE(3, 4, 1), 1);
    EXPECT_EQ(FIND_OR_ADD_SIDE(4, 3, -1), 2);
    EXPECT_EQ(FIND_OR_ADD_SIDE(3, 4, -1), 1);
    EXPECT_EQ(ELEMENT_SIDES(1).flag, 1);
    EXPECT_EQ(MESHER_OVERFLOW, 0);
}

// In the test build, entry zero and an entry past the count stop the program, named.
TEST_F(MeshTables, EntryZeroAndEntriesPastTheCountStopTheTestBuild) {
    KV_SKIP_UNLESS_FAULTS_STOP();
    FIND_OR_ADD_NODE(1.0, 1.0);
    EXPECT_DEATH(MESHER_NODES(2).x = 6.0, R"(index out of range: MESHER_NODES\(2\) outside \(1\.\.1\))");
    EXPECT_DEATH((void)REGION_EDGE_LIST(0),
                 R"(index out of range: REGION_EDGE_LIST\(0\) outside \(1\.\.0\))");
}

// Where faults are counted they read and write a scratch entry, never the table's entries.
TEST_F(MeshTables, EntryZeroAndEntriesPastTheCountAreNeverStorage) {
    FIND_OR_ADD_NODE(1.0, 1.0);
    const kv::CountFaultsInstead counting;
    MESHER_NODES(0).x = 5.0;
    MESHER_NODES(2).x = 6.0;
    EXPECT_EQ(MESHER_NODES(0).x, 0.0);
    EXPECT_EQ(MESHER_NODES.count(), 1);
    EXPECT_EQ(MESHER_NODES(1).x, 1.0);
    EXPECT_EQ(MESHER_NODES.misses(), 3);
    MeshTable<double, 2> t;
    EXPECT_FALSE(t.insert(2, 1.0));
    EXPECT_TRUE(t.insert(1, 2.0));
    EXPECT_TRUE(t.insert(1, 1.0));
    EXPECT_FALSE(t.insert(1, 0.0)) << "full";
    EXPECT_EQ(t(1), 1.0);
    EXPECT_EQ(t(2), 2.0);
}

} // namespace
