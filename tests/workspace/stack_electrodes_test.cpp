// The electrodes and tools of the sheet stack: placement, flip, cooling channels, rams and clamps.
#include "equipment/equipment_db.h"
#include "sheet_stack_fixture.h"
#include "workspace/stack_electrodes.h"

using namespace stack_test;
using kv::f32;

namespace {

struct ShapeObject {
    int cooling = kv::COOLING_NONE;
    std::vector<kv::OutlinePoint> points;
};

void set_shape(kv::ShapeEntry& entry, const std::vector<ShapeObject>& objects) {
    entry.object_count = static_cast<int>(objects.size());
    for (int o = 1; o <= entry.object_count; ++o) {
        const ShapeObject& s = objects[static_cast<std::size_t>(o - 1)];
        entry.cooling(o) = s.cooling;
        entry.point_count(o) = static_cast<int>(s.points.size());
        for (int j = 1; j <= entry.point_count(o); ++j)
            entry.points(j, o) = s.points[static_cast<std::size_t>(j - 1)];
    }
}

// A rectangle, counter-clockwise from its lower left corner.
ShapeObject rectangle(double x0, double y0, double x1, double y1, int cooling = kv::COOLING_NONE) {
    return {cooling, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}};
}

class ElectrodeTest : public StackTest {
  protected:
    // Both electrodes become entry 1 of the database.
    static void use_electrode(const std::vector<ShapeObject>& objects) {
        set_shape(ELECTRODE_DB.entry(1), objects);
        WELD_TASK_INPUT.ELECTRODE_PAIR(3) = 1;
        WELD_TASK_INPUT.ELECTRODE_PAIR(4) = 1;
    }
};

TEST(ElectrodePoints, FlipMirrorsInYAndReversesTheOrderKeepingEachSegmentsRadius) {
    kv::ShapeEntry entry;
    set_shape(entry, {{kv::COOLING_NONE, {{0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {0, 10, 3}}}});
    const kv::OutlinePoint flipped[] = {{0, -10, 0}, {5, -10, 0}, {5, 0, 0}, {0, 0, 3}};
    for (int j = 1; j <= 4; ++j) {
        const kv::OutlinePoint p = kv::electrode_point(entry, 1, j, 4, true);
        EXPECT_EQ(p.x, flipped[j - 1].x) << j;
        EXPECT_EQ(p.y, flipped[j - 1].y) << j;
        EXPECT_EQ(p.r, flipped[j - 1].r) << j;
        EXPECT_EQ(kv::electrode_point(entry, 1, j, 4, false).y, entry.points(j, 1).y) << j;
    }
}

TEST_F(ElectrodeTest, ElectrodesSitOnTheStackAtItsSmallestXBetweenTheRams) {
    use_electrode({rectangle(2, 3, 7, 13)});
    WELD_TASK_INPUT.ELECTRODE_PAIR(1) = 3; // upper material
    set_sheets({{}, {}});
    ASSERT_TRUE(kv::build_sheet_stack());
    const int last = OBJECT_MODEL.OBJECT_COUNT;
    ASSERT_EQ(last, 7);

    EXPECT_EQ(ymax(1), ymin(2)); // the lower face on the bottom of the stack
    EXPECT_EQ(ymin(last), ymax(last - 1));
    EXPECT_EQ(xmin(1), 0.0);
    EXPECT_EQ(xmin(last), 0.0);
    EXPECT_NEAR(ymax(1) - ymin(1), 10.0, 1e-9);
    for (const auto& [k, material] : {std::pair{1, 2}, std::pair{last, 3}}) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(k), 1);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(k), material);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(k), 1);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(k), 20.0);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE(k, 1), 1.0);
    }

    // Tool 1 above the upper electrode, tool 2 below the lower one, 0.1 beyond both sides.
    const double r = ymax(last), p = ymin(1), q = 5.0;
    const kv::PlanePoint ram1[] = {
        {f32(-0.1), r + 1}, {f32(-0.1), r}, {q + f32(0.1), r}, {q + f32(0.1), r + 1}};
    const kv::PlanePoint ram2[] = {
        {f32(-0.1), p}, {f32(-0.1), p - 1}, {q + f32(0.1), p - 1}, {q + f32(0.1), p}};
    // (The outlines are rounded to 4 decimals after the rams are placed.)
    for (int j = 1; j <= 4; ++j) {
        EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(j, 1).x, ram1[j - 1].x, 1e-9) << j;
        EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(j, 1).y, ram1[j - 1].y, 1e-9) << j;
        EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(j, 2).x, ram2[j - 1].x, 1e-9) << j;
        EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(j, 2).y, ram2[j - 1].y, 1e-9) << j;
    }
    expect_sound_outlines();
}

TEST_F(ElectrodeTest, CoolingChannelsBecomeToolsOnlyWhenCooled) {
    // The channel is listed before the solid object: the solid object still makes the electrode.
    use_electrode({rectangle(3, 5, 4, 12, kv::COOLING_WATER), rectangle(2, 3, 7, 13)});
    WELD_TASK_INPUT.ELECTRODE_COOLING(1, 1) = 5.0;
    WELD_TASK_INPUT.ELECTRODE_COOLING(1, 2) = 18.0;
    WELD_TASK_INPUT.ELECTRODE_COOLING(2, 1) = 3.0;
    WELD_TASK_INPUT.ELECTRODE_COOLING(2, 2) = 25.0;
    set_sheets({{}, {}});
    struct Case {
        int upper, lower, tools;
    };
    for (const Case& c : {Case{1, 1, 4}, Case{0, 0, 2}, Case{1, 0, 3}}) {
        SCOPED_TRACE(std::to_string(c.upper) + " " + std::to_string(c.lower));
        WELD_TASK_INPUT.STACK_OPTIONS.cooling_upper = c.upper;
        WELD_TASK_INPUT.STACK_OPTIONS.cooling_lower = c.lower;
        ASSERT_TRUE(kv::build_sheet_stack());
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 7);
        ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, c.tools);
        EXPECT_EQ(COOLING_CHANNEL_COUNTS(1), c.upper);
        EXPECT_EQ(COOLING_CHANNEL_COUNTS(2), c.lower);
        // Tool t is a water channel with the given cooling, its y range that of its electrode e
        // less the given margins (the channel sits 2 mm below the electrode's back, 1 mm above its face).
        const auto expect_channel = [&](int t, double flow, double temperature, int e, double low,
                                        double high) {
            const Box b = tool_box(t);
            EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(t), kv::COOLING_WATER);
            EXPECT_EQ(MACHINE_MODEL.TOOL_COOLING(t, 1), flow);
            EXPECT_EQ(MACHINE_MODEL.TOOL_COOLING(t, 2), temperature);
            EXPECT_NEAR(b.x0, 1.0, 1e-9);
            EXPECT_NEAR(b.y0, ymin(e) + low, 1e-9);
            EXPECT_NEAR(b.y1, ymax(e) - high, 1e-9);
        };
        // The lower channel first, moved with its mirrored electrode.
        if (c.lower) expect_channel(3, 3.0, 25.0, 1, 1.0, 2.0);
        if (c.upper) expect_channel(3 + c.lower, 5.0, 18.0, 7, 2.0, 1.0);
    }
}

// True when the middle of the box lies inside an object.
bool inside_an_object(const StackTest::Box& b) {
    const P2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
        if (strictly_inside(c, polygon_of(k), 0.0)) return true;
    return false;
}

TEST_F(ElectrodeTest, ClampsHoldTheStackEndsAndFillTheWedgesOfSteppedInterfaces) {
    // Three sheets: the interface below the thicker middle sheet opens on its lower face, the one
    // above it on its upper face.
    set_sheets({{1.0}, {1.5}, {1.0}});
    WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 2;
    ASSERT_TRUE(kv::build_sheet_stack());
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 9);
    ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, 8);
    for (int t = 5; t <= 8; ++t)
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(t), 7) << t;

    const Box top = tool_box(5), bottom = tool_box(6);
    EXPECT_NEAR(top.x0, 12.0 - f32(0.1), 1e-9);
    EXPECT_NEAR(top.x1, 12.0 + f32(0.2), 1e-9);
    EXPECT_NEAR(top.y0, ymax(8), 1e-4);
    EXPECT_NEAR(top.y1 - top.y0, f32(0.2), 1e-9);
    EXPECT_NEAR(bottom.y1, ymin(2), 1e-9);
    EXPECT_NEAR(bottom.y1 - bottom.y0, f32(0.2), 1e-9);

    const double r = 0.005;
    const Box lower_wedge = tool_box(7), upper_wedge = tool_box(8);
    EXPECT_NEAR(lower_wedge.x0, 12.0 - f32(0.05), 1e-9);
    EXPECT_NEAR(lower_wedge.x1, 12.0 + f32(0.05), 1e-9);
    EXPECT_NEAR(lower_wedge.y0, ymin(4), 1e-4);
    EXPECT_NEAR(lower_wedge.y1, ymin(4) + r, 1e-4);
    EXPECT_NEAR(upper_wedge.x0, 12.0 - f32(0.05), 1e-9);
    EXPECT_NEAR(upper_wedge.y0, ymax(6) - r, 1e-4);
    EXPECT_NEAR(upper_wedge.y1, ymax(6), 1e-4);
    for (int t = 5; t <= 8; ++t)
        EXPECT_FALSE(inside_an_object(tool_box(t))) << t;

    // No stepped clamps for two sheets or for projection welding; no clamps without clamping.
    set_sheets({{1.0}, {1.5}});
    ASSERT_TRUE(kv::build_sheet_stack());
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 6);
    set_sheets({{1.0}, {1.5}, {1.0}});
    WELD_TASK_INPUT.PROCESS_TYPE = 2;
    ASSERT_TRUE(kv::build_sheet_stack());
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 6);
    WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 0;
    ASSERT_TRUE(kv::build_sheet_stack());
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 4);
}

TEST_F(ElectrodeTest, ElectrodesOfSeveralObjectsFrameTheStackAndTheEndClampsHoldTheStack) {
    // A face and a shank; the lower electrode is the same entry mirrored.
    use_electrode({rectangle(0, 0, 4, 2), rectangle(0, 2, 4, 10)});
    WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 2;
    set_sheets({{}, {}});
    ASSERT_TRUE(kv::build_sheet_stack());
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 9);
    const int kinds[] = {1, 1, -1, 2, -1, 2, -1, 1, 1};
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(k), kinds[k - 1]) << k;
    EXPECT_EQ(ymax(1), ymin(3)); // the mirrored face touches the bottom interface
    EXPECT_EQ(ymin(2), -10.0);
    EXPECT_EQ(ymin(8), ymax(7));
    expect_sound_outlines();

    ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, 4); // rams and end clamps: the entry has no channels
    EXPECT_NEAR(tool_box(3).y0, ymax(7), 1e-4);
    EXPECT_NEAR(tool_box(4).y1, ymin(3), 1e-9);
}

} // namespace
