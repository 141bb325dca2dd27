// The element check of a finished mesh, its repair of unsound elements and the improvement of the
// worst ones.
#include "meshing/element_check.h"

#include "meshing/mesh_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::mesher {
namespace {

TEST(ElementCheck, OnlyStrictlyConvexCounterClockwiseQuadrilateralsAreSound) {
    struct Case {
        const char* what;
        double x[4], y[4];
        bool sound;
    };
    const Case cases[] = {
        {"unit square", {0, 1, 1, 0}, {0, 0, 1, 1}, true},
        {"a long thin rectangle", {0, 100, 100, 0}, {0, 0, 0.005, 0.005}, true},
        {"a rhombus of 5 degrees", {0, 1, 1.9962, 0.9962}, {0, 0, 0.0872, 0.0872}, true},
        {"clockwise", {0, 0, 1, 1}, {0, 1, 1, 0}, false},
        {"three corners on a line", {0, 1, 2, 0}, {0, 0, 0, 1}, false},
        {"a corner of 179.9 degrees", {0, 1, 2, 0}, {0, 0.0009, 0, 1}, false},
        {"a reflex corner", {0, 2, 0.5, 0}, {0, 0, 0.5, 2}, false},
        {"crossed sides", {0, 1, 0, 1}, {0, 1, 1, 0}, false},
        {"two corners at one point", {0, 1, 1, 1}, {0, 0, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quad_sound(c.x, c.y), c.sound) << c.what << ": quality " << quad_quality(c.x, c.y);
}

TEST(ElementCheck, AQualityComparedWithABoundAgreesWithTheFigureOnEitherSide) {
    // Quadrilaterals whose figures lie on and within rounding of the bounds, on both sides: rhombi of
    // a corner angle a, the unit square, one whose least sine is not at its first corner, thin ones,
    // and the unsound shapes (clockwise, reflex, crossed, a repeated corner, three corners on a line).
    struct Quad {
        double x[4], y[4];
    };
    std::vector<Quad> quads;
    const double pi = std::acos(-1.0);
    for (const double a : {0.0005, 0.001, 1.0, 45.0, 60.0, 90.0, 120.0, 179.0})
        for (const double d : {-1e-3, -1e-9, -1e-13, 0.0, 1e-13, 1e-9, 1e-3}) {
            const double r = (a + d) * pi / 180.0;
            quads.push_back({{0, 1, 1 + std::cos(r), std::cos(r)}, {0, 0, std::sin(r), std::sin(r)}});
            quads.push_back({{std::cos(r), 0, 1, 1 + std::cos(r)}, {std::sin(r), 0, 0, std::sin(r)}});
        }
    quads.push_back({{0, 1, 1, 0}, {0, 0, 1, 1}}); // a figure of exactly 90
    quads.push_back({{0, 2, 2.2, -0.1}, {0, -0.3, 1.0, 0.9}});
    quads.push_back({{0, 1, 1.5, 0.2}, {0, 0, 1e-3, 1e-3}});
    quads.push_back({{0, 1e3, 1e3, 0}, {0, 0, 1e-3, 1e-3}});
    quads.push_back({{0, 0, 1, 1}, {0, 1, 1, 0}});
    quads.push_back({{0, 2, 0.5, 0}, {0, 0, 0.5, 2}});
    quads.push_back({{0, 1, 0, 1}, {0, 1, 1, 0}});
    quads.push_back({{0, 1, 1, 1}, {0, 0, 1, 1}});
    quads.push_back({{0, 1, 2, 0}, {0, 0, 0, 1}});
    const double bounds[] = {
        -1e300, -5.0, 0.0, 0.0005, 0.001, 1.0, 45.0, 60.0, 89.99, 90.0, std::nextafter(90.0, 91.0), 120.0};
    int below = 0, at_least = 0;
    for (const Quad& q : quads)
        for (const double bound : bounds) {
            const double exact = quad_quality(q.x, q.y);
            const double answer = quad_quality(q.x, q.y, bound);
            EXPECT_EQ(quad_quality_below(q.x, q.y, bound), exact < bound)
                << "figure " << exact << ", bound " << bound << ", corner " << q.x[2] << " " << q.y[2];
            if (exact < bound) {
                EXPECT_LT(answer, bound) << "figure " << exact << ", bound " << bound;
                ++below;
            } else {
                EXPECT_EQ(answer, exact) << "bound " << bound;
                ++at_least;
            }
        }
    // The table reaches both sides of every bound but the lowest and the highest.
    EXPECT_GT(below, 100);
    EXPECT_GT(at_least, 100);
}

// A 2 x 2 block of unit squares with its free centre node at (cx, cy).
void load_block(double cx, double cy) {
    RESET_MESH_TABLES();
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) {
            MeshNode n;
            const bool centre = i == 1 && j == 1;
            n.x = centre ? cx : i;
            n.y = centre ? cy : j;
            n.fixed = centre ? -1.0 : 1.0;
            MESHER_NODES.append(n);
        }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int a = 1 + i + 3 * j;
            MESHER_ELEMENTS.append(MeshElement{{a, a + 1, a + 4, a + 3}, 1, 0.0, 1});
        }
}

// The block with its nodes at outline[k - 1], the centre (node 5) included.
void load_block(const double (&outline)[9][2]) {
    load_block(outline[4][0], outline[4][1]);
    for (int k = 1; k <= 9; ++k) {
        MESHER_NODES(k).x = outline[k - 1][0];
        MESHER_NODES(k).y = outline[k - 1][1];
    }
}

// The worst quality of the block's elements with the centre at (x, y).
double worst_quality(double x, double y) {
    double q = 180.0;
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        double px[4], py[4];
        for (int c = 0; c < 4; ++c) {
            const int k = MESHER_ELEMENTS(e).node[c];
            px[c] = k == 5 ? x : MESHER_NODES(k).x;
            py[c] = k == 5 ? y : MESHER_NODES(k).y;
        }
        q = std::min(q, quad_quality(px, py));
    }
    return q;
}

TEST(ElementCheck, AnUnsoundElementIsRepairedByMovingItsFreeNodes) {
    // The centre pushed beyond the block's corner turns one element inside out and makes another reflex.
    load_block(1.9, 1.95);
    EXPECT_GT(count_unsound_elements(), 0);
    EXPECT_EQ(improve_elements(MIN_CORNER_DEGREES), 0);
    EXPECT_EQ(count_unsound_elements(), 0);
    for (const int k : {1, 3, 7, 9})
        EXPECT_EQ(MESHER_NODES(k).x, k == 1 || k == 7 ? 0.0 : 2.0) << "a fixed node moved";
}

TEST(ElementCheck, AnElementThatNoFreeNodeCanRepairStaysUnsound) {
    // Every node fixed: the element with the centre beyond the corner cannot be mended.
    load_block(1.9, 1.95);
    MESHER_NODES(5).fixed = 1.0;
    const int before = count_unsound_elements();
    EXPECT_GT(before, 0);
    EXPECT_EQ(improve_elements(MIN_CORNER_DEGREES), before);
    EXPECT_EQ(MESHER_NODES(5).x, 1.9);
}

TEST(ElementCheck, TheWorstElementsImproveWithoutAnyAngleFigureGettingWorse) {
    // The centre off the middle: the corners at it lie at 63 and 117 degrees, well inside the range.
    load_block(1.5, 1.0);
    EXPECT_EQ(improve_elements(WORST_ELEMENT_QUALITY), 0);
    EXPECT_EQ(MESHER_NODES(5).x, 1.5) << "corners within 45 to 135 degrees are left alone";
    load_block(1.8, 1.2);
    EXPECT_EQ(improve_elements(WORST_ELEMENT_QUALITY), 0);
    EXPECT_LT(MESHER_NODES(5).x, 1.8) << "the worst corners moved towards the right angle";
    EXPECT_GE(MESHER_NODES(5).x, 1.0);
}

TEST(ElementCheck, TheWorstElementsEndWhereNoSmallMoveOfTheirFreeNodeIsBetter) {
    // A lopsided block (a sheared, tapered outline, as at a re-entrant corner): the averages of the
    // neighbours and of the element centres are not where the worst corner is largest, and no place
    // reaches the 45 degrees at which the improvement would stop.
    load_block({{0, 0}, {1, 0}, {3.2, 0}, {0.4, 1}, {1, 1}, {3.0, 1.3}, {1.9, 2}, {2.6, 2}, {3.4, 2}});
    const double before = worst_quality(1.0, 1.0);
    EXPECT_EQ(improve_elements(WORST_ELEMENT_QUALITY), 0);
    const double x = MESHER_NODES(5).x, y = MESHER_NODES(5).y, after = worst_quality(x, y);
    EXPECT_GT(after, before);
    EXPECT_LT(after, WORST_ELEMENT_QUALITY) << "the fixture must keep the node below the stopping point";
    for (int d = 0; d < 8; ++d) {
        const double a = d * 0.7853981633974483;
        EXPECT_LE(worst_quality(x + 0.01 * std::cos(a), y + 0.01 * std::sin(a)), after + 0.25)
            << "direction " << d;
    }
}

TEST(ElementCheck, TheImprovementNeverSlidesAFreeNodeOntoAnother) {
    // An uneven block whose worst corner grows as the centre nears node 4: the angles alone would take
    // it there, pass by pass, until the element with both is a triangle whose corners at node 4 lie a
    // fraction of a micrometre apart, one point in the mesh file. The centre keeps at least half its
    // distance from the nearest node of its elements.
    load_block({{-0.1269, -0.1429},
                {0.6064, -0.2116},
                {2.1217, 0.2733},
                {0.4285, 1.3723},
                {1.4010, 1.0355},
                {1.8693, 0.7315},
                {-0.4114, 1.7814},
                {0.8254, 2.1899},
                {1.8581, 1.8978}});
    auto nearest = [] {
        double d = 1e9;
        for (const int k : {1, 2, 3, 4, 6, 7, 8, 9})
            d = std::min(
                d, std::hypot(MESHER_NODES(k).x - MESHER_NODES(5).x, MESHER_NODES(k).y - MESHER_NODES(5).y));
        return d;
    };
    const double clearance = nearest(), before = worst_quality(MESHER_NODES(5).x, MESHER_NODES(5).y);
    EXPECT_EQ(improve_elements(WORST_ELEMENT_QUALITY), 0);
    EXPECT_GE(nearest(), 0.5 * clearance);
    EXPECT_GT(worst_quality(MESHER_NODES(5).x, MESHER_NODES(5).y), before)
        << "the centre still moved to a better place";
}

// Element 1 with a corner of 175 degrees at node 2, on its bottom side, every node fixed but node
// `free_node` (0: none); element 2 (below it), in object second_object (0: no second element), holds
// node 2 as well.
void load_wide_corner(int free_node, int second_object) {
    RESET_MESH_TABLES();
    const double xy[6][2] = {{0, 0}, {1, -0.044}, {2, 0}, {1, 1}, {2, -1}, {1, -1}};
    for (const auto& p : xy)
        MESHER_NODES.append(MeshNode{p[0], p[1], 1.0, 0.0, 0.0, 0.0});
    if (free_node > 0) MESHER_NODES(free_node).fixed = -1.0;
    MESHER_ELEMENTS.append(MeshElement{{1, 2, 3, 4}, 1, 0.0, 1});
    if (second_object > 0) MESHER_ELEMENTS.append(MeshElement{{6, 5, 3, 2}, second_object, 0.0, 1});
}

TEST(ElementCheck, ACornerWiderThanTheBoundIsTheOutlinesOwnOnlyAtABoundaryNodeOfOneElement) {
    // Element 1 has a corner of 175 degrees at node 2, on its bottom side; element 2 (below it) holds node 2
    // as well, in the same object or in another one.
    struct Case {
        const char* what;
        bool fixed;
        int second_object; // 0: no second element
        int wide;
    };
    const Case cases[] = {
        {"a boundary node of one element: the outline's corner", true, 0, 0},
        {"a free node", false, 0, 1},
        {"a boundary node shared in the object", true, 1, 1},
        {"a boundary node shared with another object", true, 2, 0},
    };
    for (const Case& c : cases) {
        load_wide_corner(c.fixed ? 0 : 2, c.second_object);
        EXPECT_EQ(count_wide_corners(), c.wide) << c.what;
    }
}

// A mesh is refused before its finishing only for a corner that no move of a free node changes: one of
// three fixed nodes, unsound or wide as the checks after the finishing would find it.
TEST(ElementCheck, ARefusalIsCertainOnlyForACornerOfFixedNodes) {
    load_block(1.9, 1.95);
    EXPECT_FALSE(refusal_certain()) << "an unsound element that its free centre can mend";
    MESHER_NODES(5).fixed = 1.0;
    EXPECT_TRUE(refusal_certain()) << "the same element with every node fixed";
    EXPECT_GT(improve_elements(MIN_CORNER_DEGREES), 0);
    load_block(1.0, 1.0);
    MESHER_NODES(5).fixed = 1.0;
    EXPECT_FALSE(refusal_certain()) << "four sound squares";
    struct Case {
        const char* what;
        bool side_fixed; // node 1, beside the corner of 175 degrees at node 2
        int second_object;
        bool certain;
    };
    const Case cases[] = {
        {"a wide corner of fixed nodes shared in the object", true, 1, true},
        {"the outline's own wide corner", true, 0, false},
        {"a wide corner beside a free node", false, 1, false},
    };
    for (const Case& c : cases) {
        load_wide_corner(c.side_fixed ? 0 : 1, c.second_object);
        EXPECT_EQ(refusal_certain(), c.certain) << c.what;
        if (c.certain) {
            EXPECT_GT(count_wide_corners(), 0) << c.what;
        }
    }
}

} // namespace
} // namespace kv::mesher
