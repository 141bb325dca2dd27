// The mesh input checks: thicknesses, density points, object and block areas, tool contours.
#include "workspace/mesh_check.h"

#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/ask/internal_error.h"
#include "platform/records/format.h"
#include "workspace/shape_areas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>

namespace {

constexpr int CHECK_PASSED = 1;
constexpr int INPUT_ERROR = -1;
constexpr int TOOL_ERROR = -2;

// The signed area of the closed polygon through points 1 .. n (at(k) gives point k), by POLYGON_AREA.
// Outlines and tool contours hold at most 50 points.
static_assert(kv::TOOL_POINT_CAPACITY <= kv::OUTLINE_POINT_CAPACITY);
template <class PointAt> double signed_area(int n, PointAt at) {
    std::array<double, kv::OUTLINE_POINT_CAPACITY> x{};
    std::array<double, kv::OUTLINE_POINT_CAPACITY> y{};
    n = std::min(n, static_cast<int>(x.size()));
    for (int k = 1; k <= n; ++k) {
        x[k - 1] = at(k).x;
        y[k - 1] = at(k).y;
    }
    double area = 0.0;
    POLYGON_AREA(static_cast<int16_t>(n), x.data(), y.data(), area);
    return area;
}

int fail(int status, const char* caption, const std::string& text) {
    kv::message_box(caption, text, kv::BoxButtons::Ok, kv::BoxIcon::Error);
    return status;
}

int fail_object(int number) {
    return fail(INPUT_ERROR, "Input Data Error",
                "ERR1003: Coordinates error detected in object no. " + kv::edit_i(number, 10));
}

int fail_thickness() {
    return fail(INPUT_ERROR, "Error Input Data", "ERR1001: Null thickness detected in block model.");
}

int check_objects() {
    const kv::ObjectModel& o = OBJECT_MODEL;
    if (o.OBJECT_COUNT > 0 && MODEL_HEADER.PROBLEM_TYPE == 0) {
        for (int i = 1; i <= o.OBJECT_COUNT; ++i)
            if (o.OBJECT_END_FACE_TYPE(i, 1) == 0 && o.OBJECT_END_FACE(i, 1) < 1e-6) return fail_thickness();
    }
    if (o.DENSITY_POINT_COUNT < 2)
        return fail(INPUT_ERROR, "Input Data Error",
                    "ERR1002: Too few density control points! Check if any object with zero area.");
    for (int i = 1; i <= o.OBJECT_COUNT; ++i) {
        const double area = signed_area(o.OUTLINE_POINT_COUNT(i), [&](int k) -> const kv::OutlinePoint& {
            return o.OBJECT_OUTLINES(k, i);
        });
        if (std::fabs(area) < 1e-9) return fail_object(i);
    }
    return CHECK_PASSED;
}

int check_blocks() {
    const kv::BlockModel& b = BLOCK_MODEL;
    if (b.BLOCK_COUNT > 0 && MODEL_HEADER.PROBLEM_TYPE == 0) {
        for (int k = 1; k <= b.BLOCK_COUNT; ++k)
            if (b.BLOCK_ATTRIBUTES.thickness(k) < 1e-6) return fail_thickness();
    }
    for (int k = 1; k <= b.BLOCK_COUNT; ++k) {
        double quarter = 0.0;
        BLOCK_AREA(k, quarter);
        if (std::fabs(quarter) < 1e-6) return fail_object(k);
    }
    return CHECK_PASSED;
}

// A tool's contour must enclose its area counter-clockwise and must not start with a side of zero
// length; a tool without points passes.
int check_tools() {
    const kv::MachineModel& m = MACHINE_MODEL;
    for (int t = 1; t <= m.TOOL_COUNT; ++t) {
        const int n = m.TOOL_POINT_COUNT(t);
        if (n <= 0) continue;
        const auto at = [&](int k) -> const kv::PlanePoint& { return m.TOOL_POINTS(k, t); };
        bool bad = false;
        double perimeter = 0.0;
        for (int k = 1; k <= n && !bad; ++k) {
            const kv::PlanePoint& p = at(k);
            const kv::PlanePoint& q = at(k == n ? 1 : k + 1);
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            perimeter += std::sqrt(dx * dx + dy * dy);
            bad = perimeter < 1e-6;
        }
        if (bad || signed_area(n, at) < -1e-6)
            return fail(TOOL_ERROR, "Input Data Error",
                        "ERR1004: Coordinates error detected in tool no. " + kv::edit_i(t, 10) +
                            ". \n\nPlease go to <Machine Settings> and insert Tools before meshing.");
    }
    return CHECK_PASSED;
}

} // namespace

void CHECK_MESH_INPUT(int& status) {
    try {
        status = MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS ? check_objects() : check_blocks();
        if (status == CHECK_PASSED) status = check_tools();
    } catch (const std::bad_alloc&) {
        status = INPUT_ERROR;
    } catch (...) {
        kv::show_internal_fault("CHECK_MESH_INPUT");
        status = INPUT_ERROR;
    }
}
