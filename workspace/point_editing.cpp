#include "workspace/point_editing.h"

#include "model/weld_task_model.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kOutlineDecimals = 4;
constexpr int kDensityDecimals = 3;
constexpr float kDensityFloor = 1.9f;

OutlinePoint& point_at(int k, int j) {
    return OBJECT_MODEL.OBJECT_OUTLINES(j, k);
}

OutlinePoint rounded(OutlinePoint p) {
    ROUND_DECIMALS(p.x, kOutlineDecimals);
    ROUND_DECIMALS(p.y, kOutlineDecimals);
    ROUND_DECIMALS(p.r, kOutlineDecimals);
    return p;
}

int density_count() {
    return std::clamp(OBJECT_MODEL.DENSITY_POINT_COUNT, 0, DENSITY_POINT_CAPACITY);
}

bool same_place(double ax, double ay, double bx, double by) {
    return points_coincide({ax, ay, 0.0}, {bx, by, 0.0});
}

} // namespace

PointEdit insert_outline_point(int k, OutlinePoint p, int after, bool symmetric, int& at) {
    at = 0;
    if (!is_object(k)) return PointEdit::Ignored;
    const int n = point_count(k);
    if (n >= OUTLINE_POINT_CAPACITY) return PointEdit::Full;
    if (symmetric && p.x < 0.0) return PointEdit::Ignored;
    p = rounded(p);
    for (int j = 1; j <= n; ++j)
        if (points_coincide(point_at(k, j), p)) {
            point_at(k, j) = p;
            at = j;
            return PointEdit::Updated;
        }
    const int s = after < 1 || after > n ? n : after;
    for (int j = n; j > s; --j)
        point_at(k, j + 1) = point_at(k, j);
    point_at(k, s + 1) = p;
    OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = n + 1;
    at = s + 1;
    return PointEdit::Inserted;
}

PointEdit replace_outline_point(int k, int s, OutlinePoint p, bool symmetric) {
    if (!is_object(k) || s < 1 || s > point_count(k)) return PointEdit::Ignored;
    if (symmetric && p.x < 0.0) return PointEdit::Ignored;
    point_at(k, s) = rounded(p);
    return PointEdit::Updated;
}

PointEdit delete_outline_point(int k, int s) {
    const int n = point_count(k);
    if (n == 1) {
        point_at(k, 1) = {0.0, 0.0, 0.0};
        return PointEdit::Updated;
    }
    if (s < 1 || s > n) return PointEdit::Ignored;
    for (int j = s; j < n; ++j)
        point_at(k, j) = point_at(k, j + 1);
    OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = n - 1;
    return PointEdit::Updated;
}

PointEdit insert_density_point(double x, double y, double d, int after, int& at) {
    auto& om = OBJECT_MODEL;
    at = 0;
    const int n = density_count();
    if (n >= DENSITY_POINT_CAPACITY) return PointEdit::Full;
    ROUND_DECIMALS(x, kDensityDecimals);
    ROUND_DECIMALS(y, kDensityDecimals);
    ROUND_DECIMALS(d, kDensityDecimals);
    for (int j = 1; j <= n; ++j)
        if (same_place(om.DENSITY_POINTS(j, 1), om.DENSITY_POINTS(j, 2), x, y)) {
            om.DENSITY_POINTS(j, 1) = x;
            om.DENSITY_POINTS(j, 2) = y;
            om.DENSITY_POINTS(j, 3) = d;
            at = j;
            return PointEdit::Updated;
        }
    const int s = after < 1 || after > n ? n : after;
    for (int j = n; j > s; --j)
        for (int c = 1; c <= 4; ++c)
            om.DENSITY_POINTS(j + 1, c) = om.DENSITY_POINTS(j, c);
    om.DENSITY_POINTS(s + 1, 1) = x;
    om.DENSITY_POINTS(s + 1, 2) = y;
    om.DENSITY_POINTS(s + 1, 3) = d;
    om.DENSITY_POINT_COUNT = n + 1;
    at = s + 1;
    return PointEdit::Inserted;
}

PointEdit replace_density_point(int s, double x, double y, double d) {
    auto& om = OBJECT_MODEL;
    if (s < 1 || s > density_count()) return PointEdit::Ignored;
    ROUND_DECIMALS(x, kDensityDecimals);
    ROUND_DECIMALS(y, kDensityDecimals);
    ROUND_DECIMALS(d, kDensityDecimals);
    om.DENSITY_POINTS(s, 1) = x;
    om.DENSITY_POINTS(s, 2) = y;
    om.DENSITY_POINTS(s, 3) = d;
    return PointEdit::Updated;
}

PointEdit delete_density_point(int s) {
    auto& om = OBJECT_MODEL;
    const int n = density_count();
    if (n == 1) {
        om.DENSITY_POINTS(1, 1) = 0.0;
        om.DENSITY_POINTS(1, 2) = 0.0;
        om.DENSITY_POINTS(1, 3) = 1.0;
        om.DENSITY_POINTS(1, 4) = 1.0;
        return PointEdit::Updated;
    }
    if (s < 1 || s > n) return PointEdit::Ignored;
    for (int j = s; j < n; ++j)
        for (int c = 1; c <= 4; ++c)
            om.DENSITY_POINTS(j, c) = om.DENSITY_POINTS(j + 1, c);
    om.DENSITY_POINT_COUNT = n - 1;
    return PointEdit::Updated;
}

double limit_density(double d) {
    d = std::min(d, 9.0);
    return d < static_cast<double>(kDensityFloor) ? 1.0 : d;
}

double surface_factor(int p, bool& clamped) {
    const float s = p < 100 ? static_cast<float>(p) / 100.0f : static_cast<float>(p - 90) / 10.0f;
    clamped = s < 0.1f || s > 10.0f;
    return std::clamp(static_cast<double>(s), static_cast<double>(0.1f), 10.0);
}

} // namespace kv
