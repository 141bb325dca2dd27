// The object model derived from the blocks of a block task.
#include "workspace/block_outlines.h"
#include "workspace_test_support.h"

#include <set>
#include <utility>

namespace {

struct BlockSpec {
    double x0, y0, x1, y1;
    int material;
};

void set_blocks(const std::vector<BlockSpec>& blocks) {
    kv::BlockModel& b = BLOCK_MODEL;
    b.BLOCK_COUNT = static_cast<int>(blocks.size());
    for (int k = 1; k <= b.BLOCK_COUNT; ++k) {
        const BlockSpec& s = blocks[k - 1];
        b.BLOCK_CORNERS(1, k) = {s.x0, s.y0};
        b.BLOCK_CORNERS(2, k) = {s.x1, s.y0};
        b.BLOCK_CORNERS(3, k) = {s.x1, s.y1};
        b.BLOCK_CORNERS(4, k) = {s.x0, s.y1};
        b.BLOCK_ATTRIBUTES.material(k) = s.material;
        b.BLOCK_ATTRIBUTES.kind(k) = s.material == 2 ? 1 : 2;
        b.BLOCK_ATTRIBUTES.thickness(k) = 10.0 + s.material;
        b.BLOCK_ATTRIBUTES.divisions_x(k) = 2;
        b.BLOCK_ATTRIBUTES.divisions_y(k) = 2;
    }
}

std::set<std::pair<double, double>> outline(int i) {
    std::set<std::pair<double, double>> points;
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(i); ++j)
        points.insert({OBJECT_MODEL.OBJECT_OUTLINES(j, i).x, OBJECT_MODEL.OBJECT_OUTLINES(j, i).y});
    return points;
}

using Outline = std::set<std::pair<double, double>>;

struct OutlineCase {
    const char* name;
    std::vector<BlockSpec> blocks;
    std::vector<std::pair<int, Outline>> objects; // material and corner set of each object in order
};

class BlockOutlines : public kv_test::JobTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(BlockOutlines, GiveOneObjectPerMaterialRegion) {
    const OutlineCase& c = GetParam();
    // An earlier contour model whose radii would turn the straight block edges into arcs.
    for (int j = 1; j <= kv::OUTLINE_POINT_CAPACITY; ++j)
        OBJECT_MODEL.OBJECT_OUTLINES(j, 1).r = 3.0;
    OBJECT_MODEL.OBJECT_COUNT = 7;
    set_blocks(c.blocks);
    BUILD_BLOCK_OUTLINES();
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, static_cast<int>(c.objects.size()));
    for (int i = 1; i <= OBJECT_MODEL.OBJECT_COUNT; ++i) {
        SCOPED_TRACE(i);
        const auto& [material, corners] = c.objects[i - 1];
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(i), material);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(i), material == 2 ? 1 : 2);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE(i, 1), 10.0 + material);
        EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(i), static_cast<int>(corners.size()));
        EXPECT_EQ(outline(i), corners);
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(i); ++j)
            EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(j, i).r, 0.0);
    }
}

const Outline unit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockOutlines,
    ::testing::Values(
        OutlineCase{"one_block", {{0, 0, 1, 1, 5}}, {{5, unit}}},
        OutlineCase{"one_material_side_by_side",
                    {{0, 0, 1, 1, 5}, {1, 0, 3, 1, 5}},
                    {{5, {{0, 0}, {3, 0}, {3, 1}, {0, 1}}}}},
        OutlineCase{"two_materials",
                    {{0, 0, 1, 1, 5}, {1, 0, 3, 1, 2}},
                    {{5, unit}, {2, {{1, 0}, {3, 0}, {3, 1}, {1, 1}}}}},
        OutlineCase{"one_material_apart",
                    {{0, 0, 1, 1, 5}, {4, 0, 5, 1, 5}},
                    {{5, unit}, {5, {{4, 0}, {5, 0}, {5, 1}, {4, 1}}}}},
        OutlineCase{"five_in_a_row",
                    {{0, 0, 1, 1, 5}, {1, 0, 2, 1, 5}, {2, 0, 3, 1, 5}, {3, 0, 4, 1, 5}, {4, 0, 5, 1, 5}},
                    {{5, {{0, 0}, {5, 0}, {5, 1}, {0, 1}}}}},
        OutlineCase{"no_blocks", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The outline of a single block keeps the corner order, so it runs the way the block does.
class BlockOutline : public kv_test::JobTest {};

TEST_F(BlockOutline, KeepsTheCornerOrderOfASingleBlock) {
    set_blocks({{0, 0, 2, 1, 5}});
    BUILD_BLOCK_OUTLINES();
    ASSERT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 4);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(c, 1).x, BLOCK_MODEL.BLOCK_CORNERS(c, 1).x);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(c, 1).y, BLOCK_MODEL.BLOCK_CORNERS(c, 1).y);
    }
}

} // namespace
