// Joining selected objects along their shared edges: the joined outline, whose attributes stay, the
// renumbering that the selection, the current object and the refinement follow, and the refusals.
#include "geometry_test_support.h"

#include "workspace/geometry_selection.h"
#include "workspace/object_merging.h"
#include "workspace/selection_transforms.h"

#include <cmath>
#include <vector>

namespace {

using namespace geom_test;

void select(std::initializer_list<int> entries) {
    kv::clear_selection();
    for (int e : entries)
        SELECTED_ITEMS(++SELECTED_COUNT) = e;
}

class Merging : public GeometryTest {};

TEST_F(Merging, TwoRectanglesSideBySideBecomeOneOutlineWithoutTheCommonEdge) {
    const int a = add_object(SHEET, 5, {{0, 0, 0}, {2, 0, 0.5}, {2, 1, 0.25}, {0, 1, 0}});
    const int b = add_object(SHEET, 5, {{2, 0, 0}, {5, 0, 0}, {5, 1, 0}, {2, 1, 0}});
    const int c = add_rect(COATING, 9, 0, 1, 5, 1.1);
    OBJECT_MODEL.CURRENT_OBJECT = b;
    select({a, b});
    EXPECT_TRUE(MERGE_SELECTED_OBJECTS().empty());
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
    EXPECT_EQ(points_of(a),
              (std::vector<std::pair<double, double>>{{2, 1}, {0, 1}, {0, 0}, {2, 0}, {5, 0}, {5, 1}}));
    // The joint at (2, 0) now leaves along b's bottom edge, the arc of the shared edge gone; the arc
    // from (2, 1) to (0, 1) keeps its radius.
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, a).r, 0.25);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, a).r, 0.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(c - 1), COATING); // moved down
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, a);           // b was current
}

TEST_F(Merging, TheWorkPieceGivesTheAttributesInEitherOrder) {
    for (bool electrode_first : {true, false}) {
        SetUp();
        const int e = add_rect(ELECTRODE, 3, 0, 0, 2, 1);
        const int w = add_rect(SHEET, 7, 2, 0, 4, 1);
        OBJECT_MODEL.OBJECT_TEMPERATURE(w) = 300.0;
        OBJECT_MODEL.OBJECT_TEMPERATURE(e) = 20.0;
        if (electrode_first)
            select({e, w});
        else
            select({w, e});
        MERGE_SELECTED_OBJECTS();
        ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1) << electrode_first;
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(1), SHEET);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(1), 7);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(1), 300.0);
        EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 6);
    }
}

TEST_F(Merging, OnlyEdgesRunInOppositeDirectionsWithinTheToleranceAreShared) {
    struct Case {
        bool clockwise;
        double gap;
        int objects;
    } cases[] = {{true, 0.0, 2}, {false, 0.0009, 1}, {false, 0.0010, 2}};
    for (const Case& c : cases) {
        SetUp();
        add_rect(SHEET, 5, 0, 0, 2, 1);
        const double x = 2 + c.gap;
        if (c.clockwise)
            add_object(SHEET, 5, {{x, 0, 0}, {x, 1, 0}, {5, 1, 0}, {5, 0, 0}});
        else
            add_rect(SHEET, 5, x, 0, 5, 1);
        select({1, 2});
        MERGE_SELECTED_OBJECTS();
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, c.objects) << c.clockwise << " " << c.gap;
    }
}

TEST_F(Merging, ThreeRectanglesInARowBecomeOneObjectInAnySelectionOrder) {
    for (auto order : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 3, 2}, std::vector<int>{3, 1, 2}}) {
        SetUp();
        for (int k = 0; k < 3; ++k)
            add_rect(SHEET, 5, 2 * k, 0, 2 * k + 2, 1);
        kv::clear_selection();
        for (int e : order)
            SELECTED_ITEMS(++SELECTED_COUNT) = e;
        MERGE_SELECTED_OBJECTS();
        ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1) << order[0] << order[1] << order[2];
        EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 8);
    }
}

TEST_F(Merging, TheRefinementFollowsTheDeletionOfThePartner) {
    // A = 1 and B = 3 share an edge; object 2 lies elsewhere, object 4 above B.
    struct Case {
        int refined, expected;
    } cases[] = {{1, 1}, {2, 2}, {4, 3}, {3, 0}};
    for (const Case& c : cases) {
        SetUp();
        add_rect(SHEET, 5, 0, 0, 2, 1);
        add_rect(SHEET, 5, 10, 10, 11, 11);
        add_rect(SHEET, 5, 2, 0, 4, 1);
        add_rect(SHEET, 5, 20, 20, 21, 21);
        OBJECT_MODEL.MESH_REFINEMENT.object = c.refined;
        OBJECT_MODEL.CURRENT_OBJECT = 2;
        select({1, 3});
        MERGE_SELECTED_OBJECTS();
        ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 3);
        EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, c.expected) << c.refined;
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
    }
}

TEST_F(Merging, AnOutlineBeyondFiftyPointsIsRefusedAndASingleObjectMergesNothing) {
    // Two 30-point strips sharing the edge x = 1 from y 0 to 1: their bottoms and tops in 14 steps.
    std::vector<kv::OutlinePoint> left, right;
    for (int i = 0; i <= 14; ++i)
        left.push_back({1.0 - i / 14.0, 0, 0});
    for (int i = 0; i <= 14; ++i)
        left.push_back({i / 14.0, 1, 0});
    for (int i = 0; i <= 14; ++i)
        right.push_back({1.0 + i / 14.0, 1, 0});
    for (int i = 0; i <= 14; ++i)
        right.push_back({2.0 - i / 14.0, 0, 0});
    // Both as built run clockwise; reversed they run counter-clockwise, sharing x = 1 oppositely.
    std::reverse(left.begin(), left.end());
    std::reverse(right.begin(), right.end());
    auto put = [](const std::vector<kv::OutlinePoint>& pts) {
        const int k = ++OBJECT_MODEL.OBJECT_COUNT;
        OBJECT_MODEL.OBJECT_KIND(k) = SHEET;
        OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = static_cast<int>(pts.size());
        for (size_t j = 0; j < pts.size(); ++j)
            OBJECT_MODEL.OBJECT_OUTLINES(static_cast<int>(j) + 1, k) = pts[j];
    };
    put(left);
    put(right);
    ASSERT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 30);
    select({1, 2});
    const auto refused = MERGE_SELECTED_OBJECTS();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].a, 1);
    EXPECT_EQ(refused[0].b, 2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 30);

    select({1});
    EXPECT_TRUE(MERGE_SELECTED_OBJECTS().empty());
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
}

} // namespace
