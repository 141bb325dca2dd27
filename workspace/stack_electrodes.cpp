// The electrodes, rams, gap tools and clamps of the sheet stack.
#include "workspace/stack_electrodes.h"

#include "platform/records/f32.h"
#include "workspace/object_relations.h"
#include "workspace/sheet_stack.h"

#include <algorithm>

namespace kv {
namespace {

constexpr double START_LOW = 1e10;   // start of a search for the smallest value
constexpr double START_HIGH = -1e10; // start of a search for the largest value

// The extent of the points of objects first .. last.
struct Extent {
    double xmin = START_LOW, xmax = START_HIGH;
    double ymin = START_LOW, ymax = START_HIGH;
};

Extent extent_of(int first, int last) {
    Extent e;
    for (int k = first; k <= last; ++k)
        for (int j = 1; j <= point_count(k); ++j) {
            const OutlinePoint& p = outline_point(k, j);
            e.xmin = std::min(e.xmin, p.x);
            e.xmax = std::max(e.xmax, p.x);
            e.ymin = std::min(e.ymin, p.y);
            e.ymax = std::max(e.ymax, p.y);
        }
    return e;
}

void shift_objects(int first, int last, double dx, double dy) {
    for (int k = first; k <= last; ++k)
        for (int j = 1; j <= point_count(k); ++j) {
            OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
            p.x -= dx;
            p.y -= dy;
        }
}

int entry_point_count(const ShapeEntry& e, int o) {
    return std::clamp(e.point_count(o), 0, std::min(SHAPE_POINT_CAPACITY, OUTLINE_POINT_CAPACITY));
}

// Object i becomes object o of the electrode entry with the full record of an electrode object.
void take_electrode_object(int i, const ElectrodeParts& parts, int o) {
    ObjectModel& om = OBJECT_MODEL;
    const ShapeEntry& e = ELECTRODE_DB.entry(parts.entry);
    om.OBJECT_MATERIAL(i) = parts.material;
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, i) = -1.0;
    om.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(i) = parts.entry;
    om.OBJECT_END_FACE(i, 1) = 1.0; // bulk thickness in Z
    for (int n = 2; n <= 7; ++n)
        om.OBJECT_END_FACE(i, n) = 0.0;
    om.OBJECT_END_FACE_TYPE(i, 1) = 0;
    om.OBJECT_END_FACE_TYPE(i, 2) = 0;
    om.OBJECT_FLAGS.SOLID(i) = 1;
    om.OBJECT_KIND(i) = 1;
    om.OBJECT_SURFACE(i) = 1.0;
    om.OBJECT_FACTOR(i) = 1.0; // not what the slot held before
    om.COATING_SQUEEZE_MODE(i) = 0;
    om.OBJECT_FLAGS.COATING_KIND(i) = 0;
    om.OBJECT_TEMPERATURE(i) = 20.0;
    om.THIN_LAYER_ENDS(1, i) = 0;
    om.THIN_LAYER_ENDS(2, i) = 0;
    const int n = entry_point_count(e, o);
    om.OUTLINE_POINT_COUNT(i) = n;
    for (int j = 1; j <= n; ++j)
        om.OBJECT_OUTLINES(j, i) = electrode_point(e, o, j, n, parts.flip);
    INTERFACE_THICKNESS(i) = 0.0;
    OBJECT_GAP_BELOW(i) = 0.0;
}

// The next tool with `points` points; 0 when the tools are used up.
int next_tool(int points) {
    MachineModel& mm = MACHINE_MODEL;
    if (tool_count() >= TOOL_CAPACITY) return 0;
    const int t = tool_count() + 1;
    mm.TOOL_COUNT = t;
    mm.TOOL_POINT_COUNT(t) = std::clamp(points, 0, TOOL_POINT_CAPACITY);
    return t;
}

void add_rectangle_tool(double x1, double x2, double y1, double y2, int kind) {
    const int t = next_tool(4);
    if (t == 0) return;
    auto& p = MACHINE_MODEL.TOOL_POINTS;
    p(1, t) = {x1, y2};
    p(2, t) = {x1, y1};
    p(3, t) = {x2, y1};
    p(4, t) = {x2, y2};
    MACHINE_MODEL.TOOL_LOADING.kind(t) = kind;
}

// The cooling channels of an electrode as tools, moved by (-dx, -dy) like its solid objects.
void add_channel_tools(const ElectrodeParts& parts, double dx, double dy) {
    const ShapeEntry& e = ELECTRODE_DB.entry(parts.entry);
    MachineModel& mm = MACHINE_MODEL;
    const WeldTaskInput& w = WELD_TASK_INPUT;
    for (int c = 1; c <= parts.tool_count(); ++c) {
        const int o = parts.channels(c);
        const int n = std::clamp(e.point_count(o), 0, TOOL_POINT_CAPACITY);
        const int t = next_tool(n);
        if (t == 0) return;
        for (int j = 1; j <= n; ++j) {
            const OutlinePoint p = electrode_point(e, o, j, n, parts.flip);
            mm.TOOL_POINTS(j, t) = {p.x - dx, p.y - dy};
        }
        mm.TOOL_LOADING.kind(t) = e.cooling(o);
        mm.TOOL_COOLING(t, 1) = w.ELECTRODE_COOLING(parts.side, 1);
        mm.TOOL_COOLING(t, 2) = w.ELECTRODE_COOLING(parts.side, 2);
    }
}

// The first `limit` solid objects of an electrode as objects first, first + 1, ...; the number
// copied (never past the object capacity).
int copy_solids(const ElectrodeParts& parts, int first, int limit) {
    int placed = 0;
    for (int k = 1; k <= std::min(parts.solid_count, limit) && first + placed <= OBJECT_CAPACITY; ++k)
        take_electrode_object(first + placed++, parts, parts.solids(k));
    return placed;
}

} // namespace

bool electrode_parts(int entry, ElectrodeParts& parts) {
    const int entries = std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY);
    if (entry < 1 || entry > entries) return false;
    const ShapeEntry& e = ELECTRODE_DB.entry(entry);
    parts.entry = entry;
    parts.solid_count = 0;
    parts.channel_count = 0;
    const int objects = std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY);
    for (int o = 1; o <= objects; ++o) {
        if (e.cooling(o) == COOLING_WATER || e.cooling(o) == COOLING_AIR)
            parts.channels(++parts.channel_count) = o;
        else
            parts.solids(++parts.solid_count) = o;
    }
    return true;
}

bool stack_electrode(int side, ElectrodeParts& parts) {
    const WeldTaskInput& w = WELD_TASK_INPUT;
    const bool upper = side == 1;
    parts.side = upper ? 1 : 2;
    parts.material = w.ELECTRODE_PAIR(upper ? 1 : 2);
    parts.flip = w.ELECTRODE_PAIR(upper ? 5 : 6) == 1;
    parts.cooled = (upper ? w.STACK_OPTIONS.cooling_upper : w.STACK_OPTIONS.cooling_lower) == 1;
    return electrode_parts(w.ELECTRODE_PAIR(upper ? 3 : 4), parts);
}

OutlinePoint electrode_point(const ShapeEntry& entry, int o, int j, int n, bool flip) {
    if (!flip) return entry.points(j, o);
    // Mirrored in y and reversed: the segment from new point j to j + 1 is the old segment from
    // point n - j to n + 1 - j, so it keeps that segment's radius (the two reversals cancel in its
    // turning direction).
    const OutlinePoint& p = entry.points(n + 1 - j, o);
    const double r = j < n ? entry.points(n - j, o).r : entry.points(n, o).r;
    return {p.x, -p.y, r};
}

double electrode_width(int entry) {
    double lo = START_LOW, hi = START_HIGH;
    if (entry >= 1 && entry <= std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY)) {
        const ShapeEntry& e = ELECTRODE_DB.entry(entry);
        const int objects = std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY);
        for (int o = 1; o <= objects; ++o)
            for (int j = 1; j <= entry_point_count(e, o); ++j) {
                lo = std::min(lo, e.points(j, o).x);
                hi = std::max(hi, e.points(j, o).x);
            }
    }
    return hi - lo;
}

void move_object_record(int from, int to) {
    if (from == to || !Array1<int, OBJECT_CAPACITY>::in_range(from) ||
        !Array1<int, OBJECT_CAPACITY>::in_range(to))
        return;
    ObjectModel& om = OBJECT_MODEL;
    om.OBJECT_KIND(to) = om.OBJECT_KIND(from);
    om.OBJECT_MATERIAL_INDEX(to) = om.OBJECT_MATERIAL_INDEX(from);
    om.OBJECT_MATERIAL(to) = om.OBJECT_MATERIAL(from);
    for (int s = 1; s <= 2; ++s) {
        om.INTERFACE_SIDES(s, to) = om.INTERFACE_SIDES(s, from);
        om.COATING_HOST(to, s) = om.COATING_HOST(from, s);
        om.OBJECT_END_FACE_TYPE(to, s) = om.OBJECT_END_FACE_TYPE(from, s);
        om.THIN_LAYER_ENDS(s, to) = om.THIN_LAYER_ENDS(s, from);
    }
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, to) = om.COATING_SQUEEZE_TEMPS(n, from);
    om.COATING_SQUEEZE_MODE(to) = om.COATING_SQUEEZE_MODE(from);
    om.OBJECT_SURFACE(to) = om.OBJECT_SURFACE(from);
    om.OBJECT_FACTOR(to) = om.OBJECT_FACTOR(from);
    om.OBJECT_TEMPERATURE(to) = om.OBJECT_TEMPERATURE(from);
    om.OBJECT_FLAGS.SOLID(to) = om.OBJECT_FLAGS.SOLID(from);
    om.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(to) = om.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(from);
    om.OBJECT_FLAGS.COATING_KIND(to) = om.OBJECT_FLAGS.COATING_KIND(from);
    for (int n = 1; n <= 7; ++n)
        om.OBJECT_END_FACE(to, n) = om.OBJECT_END_FACE(from, n);
    om.OUTLINE_POINT_COUNT(to) = om.OUTLINE_POINT_COUNT(from);
    for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
        om.OBJECT_OUTLINES(j, to) = om.OBJECT_OUTLINES(j, from);
    INTERFACE_THICKNESS(to) = INTERFACE_THICKNESS(from);
    OBJECT_GAP_BELOW(to) = OBJECT_GAP_BELOW(from);
}

void place_lower_electrode(const ElectrodeParts& lower) {
    CURRENT_ELECTRODE = lower.entry;
    const int stack = object_count();
    const Extent s = extent_of(1, stack);
    const int m = std::min(lower.solid_count, OBJECT_CAPACITY - stack);
    for (int i = stack; i >= 1; --i)
        move_object_record(i, i + m);
    OBJECT_MODEL.OBJECT_COUNT = stack + m;
    copy_solids(lower, 1, m);
    const Extent e = extent_of(1, m);
    const double dx = e.xmin - s.xmin;
    const double dy = e.ymax - s.ymin;
    shift_objects(1, m, dx, dy);

    MACHINE_MODEL.TOOL_COUNT = 2;
    add_channel_tools(lower, dx, dy);
    COOLING_CHANNEL_COUNTS(2) = lower.tool_count();
}

void place_upper_electrode(const ElectrodeParts& upper) {
    CURRENT_ELECTRODE = upper.entry;
    const int before = object_count();
    const Extent s = extent_of(1, before);
    const int m = copy_solids(upper, before + 1, upper.solid_count);
    OBJECT_MODEL.OBJECT_COUNT = before + m;
    const Extent e = extent_of(before + 1, before + m);
    const double dx = e.xmin - s.xmin;
    const double dy = e.ymin - s.ymax;
    shift_objects(before + 1, before + m, dx, dy);

    add_channel_tools(upper, dx, dy);
    COOLING_CHANNEL_COUNTS(1) = upper.tool_count();
}

void place_rams() {
    double p = START_LOW, q = START_HIGH, r = START_HIGH;
    for (int k = 1; k <= object_count(); ++k) {
        if (OBJECT_MODEL.OBJECT_KIND(k) != 1) continue;
        const Extent e = extent_of(k, k);
        p = std::min(p, e.ymin);
        q = std::max(q, e.xmax);
        r = std::max(r, e.ymax);
    }
    MachineModel& mm = MACHINE_MODEL;
    const double left = f32(-0.1);
    const double right = q + f32(0.1);
    mm.TOOL_POINT_COUNT(1) = 4;
    mm.TOOL_POINTS(1, 1) = {left, r + 1.0};
    mm.TOOL_POINTS(2, 1) = {left, r};
    mm.TOOL_POINTS(3, 1) = {right, r};
    mm.TOOL_POINTS(4, 1) = {right, r + 1.0};
    mm.TOOL_POINT_COUNT(2) = 4;
    mm.TOOL_POINTS(1, 2) = {left, p};
    mm.TOOL_POINTS(2, 2) = {left, p - 1.0};
    mm.TOOL_POINTS(3, 2) = {right, p - 1.0};
    mm.TOOL_POINTS(4, 2) = {right, p};
}

void place_gap_tools() {
    const int count = object_count();
    if (count - 2 < 3) return;
    for (int j = 4; j <= count - 1; ++j) {
        const double g = OBJECT_GAP_BELOW(j);
        if (g < 1e-6) continue;
        const Extent below = extent_of(j - 1, j - 1);
        add_rectangle_tool(below.xmax - f32(0.1), below.xmax + f32(0.2), below.ymax, below.ymax + g, 7);
    }
}

void place_end_clamps(int bottom, int top) {
    const Extent t = extent_of(top, top);
    const Extent b = extent_of(bottom, bottom);
    add_rectangle_tool(t.xmax - f32(0.1), t.xmax + f32(0.2), t.ymax, t.ymax + f32(0.2), 7);
    add_rectangle_tool(b.xmax - f32(0.1), b.xmax + f32(0.2), b.ymin - f32(0.2), b.ymin, 7);
}

void place_step_clamp(const NarrowedInterface& narrowed) {
    const double half = f32(0.05);
    add_rectangle_tool(narrowed.edge_x - half, narrowed.edge_x + half, narrowed.y_lo, narrowed.y_hi, 7);
}

void place_shunt_bridge(int bottom, int top, double width) {
    const Extent a = extent_of(bottom, bottom);
    const Extent b = extent_of(top, top);
    const double d = std::min(a.ymax - a.ymin, b.ymax - b.ymin);
    const double e = f32(0.001);
    const int t = next_tool(8);
    if (t == 0) return;
    const PlanePoint points[8] = {
        {a.xmax, a.ymax + e}, {a.xmax, a.ymin - e}, {width + 2 * d, a.ymin - e}, {width + 2 * d, b.ymax + e},
        {b.xmax, b.ymax + e}, {b.xmax, b.ymin - e}, {width + d, b.ymin - e},     {width + d, a.ymax + e}};
    for (int j = 1; j <= 8; ++j)
        MACHINE_MODEL.TOOL_POINTS(j, t) = points[j - 1];
    MACHINE_MODEL.TOOL_LOADING.kind(t) = 6;
}

} // namespace kv
