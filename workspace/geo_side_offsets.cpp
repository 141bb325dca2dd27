// The heights that go into the geometry file: the model's own y, or with a positive off time the upper
// and the lower side of the stack moved apart by small offsets so that the electrodes start free.
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SAME_HEIGHT = 1e-6;
constexpr double SIDE_OFFSET = 0.01; // mm, one step of the separation
constexpr int ELECTRODE = 1;
constexpr int WORKPIECE = 2;
constexpr int LOADING_FREE = 8;
constexpr int LOADING_WATER = 9;
constexpr int LOADING_AIR = 10;

int objects() {
    return std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, kv::OBJECT_CAPACITY);
}
int points(int i) {
    return std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(i), 0, kv::OUTLINE_POINT_CAPACITY);
}
int tools() {
    return std::clamp(MACHINE_MODEL.TOOL_COUNT, 0, kv::TOOL_CAPACITY);
}
int tool_points(int t) {
    return std::clamp(MACHINE_MODEL.TOOL_POINT_COUNT(t), 0, kv::TOOL_POINT_CAPACITY);
}
double y_of(int j, int i) {
    return OBJECT_MODEL.OBJECT_OUTLINES(j, i).y;
}

// True when some contour point of tool t lies at height y.
bool tool_at_height(int t, double y) {
    for (int k = 1; k <= tool_points(t); ++k)
        if (std::fabs(MACHINE_MODEL.TOOL_POINTS(k, t).y - y) < SAME_HEIGHT) return true;
    return false;
}

// The mean of the lowest and the highest work-piece point; 0 for a bound that no point set.
double middle_height() {
    double low = 1e10;
    double high = -1e10;
    for (int i = 1; i <= objects(); ++i) {
        if (OBJECT_MODEL.OBJECT_KIND(i) != WORKPIECE) continue;
        for (int j = 1; j <= points(i); ++j) {
            low = std::min(low, y_of(j, i));
            high = std::max(high, y_of(j, i));
        }
    }
    if (std::fabs(low - 1e10) < SAME_HEIGHT) low = 0.0;
    if (std::fabs(high + 1e10) < SAME_HEIGHT) high = 0.0;
    return (low + high) / 2.0;
}

void tool_sides(kv::Array1<int32_t, kv::TOOL_CAPACITY>& side) {
    const double middle = middle_height();
    const auto& kind = MACHINE_MODEL.TOOL_LOADING.kind;
    for (int t = 1; t <= kv::TOOL_CAPACITY; ++t)
        side(t) = 0;
    for (int t = 1; t <= tools(); ++t) {
        if (kind(t) == LOADING_FREE) continue;
        if (t >= 3 && kind(t) != kv::LOADING_BY_FORCE) continue;
        for (int k = 1; k <= tool_points(t); ++k)
            side(t) = MACHINE_MODEL.TOOL_POINTS(k, t).y >= middle ? 1 : -1;
    }
    for (int t = 1; t <= tools(); ++t) {
        bool touches = false;
        for (int i = 1; i <= objects() && !touches; ++i) {
            if (OBJECT_MODEL.OBJECT_KIND(i) != ELECTRODE) continue;
            for (int j = 1; j <= points(i) && !touches; ++j)
                touches = tool_at_height(t, y_of(j, i));
        }
        if (!touches) side(t) = 0;
    }
}

void object_sides(const kv::Array1<int32_t, kv::TOOL_CAPACITY>& tool_side,
                  kv::Array1<int32_t, kv::OBJECT_CAPACITY>& side) {
    const auto& kind = MACHINE_MODEL.TOOL_LOADING.kind;
    for (int i = 1; i <= kv::OBJECT_CAPACITY; ++i)
        side(i) = 0;
    for (int i = 1; i <= objects(); ++i)
        for (int j = 1; j <= points(i); ++j)
            for (int t = 1; t <= tools(); ++t) {
                if (kind(t) == LOADING_WATER || kind(t) == LOADING_AIR) continue;
                if (side(i) == 0 && tool_at_height(t, y_of(j, i))) side(i) = tool_side(t);
            }
}

struct Extent {
    double width = 0.0;
    double height = 0.0;
};

Extent extent(int i) {
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (int j = 1; j <= points(i); ++j) {
        const auto& p = OBJECT_MODEL.OBJECT_OUTLINES(j, i);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return points(i) > 0 ? Extent{x1 - x0, y1 - y0} : Extent{};
}

bool same_point(const kv::OutlinePoint& a, const kv::OutlinePoint& b) {
    return std::fabs(a.x - b.x) < SAME_HEIGHT && std::fabs(a.y - b.y) < SAME_HEIGHT;
}

// True when objects i and m share an edge run in opposite directions.
bool share_reversed_edge(int i, int m) {
    const auto& o = OBJECT_MODEL.OBJECT_OUTLINES;
    for (int p = 1; p <= points(i); ++p) {
        const int q = p == points(i) ? 1 : p + 1;
        for (int r = 1; r <= points(m); ++r) {
            const int s = r == points(m) ? 1 : r + 1;
            if (same_point(o(p, i), o(s, m)) && same_point(o(q, i), o(r, m))) return true;
        }
    }
    return false;
}

// One pass in object order: electrodes and coatings that share an edge with a sided object take its
// side, interfaces only when not larger than it by 0.2 mm; work pieces never take one.
void spread_sides(kv::Array1<int32_t, kv::OBJECT_CAPACITY>& side) {
    const double margin = kv::f32(0.2);
    for (int i = 1; i <= objects(); ++i) {
        if (side(i) == 0) continue;
        const Extent ei = extent(i);
        for (int m = 1; m <= objects(); ++m) {
            const int kind = OBJECT_MODEL.OBJECT_KIND(m);
            if (m == i || kind == WORKPIECE || kind == 0 || points(m) == 0) continue;
            if (!share_reversed_edge(i, m)) continue;
            const Extent em = extent(m);
            if (kind > 0 || (ei.width + margin > em.width && ei.height + margin > em.height))
                side(m) = side(i);
        }
    }
}

} // namespace

namespace kv {

void prepare_geo_heights() {
    ObjectModel& o = OBJECT_MODEL;
    for (int i = 1; i <= objects(); ++i)
        for (int j = 1; j <= points(i); ++j) {
            ROUND_DECIMALS(o.OBJECT_OUTLINES(j, i).x, 4);
            ROUND_DECIMALS(o.OBJECT_OUTLINES(j, i).y, 4);
        }
    for (int i = 1; i <= objects(); ++i)
        for (int j = 1; j <= points(i); ++j)
            GEO_OUTLINE_Y(j, i) = y_of(j, i);
    for (int t = 1; t <= tools(); ++t)
        for (int k = 1; k <= tool_points(t); ++k)
            GEO_TOOL_Y(k, t) = MACHINE_MODEL.TOOL_POINTS(k, t).y;
    if (MACHINE_MODEL.PROCESS_TIMES(4) <= 1e-6) return;

    Array1<int32_t, TOOL_CAPACITY> tool_side{"Extent.tool_side"};
    Array1<int32_t, OBJECT_CAPACITY> side{"Extent.side"};
    tool_sides(tool_side);
    object_sides(tool_side, side);
    spread_sides(side);

    for (int i = 1; i <= objects(); ++i) {
        ELECTRODE_PART_FLAG(i) += side(i);
        for (int j = 1; j <= points(i); ++j)
            GEO_OUTLINE_Y(j, i) = y_of(j, i) + side(i) * SIDE_OFFSET;
    }
    for (int t = 1; t <= tools(); ++t)
        for (int k = 1; k <= tool_points(t); ++k)
            GEO_TOOL_Y(k, t) = MACHINE_MODEL.TOOL_POINTS(k, t).y + tool_side(t) * SIDE_OFFSET;

    bool single = false;
    for (int i = 1; i <= objects(); ++i)
        single = single || std::abs(ELECTRODE_PART_FLAG(i)) == 1;
    if (!single) return;
    for (int i = 1; i <= objects(); ++i) {
        const int dir = ELECTRODE_PART_FLAG(i) > 0 ? 1 : ELECTRODE_PART_FLAG(i) < 0 ? -1 : 0;
        for (int j = 1; j <= points(i); ++j)
            GEO_OUTLINE_Y(j, i) += dir * SIDE_OFFSET;
    }
    for (int t = 1; t <= tools(); ++t)
        for (int k = 1; k <= tool_points(t); ++k)
            GEO_TOOL_Y(k, t) += tool_side(t) * SIDE_OFFSET;
}

} // namespace kv
