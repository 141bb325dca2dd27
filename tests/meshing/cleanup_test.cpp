// The clean-up passes on small hand-made meshes, the region stamps, and the rebuild's index.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "mesh_invariants.h"
#include "meshing/cleanup.h"
#include "meshing/compact_regions.h"
#include "meshing/mesh_tables.h"

namespace kv::mesher {
namespace {

using testing::Pt;
using Quad = std::array<int, 4>; // 0-based positions in the node list

struct MeshLayout {
    std::vector<Pt> nodes;
    std::vector<int> fixed; // positions of the fixed nodes
    std::vector<Quad> elements;
};

// Writes the mesh into the tables (object 1, value 2.5, region 1) with its node flags.
void load_mesh(const MeshLayout& layout) {
    RESET_MESH_TABLES();
    std::vector<double> flag(layout.nodes.size(), -1.0);
    for (int f : layout.fixed)
        flag[static_cast<std::size_t>(f)] = 1.0;
    for (std::size_t i = 0; i < layout.nodes.size(); ++i) {
        MeshNode n;
        n.x = layout.nodes[i].x;
        n.y = layout.nodes[i].y;
        n.fixed = flag[i];
        MESHER_NODES.append(n);
    }
    for (const Quad& q : layout.elements)
        MESHER_ELEMENTS.append(MeshElement{{q[0] + 1, q[1] + 1, q[2] + 1, q[3] + 1}, 1, 2.5, 1});
    BOUNDARY_NODE_COUNT = MESHER_NODES.count();
}

// The corner positions of every live element, in element and corner order.
std::vector<std::vector<std::pair<double, double>>> element_corners() {
    std::vector<std::vector<std::pair<double, double>>> out;
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        std::vector<std::pair<double, double>> corners;
        for (int n : el.node)
            corners.emplace_back(MESHER_NODES(n).x, MESHER_NODES(n).y);
        out.push_back(corners);
    }
    return out;
}

std::vector<std::vector<std::pair<double, double>>> corners_of(const std::vector<std::vector<Pt>>& elements) {
    std::vector<std::vector<std::pair<double, double>>> out;
    for (const auto& el : elements) {
        std::vector<std::pair<double, double>> corners;
        for (Pt p : el)
            corners.emplace_back(p.x, p.y);
        out.push_back(corners);
    }
    return out;
}

// A square split by a node of two elements at its centre.
MeshLayout two_element_node(bool centre_fixed) {
    MeshLayout m{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {0, 1, 2, 3}, {{0, 1, 2, 4}, {2, 3, 0, 4}}};
    if (centre_fixed) m.fixed.push_back(4);
    return m;
}

// A centre element (G1, Y, G2, X) whose corners G1 = (-1, 0) and G2 = (1, 0) are free nodes of three
// elements each, X = (0, 1) and Y = (0, -1) on the boundary, between two pairs of side elements.
MeshLayout valence3_diagonal(bool x_free) {
    MeshLayout m{{{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-2, 1}, {-2, 0}, {-2, -1}, {2, 1}, {2, 0}, {2, -1}},
                 {1, 3, 4, 5, 6, 7, 8, 9},
                 {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 1}, {2, 8, 7, 3}, {2, 1, 9, 8}}};
    if (x_free) m.fixed = {1, 4, 5, 6, 7, 8, 9};
    return m;
}

// Two free nodes h = (-0.5, 0) and p = (0.5, 0) of three elements each inside a hexagon N0..N5.
MeshLayout valence3_pair(bool one_fixed) {
    const double s = 0.8660254037844386;
    MeshLayout m{{{-0.5, 0}, {0.5, 0}, {1, 0}, {0.5, s}, {-0.5, s}, {-1, 0}, {-0.5, -s}, {0.5, -s}},
                 {},
                 {{0, 1, 3, 4}, {1, 0, 6, 7}, {0, 4, 5, 6}, {1, 7, 2, 3}}};
    if (one_fixed) m.fixed = {5};
    return m;
}

// Nodes 5e-6 apart that become one, an element that then repeats a node, and one without area.
MeshLayout coincident_nodes() {
    return MeshLayout{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5e-6, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
                      {0, 1, 2, 3, 4, 5, 6, 7, 8},
                      {{0, 1, 2, 3}, {4, 1, 2, 0}, {5, 6, 7, 8}}};
}

// The end of a strip one element wide closed over a boundary node M = (1, 0) that lies straight on the
// end side: E = (L0, M, R0, R1) with its 180-degree corner at M and its neighbour (L0, R1, R2, L1), every
// node on the boundary. With l1_in_line, L1 lies on the line of the end side, so that the split would
// turn L0 into a straight corner instead.
MeshLayout straight_strip_end(bool l1_in_line, double dip = 0.0) {
    const Pt l1 = l1_in_line ? Pt{-2, 0} : Pt{0, 6};
    return MeshLayout{
        {{0, 0}, {1, -dip}, {2, 0}, {2, 3}, {2, 6}, l1}, {0, 1, 2, 3, 4, 5}, {{0, 1, 2, 3}, {0, 3, 4, 5}}};
}

TEST(Cleanup, EachPassRepairsItsPatternAndOnlyThat) {
    const double s = 0.8660254037844386;
    struct Case {
        std::string name;
        MeshLayout mesh;
        std::function<int()> pass;
        int changed;
        std::vector<std::vector<Pt>> elements; // expected, empty when unchanged
    };
    auto remove2 = [] {
        int c = 0;
        REMOVE_TWO_ELEMENT_NODES(c);
        return c;
    };
    auto collapse = [] {
        int c = 0;
        COLLAPSE_VALENCE3_DIAGONALS(c);
        return c;
    };
    auto repair = [] {
        int c = 0;
        REPAIR_VALENCE3_NODES(c);
        return c;
    };
    auto split = [] {
        int c = 0;
        split_straight_corners(c);
        return c;
    };
    auto rebuild = [] {
        const int before = MESHER_ELEMENTS.count();
        REBUILD_EDGE_TABLES();
        return MESHER_ELEMENTS.count() != before ? 1 : -1;
    };
    const Case cases[] = {
        {"free two-element node", two_element_node(false), remove2, 1, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}},
        {"fixed two-element node", two_element_node(true), remove2, -1, {}},
        {"valence-3 diagonal",
         valence3_diagonal(false),
         collapse,
         1,
         {{{0, 0}, {0, 1}, {-2, 1}, {-2, 0}},
          {{0, 0}, {-2, 0}, {-2, -1}, {0, -1}},
          {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
          {{0, 0}, {0, -1}, {2, -1}, {2, 0}}}},
        {"diagonal with one fixed and one free other corner", valence3_diagonal(true), collapse, -1, {}},
        {"hexagon split",
         valence3_pair(false),
         repair,
         1,
         {{{0.5, s}, {-0.5, s}, {-1, 0}, {-0.5, -s}}, {{-0.5, -s}, {0.5, -s}, {1, 0}, {0.5, s}}}},
        {"fixed node on the hexagon", valence3_pair(true), repair, -1, {}},
        {"coincident nodes", coincident_nodes(), rebuild, 1, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        // The straight node becomes a corner of two elements around a new node at the mean of its
        // neighbours M, R1 and L1.
        {"straight corner at a boundary node",
         straight_strip_end(false),
         split,
         1,
         {{{1, 0}, {2, 0}, {2, 3}, {1, 3}},
          {{2, 3}, {2, 6}, {0, 6}, {1, 3}},
          {{0, 6}, {0, 0}, {1, 0}, {1, 3}}}},
        // With L1 in line the three-element split leaves (0, 0) or (1, 0) a straight middle corner: the
        // hexagon becomes a row of three on the four nodes in line over two new nodes N1, N2 and one
        // element below them. N1 and N2 are smoothed to the means of their side neighbours,
        // N1 = ((0, 0) + (2, 6) + N2) / 3 and N2 = ((1, 0) + (2, 3) + N1) / 3.
        {"straight corner beside a straight node in line",
         straight_strip_end(true),
         split,
         1,
         {{{-2, 0}, {0, 0}, {1.125, 2.625}, {2, 6}},
          {{0, 0}, {1, 0}, {1.375, 1.875}, {1.125, 2.625}},
          {{1, 0}, {2, 0}, {2, 3}, {1.375, 1.875}},
          {{1.125, 2.625}, {1.375, 1.875}, {2, 3}, {2, 6}}}},
        // A corner of 163 degrees there, which the finished mesh keeps as the outline's own: no split.
        {"split that would make a straight corner elsewhere", straight_strip_end(true, 0.15), split, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load_mesh(c.mesh);
        BUILD_ADJACENCY();
        const auto before = element_corners();
        EXPECT_EQ(c.pass(), c.changed);
        const auto after = element_corners();
        EXPECT_EQ(after, c.elements.empty() ? before : corners_of(c.elements));
        // What the passes leave keeps its object, value and region.
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
            EXPECT_EQ(MESHER_ELEMENTS(k).object, 1);
            EXPECT_EQ(MESHER_ELEMENTS(k).value, 2.5);
            EXPECT_EQ(MESHER_ELEMENTS(k).region, 1);
        }
    }
}

TEST(Cleanup, CollapsedMidpointIsAFreeNode) {
    load_mesh(valence3_diagonal(false));
    BUILD_ADJACENCY();
    int changed = 0;
    COLLAPSE_VALENCE3_DIAGONALS(changed);
    ASSERT_EQ(changed, 1);
    BUILD_ADJACENCY();
    int midpoint = 0;
    for (int k = 1; k <= MESHER_NODES.count(); ++k)
        if (MESHER_NODES(k).x == 0.0 && MESHER_NODES(k).y == 0.0) midpoint = k;
    ASSERT_NE(midpoint, 0);
    EXPECT_EQ(MESHER_NODES(midpoint).fixed, -1.0);
}

TEST(Cleanup, RepairKeepsEveryElementBeyondThePavingLimits) {
    // A strip of 5100 unit squares whose first one is split by a free node of two elements: 5101
    // elements and 10203 nodes, above both limits at which paving stops adding elements.
    MeshLayout m;
    const int n = 5100;
    for (int i = 0; i <= n; ++i) {
        m.nodes.push_back({double(i), 0.0});
        m.nodes.push_back({double(i), 1.0});
    }
    m.nodes.push_back({0.5, 0.5});
    const int s = 2 * (n + 1);
    for (int i = 0; i < s; ++i)
        m.fixed.push_back(i);
    m.elements.push_back({0, 2, 3, s});
    m.elements.push_back({3, 1, 0, s});
    for (int i = 1; i < n; ++i)
        m.elements.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    load_mesh(m);
    ASSERT_EQ(MESHER_ELEMENTS.count(), 5101);
    std::vector<testing::BoundarySide> boundary;
    for (int i = 0; i < n; ++i) {
        boundary.push_back({double(i), 0.0, double(i + 1), 0.0});
        boundary.push_back({double(i + 1), 1.0, double(i), 1.0});
    }
    boundary.push_back({double(n), 0.0, double(n), 1.0});
    boundary.push_back({0.0, 1.0, 0.0, 0.0});
    clean_up_mesh();
    EXPECT_EQ(MESHER_OVERFLOW, 0);
    const auto check = testing::check_mesh(boundary);
    EXPECT_TRUE(check.problems.empty()) << testing::describe(check);
    EXPECT_EQ(check.elements, 5100);
    EXPECT_NEAR(check.area, 5100.0, 1e-6);
}

TEST(Cleanup, RegionStampsCloseUpOnlyWhenTheyCountTheLiveElements) {
    struct Case {
        std::vector<int> stamps;
        int live;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, -1, 2, 0}, 2, {1, 2, 0, 0}},
        {{1, -1, 2, 0}, 3, {1, -1, 2, 0}},
        {{0, -1, 2, 0}, 1, {0, -1, 2, 0}},
        {{3, -1, -1, 3}, 2, {3, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        MESHER_ELEMENTS.clear();
        for (int stamp : c.stamps)
            MESHER_ELEMENTS.append(MeshElement{{1, 2, 3, 4}, 1, 0.0, stamp});
        COMPACT_ELEMENT_REGIONS(c.live);
        std::vector<int> got;
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
            got.push_back(MESHER_ELEMENTS(k).region);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Cleanup, RebuildNumbersNodesAndSidesAsTheScanFromTheFirstEntryDoes) {
    // A grid of 30 x 20 squares whose nodes are repeated per element with offsets below and above the
    // 1e-6 at which positions become one node, in a shuffled element order.
    RESET_MESH_TABLES();
    const int nx = 30, ny = 20;
    std::vector<Quad> quads;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            quads.push_back(
                {i + j * (nx + 1), i + 1 + j * (nx + 1), i + 1 + (j + 1) * (nx + 1), i + (j + 1) * (nx + 1)});
    for (std::size_t k = 0; k < quads.size(); ++k)
        std::swap(quads[k], quads[(k * 7919) % quads.size()]);
    int serial = 0;
    for (const Quad& q : quads) {
        int corner[4];
        for (int c = 0; c < 4; ++c) {
            const double offset = (++serial % 5) * 4e-7; // 0 .. 1.6e-6
            MeshNode n;
            n.x = q[c] % (nx + 1) + offset;
            n.y = q[c] / (nx + 1) - offset;
            n.fixed = serial % 3 == 0 ? 1.0 : -1.0;
            corner[c] = MESHER_NODES.append(n);
        }
        MESHER_ELEMENTS.append(MeshElement{{corner[0], corner[1], corner[2], corner[3]}, 1, 0.0, 1});
    }
    // The reference: the scans of the tables' own find-or-add routines.
    std::vector<CompactNode> points;
    std::vector<ElementSide> sides;
    COMPACT_NODES.clear();
    ELEMENT_SIDES.clear();
    std::vector<Quad> renumbered;
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        Quad r{};
        for (int c = 0; c < 4; ++c) {
            const MeshNode& n = MESHER_NODES(MESHER_ELEMENTS(k).node[c]);
            r[static_cast<std::size_t>(c)] = FIND_OR_ADD_POINT(n.x, n.y, n.fixed);
        }
        for (int c = 0; c < 4; ++c) {
            const int a = r[static_cast<std::size_t>(c)], b = r[static_cast<std::size_t>((c + 1) % 4)];
            FIND_OR_ADD_SIDE(a, b, COMPACT_NODES(a).fixed > 0 && COMPACT_NODES(b).fixed > 0 ? 1 : -1);
        }
        renumbered.push_back(r);
    }
    for (int k = 1; k <= COMPACT_NODES.count(); ++k)
        points.push_back(COMPACT_NODES(k));
    for (int k = 1; k <= ELEMENT_SIDES.count(); ++k)
        sides.push_back(ELEMENT_SIDES(k));
    ASSERT_GT(points.size(), std::size_t((nx + 1) * (ny + 1))); // some offsets were kept apart

    BUILD_ADJACENCY();
    ASSERT_EQ(MESHER_NODES.count(), static_cast<int>(points.size()));
    for (int k = 1; k <= MESHER_NODES.count(); ++k) {
        const CompactNode& p = points[static_cast<std::size_t>(k - 1)];
        EXPECT_TRUE(MESHER_NODES(k).x == p.x && MESHER_NODES(k).y == p.y && MESHER_NODES(k).fixed == p.fixed)
            << k;
    }
    ASSERT_EQ(MESHER_EDGES.count(), static_cast<int>(sides.size()));
    for (int k = 1; k <= MESHER_EDGES.count(); ++k) {
        const ElementSide& s = sides[static_cast<std::size_t>(k - 1)];
        EXPECT_TRUE(MESHER_EDGES(k).from_node == s.from_node && MESHER_EDGES(k).to_node == s.to_node &&
                    MESHER_EDGES(k).loop == s.flag)
            << k;
    }
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(MESHER_ELEMENTS(k).node[c],
                      renumbered[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(c)]);
}

} // namespace
} // namespace kv::mesher
