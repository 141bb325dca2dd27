// The heights of the geometry file: the model's own, or the two sides of the stack moved apart.
#include "workspace/derived_relations.h"
#include "workspace/mesh_driver.h"
#include "workspace_test_support.h"

namespace {

void set_object(int i, int kind, double x0, double y0, double x1, double y1) {
    kv::ObjectModel& o = OBJECT_MODEL;
    o.OBJECT_KIND(i) = kind;
    o.OUTLINE_POINT_COUNT(i) = 4;
    o.OBJECT_OUTLINES(1, i) = {x0, y0, 0.0};
    o.OBJECT_OUTLINES(2, i) = {x1, y0, 0.0};
    o.OBJECT_OUTLINES(3, i) = {x1, y1, 0.0};
    o.OBJECT_OUTLINES(4, i) = {x0, y1, 0.0};
}

void set_tool(int t, double y) {
    kv::MachineModel& m = MACHINE_MODEL;
    m.TOOL_POINT_COUNT(t) = 2;
    m.TOOL_POINTS(1, t) = {0.0, y};
    m.TOOL_POINTS(2, t) = {5.0, y};
    m.TOOL_LOADING.kind(t) = kv::LOADING_BY_FORCE;
}

struct OffsetCase {
    const char* name;
    double off_time;      // ms
    int layer_kind;       // object 3 under the upper electrode: 3 coating, -1 interface
    double layer_width;   // mm
    int layer_flag;       // its class before the run
    int flags[4];         // ELECTRODE_PART_FLAG of objects 1, 3, 4, 5 afterwards
    double moved[4];      // their offset in the geometry file, mm
    double tool_moved[2]; // offsets of tools 1 and 2, mm
};

class GeoHeights : public kv_test::JobTest, public ::testing::WithParamInterface<OffsetCase> {};

// Upper electrode 1 under tool 1 at y 3, a layer 3 beneath it, the sheet 4 from 0 to 0.9 and the lower
// electrode 5 above tool 2 at y -2; object 2 is an interface beside the stack that touches nothing.
TEST_P(GeoHeights, MoveTheSidesOfTheStackApart) {
    const OffsetCase& c = GetParam();
    OBJECT_MODEL.OBJECT_COUNT = 5;
    set_object(1, 1, 0, 1, 5, 3);
    set_object(2, -1, 20, 0, 21, 1);
    set_object(3, c.layer_kind, 0, 0.9, 5, 1);
    set_object(4, 2, 0, 0, 10, 0.9);
    set_object(5, 1, 0, -2, 5, 0);
    if (c.layer_width > 5) {
        // A wider layer: its upper edge from (5, 1) to (0, 1) still meets the electrode's lower edge.
        kv::ObjectModel& o = OBJECT_MODEL;
        o.OUTLINE_POINT_COUNT(3) = 5;
        o.OBJECT_OUTLINES(2, 3) = {c.layer_width, 0.9, 0.0};
        o.OBJECT_OUTLINES(3, 3) = {c.layer_width, 1.0, 0.0};
        o.OBJECT_OUTLINES(4, 3) = {5.0, 1.0, 0.0};
        o.OBJECT_OUTLINES(5, 3) = {0.0, 1.0, 0.0};
    }
    MACHINE_MODEL.TOOL_COUNT = 2;
    set_tool(1, 3.0);
    set_tool(2, -2.0);
    MACHINE_MODEL.PROCESS_TIMES(4) = c.off_time;
    ELECTRODE_PART_FLAG.fill(0);
    ELECTRODE_PART_FLAG(1) = 1;
    ELECTRODE_PART_FLAG(3) = c.layer_flag;
    ELECTRODE_PART_FLAG(5) = -1;

    kv::prepare_geo_heights();

    const int objects[4] = {1, 3, 4, 5};
    for (int n = 0; n < 4; ++n) {
        const int i = objects[n];
        SCOPED_TRACE(i);
        EXPECT_EQ(ELECTRODE_PART_FLAG(i), c.flags[n]);
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(i); ++j)
            EXPECT_NEAR(GEO_OUTLINE_Y(j, i), OBJECT_MODEL.OBJECT_OUTLINES(j, i).y + c.moved[n], 1e-12);
    }
    for (int j = 1; j <= 4; ++j)
        EXPECT_EQ(GEO_OUTLINE_Y(j, 2), OBJECT_MODEL.OBJECT_OUTLINES(j, 2).y);
    for (int t = 1; t <= 2; ++t)
        for (int k = 1; k <= 2; ++k)
            EXPECT_NEAR(GEO_TOOL_Y(k, t), MACHINE_MODEL.TOOL_POINTS(k, t).y + c.tool_moved[t - 1], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeoHeights,
    ::testing::Values(
        OffsetCase{"no_off_time", 0.0, 3, 5, 1, {1, 1, 0, -1}, {0, 0, 0, 0}, {0, 0}},
        OffsetCase{"off_time_of_1e_6_counts_as_none", 1e-6, 3, 5, 1, {1, 1, 0, -1}, {0, 0, 0, 0}, {0, 0}},
        OffsetCase{
            "electrode_parts_reach_two", 50.0, 3, 5, 1, {2, 2, 0, -2}, {0.01, 0.01, 0, -0.01}, {0.01, -0.01}},
        OffsetCase{"a_part_left_at_one_moves_all_twice",
                   50.0,
                   3,
                   5,
                   0,
                   {2, 1, 0, -2},
                   {0.02, 0.02, 0, -0.02},
                   {0.02, -0.02}},
        OffsetCase{"small_interface_takes_the_side",
                   50.0,
                   -1,
                   5,
                   0,
                   {2, 1, 0, -2},
                   {0.02, 0.02, 0, -0.02},
                   {0.02, -0.02}},
        OffsetCase{"wide_interface_keeps_none",
                   50.0,
                   -1,
                   7.5,
                   0,
                   {2, 0, 0, -2},
                   {0.01, 0, 0, -0.01},
                   {0.01, -0.01}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
