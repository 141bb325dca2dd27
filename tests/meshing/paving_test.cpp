// Paving of hand-built fronts: the direct closures, whole regions and the failures that must end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "mesh_invariants.h"
#include "meshing/cleanup.h"
#include "meshing/element_check.h"
#include "meshing/front_helpers.h"
#include "meshing/mesh_tables.h"
#include "meshing/paving.h"
#include "meshing/paving_region.h"

namespace kv::mesher {
namespace {

using testing::build_front;
using testing::check_mesh;
using testing::describe;
using testing::divided_polygon;
using testing::FrontRegion;
using testing::Pt;

double polygon_area(const std::vector<Pt>& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& s = p[i];
        const Pt& t = p[(i + 1) % p.size()];
        a += s.x * t.y - t.x * s.y;
    }
    return a / 2.0;
}

struct RegionCase {
    std::string name;
    std::vector<FrontRegion> regions;
    double size;
    double area;
    int elements = 0; // the paved element count when it is known, else 0
};

std::vector<RegionCase> region_cases() {
    std::vector<RegionCase> cases;
    {
        FrontRegion r{divided_polygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}}, 1.0)};
        cases.push_back({"rectangle", {r}, 1.0, 40.0});
    }
    {
        // A sheet whose upper side bulges in an arc of radius 5 over a chord of 8.
        std::vector<Pt> outer = testing::divided_line({-4, 0}, {4, 0}, 0.8);
        for (Pt p : testing::divided_line({4, 0}, {4, 3}, 0.8))
            outer.push_back(p);
        const double half = std::asin(0.8) * 180.0 / std::acos(-1.0);
        for (Pt p : testing::arc({0, 0}, 5.0, 90.0 - half, 90.0 + half, 12))
            outer.push_back(p);
        for (Pt p : testing::divided_line({-4, 3}, {-4, 0}, 0.8))
            outer.push_back(p);
        cases.push_back({"sheet with an arc", {FrontRegion{outer}}, 0.8, polygon_area(outer)});
    }
    {
        // An annulus: a square with a square hole, the hole bridged into the outer front.
        FrontRegion r{divided_polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, 1.0)};
        r.holes.push_back(divided_polygon({{3, 3}, {3, 5}, {5, 5}, {5, 3}}, 1.0));
        cases.push_back({"annulus", {r}, 1.0, 60.0});
    }
    {
        // A corner of 31 degrees at the origin (an even number of boundary edges).
        std::vector<Pt> outer = divided_polygon({{0, 0}, {8, 0}, {8, 4.8}}, 0.8);
        cases.push_back({"sharp corner", {FrontRegion{outer}}, 0.8, 19.2});
    }
    {
        // A thin layer 20 x 0.2 divided along its long sides, filled as a strip from its left end: one
        // element across the layer per division.
        std::vector<Pt> outer;
        for (int i = 0; i <= 20; ++i)
            outer.push_back({double(i), 0.0});
        for (int i = 20; i >= 0; --i)
            outer.push_back({double(i), 0.2});
        FrontRegion r{outer};
        r.thin_layer = true;
        r.start_first = static_cast<int>(outer.size()) - 1;
        r.start_second = 0;
        cases.push_back({"thin layer", {r}, 1.0, 4.0, 20});
    }
    {
        // A square whose sides are divided into edges of 0.65 of the wanted size: the first rows are
        // graded, coarsening by half.
        FrontRegion r{divided_polygon({{0, 0}, {13, 0}, {13, 13}, {0, 13}}, 0.66)};
        cases.push_back({"square of short edges", {r}, 1.0, 169.0});
    }
    {
        // Two regions, the second one above the first.
        FrontRegion a{divided_polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 1.0)};
        FrontRegion b{divided_polygon({{0, 2}, {4, 2}, {4, 5}, {0, 5}}, 1.0)};
        cases.push_back({"two regions", {a, b}, 1.0, 20.0});
    }
    return cases;
}

TEST(Paving, EveryRegionFillsWithValidQuadrilateralsAndCleansUp) {
    for (const RegionCase& c : region_cases()) {
        SCOPED_TRACE(c.name);
        const auto boundary = build_front(c.regions, c.size);
        int status = 0;
        FILL_FRONT_LOOPS(status);
        ASSERT_EQ(status, FILL_DONE);
        ASSERT_EQ(MESHER_OVERFLOW, 0);
        auto paved = check_mesh(boundary, true);
        EXPECT_TRUE(paved.problems.empty()) << describe(paved);
        EXPECT_NEAR(paved.area, c.area, 1e-6 * c.area);
        if (c.elements > 0) {
            EXPECT_EQ(paved.elements, c.elements);
        }
        testing::mark_boundary_nodes();
        clean_up_mesh();
        auto cleaned = check_mesh(boundary);
        EXPECT_TRUE(cleaned.problems.empty()) << describe(cleaned);
        EXPECT_NEAR(cleaned.area, c.area, 1e-6 * c.area);
    }
}

} // namespace
} // namespace kv::mesher

namespace kv::mesher {
namespace {

using testing::build_front;
using testing::FrontRegion;
using testing::Pt;

int node_at(Pt p) {
    return FIND_OR_ADD_NODE(p.x, p.y);
}

std::vector<int> element_nodes(int k) {
    const MeshElement& el = MESHER_ELEMENTS(k);
    return {el.node[0], el.node[1], el.node[2], el.node[3]};
}

TEST(Paving, SmallLoopsCloseDirectlyOrFail) {
    // All four edges are equally short: the preparation and then the visit each move the start on by one
    // edge (each keeps the first edge strictly shorter than the best so far, walking from the edge after
    // the start edge), so the element starts at the third node.
    const std::vector<Pt> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    build_front({FrontRegion{square}}, 1.0);
    int status = 0;
    FILL_FRONT_LOOPS(status);
    EXPECT_EQ(status, FILL_DONE);
    ASSERT_EQ(MESHER_ELEMENTS.count(), 1);
    EXPECT_EQ(element_nodes(1), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(MESHER_ELEMENTS(1).object, 1);
    EXPECT_DOUBLE_EQ(MESHER_ELEMENTS(1).value, 0.5);
    EXPECT_EQ(MESHER_ELEMENTS(1).region, 1);

    build_front({FrontRegion{{{0, 0}, {1, 0}, {0, 1}}}}, 1.0);
    FILL_FRONT_LOOPS(status);
    EXPECT_EQ(status, FILL_FAILED);
    EXPECT_EQ(MESHER_ELEMENTS.count(), 0);
}

TEST(Paving, SixEdgeLoopGetsThreeElementsAroundItsMeanPoint) {
    // The first edge is the one shortest edge, so the list runs a1..a6 = nodes 1..6.
    const std::vector<Pt> hexagon{{0, 0}, {1.5, 0}, {3, 1.5}, {2, 3}, {0, 3}, {-1, 1.5}};
    // A square whose second and fourth nodes lie straight on its sides: by use the odd nodes would get
    // the two-element corners and the straight ones a corner of 180 degrees each.
    const std::vector<Pt> straight_sides{{0, 0}, {0.9, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}};
    struct Case {
        const char* name;
        const std::vector<Pt>& loop;
        bool odd_node_used;                     // an element elsewhere already uses the first listed node
        std::vector<std::vector<int>> elements; // 0 stands for the centre node
    };
    const Case cases[] = {
        {"tie goes to the odd nodes", hexagon, false, {{1, 2, 3, 0}, {3, 4, 5, 0}, {5, 6, 1, 0}}},
        {"fewer uses on the even nodes", hexagon, true, {{2, 3, 4, 0}, {4, 5, 6, 0}, {6, 1, 2, 0}}},
        {"straight nodes get two elements",
         straight_sides,
         false,
         {{2, 3, 4, 0}, {4, 5, 6, 0}, {6, 1, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build_front({FrontRegion{c.loop}}, 2.0);
        int first = 0;
        if (c.odd_node_used) {
            const int far = node_at({50, 50});
            MESHER_ELEMENTS.append(MeshElement{{1, far, far, far}, 9, 0.0, 9});
            first = 1;
        }
        int status = 0;
        FILL_FRONT_LOOPS(status);
        EXPECT_EQ(status, FILL_DONE);
        ASSERT_EQ(MESHER_ELEMENTS.count(), first + 3);
        const int centre = MESHER_NODES.count();
        for (int k = 0; k < 3; ++k) {
            std::vector<int> expected = c.elements[static_cast<std::size_t>(k)];
            expected[3] = centre;
            EXPECT_EQ(element_nodes(first + k + 1), expected);
        }
        double mx = 0.0, my = 0.0;
        for (Pt p : c.loop) {
            mx += p.x / 6.0;
            my += p.y / 6.0;
        }
        EXPECT_NEAR(MESHER_NODES(centre).x, mx, 1e-12);
        EXPECT_NEAR(MESHER_NODES(centre).y, my, 1e-12);
    }
}

TEST(Paving, FrontsThatCannotBeClosedEndAsFailedFills) {
    // A thin layer whose recorded start pair is no edge of its front: the strip cannot start.
    std::vector<Pt> layer;
    for (int i = 0; i <= 6; ++i)
        layer.push_back({double(i), 0.0});
    for (int i = 6; i >= 0; --i)
        layer.push_back({double(i), 0.2});
    FrontRegion strip{layer};
    strip.thin_layer = true;
    strip.start_first = 0;
    strip.start_second = 2;
    // A star loop {14/3}: every corner's diagonal crosses another edge of the front and no row element fits,
    // so neither the rows nor the ranked closure can form anything.
    std::vector<Pt> star;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 14; ++i)
        star.push_back(
            {5.0 * std::cos(2 * pi * (3 * i % 14) / 14), 5.0 * std::sin(2 * pi * (3 * i % 14) / 14)});
    const std::pair<const char*, FrontRegion> cases[] = {{"strip without its start pair", strip},
                                                         {"star", FrontRegion{star}}};
    for (const auto& [name, region] : cases) {
        SCOPED_TRACE(name);
        build_front({region}, 1.0);
        int status = 0;
        FILL_FRONT_LOOPS(status); // returns: the test's time-out would catch a fill that runs on
        EXPECT_EQ(status, FILL_FAILED);
        EXPECT_EQ(MESHER_ELEMENTS.count(), 0);
    }
}

// Sets up base edge e of the front for FORM_EDGE_ELEMENT as the row does, with no near items.
void prepare_base_edge(int e, double to_world[3][3]) {
    double to_local[3][3];
    EDGE_FRAME(e, to_world, to_local);
    for (int k = 1; k <= MESHER_NODES.count(); ++k) {
        MeshNode& n = MESHER_NODES(k);
        n.u = to_local[0][0] * n.x + to_local[0][1] * n.y + to_local[0][2];
        n.v = to_local[1][0] * n.x + to_local[1][1] * n.y + to_local[1][2];
        n.fixed = 1.0;
    }
    NEAR_NODES.clear();
    NEAR_EDGES.clear();
}

TEST(Paving, CornerAnglesChooseTheElementKind) {
    const double deg = std::acos(-1.0) / 180.0;
    struct Case {
        double at_b, at_c; // interior angles (degrees) at the ends of the base edge (0, 0) -> (1, 0)
        int kind;
    };
    // A corner of exactly 120 degrees needs a side node; the two corners then add up to 210, which is not
    // below the limit of the corner closure.
    const Case cases[] = {{119, 90, 1}, {120, 89, 1}, {120, 90, 3}, {90, 120, 2}, {150, 150, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at_b) + " / " + std::to_string(c.at_c));
        const Pt a{std::cos(c.at_b * deg), std::sin(c.at_b * deg)};
        const Pt d{1.0 + std::cos((180 - c.at_c) * deg), std::sin((180 - c.at_c) * deg)};
        build_front({FrontRegion{{{0, 0}, {1, 0}, d, {d.x, 4}, {a.x, 4}, a}}}, 1.0);
        double to_world[3][3];
        const int e = 1; // (0, 0) -> (1, 0)
        prepare_base_edge(e, to_world);
        int formed = 0, kind = 0;
        FORM_EDGE_ELEMENT(e, 1.0, 1.0, to_world, formed, kind);
        EXPECT_EQ(formed, -1);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(Paving, SharpSeamClosesBelow45Degrees) {
    // The corner at (0, 0) between the edge to (2, 0) and the edge from A; every node counts as interior.
    struct Case {
        const char* name;
        double angle; // of A seen from the corner, radians
        int done;
    };
    double at_45 = 45.0 / 57.2957763671875;
    const auto angle_with = [](double t) {
        build_front({FrontRegion{{{0, 0}, {2, 0}, {3, 1}, {2.5, 3}, {2 * std::cos(t), 2 * std::sin(t)}}}},
                    1.0);
        return angle_at_start(front_corner(1));
    };
    while (angle_with(at_45) < 45.0)
        at_45 = std::nextafter(at_45, 1.0);
    const Case cases[] = {{"44.9 degrees", 44.9 * std::acos(-1.0) / 180.0, 1}, {"45 degrees", at_45, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        angle_with(c.angle);
        BOUNDARY_NODE_COUNT = 0;
        REGION_EDGE_COUNT = LIST_REGION_EDGES(1);
        NEAR_NODES.clear();
        int done = -1;
        CLOSE_SHARP_SEAM(1, done);
        EXPECT_EQ(done, c.done);
        if (done == 1) {
            // The two neighbours of the corner became one node at their midpoint, and the front lost two
            // edges.
            EXPECT_EQ(LIST_REGION_EDGES(1), 3);
            EXPECT_NEAR(MESHER_NODES(MESHER_EDGES(MESHER_LOOPS(1).start_edge).from_node).x,
                        (2 + 2 * std::cos(c.angle)) / 2, 1e-12);
        }
    }
}

TEST(Paving, TransitionNodeOnlyBeyondTwoAndAHalfTimesTheNeighbour) {
    for (const double l : {2.5, 2.6}) {
        SCOPED_TRACE(l);
        // Base edge (0, 0) -> (l, 0) after the side from (0, 1), and the element behind it.
        build_front({FrontRegion{{{0, 0}, {l, 0}, {l, l}, {1, 4}, {0, 1}}}}, 1.0);
        BOUNDARY_NODE_COUNT = 0;
        MESHER_ELEMENTS.append(MeshElement{{2, 1, node_at({0, -1}), node_at({l, -1})}, 1, 0.0, 1});
        REGION_EDGE_COUNT = LIST_REGION_EDGES(1);
        NEAR_NODES.clear();
        int done = -1;
        INSERT_TRANSITION_NODE(1, done);
        EXPECT_EQ(done, l > 2.5 ? 1 : 0);
        EXPECT_EQ(MESHER_ELEMENTS.count(), l > 2.5 ? 2 : 1);
        if (done == 1) {
            // The base edge now starts at the new node, at distance 1 from its old start.
            const MeshNode& q = MESHER_NODES(MESHER_EDGES(1).from_node);
            EXPECT_NEAR(q.x, 1.0, 1e-12);
            EXPECT_NEAR(q.y, 0.0, 1e-12);
        }
    }
}

} // namespace
} // namespace kv::mesher

namespace kv::mesher {
namespace {

// The halving of four front edges shorter than the wanted size into two, on a square of 13 whose bottom
// is divided into 20 edges of 0.65 (edge k from x = 0.65 (k - 1)) and its other sides into edges of 1;
// the wanted size 1 unless said.
TEST(Paving, HalvingTurnsFourShortEdgesIntoTwoOfTwiceTheirLength) {
    std::vector<Pt> outline;
    const Pt corners[] = {{0, 0}, {13, 0}, {13, 13}, {0, 13}};
    for (int side = 0; side < 4; ++side)
        for (const Pt p :
             testing::divided_line(corners[side], corners[(side + 1) % 4], side == 0 ? 0.66 : 1.0))
            outline.push_back(p);
    struct Case {
        const char* what;
        int first;
        double size;
        bool formed;
        Pt t0;     // the top side's first node where formed
        int edges; // the front's edges after
    };
    const Case cases[] = {
        {"a straight run", 5, 1.0, true, {2.6, 0.975}, 59},
        {"after the square corner at (0, 0): the node before it is the top's first",
         1,
         1.0,
         true,
         {0, 1},
         57},
        {"a run into the corner at (13, 0)", 18, 1.0, false, {}, 59},
        {"edges not shorter than the wanted size", 5, 0.65, false, {}, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(outline.size(), 59u);
        build_front({FrontRegion{outline}}, c.size);
        BOUNDARY_NODE_COUNT = 0;
        REGION_EDGE_COUNT = LIST_REGION_EDGES(1);
        const int n0 = MESHER_EDGES(c.first).from_node;
        const int n4 = MESHER_EDGES(MESHER_EDGES(MESHER_EDGES(MESHER_EDGES(c.first).next).next).next).to_node;
        EXPECT_EQ(FORM_HALVING(c.first), c.formed);
        EXPECT_EQ(MESHER_ELEMENTS.count(), c.formed ? 6 : 0);
        EXPECT_EQ(LIST_REGION_EDGES(1), c.edges);
        if (!c.formed) continue;
        // The loop starts at the top side T0 -> T2 -> T4, each side two edges long, then T4 -> n4.
        const MeshEdge& first = MESHER_EDGES(MESHER_LOOPS(1).start_edge);
        const MeshEdge& second = MESHER_EDGES(first.next);
        EXPECT_NEAR(MESHER_NODES(first.from_node).x, c.t0.x, 1e-9);
        EXPECT_NEAR(MESHER_NODES(first.from_node).y, c.t0.y, 1e-9);
        EXPECT_NEAR(node_distance(first.from_node, first.to_node), 1.3, 1e-3);
        EXPECT_NEAR(node_distance(second.from_node, second.to_node), 1.3, 1e-3);
        EXPECT_EQ(MESHER_EDGES(second.next).to_node, n4);
        EXPECT_EQ(MESHER_EDGES(first.prev).to_node, first.from_node);
        // Formed with a side n0 -> T0 of its own, or on the node before n0, which leaves the front.
        EXPECT_EQ(MESHER_EDGES(first.prev).from_node == n0, c.edges == 59);
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
            double x[4], y[4];
            for (int i = 0; i < 4; ++i) {
                x[i] = MESHER_NODES(MESHER_ELEMENTS(k).node[i]).x;
                y[i] = MESHER_NODES(MESHER_ELEMENTS(k).node[i]).y;
            }
            EXPECT_GE(quad_quality(x, y), TRANSITION_QUALITY) << "element " << k;
        }
    }
}

// A row along a front of edges at 0.65 of the wanted size coarsens a share of them by half, spread along
// the row, with plain elements between: where a coarsening's top side (two of the row's edges) meets the
// top of a plain element (one edge), neighbouring sides of the new front keep within two to one. The
// coarsening three to one left three to one there, and two rows on the element beside the long side was
// refused by the clearance test, the start of a slot.
TEST(Paving, AGradedRowKeepsNeighbouringTopSidesWithinTwoToOne) {
    build_front({FrontRegion{testing::divided_polygon({{0, 0}, {13, 0}, {13, 13}, {0, 13}}, 0.66)}}, 1.0);
    BOUNDARY_NODE_COUNT = 0;
    REGION_EDGE_COUNT = LIST_REGION_EDGES(1);
    ASSERT_EQ(run_row(1, 1), Visit::again);
    ASSERT_EQ(MESHER_OVERFLOW, 0);
    int junctions = 0, long_sides = 0;
    const int start = MESHER_LOOPS(1).start_edge;
    ASSERT_TRUE(walk_loop(start, [&](int e) {
        const MeshEdge& g = MESHER_EDGES(e);
        const MeshEdge& n = MESHER_EDGES(g.next);
        const double a = node_distance(g.from_node, g.to_node), b = node_distance(n.from_node, n.to_node);
        long_sides += a > 1.2;
        const double turn = front_angle(g.to_node, n.to_node, g.from_node);
        if (turn < 150.0 || turn > 210.0) return true; // a side of an element, or a corner of the square
        const double ratio = std::fmax(a, b) / std::fmin(a, b);
        junctions += ratio > 1.5;
        EXPECT_LE(ratio, 2.1) << "front edges " << e << " and " << g.next << ": " << a << " and " << b;
        return true;
    }));
    EXPECT_GT(long_sides, 4) << "the row coarsened";
    EXPECT_GT(junctions, 0) << "a coarsening stands beside a plain element";
}

// A point is clear of the near nodes beyond half the size, measured as the distance, and (mode 1) of the
// 30 degree cone ahead of every near edge; the boundaries of both, where a node is passed on one
// coordinate or behind an edge without its distance, decide as the distance itself does.
TEST(Paving, PointClearanceOfNearNodesAndEdgeCones) {
    struct Case {
        const char* what;
        double nu, nv; // a near node, in the frame of the base edge
        double pu, pv; // the point tested with size 2 (half: 1)
        int mode;
        int result;
    };
    const double below = std::nextafter(1.0, 0.0);
    const Case cases[] = {
        {"one coordinate exactly half the size off", 0.0, 0.0, 1.0, 0.0, 0, 1},
        {"one coordinate just inside half", 0.0, 0.0, below, 0.0, 0, -1},
        {"both coordinates inside, the distance beyond", 0.0, 0.0, 0.75, 0.75, 0, 1},
        {"both coordinates inside, the distance inside", 0.0, 0.0, 0.7, 0.7, 0, -1},
        {"far below the node", 0.0, 5.0, 0.0, 0.0, 0, 1},
        {"ahead of the edge from (4, 0) to (0, 5), in its cone", 0.0, 5.0, 2.0, 2.6, 1, -1},
        {"behind the edge's start", 0.0, 5.0, 5.5, -1.0, 1, 1},
        {"level with the start, across the edge", 0.0, 5.0, 4.0 + 1.25, 1.0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RESET_MESH_TABLES();
        for (const Pt p : {Pt{4.0, 0.0}, Pt{c.nu, c.nv}}) {
            MeshNode n;
            n.x = n.u = p.x;
            n.y = n.v = p.y;
            MESHER_NODES.append(n);
        }
        int created = 0;
        ADD_NEAR_EDGE(FIND_OR_ADD_EDGE(1, 2, -1, created));
        ADD_NEAR_NODE(2);
        int result = 0;
        LOCAL_POINT_IS_CLEAR(c.mode, c.pu, c.pv, 2.0, result);
        EXPECT_EQ(result, c.result);
    }
}

TEST(Paving, BridgeToAnotherLoopUpToAScoreOf500AtAnyNearPosition) {
    // Base edge B -> C = (-1, 0) -> (1, 0) on loop 2, facing edge (1, H) -> (-1, H) on loop 1: the score of
    // the bridge element is 32 / H + 8 H, about 458 for H = 0.07 and 534 for H = 0.06. Edges of the base
    // edge's own loop fill the near list before the facing edge.
    struct Case {
        double h;
        int position;
        int found;
    };
    const Case cases[] = {{0.07, 1, 1}, {0.06, 1, -1}, {0.07, 151, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " at " + std::to_string(c.position));
        RESET_MESH_TABLES();
        const Pt corners[] = {{-1, 0}, {1, 0}, {1, c.h}, {-1, c.h}};
        for (Pt p : corners) {
            MeshNode n;
            n.x = n.u = p.x;
            n.y = n.v = p.y;
            MESHER_NODES.append(n);
        }
        int created = 0;
        const int e = FIND_OR_ADD_EDGE(1, 2, -1, created);
        MESHER_EDGES(e).loop = 2;
        const int facing = FIND_OR_ADD_EDGE(3, 4, -1, created);
        MESHER_EDGES(facing).loop = 1;
        NEAR_NODES.clear();
        NEAR_EDGES.clear();
        for (int i = 1; i < c.position; ++i) {
            const int a = MESHER_NODES.append(MeshNode{double(i), -5.0, 0.0, double(i), -5.0, 0.0});
            const int b = MESHER_NODES.append(MeshNode{double(i), -6.0, 0.0, double(i), -6.0, 0.0});
            const int filler = FIND_OR_ADD_EDGE(a, b, -1, created);
            MESHER_EDGES(filler).loop = 2;
            ADD_NEAR_EDGE(filler);
        }
        ADD_NEAR_EDGE(facing);
        int found = 0, other = 0;
        FIND_BRIDGE_EDGE(e, found, other);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(other, c.found == 1 ? facing : 0);
    }
}

} // namespace
} // namespace kv::mesher

namespace kv::mesher {
namespace {

TEST(Paving, RankedClosurePassesOverACornerWhoseDiagonalCrossesTheFront) {
    // A strip 6 long whose right side leans in (its corners add up to the least), the left side square.
    // A small hole across the right corner's diagonal x = 4 sends the closure to the left corner.
    const std::vector<Pt> outer{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 2.2}, {4, 2}, {2, 2}, {0, 2}};
    const std::vector<Pt> hole{{3.8, 0.8}, {3.8, 1.2}, {4.2, 1.2}, {4.2, 0.8}};
    struct Case {
        const char* name;
        bool with_hole;
        std::vector<Pt> element;
    };
    const Case cases[] = {{"clear diagonal", false, {{4, 0}, {6, 0}, {6, 2.2}, {4, 2}}},
                          {"diagonal across the hole", true, {{2, 2}, {0, 2}, {0, 0}, {2, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontRegion region{outer};
        if (c.with_hole) region.holes.push_back(hole);
        build_front({region}, 2.0);
        REGION_EDGE_COUNT = LIST_REGION_EDGES(1);
        int closed = 0;
        RANK_FRONT_EDGES(closed);
        EXPECT_EQ(closed, 1);
        ASSERT_EQ(MESHER_ELEMENTS.count(), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(MESHER_NODES(MESHER_ELEMENTS(1).node[i]).x,
                             c.element[static_cast<std::size_t>(i)].x);
            EXPECT_DOUBLE_EQ(MESHER_NODES(MESHER_ELEMENTS(1).node[i]).y,
                             c.element[static_cast<std::size_t>(i)].y);
        }
    }
}

} // namespace
} // namespace kv::mesher
