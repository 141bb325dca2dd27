// Automatic mesh density control points placed from the welding stack: the weld zone between the
// electrode faces, the faces themselves, the corners of the model and of the electrode groups, the
// inner interfaces and a row along the middle of a wide model.
#include "workspace/density_points.h"
#include "platform/records/f32.h"
#include "workspace/derived_relations.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

auto& om() {
    return OBJECT_MODEL;
}

struct Box {
    double xmin = 1e10, xmax = -1e10, ymin = 1e10, ymax = -1e10;
    void add(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

// The object with the outline point nearest to any point of tool t; 0 when the tool has no points
// or the model no outline point.
int nearest_object(int t) {
    double best = 1e10;
    int chosen = 0;
    for (int p = 1; p <= kv::tool_point_count(t); ++p) {
        const kv::PlanePoint& tp = MACHINE_MODEL.TOOL_POINTS(p, t);
        for (int k = 1; k <= kv::object_count(); ++k)
            for (int j = 1; j <= kv::point_count(k); ++j) {
                const kv::OutlinePoint& op = kv::outline_point(k, j);
                const double d = std::hypot(op.x - tp.x, op.y - tp.y);
                if (d < best) {
                    best = d;
                    chosen = k;
                }
            }
    }
    return chosen;
}

double distance(const kv::OutlinePoint& a, const kv::OutlinePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// True when object b runs along edge k of object a in the opposite direction (Euclidean, strict).
bool joins_edge(int b, int a, int k) {
    const int na = kv::point_count(a), nb = kv::point_count(b);
    const kv::OutlinePoint& start = kv::outline_point(a, k);
    const kv::OutlinePoint& end = kv::outline_point(a, kv::next_point(k, na));
    for (int j = 1; j <= nb; ++j)
        if (distance(kv::outline_point(b, j), end) < 1e-6 &&
            distance(kv::outline_point(b, kv::next_point(j, nb)), start) < 1e-6)
            return true;
    return false;
}

// Marks the electrode groups: 1 the group of the upper tool, 2 the lower; spread over shared edges
// to the objects that belong to an electrode.
std::vector<int> mark_electrode_groups() {
    std::vector<int> mark(kv::OBJECT_CAPACITY + 1, 0);
    int upper = nearest_object(1);
    int lower = nearest_object(2);
    if (kv::tool_point_count(1) > 0 && kv::tool_point_count(2) > 0 &&
        MACHINE_MODEL.TOOL_POINTS(1, 2).y > MACHINE_MODEL.TOOL_POINTS(1, 1).y)
        std::swap(upper, lower);
    if (upper != 0) mark[static_cast<std::size_t>(upper)] = 1;
    if (lower != 0) mark[static_cast<std::size_t>(lower)] = 2;

    const int objects = kv::object_count();
    for (bool changed = true; changed;) {
        changed = false;
        for (int a = 1; a <= objects; ++a) {
            const int m = mark[static_cast<std::size_t>(a)];
            if (m == 0) continue;
            for (int k = 1; k <= kv::point_count(a); ++k)
                for (int b = 1; b <= objects; ++b) {
                    if (mark[static_cast<std::size_t>(b)] != 0 || ELECTRODE_PART_FLAG(b) == 0) continue;
                    if (kv::point_count(b) < 1 || !joins_edge(b, a, k)) continue;
                    mark[static_cast<std::size_t>(b)] = m;
                    changed = true;
                }
        }
    }
    return mark;
}

// The largest step in y between consecutive points of an object (0 without points).
double thickness_estimate(int k) {
    const int n = kv::point_count(k);
    double t = 0.0;
    for (int j = 1; j <= n; ++j)
        t = std::max(t, std::fabs(kv::outline_point(k, j).y - kv::outline_point(k, kv::next_point(j, n)).y));
    return t;
}

struct Rows {
    int count = 0;
    bool add(double x, double y, double density, double influence) {
        if (count >= kv::DENSITY_POINT_CAPACITY) return false;
        ++count;
        auto& dp = om().DENSITY_POINTS;
        dp(count, 1) = x;
        dp(count, 2) = y;
        dp(count, 3) = density;
        dp(count, 4) = influence;
        return true;
    }
};

bool usable(double v) {
    return std::isfinite(v) && std::fabs(v) <= 1e9;
}

} // namespace

void PLACE_DENSITY_POINTS() {
    const int objects = kv::object_count();
    Box model;
    for (int k = 1; k <= objects; ++k)
        for (int j = 1; j <= kv::point_count(k); ++j)
            model.add(kv::outline_point(k, j).x, kv::outline_point(k, j).y);
    const double u = model.xmin, o = model.xmax, t = model.ymin, v = model.ymax;

    const std::vector<int> mark = mark_electrode_groups();
    Box lower, upper;
    for (int k = 1; k <= objects; ++k) {
        const int m = mark[static_cast<std::size_t>(k)];
        if (m == 0) continue;
        for (int j = 1; j <= kv::point_count(k); ++j)
            (m == 2 ? lower : upper).add(kv::outline_point(k, j).x, kv::outline_point(k, j).y);
    }
    const double ax = lower.xmax, wy = lower.ymin, by = lower.ymax;
    const double cx = upper.xmin, dx = upper.xmax, ey = upper.ymin, fy = upper.ymax;
    double middle = (by + ey) / 2.0;
    if (middle > v || middle < t) middle = (t + v) / 2.0;

    const kv::OuterSheets outer = kv::outer_sheets();
    const double h = thickness_estimate(outer.top);
    const double g = thickness_estimate(outer.bottom);

    auto& dp = om().DENSITY_POINTS;
    for (int j = 1; j <= kv::DENSITY_POINT_CAPACITY; ++j) {
        dp(j, 3) = 1.0;
        dp(j, 4) = 1.0;
    }
    Rows rows;
    const double weld_offset = h * (ey - by) / (h + g);
    rows.add(u, by + weld_offset, 9.0, 1.0);
    rows.add(o, middle, 2.0, 1.0);
    rows.add(u, v, 1.0, 1.0);
    rows.add(o, v, 1.0, 1.0);
    rows.add(u, t, 1.0, 1.0);
    rows.add(o, t, 1.0, 1.0);
    if (std::fabs(by + weld_offset - middle) > kv::f32(0.15) * std::fabs(ey - by))
        rows.add(u, ey - weld_offset, 9.0, 1.0);

    const int sheets = std::clamp(WELD_TASK_INPUT.SHEET_COUNT, 0, kv::SHEET_CAPACITY);
    double total = 0.0;
    for (int s = 1; s <= sheets; ++s)
        total += WELD_TASK_INPUT.SHEET_DIMENSIONS(1, s);
    const double mean = total / static_cast<double>(sheets); // 0/0 without sheets: those rows fall out
    const double weld_influence = std::sqrt(sheets * mean);
    dp(1, 4) = weld_influence;
    const double face_x = 3.0 * kv::f32(0.6) * std::sqrt(mean);
    rows.add(face_x, ey, 9.0, 1.0);
    rows.add(face_x, by, 9.0, 1.0);
    rows.add(dx, fy, 1.0, 1.0);
    rows.add(ax, wy, 1.0, 1.0);

    // Inner interfaces: the ids between the first and the last of the list.
    const int ids = kv::interface_id_count();
    for (int n = 2; n <= ids - 1; ++n) {
        const int id = kv::interface_id_at(n);
        for (int x = 1; x <= objects; ++x) {
            if (om().OBJECT_MATERIAL(x) != id) continue;
            int side[2] = {om().INTERFACE_SIDES(1, x), om().INTERFACE_SIDES(2, x)};
            if (!kv::is_object(side[0]) || !kv::is_object(side[1])) continue;
            double thickness[2] = {0.0, 0.0};
            for (int i = 0; i < 2; ++i) {
                if (om().OBJECT_KIND(side[i]) == 3) side[i] = om().COATING_HOST(side[i], 1);
                thickness[i] = kv::is_object(side[i]) ? thickness_estimate(side[i]) : 0.0;
            }
            double l = std::min(thickness[0], thickness[1]);
            const double limit = kv::f32(1.1);
            if (l > limit) l = limit + (l - limit) / (l * l);
            double ylow = 1e10;
            for (int j = 1; j <= kv::point_count(x); ++j)
                ylow = std::min(ylow, kv::outline_point(x, j).y);
            rows.add(3.125 * std::sqrt(l), ylow + kv::f32(0.025), 9.0, weld_influence);
        }
    }

    // A row along the middle of a model wider than twice the upper electrode group.
    const double group_width = dx - cx;
    const double spacing = 2.0 * group_width;
    if (o - u > spacing)
        for (int i = 1;; ++i) {
            const double x = u + i * spacing;
            if (!(x <= o - group_width) || !rows.add(x, middle, 2.0, 1.0)) break;
        }

    int kept = 0;
    for (int j = 1; j <= rows.count; ++j) {
        if (!usable(dp(j, 1)) || !usable(dp(j, 2)) || !usable(dp(j, 3)) || !usable(dp(j, 4))) continue;
        ++kept;
        for (int c = 1; c <= 4; ++c)
            dp(kept, c) = dp(j, c);
    }
    OBJECT_MODEL.DENSITY_POINT_COUNT = kept;
    ROUND_DCP_COORDS();
}
