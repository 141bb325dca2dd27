// Clearance tests of new front segments and points against the front near the base edge.
#include <cmath>
#include <cstdlib>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {

constexpr double TAN_30 = 0.5773502691896257;

struct Pt {
    double x, y;
};

bool near_point(Pt a, Pt b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}
double dist(Pt a, Pt b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

Pt local_of(int node) {
    return Pt{MESHER_NODES(node).u, MESHER_NODES(node).v};
}
Pt world_of(int node) {
    return Pt{MESHER_NODES(node).x, MESHER_NODES(node).y};
}

// Test (1): the segment crosses an edge at a point that lies on none of the four ends.
template <class Edges, class Pos> bool crosses_an_edge(Pt p1, Pt p2, int count, Edges edge_at, Pos pos) {
    for (int i = 1; i <= count; ++i) {
        const MeshEdge& g = MESHER_EDGES(edge_at(i));
        const Pt q1 = pos(g.from_node), q2 = pos(g.to_node);
        double xi = 0.0, yi = 0.0;
        int hit = -1;
        SEGMENT_INTERSECTION(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, xi, yi, hit);
        if (hit != 1) continue;
        const Pt x{xi, yi};
        if (!near_point(x, p1, 1e-5) && !near_point(x, p2, 1e-5) && !near_point(x, q1, 1e-5) &&
            !near_point(x, q2, 1e-5))
            return true;
    }
    return false;
}

// Test (2): a node other than the ends lies closer than l = 0.5 |P1P2| / 1.732 to an end, or to the
// segment's line inside its bounding box widened by l. The segment's length and l are the caller's, as
// every node of a list is tested against one segment.
struct Reach {
    double len, l;
};
Reach reach_of(Pt p1, Pt p2) {
    const double len = dist(p1, p2);
    return Reach{len, 0.5 * len / 1.7319999933242798};
}
bool node_too_close(Pt p1, Pt p2, Pt n, Reach r) {
    if (near_point(n, p1, 1e-6) || near_point(n, p2, 1e-6)) return false;
    const double len = r.len, l = r.l;
    if (dist(n, p1) < l || dist(n, p2) < l) return true;
    const bool in_box = n.x >= std::fmin(p1.x, p2.x) - l && n.x <= std::fmax(p1.x, p2.x) + l &&
                        n.y >= std::fmin(p1.y, p2.y) - l && n.y <= std::fmax(p1.y, p2.y) + l;
    if (!in_box || len <= 0.0) return false;
    const double line = std::fabs((p2.x - p1.x) * (n.y - p1.y) - (p2.y - p1.y) * (n.x - p1.x)) / len;
    return line < l;
}

// The 30 degree cone of the segment q1-q2: n projects onto it at t with 1e-6 <= t |q1q2| <= |q1q2| and
// its distance from it divided by max(t, 1 - t) |q1q2| is below tan 30.
bool in_cone(Pt q1, Pt q2, Pt n) {
    // A point behind q1 projects at t <= 0 (the division keeps the sign of the product): no need to divide,
    // nor to measure the segment.
    const double along = (n.x - q1.x) * (q2.x - q1.x) + (n.y - q1.y) * (q2.y - q1.y);
    if (along <= 0.0) return false;
    const double len = dist(q1, q2);
    if (len <= 0.0) return false;
    const double t = along / (len * len);
    if (t * len < 1e-6 || t * len > len) return false;
    const double d = std::fabs((q2.x - q1.x) * (n.y - q1.y) - (q2.y - q1.y) * (n.x - q1.x)) / len;
    return d / (std::fmax(t, 1.0 - t) * len) < TAN_30;
}

} // namespace

void LOCAL_SEGMENT_IS_CLEAR(int mode, double u1, double v1, double u2, double v2, int& result) {
    result = -1;
    const Pt p1{u1, v1}, p2{u2, v2};
    if (crosses_an_edge(
            p1, p2, NEAR_EDGES.count(), [](int i) { return NEAR_EDGES(i); }, local_of))
        return;
    const Reach r = reach_of(p1, p2);
    for (int i = 1; i <= NEAR_NODES.count(); ++i) {
        const Pt n = local_of(std::abs(NEAR_NODES(i)));
        if (node_too_close(p1, p2, n, r)) return;
        if (mode == 1 && !near_point(n, p1, 1e-6) && !near_point(n, p2, 1e-6) && in_cone(p1, p2, n)) return;
    }
    result = 1;
}

void LOCAL_POINT_IS_CLEAR(int mode, double u, double v, double size, int& result) {
    result = -1;
    const Pt p{u, v};
    const double half = 0.5 * size;
    const auto too_close = [&](int i) {
        const Pt n = local_of(std::abs(NEAR_NODES(i)));
        // The rounded distance is never below the larger of |dx| and |dy| (the square root of a rounded
        // square gives the number back), so a node that far off in one coordinate is passed without it;
        // below 1e-100 the squares could underflow, and every node is measured.
        if (half >= 1e-100 && (std::fabs(p.x - n.x) >= half || std::fabs(p.y - n.y) >= half)) return false;
        return std::fmax(dist(p, n), 0.001) < half;
    };
    // Most points tested are refused, one candidate after another near the same node: the place in the
    // near list of the node that refused the last point is tried first. Any node too close refuses the
    // point, so the order of the tests decides nothing.
    static int refused_by = 0;
    const int count = NEAR_NODES.count();
    if (refused_by >= 1 && refused_by <= count && too_close(refused_by)) return;
    for (int i = 1; i <= count; ++i)
        if (too_close(i)) {
            refused_by = i;
            return;
        }
    if (mode == 1) {
        for (int i = 1; i <= NEAR_EDGES.count(); ++i) {
            const MeshEdge& g = MESHER_EDGES(NEAR_EDGES(i));
            const Pt q1 = local_of(g.from_node), q2 = local_of(g.to_node);
            if (near_point(q1, p, 1e-6) || near_point(q2, p, 1e-6)) continue;
            if (in_cone(q1, q2, p)) return;
        }
    }
    result = 1;
}

void SEGMENT_IS_CLEAR(double x1, double y1, double x2, double y2, int& result) {
    result = -1;
    const Pt p1{x1, y1}, p2{x2, y2};
    if (crosses_an_edge(
            p1, p2, REGION_EDGE_COUNT, [](int i) { return REGION_EDGE_LIST(i); }, world_of))
        return;
    const Reach r = reach_of(p1, p2);
    for (int i = 1; i <= NEAR_NODES.count(); ++i)
        if (node_too_close(p1, p2, world_of(std::abs(NEAR_NODES(i))), r)) return;
    result = 1;
}

} // namespace kv::mesher
