// The tool operations of the machine-settings page on MACHINE_MODEL: moves, flips and rotations keep
// the tools' box and their counter-clockwise order, the point lists keep their rules, and Move "on
// top" takes the block corners of a block model.
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "workspace/machine_tools.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kv;

class MachineTools : public ::testing::Test {
  protected:
    void SetUp() override {
        RESET_MODEL();
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        MACHINE_MODEL.TOOL_COUNT = 3;
        set_tool(3, {{2, 1}, {6, 1}, {6, 2}, {2, 2}});
        MACHINE_MODEL.CURRENT_TOOL = 3;
    }
    static void set_tool(int t, std::initializer_list<PlanePoint> pts) {
        MACHINE_MODEL.TOOL_POINT_COUNT(t) = static_cast<int>(pts.size());
        int j = 1;
        for (const PlanePoint& p : pts)
            MACHINE_MODEL.TOOL_POINTS(j++, t) = p;
    }
    static void box(int t, double& x1, double& y1, double& x2, double& y2) {
        x1 = y1 = 1e10;
        x2 = y2 = -1e10;
        for (int j = 1; j <= MACHINE_MODEL.TOOL_POINT_COUNT(t); ++j) {
            x1 = std::min(x1, MACHINE_MODEL.TOOL_POINTS(j, t).x);
            y1 = std::min(y1, MACHINE_MODEL.TOOL_POINTS(j, t).y);
            x2 = std::max(x2, MACHINE_MODEL.TOOL_POINTS(j, t).x);
            y2 = std::max(y2, MACHINE_MODEL.TOOL_POINTS(j, t).y);
        }
    }
};

TEST_F(MachineTools, FlipsAndRotationsKeepTheBoxCornerAndTheOrder) {
    struct Case {
        ToolMove move;
        double w, h; // the box afterwards
    } cases[] = {
        {{ToolMove::Rotate, 0, 0, 90.0}, 1.0, 4.0},
        {{ToolMove::FlipX, 0, 0, 0}, 4.0, 1.0},
        {{ToolMove::FlipY, 0, 0, 0}, 4.0, 1.0},
        {{ToolMove::ByDisplacement, 1.5, -1.0, 0}, 4.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move.operation);
        SetUp();
        move_tools(c.move, {3});
        double x1, y1, x2, y2;
        box(3, x1, y1, x2, y2);
        const bool shifted = c.move.operation == ToolMove::ByDisplacement;
        EXPECT_NEAR(x1, shifted ? 3.5 : 2.0, 1e-12);
        EXPECT_NEAR(y1, shifted ? 0.0 : 1.0, 1e-12);
        EXPECT_NEAR(x2 - x1, c.w, 1e-12);
        EXPECT_NEAR(y2 - y1, c.h, 1e-12);
        EXPECT_GT(tool_outline_area(3), 0.0); // still counter-clockwise
    }
}

TEST_F(MachineTools, OnTopOfABlockModelTakesTheHighestCorner) {
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
    BLOCK_MODEL.BLOCK_COUNT = 1;
    const PlanePoint corners[4] = {{0, 7}, {0, 0}, {5, 0}, {5, 7}};
    for (int c = 1; c <= 4; ++c)
        BLOCK_MODEL.BLOCK_CORNERS(c, 1) = corners[c - 1];
    OBJECT_MODEL.OBJECT_COUNT = 0; // stale outlines of a block model are not looked at
    move_tools({ToolMove::OnTop, 0, 0, 0}, {3});
    double x1, y1, x2, y2;
    box(3, x1, y1, x2, y2);
    EXPECT_EQ(y1, 7.0);
    move_tools({ToolMove::UnderBottom, 0, 0, 0}, {3});
    box(3, x1, y1, x2, y2);
    EXPECT_EQ(y2, 0.0);
}

TEST_F(MachineTools, OutlinePointsAreRoundedUniqueAndLimited) {
    EXPECT_EQ(add_tool_point({6.00004, 2.0}, 0), ToolPointEdit::Duplicate); // rounds onto (6, 2)
    EXPECT_EQ(add_tool_point({4.0, 3.0}, 3), ToolPointEdit::Changed);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(3), 5);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(4, 3).y, 3.0); // after the selected item
    for (int j = 6; j <= TOOL_POINT_CAPACITY; ++j)
        ASSERT_EQ(add_tool_point({100.0 + j, 0.0}, 0), ToolPointEdit::Changed);
    EXPECT_EQ(add_tool_point({1.0, 1.0}, 0), ToolPointEdit::ListFull);
    set_tool(3, {{2, 1}});
    bool changed = false;
    EXPECT_FALSE(delete_tool_point(1, changed)); // the only point: (0, 0), "<<" greyed
    EXPECT_TRUE(changed);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(3), 1);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(1, 3).x, 0.0);
}

TEST_F(MachineTools, ProfilePointsStayInTimeOrder) {
    MACHINE_MODEL.TOOL_LOADING.points(3) = 2;
    MACHINE_MODEL.TOOL_PROFILES(1, 3) = {0, 0, 0};
    MACHINE_MODEL.TOOL_PROFILES(2, 3) = {20, 0, 3};
    EXPECT_EQ(add_profile_point({10, 0, 1}), ToolPointEdit::Changed);
    ASSERT_EQ(MACHINE_MODEL.TOOL_LOADING.points(3), 3);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(2, 3).t, 10.0);
    EXPECT_EQ(add_profile_point({20, 0, 5}), ToolPointEdit::Changed); // replaces t = 20
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.points(3), 3);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(3, 3).b, 5.0);
    // Point 1 moved behind the others is sorted back; moved onto t = 10 it replaces that point.
    EXPECT_TRUE(replace_profile_point({30, 0, 2}, 1));
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 3).t, 10.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(3, 3).t, 30.0);
    EXPECT_TRUE(replace_profile_point({10, 0, 9}, 3));
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.points(3), 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 3).t, 10.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 3).b, 9.0);
    EXPECT_FALSE(replace_profile_point({1, 1, 1}, 0)); // no selection
}

} // namespace
