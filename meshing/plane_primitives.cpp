// Plane-geometry helpers of the mesher: direction angle, segment intersection, triangle shape, the frame
// of an edge and unit vectors.
#include "meshing/mesh_tables.h"

#include <cmath>
#include <numbers>

namespace kv::mesher {

double DIRECTION_ANGLE(double x1, double y1, double x2, double y2) {
    const double pi = std::numbers::pi;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) < 1e-5) return dy >= 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    double a = std::atan(dy / dx);
    if (dx < 0.0)
        a += pi;
    else if (dy < 0.0)
        a += 2.0 * pi;
    // The sum can round up to 2π for a direction just below the x axis.
    if (a >= 2.0 * pi) a -= 2.0 * pi;
    return a;
}

void TRIANGLE_SHAPE(double x1, double y1, double x2, double y2, double x3, double y3, double& area,
                    double& shape) {
    const double a = std::hypot(x2 - x1, y2 - y1);
    const double b = std::hypot(x3 - x2, y3 - y2);
    const double c = std::hypot(x1 - x3, y1 - y3);
    const double p = (a + b + c) / 2.0;
    const double q = p * (p - a) * (p - b) * (p - c);
    if (q < 1e-6) {
        area = 0.0;
        shape = 9999.0;
        return;
    }
    area = std::sqrt(q);
    shape = (a * a + b * b + c * c) / area;
}

void EDGE_FRAME(int edge, double to_world[3][3], double to_local[3][3]) {
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    if (MESHER_EDGES.in_use(edge)) {
        const MeshEdge& e = MESHER_EDGES(edge);
        if (MESHER_NODES.in_use(e.from_node) && MESHER_NODES.in_use(e.to_node)) {
            ax = MESHER_NODES(e.from_node).x;
            ay = MESHER_NODES(e.from_node).y;
            bx = MESHER_NODES(e.to_node).x;
            by = MESHER_NODES(e.to_node).y;
        }
    }
    const double len = std::hypot(bx - ax, by - ay);
    const double c = len > 0.0 ? (bx - ax) / len : 1.0;
    const double s = len > 0.0 ? (by - ay) / len : 0.0;
    const double mx = (ax + bx) / 2.0;
    const double my = (ay + by) / 2.0;
    // u = c (x - mx) + s (y - my), v = -s (x - mx) + c (y - my)
    const double local[3][3] = {{c, s, -(c * mx + s * my)}, {-s, c, s * mx - c * my}, {0.0, 0.0, 1.0}};
    // x = mx + c u - s v, y = my + s u + c v
    const double world[3][3] = {{c, -s, mx}, {s, c, my}, {0.0, 0.0, 1.0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            to_local[i][j] = local[i][j];
            to_world[i][j] = world[i][j];
        }
}

void UNIT_VECTOR(double v[3]) {
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(len > 0.0)) return;
    for (int i = 0; i < 3; ++i)
        v[i] /= len;
}

double corner_angle(double px, double py, double qx, double qy, double rx, double ry) {
    constexpr double degrees = 180.0 / std::numbers::pi;
    double a = (std::atan2(py - qy, px - qx) - std::atan2(ry - qy, rx - qx)) * degrees;
    if (a <= 0.0) a += 360.0;
    return a;
}

double worst_corner_departure(const double x[4], const double y[4]) {
    double worst = 0.0;
    for (int i = 0; i < 4; ++i) {
        const int p = (i + 3) % 4, r = (i + 1) % 4;
        worst = std::fmax(worst, std::fabs(corner_angle(x[p], y[p], x[i], y[i], x[r], y[r]) - 90.0));
    }
    return worst;
}

} // namespace kv::mesher
