// The geometry page's application of the Sizing and Moving results to the selected objects and tools.
#include "geometry_test_support.h"

#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/selection_transforms.h"

#include <array>
#include <vector>

namespace {

using namespace geom_test;

void select(std::initializer_list<int> entries) {
    kv::clear_selection();
    for (int e : entries)
        SELECTED_ITEMS(++SELECTED_COUNT) = e;
}

std::vector<std::array<double, 3>> outline(int k) {
    std::vector<std::array<double, 3>> out;
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
        const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
        out.push_back({p.x, p.y, p.r});
    }
    return out;
}

class SelectionTransforms : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        GEOMETRY_EDIT_STATE = kv::GeometryEditState{};
        // A 10 x 2 sheet from (1, 1) with one arc, a second sheet on top, a tool beside them.
        a = add_object(SHEET, 5, {{1, 1, 0}, {11, 1, 0}, {11, 3, 4}, {1, 3, 0}});
        b = add_rect(SHEET, 5, 1, 3, 11, 4);
        t = add_tool(kv::LOADING_BY_FORCE, {{2, 5}, {4, 5}, {4, 6}});
        OBJECT_MODEL.CURRENT_OBJECT = a;
    }
    int a = 0, b = 0, t = 0;
};

TEST_F(SelectionTransforms, SizingScalesAboutTheLowerLeftCornerWithTheToolsAlike) {
    select({a, OBJECT_MODEL.OBJECT_COUNT + t});
    GEOMETRY_EDIT_STATE.SIZE_MEASURED = {2.0, 10.0};
    GEOMETRY_EDIT_STATE.SIZE_TARGET = {2.0, 20.0};
    kv::size_selection();
    EXPECT_EQ(outline(a), (std::vector<std::array<double, 3>>{{1, 1, 0}, {21, 1, 0}, {21, 3, 8}, {1, 3, 0}}));
    EXPECT_EQ(outline(b), (std::vector<std::array<double, 3>>{{1, 3, 0}, {11, 3, 0}, {11, 4, 0}, {1, 4, 0}}));
    // The tool x doubled and shifted by the objects' shift (-1).
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(1, t).x, 3.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(2, t).x, 7.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(3, t).y, 6.0);
}

TEST_F(SelectionTransforms, AFlatMeasureBuildsARectangleOnlyOfRealSizes) {
    select({a});
    GEOMETRY_EDIT_STATE.SIZE_MEASURED = {-2e10, -2e10};
    GEOMETRY_EDIT_STATE.SIZE_TARGET = {-2e10, -2e10};
    const auto before = outline(a);
    kv::size_selection();
    EXPECT_EQ(outline(a), before);
    GEOMETRY_EDIT_STATE.SIZE_TARGET = {1.5, 3.0};
    kv::size_selection();
    EXPECT_EQ(outline(a),
              (std::vector<std::array<double, 3>>{{0, 1.5, 0}, {0, 0, 0}, {3, 0, 0}, {3, 1.5, 0}}));
}

TEST_F(SelectionTransforms, FlipsTwiceRestoreAndARotationKeepsTheCorner) {
    select({a});
    const auto before = outline(a);
    GEOMETRY_EDIT_STATE.MOVE_MODE = kv::MOVE_FLIP_X;
    kv::move_selection();
    // Mirrored about the box, reversed in order, the arc on the segment it bends along.
    EXPECT_EQ(outline(a), (std::vector<std::array<double, 3>>{{11, 3, 4}, {1, 3, 0}, {1, 1, 0}, {11, 1, 0}}));
    kv::move_selection();
    EXPECT_EQ(outline(a), before);

    GEOMETRY_EDIT_STATE.MOVE_MODE = kv::MOVE_ROTATE;
    GEOMETRY_EDIT_STATE.MOVE_ANGLE = 90.0;
    kv::move_selection();
    const std::vector<std::array<double, 3>> turned{{3, 1, 0}, {3, 11, 0}, {1, 11, 4}, {1, 1, 0}};
    const auto after = outline(a);
    ASSERT_EQ(after.size(), turned.size());
    for (size_t j = 0; j < turned.size(); ++j)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(after[j][c], turned[j][c], 1e-12) << j << " " << c;
}

TEST_F(SelectionTransforms, MovesByOffsetToAPointOnTopAndUnder) {
    struct Case {
        int placement;
        double first_x, first_y; // of b's first point, from (1, 3)
    } cases[] = {
        {kv::PLACE_BY_OFFSET, 2, 2.5},
        {kv::PLACE_AT_POINT, -4, 7},
        {kv::PLACE_ON_TOP, 1, 3}, // already on a
        {kv::PLACE_UNDER, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        select({b});
        GEOMETRY_EDIT_STATE.MOVE_MODE = kv::MOVE_SHIFT;
        GEOMETRY_EDIT_STATE.MOVE_PLACEMENT = c.placement;
        GEOMETRY_EDIT_STATE.MOVE_OFFSET = {1.0, -0.5};
        GEOMETRY_EDIT_STATE.MOVE_POINT = {-4.0, 7.0};
        kv::move_selection();
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, b).x, c.first_x) << c.placement;
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, b).y, c.first_y) << c.placement;
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, a).y, 1.0) << c.placement;
    }
}

TEST_F(SelectionTransforms, EntriesThatNameNothingAreSkippedAndAnEmptyStoreMeansTheCurrentObject) {
    select({0, 99, OBJECT_MODEL.OBJECT_COUNT + 7});
    kv::AppliedSelection s = kv::applied_selection();
    EXPECT_EQ(s.object_count, 0);
    EXPECT_EQ(s.tool_count, 0);
    kv::clear_selection();
    OBJECT_MODEL.CURRENT_OBJECT = b;
    s = kv::applied_selection();
    ASSERT_EQ(s.object_count, 1);
    EXPECT_EQ(s.objects[0], b);
}

} // namespace
