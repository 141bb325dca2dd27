// Arc centres, ray angles, direction angles and the signed area of an outline.
#include "workspace/geometry_arcs.h"
#include "workspace/object_relations.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Direction of (dx, dy) in (-pi, pi]; components within 1e-6 of an axis snap to it so that the
// arctangent never sees a near-zero dx.
double direction_of(double dx, double dy) {
    constexpr double eps = 1e-6;
    if (std::fabs(dx) < eps) {
        if (std::fabs(dy) < eps) return 0.0;
        if (dy > eps) return pi / 2.0;
        if (dy < -eps) return -pi / 2.0;
    } else if (std::fabs(dy) < eps) {
        if (dx > eps) return 0.0;
        if (dx <= -eps) return pi;
    }
    const double a = std::atan(dy / dx);
    if (dx < 0.0 && dy > 0.0) return a + pi;
    if (dx < 0.0 && dy < 0.0) return a - pi;
    return a;
}

// The two points at distance |r| from (u1, v1) on the perpendicular bisector of a chord, written as
// u = t - k v with k = dv / du and t = s / (2 du); u, v stand for x, y or for y, x. False when the
// circle does not reach the bisector.
bool centres_on_bisector(double u1, double v1, double du, double dv, double s, double r, double& ua,
                         double& va, double& ub, double& vb) {
    const double k = dv / du;
    const double t = s / (2.0 * du);
    const double a = 1.0 + k * k;
    const double b = 2.0 * ((u1 - t) * k - v1);
    const double c = (u1 - t) * (u1 - t) + v1 * v1 - r * r;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    va = (-b - std::sqrt(disc)) / (2.0 * a);
    vb = (std::sqrt(disc) - b) / (2.0 * a);
    ua = t - k * va;
    ub = t - k * vb;
    return true;
}

} // namespace

void GET_DIRECTION_ANGLE(double x1, double y1, double x2, double y2, double& angle) {
    angle = direction_of(x2 - x1, y2 - y1);
}

void GET_ANGLE_BETWEEN_RAYS(double cx, double cy, double px, double py, double qx, double qy, double& angle) {
    const double a1 = direction_of(px - cx, py - cy);
    const double a2 = direction_of(qx - cx, qy - cy);
    double d = a2 - a1;
    if (d < -pi) d += 2.0 * pi;
    if (d > pi) d -= 2.0 * pi;
    angle = d;
}

void GET_ARC_GEOMETRY(double x1, double y1, double x2, double y2, double r, double& c1, double& c2,
                      double& c3, double& c4, int& status) {
    status = -1;
    if (2.0 * std::fabs(r) - std::hypot(x2 - x1, y2 - y1) < 1e-6) return;
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    const double s = x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2;
    double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
    if (std::fabs(dx) > 1e-6) {
        if (!centres_on_bisector(x1, y1, dx, dy, s, r, xa, ya, xb, yb)) return;
    } else if (std::fabs(dy) > 1e-6) {
        if (!centres_on_bisector(y1, x1, dy, dx, s, r, ya, xa, yb, xb)) return;
    } else {
        return;
    }
    status = 1;
    // The centre about which p1 turns into p2 in the arc's direction by at most half a turn.
    double cx = 0.0, cy = 0.0, turn = 0.0;
    if (r > 0.0) {
        cx = xa;
        cy = ya;
        GET_ANGLE_BETWEEN_RAYS(cx, cy, x1, y1, x2, y2, turn);
        if (turn < 0.0) {
            cx = xb;
            cy = yb;
        }
    } else {
        cx = xb;
        cy = yb;
        GET_ANGLE_BETWEEN_RAYS(cx, cy, x1, y1, x2, y2, turn);
        if (turn > 0.0) {
            cx = xa;
            cy = ya;
        }
    }
    c1 = cx - r;
    c2 = cy + r;
    c3 = cx + r;
    c4 = cy - r;
}

void GET_OBJECT_CENTROID(int object, double& area) {
    area = 0.0;
    const int n = kv::point_count(object);
    if (n <= 0) return;
    double sx = 0.0, sy = 0.0;
    for (int i = 1; i <= n; ++i) {
        sx += kv::outline_point(object, i).x;
        sy += kv::outline_point(object, i).y;
    }
    const double xm = sx / n;
    const double ym = sy / n;
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const kv::OutlinePoint& p = kv::outline_point(object, i);
        const kv::OutlinePoint& q = kv::outline_point(object, kv::next_point(i, n));
        sum += p.x * (q.y - ym) + q.x * (ym - p.y) + xm * (p.y - q.y);
    }
    area = 0.5 * sum;
}
