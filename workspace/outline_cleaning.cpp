// Rounding of values and coordinates, and the clean-up that makes touching outlines meet vertex to
// vertex before the relation searches and the mesher.
#include "workspace/outline_cleaning.h"
#include "model/weld_task_model.h"
#include "platform/records/decimals.h"
#include "workspace/geometry_arcs.h"
#include "workspace/object_relations.h"

#include <algorithm>
#include <array>
#include <cmath>

using kv::OutlinePoint;

void ROUND_DECIMALS(double& value, int n) {
    value = kv::round_decimals(value, n);
}

namespace {

using Outline = std::array<OutlinePoint, kv::OUTLINE_POINT_CAPACITY>;

void store_outline(int k, const Outline& points, int count) {
    for (int j = 1; j <= count; ++j)
        OBJECT_MODEL.OBJECT_OUTLINES(j, k) = points[static_cast<std::size_t>(j - 1)];
    OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = count;
}

// Drops the points that lie straight between their neighbours on two straight sides, judged on the
// outline as it was.
void remove_straight_points(int k) {
    const int n = kv::point_count(k);
    Outline kept{};
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const OutlinePoint& before = kv::outline_point(k, kv::prev_point(i, n));
        const OutlinePoint& here = kv::outline_point(k, i);
        const OutlinePoint& after = kv::outline_point(k, kv::next_point(i, n));
        double angle = 0.0;
        GET_ANGLE_BETWEEN_RAYS(here.x, here.y, before.x, before.y, after.x, after.y, angle);
        const bool straight =
            std::fabs(angle) > 3.141591653589793 && std::fabs(before.r) < 1e-6 && std::fabs(here.r) < 1e-6;
        if (!straight) kept[static_cast<std::size_t>(count++)] = here;
    }
    store_outline(k, kept, count);
}

// Inserts a copy of point l of object k into object m after point h when the point lies inside the
// straight edge h. Returns 1 when the point lies on the edge (inserted or refused), else 0; `refused`
// counts an outline that was full.
bool insert_on_edge(int k, int l, int m, int h, int& refused) {
    const int n = kv::point_count(m);
    const OutlinePoint& p = kv::outline_point(k, l);
    const OutlinePoint& a = kv::outline_point(m, h);
    const OutlinePoint& b = kv::outline_point(m, kv::next_point(h, n));
    const double d = std::hypot(p.x - a.x, p.y - a.y);
    const double t = std::hypot(p.x - b.x, p.y - b.y);
    const double u = std::hypot(b.x - a.x, b.y - a.y);
    if (d < 1e-6 || t < 1e-6 || d > u || t > u) return false;
    double angle = 0.0;
    GET_ANGLE_BETWEEN_RAYS(p.x, p.y, a.x, a.y, b.x, b.y, angle);
    if (std::fabs(angle) < 3.14159265359 - 1e-5 || std::fabs(a.r) > 1e-6) return false;
    if (n >= kv::OUTLINE_POINT_CAPACITY) {
        ++refused;
        return true;
    }
    const OutlinePoint copy{p.x, p.y, 0.0};
    for (int j = n; j > h; --j)
        OBJECT_MODEL.OBJECT_OUTLINES(j + 1, m) = OBJECT_MODEL.OBJECT_OUTLINES(j, m);
    OBJECT_MODEL.OBJECT_OUTLINES(h + 1, m) = copy;
    OBJECT_MODEL.OUTLINE_POINT_COUNT(m) = n + 1;
    return true;
}

// Of a group of points equal within 1e-5 only the last stays.
void remove_repeated_points(int k) {
    const int n = kv::point_count(k);
    Outline kept{};
    int count = 0;
    for (int o = 1; o <= n; ++o) {
        const OutlinePoint& here = kv::outline_point(k, o);
        bool repeated = false;
        for (int later = o + 1; later <= n && !repeated; ++later) {
            const OutlinePoint& other = kv::outline_point(k, later);
            repeated = std::fabs(other.x - here.x) < 1e-5 && std::fabs(other.y - here.y) < 1e-5;
        }
        if (!repeated) kept[static_cast<std::size_t>(count++)] = here;
    }
    store_outline(k, kept, count);
}

} // namespace

int CLEAN_OUTLINES(int mode) {
    const int objects = kv::object_count();
    for (int k = 1; k <= objects; ++k)
        for (int j = 1; j <= kv::point_count(k); ++j) {
            ROUND_DECIMALS(OBJECT_MODEL.OBJECT_OUTLINES(j, k).x, 4);
            ROUND_DECIMALS(OBJECT_MODEL.OBJECT_OUTLINES(j, k).y, 4);
        }
    if (mode == 1)
        for (int k = 1; k <= objects; ++k)
            remove_straight_points(k);

    int refused = 0;
    for (int k = 1; k <= objects; ++k) {
        const int points = kv::point_count(k);
        for (int l = 1; l <= points; ++l) {
            bool placed = false;
            for (int m = 1; m <= objects && !placed; ++m) {
                if (m == k) continue;
                const int edges = kv::point_count(m);
                for (int h = 1; h <= edges && !placed; ++h)
                    placed = insert_on_edge(k, l, m, h, refused);
            }
        }
    }

    for (int k = 1; k <= objects; ++k)
        remove_repeated_points(k);
    return refused;
}

void ROUND_DCP_COORDS() {
    auto& dp = OBJECT_MODEL.DENSITY_POINTS;
    const int n = std::clamp(OBJECT_MODEL.DENSITY_POINT_COUNT, 0, kv::DENSITY_POINT_CAPACITY);
    for (int j = 1; j <= n; ++j) {
        ROUND_DECIMALS(dp(j, 1), 3);
        ROUND_DECIMALS(dp(j, 2), 3);
    }
    int count = 0;
    for (int j = 1; j <= n; ++j) {
        bool repeated = false;
        for (int later = j + 1; later <= n && !repeated; ++later)
            repeated = std::fabs(dp(later, 1) - dp(j, 1)) < 1e-6 && std::fabs(dp(later, 2) - dp(j, 2)) < 1e-6;
        if (repeated) continue;
        ++count;
        // count <= j: the row moves up or stays.
        for (int c = 1; c <= 4; ++c)
            dp(count, c) = dp(j, c);
    }
    OBJECT_MODEL.DENSITY_POINT_COUNT = count;
}
