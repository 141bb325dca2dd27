#include "workspace/mesh_check.h"

#include "platform/ask/ask.h"
#include "workspace_test_support.h"

#include <functional>

namespace {

// A sound contour-line task: two counter-clockwise squares, two density points, two tools.
void sound_contour_task() {
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_CONTOURS;
    MODEL_HEADER.PROBLEM_TYPE = 1;
    kv::ObjectModel& o = OBJECT_MODEL;
    o.OBJECT_COUNT = 2;
    for (int i = 1; i <= 2; ++i) {
        const double y0 = i - 1.0;
        o.OUTLINE_POINT_COUNT(i) = 4;
        o.OBJECT_OUTLINES(1, i) = {0.0, y0 + 1.0, 0.0};
        o.OBJECT_OUTLINES(2, i) = {0.0, y0, 0.0};
        o.OBJECT_OUTLINES(3, i) = {4.0, y0, 0.0};
        o.OBJECT_OUTLINES(4, i) = {4.0, y0 + 1.0, 0.0};
        o.OBJECT_END_FACE(i, 1) = 0.0; // no bulk thickness: fine while the model is axisymmetric
    }
    o.DENSITY_POINT_COUNT = 2;
    kv::MachineModel& m = MACHINE_MODEL;
    m.TOOL_COUNT = 2;
    for (int t = 1; t <= 2; ++t) {
        m.TOOL_POINT_COUNT(t) = 3;
        m.TOOL_POINTS(1, t) = {0.0, 0.0};
        m.TOOL_POINTS(2, t) = {3.0, 0.0};
        m.TOOL_POINTS(3, t) = {1.0, 2.0};
    }
}

void sound_block_task() {
    sound_contour_task();
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    MODEL_HEADER.PROBLEM_TYPE = 0;
    kv::BlockModel& b = BLOCK_MODEL;
    b.BLOCK_COUNT = 2;
    for (int k = 1; k <= 2; ++k) {
        b.BLOCK_CORNERS(1, k) = {0.0, 1.0};
        b.BLOCK_CORNERS(2, k) = {0.0, 0.0};
        b.BLOCK_CORNERS(3, k) = {2.0, 0.0};
        b.BLOCK_CORNERS(4, k) = {2.0, 1.0};
        b.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
    }
}

void reverse_object(int i) {
    kv::ObjectModel& o = OBJECT_MODEL;
    std::swap(o.OBJECT_OUTLINES(1, i), o.OBJECT_OUTLINES(4, i));
    std::swap(o.OBJECT_OUTLINES(2, i), o.OBJECT_OUTLINES(3, i));
}

const char* const OBJECT_2 = "ERR1003: Coordinates error detected in object no.          2";
const char* const TOOL_2 =
    "ERR1004: Coordinates error detected in tool no.          2. \n\nPlease go to <Machine "
    "Settings> and insert Tools before meshing.";

struct Case {
    const char* name;
    void (*task)();
    std::function<void()> change;
    int status;
    const char* caption; // nullptr: no message
    const char* text;
};

using MeshCheck = kv_test::JobTest;

TEST_F(MeshCheck, ReportsTheFirstFault) {
    kv::ObjectModel& o = OBJECT_MODEL;
    kv::MachineModel& m = MACHINE_MODEL;
    const Case cases[] = {
        {"sound contour-line task", sound_contour_task, [] {}, 1, nullptr, nullptr},
        {"plane model with an object of no thickness", sound_contour_task,
         [&] {
             MODEL_HEADER.PROBLEM_TYPE = 0;
             o.OBJECT_END_FACE(1, 1) = 1.0;
             o.OBJECT_END_FACE(2, 1) = 5e-7;
         },
         -1, "Error Input Data", "ERR1001: Null thickness detected in block model."},
        {"plane model: an object with an end face needs no thickness", sound_contour_task,
         [&] {
             MODEL_HEADER.PROBLEM_TYPE = 0;
             o.OBJECT_END_FACE(1, 1) = 1.0;
             o.OBJECT_END_FACE_TYPE(2, 1) = 2;
         },
         1, nullptr, nullptr},
        {"one density point", sound_contour_task, [&] { o.DENSITY_POINT_COUNT = 1; }, -1, "Input Data Error",
         "ERR1002: Too few density control points! Check if any object with zero area."},
        {"object with its points on one line", sound_contour_task,
         [&] {
             for (int k = 1; k <= 4; ++k)
                 o.OBJECT_OUTLINES(k, 2) = {1.0 * k, 2.0 * k, 0.0};
         },
         -1, "Input Data Error", OBJECT_2},
        {"object without points", sound_contour_task, [&] { o.OUTLINE_POINT_COUNT(2) = 0; }, -1,
         "Input Data Error", OBJECT_2},
        {"only the first of two bad objects", sound_contour_task,
         [&] {
             o.OUTLINE_POINT_COUNT(2) = 0;
             o.OUTLINE_POINT_COUNT(1) = 0;
         },
         -1, "Input Data Error", "ERR1003: Coordinates error detected in object no.          1"},
        {"clockwise object", sound_contour_task, [] { reverse_object(2); }, 1, nullptr, nullptr},
        {"clockwise tool", sound_contour_task, [&] { std::swap(m.TOOL_POINTS(1, 2), m.TOOL_POINTS(3, 2)); },
         -2, "Input Data Error", TOOL_2},
        {"tool whose first two points coincide", sound_contour_task,
         [&] {
             m.TOOL_POINT_COUNT(2) = 4;
             m.TOOL_POINTS(4, 2) = m.TOOL_POINTS(3, 2);
             m.TOOL_POINTS(3, 2) = m.TOOL_POINTS(2, 2);
             m.TOOL_POINTS(2, 2) = m.TOOL_POINTS(1, 2);
         },
         -2, "Input Data Error", TOOL_2},
        {"tool without points", sound_contour_task, [&] { m.TOOL_POINT_COUNT(2) = 0; }, 1, nullptr, nullptr},
        {"no tools", sound_contour_task,
         [&] {
             m.TOOL_COUNT = 0;
             std::swap(m.TOOL_POINTS(1, 2), m.TOOL_POINTS(3, 2));
         },
         1, nullptr, nullptr},
        {"sound block task", sound_block_task, [] {}, 1, nullptr, nullptr},
        {"plane block of no thickness", sound_block_task,
         [] { BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(2) = 0.0; }, -1, "Error Input Data",
         "ERR1001: Null thickness detected in block model."},
        {"axisymmetric blocks need no thickness", sound_block_task,
         [] {
             MODEL_HEADER.PROBLEM_TYPE = 1;
             BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(2) = 0.0;
         },
         1, nullptr, nullptr},
        {"block whose corners 1 and 3 coincide", sound_block_task,
         [] { BLOCK_MODEL.BLOCK_CORNERS(3, 2) = BLOCK_MODEL.BLOCK_CORNERS(1, 2); }, -1, "Input Data Error",
         OBJECT_2},
        {"block model ignores the density points", sound_block_task, [&] { o.DENSITY_POINT_COUNT = 0; }, 1,
         nullptr, nullptr},
        {"clockwise tool in a block model", sound_block_task,
         [&] { std::swap(m.TOOL_POINTS(1, 2), m.TOOL_POINTS(3, 2)); }, -2, "Input Data Error", TOOL_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
        c.task();
        c.change();
        kv::ScopedHeadlessAsk ask;
        int status = 0;
        CHECK_MESH_INPUT(status);
        EXPECT_EQ(status, c.status);
        const auto shown = ask->shown();
        if (c.caption == nullptr) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].icon, kv::BoxIcon::Error);
    }
}

} // namespace
