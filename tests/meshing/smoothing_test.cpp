// Laplace smoothing of the free nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "meshing/cleanup.h"
#include "meshing/mesh_tables.h"

namespace kv::mesher {
namespace {

struct Node {
    double x, y;
    bool fixed;
};

// Loads the nodes and elements (1-based node numbers) and builds the side table smoothing reads.
void load(const std::vector<Node>& nodes, const std::vector<std::vector<int>>& elements) {
    RESET_MESH_TABLES();
    for (const Node& n : nodes) {
        MeshNode m;
        m.x = n.x;
        m.y = n.y;
        m.fixed = n.fixed ? 1.0 : -1.0;
        MESHER_NODES.append(m);
    }
    for (const auto& e : elements)
        MESHER_ELEMENTS.append(MeshElement{{e[0], e[1], e[2], e[3]}, 1, 0.0, 1});
    BUILD_ADJACENCY();
}

TEST(Smoothing, FreeNodesSettleAndBoundaryNodesStay) {
    // A 3 x 3 grid of unit squares whose four inner nodes were pushed off the grid.
    std::vector<Node> nodes;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i) {
            const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
            nodes.push_back({i + (inner ? 0.3 : 0.0), j - (inner ? 0.2 : 0.0), !inner});
        }
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            elements.push_back({1 + i + 4 * j, 2 + i + 4 * j, 6 + i + 4 * j, 5 + i + 4 * j});
    load(nodes, elements);
    const int sweeps = SMOOTH_NODES();
    EXPECT_GT(sweeps, 1);
    EXPECT_LT(sweeps, 1000);
    for (int k = 1; k <= MESHER_NODES.count(); ++k) {
        const MeshNode& n = MESHER_NODES(k);
        // Positions are compared on the grid: every node keeps or reaches a whole coordinate.
        EXPECT_NEAR(n.x, std::round(n.x), n.fixed > 0 ? 0.0 : 0.002) << k;
        EXPECT_NEAR(n.y, std::round(n.y), n.fixed > 0 ? 0.0 : 0.002) << k;
    }
    // Settled: the next smoothing stops after its first sweep.
    EXPECT_EQ(SMOOTH_NODES(), 1);
}

TEST(Smoothing, MoveThatWouldTurnAnElementOverIsNotMade) {
    // One free node f = (0, 0) between two elements of the four-sided outline A, B, C, D. Its neighbours are
    // A and C, so smoothing moves it to their midpoint (0, -2): inside a convex outline, but below the notch
    // B = (0, -1) of the arrow-shaped one, where it would turn the element (A, B, C, f) over.
    struct Case {
        const char* name;
        double notch_y;
        double expected_y;
    };
    const Case cases[] = {{"convex outline", -3.0, -2.0}, {"notched outline", -1.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load({{-2, -2, true}, {0, c.notch_y, true}, {2, -2, true}, {0, 2, true}, {0, 0, false}},
             {{1, 2, 3, 5}, {3, 4, 1, 5}});
        SMOOTH_NODES();
        int f = 0;
        for (int k = 1; k <= MESHER_NODES.count(); ++k)
            if (MESHER_NODES(k).fixed < 0) f = k;
        ASSERT_NE(f, 0);
        EXPECT_NEAR(MESHER_NODES(f).x, 0.0, 1e-12);
        EXPECT_NEAR(MESHER_NODES(f).y, c.expected_y, 1e-12);
    }
}

} // namespace
} // namespace kv::mesher
