#include "block_fixture.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kv::test::MeshRun;
using kv::test::rectangle;
using kv::test::run_meshing;
using kv::test::TestBlock;

// Strips of one row, three apart so that they never touch.
std::vector<TestBlock> strips(const std::vector<int32_t>& columns) {
    std::vector<TestBlock> blocks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        blocks.push_back(rectangle(0, 3.0 * i, columns[i], 3.0 * i + 1, columns[i], 1));
    return blocks;
}

struct LimitCase {
    const char* name;
    std::vector<TestBlock> blocks;
    int32_t status;
    int32_t nodes, elements;
};

std::vector<TestBlock> with(std::vector<TestBlock> blocks, const TestBlock& more) {
    blocks.push_back(more);
    return blocks;
}

TEST(BlockMeshLimits, ElementsAndNodesUpToTheLimits) {
    const std::vector<TestBlock> full = {rectangle(0, 0, 51, 99, 51, 99), rectangle(60, 0, 61, 1, 1, 1)};
    const std::vector<int32_t> nine_strips = {299, 299, 299, 299, 299, 299, 299, 299, 295};
    const LimitCase cases[] = {
        {"5050 elements", full, 1, 100 * 52 + 4, 5050},
        {"5051 elements", with(full, rectangle(70, 0, 71, 1, 1, 1)), -101, 0, 0},
        {"5400 nodes", strips(std::vector<int32_t>(10, 269)), 1, 5400, 2690},
        {"5401 nodes", with(strips(nine_strips), rectangle(-10, 0, -8, 2, 2, 2)), -102, 0, 0},
        // Elements are counted first: this model is over both limits.
        {"both limits", strips(std::vector<int32_t>(10, 600)), -101, 0, 0},
    };
    for (const LimitCase& c : cases) {
        const MeshRun r = run_meshing(c.blocks);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.nodes, c.nodes) << c.name;
        EXPECT_EQ(r.elements, c.elements) << c.name;
        if (c.status == 1) {
            kv::test::expect_sound_mesh(r);
        } else {
            EXPECT_EQ(r.edges, 0) << c.name;
            EXPECT_TRUE(r.outputs_untouched()) << c.name;
        }
    }
}

// Ten copies of one strip: the nodes merge, but every copy keeps its own outline, more boundary edges
// than the caller's 5500.
TEST(BlockMeshLimits, BoundaryBeyondTheCallersRoomIsRefused) {
    const MeshRun r = run_meshing(std::vector<TestBlock>(10, rectangle(0, 0, 505, 1, 505, 1)));
    EXPECT_EQ(r.status, -103);
    EXPECT_EQ(r.nodes, 0);
    EXPECT_TRUE(r.outputs_untouched());
}

} // namespace
