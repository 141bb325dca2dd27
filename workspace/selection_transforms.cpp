#include "workspace/selection_transforms.h"

#include "model/weld_task_model.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/object_relations.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

constexpr double START_LOW = 1e10;
constexpr double START_HIGH = -1e10;
constexpr double kFlat = 1e-6;

struct Box {
    double xmin = START_LOW, xmax = START_HIGH, ymin = START_LOW, ymax = START_HIGH;
    void add(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    bool empty() const { return xmin > xmax; }
};

template <class F> void each_object_point(const AppliedSelection& s, F f) {
    for (int i = 0; i < s.object_count; ++i) {
        const int k = s.objects[i];
        for (int j = 1; j <= point_count(k); ++j)
            f(OBJECT_MODEL.OBJECT_OUTLINES(j, k));
    }
}

template <class F> void each_block_corner(const AppliedSelection& s, F f) {
    for (int i = 0; i < s.block_count; ++i)
        for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
            f(BLOCK_MODEL.BLOCK_CORNERS(c, s.blocks[i]));
}

template <class F> void each_tool_point(const AppliedSelection& s, F f) {
    for (int i = 0; i < s.tool_count; ++i) {
        const int t = s.tools[i];
        for (int j = 1; j <= tool_point_count(t); ++j)
            f(MACHINE_MODEL.TOOL_POINTS(j, t));
    }
}

// The box of the selected objects or blocks; of the selected tools when neither is selected.
Box selection_box(const AppliedSelection& s) {
    Box b;
    each_object_point(s, [&](const OutlinePoint& p) { b.add(p.x, p.y); });
    each_block_corner(s, [&](const PlanePoint& p) { b.add(p.x, p.y); });
    if (s.object_count == 0 && s.block_count == 0)
        each_tool_point(s, [&](const PlanePoint& p) { b.add(p.x, p.y); });
    return b;
}

// Every selected point of the objects, blocks and tools.
template <class F> void each_point(const AppliedSelection& s, F f) {
    each_object_point(s, f);
    each_block_corner(s, f);
    each_tool_point(s, f);
}

bool block_model() {
    return MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS;
}
int blocks_in_use() {
    return std::clamp(BLOCK_MODEL.BLOCK_COUNT, 0, BLOCK_CAPACITY);
}

// The box of every object or block the selection does not hold; 0 for each value when there is none.
Box unselected_box(const AppliedSelection& s) {
    Box b;
    for (int k = 1; k <= blocks_in_use() && block_model(); ++k) {
        if (std::find(s.blocks, s.blocks + s.block_count, k) != s.blocks + s.block_count) continue;
        for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
            b.add(BLOCK_MODEL.BLOCK_CORNERS(c, k).x, BLOCK_MODEL.BLOCK_CORNERS(c, k).y);
    }
    for (int k = 1; k <= object_count() && !block_model(); ++k) {
        if (std::find(s.objects, s.objects + s.object_count, k) != s.objects + s.object_count) continue;
        for (int j = 1; j <= point_count(k); ++j)
            b.add(outline_point(k, j).x, outline_point(k, j).y);
    }
    if (b.empty()) b = Box{0.0, 0.0, 0.0, 0.0};
    return b;
}

void shift_selection(const AppliedSelection& s, double dx, double dy) {
    each_point(s, [&](auto& p) {
        p.x += dx;
        p.y += dy;
    });
}

// Shifts the selection so that the lower-left corner of its box is back at `before`.
void keep_corner(const AppliedSelection& s, const Box& before, bool in_x, bool in_y) {
    const Box after = selection_box(s);
    if (after.empty()) return;
    shift_selection(s, in_x ? before.xmin - after.xmin : 0.0, in_y ? before.ymin - after.ymin : 0.0);
}

void reverse_tool(int t) {
    const int n = tool_point_count(t);
    for (int i = 1; i <= n / 2; ++i)
        std::swap(MACHINE_MODEL.TOOL_POINTS(i, t), MACHINE_MODEL.TOOL_POINTS(n + 1 - i, t));
}

// A mirrored block keeps running counter-clockwise: corner c becomes the old corner 5 - c.
void reverse_block(int k) {
    std::swap(BLOCK_MODEL.BLOCK_CORNERS(1, k), BLOCK_MODEL.BLOCK_CORNERS(4, k));
    std::swap(BLOCK_MODEL.BLOCK_CORNERS(2, k), BLOCK_MODEL.BLOCK_CORNERS(3, k));
}

void flip(const AppliedSelection& s, bool in_x) {
    const Box before = selection_box(s);
    each_point(s, [&](auto& p) { (in_x ? p.x : p.y) = -(in_x ? p.x : p.y); });
    for (int i = 0; i < s.object_count; ++i)
        reverse_outline(s.objects[i]);
    for (int i = 0; i < s.block_count; ++i)
        reverse_block(s.blocks[i]);
    for (int i = 0; i < s.tool_count; ++i)
        reverse_tool(s.tools[i]);
    keep_corner(s, before, in_x, !in_x);
}

void rotate(const AppliedSelection& s, double degrees) {
    const Box before = selection_box(s);
    const double a = degrees * std::acos(-1.0) / 180.0, c = std::cos(a), sn = std::sin(a);
    auto turn = [&](auto& p) {
        const double x = p.x * c - p.y * sn, y = p.x * sn + p.y * c;
        p.x = x;
        p.y = y;
    };
    each_point(s, turn);
    keep_corner(s, before, true, true);
}

} // namespace

AppliedSelection applied_selection() {
    AppliedSelection s;
    const bool blocks = block_model();
    const int objects = blocks ? blocks_in_use() : object_count();
    const int count = std::clamp(SELECTED_COUNT, 0, SELECTION_CAPACITY);
    auto add_object = [&](int k) {
        if (!is_object(k) || point_count(k) < 1 || s.object_count >= OBJECT_CAPACITY) return;
        if (std::find(s.objects, s.objects + s.object_count, k) == s.objects + s.object_count)
            s.objects[s.object_count++] = k;
    };
    auto add_block = [&](int k) {
        if (k < 1 || k > blocks_in_use() || s.block_count >= BLOCK_CAPACITY) return;
        if (std::find(s.blocks, s.blocks + s.block_count, k) == s.blocks + s.block_count)
            s.blocks[s.block_count++] = k;
    };
    auto add_entity = [&](int k) { blocks ? add_block(k) : add_object(k); };
    for (int i = 1; i <= count; ++i) {
        const int e = SELECTED_ITEMS(i);
        if (e <= objects) {
            add_entity(e);
            continue;
        }
        const int t = e - objects;
        if (t > tool_count() || tool_point_count(t) < 1 || s.tool_count >= TOOL_CAPACITY) continue;
        if (std::find(s.tools, s.tools + s.tool_count, t) == s.tools + s.tool_count)
            s.tools[s.tool_count++] = t;
    }
    if (count == 0) add_entity(blocks ? BLOCK_MODEL.CURRENT_BLOCK : OBJECT_MODEL.CURRENT_OBJECT);
    return s;
}

void clear_selection() {
    SELECTED_COUNT = 0;
    for (int i = 1; i <= SELECTION_CAPACITY; ++i)
        SELECTED_ITEMS(i) = 0;
}

void reverse_outline(int k) {
    const int n = point_count(k);
    if (n < 2) return;
    auto& o = OBJECT_MODEL.OBJECT_OUTLINES;
    OutlinePoint old[OUTLINE_POINT_CAPACITY + 1];
    for (int j = 1; j <= n; ++j)
        old[j] = o(j, k);
    for (int i = 1; i <= n; ++i) {
        o(i, k).x = old[n + 1 - i].x;
        o(i, k).y = old[n + 1 - i].y;
        o(i, k).r = i < n ? old[n - i].r : old[n].r;
    }
}

void size_selection() {
    const GeometryEditState& st = GEOMETRY_EDIT_STATE;
    const double oh = st.SIZE_MEASURED.h, ow = st.SIZE_MEASURED.w;
    const double nh = st.SIZE_TARGET.h, nw = st.SIZE_TARGET.w;
    if (oh < kFlat || ow < kFlat) {
        if (block_model()) {
            const int k = BLOCK_MODEL.CURRENT_BLOCK;
            if (k < 1 || k > blocks_in_use() || nh <= kFlat || nw <= kFlat) return;
            auto& c = BLOCK_MODEL.BLOCK_CORNERS;
            c(1, k) = {0.0, nh};
            c(2, k) = {0.0, 0.0};
            c(3, k) = {nw, 0.0};
            c(4, k) = {nw, nh};
            return;
        }
        const int k = OBJECT_MODEL.CURRENT_OBJECT;
        if (!is_object(k) || nh <= kFlat || nw <= kFlat) return; // no size to build a rectangle of
        auto& om = OBJECT_MODEL;
        om.OUTLINE_POINT_COUNT(k) = 4;
        om.OBJECT_OUTLINES(1, k) = {0.0, nh, 0.0};
        om.OBJECT_OUTLINES(2, k) = {0.0, 0.0, 0.0};
        om.OBJECT_OUTLINES(3, k) = {nw, 0.0, 0.0};
        om.OBJECT_OUTLINES(4, k) = {nw, nh, 0.0};
        return;
    }
    const double sy = nh / oh, sx = nw / ow;
    const double sr = std::abs(1.0 - sy) >= std::abs(1.0 - sx) ? sy : sx;
    const AppliedSelection s = applied_selection();
    const Box before = selection_box(s);
    each_object_point(s, [&](OutlinePoint& p) {
        p.x *= sx;
        p.y *= sy;
        p.r *= sr;
    });
    auto scale = [&](PlanePoint& p) {
        p.x *= sx;
        p.y *= sy;
    };
    each_block_corner(s, scale);
    each_tool_point(s, scale);
    keep_corner(s, before, true, true);
}

void move_selection() {
    const GeometryEditState& st = GEOMETRY_EDIT_STATE;
    const AppliedSelection s = applied_selection();
    if (s.object_count == 0 && s.block_count == 0 && s.tool_count == 0) return;
    switch (st.MOVE_MODE) {
    case MOVE_SHIFT: {
        const Box b = selection_box(s);
        switch (st.MOVE_PLACEMENT) {
        case PLACE_BY_OFFSET:
            return shift_selection(s, st.MOVE_OFFSET.dx, st.MOVE_OFFSET.dy);
        case PLACE_AT_POINT:
            return shift_selection(s, st.MOVE_POINT.x - b.xmin, st.MOVE_POINT.y - b.ymin);
        case PLACE_ON_TOP:
            return shift_selection(s, 0.0, unselected_box(s).ymax - b.ymin);
        case PLACE_UNDER:
            return shift_selection(s, 0.0, unselected_box(s).ymin - b.ymax);
        default:
            return;
        }
    }
    case MOVE_FLIP_X:
        return flip(s, true);
    case MOVE_FLIP_Y:
        return flip(s, false);
    case MOVE_ROTATE:
        return rotate(s, st.MOVE_ANGLE);
    default:
        return;
    }
}

} // namespace kv
