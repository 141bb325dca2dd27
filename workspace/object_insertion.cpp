#include "workspace/object_insertion.h"

#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"
#include "workspace/geometry_arcs.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/object_relations.h"
#include "workspace/sheet_stack.h"
#include "workspace/stack_electrodes.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr double START_LOW = 1e10;
constexpr double START_HIGH = -1e10;
constexpr double NO_AREA = 1e-6;

struct Box {
    double xmin = START_LOW, ymin = START_LOW, ymax = START_HIGH;
};

Box box_of(int first, int last) {
    Box b;
    for (int k = first; k <= last; ++k)
        for (int j = 1; j <= point_count(k); ++j) {
            const OutlinePoint& p = outline_point(k, j);
            b.xmin = std::min(b.xmin, p.x);
            b.ymin = std::min(b.ymin, p.y);
            b.ymax = std::max(b.ymax, p.y);
        }
    return b;
}

// A box of an empty model counts as one at the origin.
void settle(double& v, double start) {
    if (std::abs(v - start) <= 1e-6) v = 0.0;
}

double signed_area(int k) {
    double area = 0.0;
    GET_OBJECT_CENTROID(k, area);
    return area;
}

int held_entries(int count) {
    return std::clamp(count, 0, SHAPE_ENTRY_CAPACITY);
}

void set_rectangle(int k, double h, double w) {
    auto& om = OBJECT_MODEL;
    om.OUTLINE_POINT_COUNT(k) = 4;
    om.OBJECT_OUTLINES(1, k) = {0.0, h, 0.0};
    om.OBJECT_OUTLINES(2, k) = {0.0, 0.0, 0.0};
    om.OBJECT_OUTLINES(3, k) = {w, 0.0, 0.0};
    om.OBJECT_OUTLINES(4, k) = {w, h, 0.0};
}

void take_shape_object(int k, const ShapeEntry& e, int o) {
    auto& om = OBJECT_MODEL;
    const int n = std::clamp(e.point_count(o), 0, std::min(SHAPE_POINT_CAPACITY, OUTLINE_POINT_CAPACITY));
    om.OUTLINE_POINT_COUNT(k) = n;
    for (int j = 1; j <= n; ++j)
        om.OBJECT_OUTLINES(j, k) = e.points(j, o);
}

// Fills the n new objects t .. t + n - 1 from the request; a duplicate copies the whole record of
// `source` (itself when it is the object being replaced).
void fill_new_objects(int t, int n, int source) {
    const GeometryEditState& s = GEOMETRY_EDIT_STATE;
    auto& om = OBJECT_MODEL;
    if (s.INSERT_KIND == INSERT_DUPLICATE) {
        if (is_object(source)) move_object_record(source, t); // copies; the source keeps its record
        return;
    }
    for (int k = t; k < t + n; ++k)
        default_object_record(k);
    switch (s.INSERT_KIND) {
    case INSERT_SHEET:
        set_rectangle(t, s.INSERT_SHEET_SIZE.h, s.INSERT_SHEET_SIZE.w);
        return;
    case INSERT_LAYER:
        set_rectangle(t, s.INSERT_LAYER_SIZE.h, s.INSERT_LAYER_SIZE.w);
        return;
    case INSERT_WORKPIECE: {
        const ShapeEntry& e = WORKPIECE_DB.entry(CURRENT_WORKPIECE);
        for (int o = 1; o <= n; ++o)
            take_shape_object(t + o - 1, e, o);
        return;
    }
    case INSERT_ELECTRODE: {
        ElectrodeParts parts;
        if (!electrode_parts(CURRENT_ELECTRODE, parts)) return;
        const ShapeEntry& e = ELECTRODE_DB.entry(CURRENT_ELECTRODE);
        for (int i = 1; i <= std::min(n, parts.solid_count); ++i) {
            const int k = t + i - 1;
            take_shape_object(k, e, parts.solids(i));
            om.OBJECT_KIND(k) = 1;
            om.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(k) = CURRENT_ELECTRODE;
        }
        return;
    }
    case INSERT_NEW:
        om.OUTLINE_POINT_COUNT(t) = 1;
        for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
            om.OBJECT_OUTLINES(j, t) = {};
        return;
    case INSERT_TEXT_FILE:
        om.OUTLINE_POINT_COUNT(t) = std::clamp(IMPORTED_POINT_COUNT, 0, OUTLINE_POINT_CAPACITY);
        for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
            om.OBJECT_OUTLINES(j, t) = IMPORTED_OUTLINE(j);
        return;
    default:
        return;
    }
}

void shift(int first, int last, double dx, double dy) {
    for (int k = first; k <= last; ++k)
        for (int j = 1; j <= point_count(k); ++j) {
            OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
            p.x += dx;
            p.y += dy;
        }
}

} // namespace

void default_object_record(int k) {
    if (!Array1<int, OBJECT_CAPACITY>::in_range(k)) return;
    auto& om = OBJECT_MODEL;
    om.OBJECT_FLAGS.SOLID(k) = 1;
    om.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(k) = 0;
    om.OBJECT_FLAGS.COATING_KIND(k) = 0;
    om.OBJECT_KIND(k) = 2;
    om.OBJECT_MATERIAL(k) = 1;
    om.OBJECT_MATERIAL_INDEX(k) = 0;
    for (int s = 1; s <= 2; ++s) {
        om.OBJECT_END_FACE_TYPE(k, s) = 0;
        om.THIN_LAYER_ENDS(s, k) = 0;
        om.INTERFACE_SIDES(s, k) = 0;
        om.COATING_HOST(k, s) = 0;
    }
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, k) = -1.0;
    om.COATING_SQUEEZE_MODE(k) = 0;
    om.OBJECT_SURFACE(k) = 1.0;
    om.OBJECT_TEMPERATURE(k) = 20.0;
    om.OBJECT_FACTOR(k) = 1.0;
    om.OBJECT_END_FACE(k, 1) = 1.0;
    for (int n = 2; n <= 7; ++n)
        om.OBJECT_END_FACE(k, n) = 0.0;
    om.OUTLINE_POINT_COUNT(k) = 0;
    INTERFACE_THICKNESS(k) = 0.0;
    OBJECT_GAP_BELOW(k) = 0.0;
}

int requested_object_count() {
    switch (GEOMETRY_EDIT_STATE.INSERT_KIND) {
    case INSERT_WORKPIECE: {
        if (CURRENT_WORKPIECE < 1 || CURRENT_WORKPIECE > held_entries(WORKPIECE_COUNT)) return 0;
        return std::clamp(WORKPIECE_DB.entry(CURRENT_WORKPIECE).object_count, 0, SHAPE_OBJECT_CAPACITY);
    }
    case INSERT_ELECTRODE: {
        ElectrodeParts parts;
        return electrode_parts(CURRENT_ELECTRODE, parts) ? parts.solid_count : 0;
    }
    case INSERT_DUPLICATE:
        return is_object(OBJECT_MODEL.CURRENT_OBJECT) ? 1 : 0;
    case INSERT_SHEET:
    case INSERT_LAYER:
    case INSERT_NEW:
    case INSERT_TEXT_FILE:
        return 1;
    default:
        return 0;
    }
}

InsertResult insert_requested_objects() {
    const GeometryEditState& s = GEOMETRY_EDIT_STATE;
    auto& om = OBJECT_MODEL;
    InsertResult result;
    const int count = object_count();
    if (count >= OBJECT_CAPACITY || s.INSERT_KIND == INSERT_NOTHING || s.INSERT_POSITION == 0) return result;
    const int n = requested_object_count();
    result.objects = n;
    if (n < 1) return result;

    Box model = box_of(1, count);
    settle(model.xmin, START_LOW);
    settle(model.ymin, START_LOW);
    settle(model.ymax, START_HIGH);

    const bool replaces = count == 1 && signed_area(1) < NO_AREA;
    result.relayout = count >= 1 && signed_area(1) < NO_AREA;
    const int kept = replaces ? 0 : count;
    result.room = OBJECT_CAPACITY - kept;
    if (n > result.room) {
        result.outcome = InsertOutcome::TooMany;
        return result;
    }

    const int c = std::clamp(om.CURRENT_OBJECT, 0, count);
    int t = 1;
    int& refined = om.MESH_REFINEMENT.object;
    if (replaces) {
        if (refined == 1) refined = 0;
    } else {
        t = c + 1;
        for (int k = count; k >= t; --k)
            move_object_record(k, k + n);
        if (refined >= t) refined += n;
    }
    om.OBJECT_COUNT = kept + n;
    om.CURRENT_OBJECT = t;
    fill_new_objects(t, n, replaces ? 1 : c);

    Box fresh = box_of(t, t + n - 1);
    settle(fresh.xmin, START_LOW);
    settle(fresh.ymin, START_LOW);
    settle(fresh.ymax, START_HIGH);
    double dx = 0.0, dy = 0.0;
    switch (s.INSERT_POSITION) {
    case INSERT_ON_TOP:
        dx = model.xmin - fresh.xmin;
        dy = model.ymax - fresh.ymin;
        break;
    case INSERT_UNDER:
        dx = model.xmin - fresh.xmin;
        dy = model.ymin - fresh.ymax;
        break;
    default:
        dx = s.INSERT_AT.x - fresh.xmin;
        dy = s.INSERT_AT.y - fresh.ymin;
        break;
    }
    shift(t, t + n - 1, dx, dy);
    result.outcome = InsertOutcome::Inserted;
    return result;
}

} // namespace kv
