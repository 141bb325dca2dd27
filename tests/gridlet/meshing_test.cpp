#include "block_fixture.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

using kv::test::expect_sound_mesh;
using kv::test::MeshRun;
using kv::test::rectangle;
using kv::test::run_meshing;
using kv::test::TestBlock;

TEST(BlockMesh, OneCellBlockKeepsTheGridNumbering) {
    const MeshRun r = run_meshing({rectangle(0, 0, 2, 1, 1, 1, 0.25)});
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.nodes, 4);
    ASSERT_EQ(r.elements, 1);
    ASSERT_EQ(r.edges, 4);
    // Node 1 at corner 3, 2 at corner 2, 3 at corner 4, 4 at corner 1.
    EXPECT_EQ(std::vector<double>(r.xy.begin(), r.xy.begin() + 8),
              (std::vector<double>{2, 0, 0, 0, 2, 1, 0, 1}));
    EXPECT_EQ(std::vector<int32_t>(r.element_words.begin(), r.element_words.begin() + 5),
              (std::vector<int32_t>{3, 4, 2, 1, 1}));
    EXPECT_EQ(std::vector<int32_t>(r.boundary.begin(), r.boundary.begin() + 12),
              (std::vector<int32_t>{3, 4, 1, 4, 2, 1, 2, 1, 1, 1, 3, 1}));
    EXPECT_EQ(r.widths[0], 0.25);
    EXPECT_EQ(r.widths[1], kv::test::REAL_MARK);
    EXPECT_EQ(r.xy[8], kv::test::REAL_MARK);
}

TEST(BlockMesh, BlocksSharingASideShareItsNodes) {
    const MeshRun r = run_meshing({rectangle(0, 0, 1, 1, 2, 3, 0.5), rectangle(1, 0, 3, 1, 4, 3, 2.0)});
    ASSERT_EQ(r.status, 1);
    EXPECT_EQ(r.nodes, 12 + 20 - 4);
    EXPECT_EQ(r.elements, 6 + 12);
    EXPECT_EQ(r.edges, 2 * (2 + 4) + 2 * 3);
    EXPECT_EQ(expect_sound_mesh(r), std::vector<int32_t>{r.edges});
    for (int32_t i = 0; i < r.edges; ++i) {
        const int32_t a = r.boundary[3 * i], b = r.boundary[3 * i + 1];
        EXPECT_FALSE(r.x(a) == 1.0 && r.x(b) == 1.0) << "edge on the shared side";
    }
    // Block numbers and widths follow the block of each element, in block order.
    for (int32_t e = 1; e <= r.elements; ++e) {
        EXPECT_EQ(r.corner(e, 5), e <= 6 ? 1 : 2);
        EXPECT_EQ(r.widths[e - 1], e <= 6 ? 0.5 : 2.0);
    }
    std::set<std::pair<double, double>> points;
    for (int32_t i = 1; i <= r.nodes; ++i)
        points.insert({r.x(i), r.y(i)});
    EXPECT_EQ(points.size(), 28u);
    EXPECT_TRUE(points.count({1.0, 1.0 / 3}));
}

struct MergeCase {
    const char* name;
    std::vector<TestBlock> blocks;
    int32_t nodes;
    std::vector<int32_t> loops;
};

// A block beside (or on top of) another whose corners on the common side are moved off it by (dx, dy);
// the common side lies on x = 0 (or y = 0), so the differences are exactly the shifts.
std::vector<TestBlock> beside(double dx, double dy) {
    TestBlock right = rectangle(0, 0, 1, 1, 1, 1);
    for (int k : {0, 1}) {
        right.x[k] += dx;
        right.y[k] += dy;
    }
    return {rectangle(-1, 0, 0, 1, 1, 1), right};
}

std::vector<TestBlock> on_top(double dy) {
    TestBlock top = rectangle(0, 0, 1, 1, 1, 1);
    for (int k : {1, 2})
        top.y[k] += dy;
    return {rectangle(0, -1, 1, 0, 1, 1), top};
}

TEST(BlockMesh, CornersMergeOnlyWithinTheTolerance) {
    const MergeCase cases[] = {
        {"0.9e-6 in x and y", beside(0.9e-6, 0.9e-6), 6, {6}},
        {"1e-6 in x", beside(1e-6, 0.0), 8, {4, 4}},
        {"1e-6 in y", on_top(1e-6), 8, {4, 4}},
        {"0.9e-6 in y", on_top(0.9e-6), 6, {6}},
    };
    for (const MergeCase& c : cases) {
        const MeshRun r = run_meshing(c.blocks);
        ASSERT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.nodes, c.nodes) << c.name;
        EXPECT_EQ(expect_sound_mesh(r), c.loops) << c.name;
    }
}

// A square ring of four blocks round a 1 x 1 hole: the outer loop, which the first boundary edge of
// element 1 starts, then the hole.
TEST(BlockMesh, HoleGivesASecondLoop) {
    const MeshRun r = run_meshing({rectangle(0, 0, 3, 1, 3, 1), rectangle(0, 2, 3, 3, 3, 1),
                                   rectangle(0, 1, 1, 2, 1, 1), rectangle(2, 1, 3, 2, 1, 1)});
    ASSERT_EQ(r.status, 1);
    EXPECT_EQ(r.nodes, 16); // the 4 x 4 points of the ring's cells
    EXPECT_EQ(expect_sound_mesh(r), (std::vector<int32_t>{12, 4}));
}

// Blocks that meet only in points: two squares on a diagonal, and six wedges round the origin whose
// common corner gets 18 neighbours.
TEST(BlockMesh, BlocksTouchingAtCornersGiveCompleteLoops) {
    MeshRun r = run_meshing({rectangle(0, 0, 1, 1, 2, 2), rectangle(1, 1, 2, 2, 2, 2)});
    ASSERT_EQ(r.status, 1);
    EXPECT_EQ(r.nodes, 17);
    EXPECT_EQ(expect_sound_mesh(r), (std::vector<int32_t>{8, 8}));

    std::vector<TestBlock> wedges;
    for (int w = 0; w < 6; ++w) {
        const double a = w * std::numbers::pi / 3;
        auto at = [a](double r, double da) { return std::pair{r * std::cos(a + da), r * std::sin(a + da)}; };
        // Corners 1 .. 4 counter-clockwise: the origin, then three points of the sector from 0 to 50 degrees.
        const std::pair<double, double> p[4] = {{0.0, 0.0}, at(2, 0), at(2.2, 0.45), at(2, 0.87)};
        TestBlock b{2, 2, {}, {}, 1.0};
        for (int k = 0; k < 4; ++k) {
            b.x[k] = p[k].first;
            b.y[k] = p[k].second;
        }
        wedges.push_back(b);
    }
    r = run_meshing(wedges);
    ASSERT_EQ(r.status, 1);
    EXPECT_EQ(r.nodes, 6 * 9 - 5);
    EXPECT_EQ(expect_sound_mesh(r), std::vector<int32_t>(6, 8));
}

// Two strips of 1 x 3 that do not touch, generated row by row (x = 3, 2, 1, 0 in each row): the
// breadth-first numbering beats that order although no single start reaches the second strip; it runs
// through the first strip, then the second.
TEST(BlockMesh, SeparateBlocksAreRenumberedOneAfterTheOther) {
    const MeshRun r = run_meshing({rectangle(0, 0, 3, 1, 3, 1), rectangle(0, 5, 3, 6, 3, 1)});
    ASSERT_EQ(r.status, 1);
    ASSERT_EQ(r.nodes, 16);
    EXPECT_EQ(expect_sound_mesh(r), (std::vector<int32_t>{8, 8}));
    bool moved = false;
    for (int32_t i = 1; i <= 16; ++i) {
        const int32_t g = i - 1;
        const double generated_y = (g / 8) * 5.0 + (g % 8) / 4;
        moved = moved || r.x(i) != 3.0 - g % 4 || r.y(i) != generated_y;
        if (i <= 8) {
            EXPECT_LT(r.y(i), 2.0) << "node " << i << " is not in the first strip";
        }
    }
    EXPECT_TRUE(moved);
}

struct RefusalCase {
    const char* name;
    std::vector<TestBlock> blocks;
};

TEST(BlockMesh, UnmeshableBlocksAreRefusedWithoutOutput) {
    TestBlock clockwise = rectangle(0, 0, 1, 1, 2, 2);
    std::swap(clockwise.x[1], clockwise.x[3]);
    std::swap(clockwise.y[1], clockwise.y[3]);
    TestBlock flat = rectangle(0, 0, 1, 0, 2, 2);
    TestBlock folded = rectangle(0, 0, 1, 1, 2, 2);
    folded.x[3] = -0.5; // a dart: corner 4 pulled across, so some cells turn over
    folded.y[3] = 0.1;
    TestBlock not_a_number = rectangle(0, 0, 1, 1, 1, 1);
    not_a_number.y[2] = std::nan("");
    const RefusalCase cases[] = {
        {"no block", {}},
        {"eleven blocks", std::vector<TestBlock>(11, rectangle(0, 0, 1, 1, 1, 1))},
        {"no column", {rectangle(0, 0, 1, 1, 1, 1), rectangle(1, 0, 2, 1, 0, 3)}},
        {"no row", {rectangle(0, 0, 1, 1, 3, 0)}},
        {"negative divisions", {rectangle(0, 0, 1, 1, -2, -2)}},
        {"100 rows", {rectangle(0, 0, 1, 10, 1, 100)}},
        {"clockwise block", {rectangle(2, 0, 3, 1, 1, 1), clockwise}},
        {"block without area", {flat}},
        {"folded block", {folded}},
        {"corner not a number", {not_a_number}},
    };
    for (const RefusalCase& c : cases) {
        const MeshRun r = run_meshing(c.blocks);
        EXPECT_EQ(r.status, -103) << c.name;
        EXPECT_EQ(r.nodes, 0) << c.name;
        EXPECT_EQ(r.elements, 0) << c.name;
        EXPECT_EQ(r.edges, 0) << c.name;
        EXPECT_TRUE(r.outputs_untouched()) << c.name;
    }
    // 99 rows are within the row table.
    EXPECT_EQ(run_meshing({rectangle(0, 0, 1, 10, 1, 99)}).status, 1);
}

} // namespace
