// How far the closing loop can run without a contact: each boundary node moves along a straight line
// relative to the edges of the other groups, and the object-contact search can only take a node that
// comes within its reach of an edge (the band outside it, the end radii, the span of the gap filling)
// or lies inside another object. The distance of a point moving on a line from a segment is convex in
// the time, so the first entry into the segment's capsule of that reach bounds the free steps.
#include "forming/conduction_path.h"
#include "forming/contact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kv::forming {
namespace {

const SolverState& st = SOLVER_STATE;
constexpr double NEVER = std::numeric_limits<double>::infinity();
// Rounding of the repeated additions and of the entry itself stays far below this.
constexpr double REACH_MARGIN = 1e-6; // mm
constexpr double FILL_SPAN = 0.0001;  // mm, the span allowance of the gap filling

struct Edge {
    double ax, ay, bx, by;
    double reach; // of the band rules
    double span;  // of the gap filling: a node nearer than this to both ends can be given the edge
    int set;
};

// The boundary nodes with their neighbours: the first node of each edge and whether a neighbour is in
// object contact (only such a node can be given an edge by the gap filling).
struct Searched {
    int node;
    bool fillable;
};

int group_of_object(const ObjectMarks& mark, int o) {
    if (o < 1 || o > OBJECT_CAPACITY) return 0;
    return mark[static_cast<std::size_t>(o)] == 1 || mark[static_cast<std::size_t>(o)] == 2
               ? mark[static_cast<std::size_t>(o)]
               : 0;
}

bool is_node(int n) {
    return n >= 1 && n <= std::min(st.NODE_COUNT, NODE_CAPACITY);
}

bool is_element(int e) {
    return e >= 1 && e <= std::min(st.ELEMENT_COUNT, ELEMENT_CAPACITY);
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
    const double ll = ex * ex + ey * ey;
    const double s = ll > 0.0 ? std::clamp((wx * ex + wy * ey) / ll, 0.0, 1.0) : 0.0;
    return std::hypot(wx - s * ex, wy - s * ey);
}

// Smallest t >= 0 at which P + t u lies within the reach of the edge; NEVER when it does not.
double capsule_entry(double px, double py, double ux, double uy, const Edge& e) {
    const double r = e.reach;
    if (segment_distance(px, py, e.ax, e.ay, e.bx, e.by) <= r) return 0.0;
    double best = NEVER;
    const double a = ux * ux + uy * uy;
    for (const auto& [cx, cy] : {std::pair{e.ax, e.ay}, std::pair{e.bx, e.by}}) {
        const double wx = px - cx, wy = py - cy;
        const double b = 2.0 * (wx * ux + wy * uy), c = wx * wx + wy * wy - r * r;
        const double disc = b * b - 4.0 * a * c;
        if (disc < 0.0) continue;
        const double t = (-b - std::sqrt(disc)) / (2.0 * a);
        if (t >= 0.0) best = std::min(best, t);
    }
    const double L = std::hypot(e.bx - e.ax, e.by - e.ay);
    if (L > 0.0) {
        const double tx = (e.bx - e.ax) / L, ty = (e.by - e.ay) / L;
        const double h0 = (px - e.ax) * -ty + (py - e.ay) * tx, hu = ux * -ty + uy * tx;
        if (hu != 0.0)
            for (const double side : {r, -r}) {
                const double t = (side - h0) / hu;
                if (t < 0.0) continue;
                const double s = (px + t * ux - e.ax) * tx + (py + t * uy - e.ay) * ty;
                if (s >= 0.0 && s <= L) best = std::min(best, t);
            }
    }
    return best;
}

// The times t at which P + t u lies within r of C: false when never.
bool disk_interval(double px, double py, double ux, double uy, double cx, double cy, double r, double& t1,
                   double& t2) {
    const double wx = px - cx, wy = py - cy;
    const double a = ux * ux + uy * uy, b = 2.0 * (wx * ux + wy * uy), c = wx * wx + wy * wy - r * r;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return false;
    t1 = (-b - std::sqrt(disc)) / (2.0 * a);
    t2 = (-b + std::sqrt(disc)) / (2.0 * a);
    return true;
}

// Smallest t >= 0 at which P + t u lies nearer than r to both ends of the edge (the span test of the
// gap filling); NEVER when it does not.
double lens_entry(double px, double py, double ux, double uy, const Edge& e, double r) {
    double a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    if (!disk_interval(px, py, ux, uy, e.ax, e.ay, r, a1, a2) ||
        !disk_interval(px, py, ux, uy, e.bx, e.by, r, b1, b2))
        return NEVER;
    const double from = std::max({a1, b1, 0.0}), to = std::min(a2, b2);
    return from <= to ? from : NEVER;
}

// Whether the ray from P in +x crosses the edge (for the inside test by the crossing number).
bool crosses(double px, double py, const Edge& e) {
    if ((e.ay > py) == (e.by > py)) return false;
    return px < e.ax + (py - e.ay) * (e.bx - e.ax) / (e.by - e.ay);
}

} // namespace

long long free_closing_steps(const ObjectMarks& mark, const GroupSteps& steps, long long cap) {
    // A group tied to the rest by a node cannot be moved apart from it without distorting elements,
    // and its contacts follow no rule of distance: no steps are skipped.
    for (int e = 1; e <= std::min(st.ELEMENT_COUNT, ELEMENT_CAPACITY); ++e) {
        const int set = group_of_object(mark, st.ELEMENT_NODES(5, e));
        for (int c = 1; c <= 4; ++c) {
            const int n = st.ELEMENT_NODES(c, e);
            if (is_node(n) && group_of_object(mark, st.NODE_OBJECT(n)) != set) return 0;
        }
    }
    const double T = st.CONTACT_TOLERANCE;
    const double band = std::max((largest_search_coating_factor() + 1.5) * T, 30.0 * T);
    const int count = std::clamp(st.BOUNDARY_EDGE_COUNT, 0, BOUNDARY_EDGE_CAPACITY);
    std::vector<Edge> edges;
    std::vector<Searched> nodes;
    std::vector<int> predecessor(static_cast<std::size_t>(NODE_CAPACITY) + 1, 0);
    edges.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const int a = st.BOUNDARY_EDGES(1, i), b = st.BOUNDARY_EDGES(2, i), el = st.BOUNDARY_EDGES(3, i);
        if (!is_node(a) || !is_node(b) || !is_element(el)) continue;
        Edge e{st.NODE_COORDS(1, a),
               st.NODE_COORDS(2, a),
               st.NODE_COORDS(1, b),
               st.NODE_COORDS(2, b),
               0.0,
               0.0,
               group_of_object(mark, st.ELEMENT_NODES(5, el))};
        e.reach = band + REACH_MARGIN;
        e.span = std::hypot(e.bx - e.ax, e.by - e.ay) + FILL_SPAN + REACH_MARGIN;
        edges.push_back(e);
        predecessor[static_cast<std::size_t>(b)] = a;
    }
    for (int i = 1; i <= count; ++i) {
        const int a = st.BOUNDARY_EDGES(1, i), b = st.BOUNDARY_EDGES(2, i);
        if (!is_node(a) || !is_node(b)) continue;
        const int p = predecessor[static_cast<std::size_t>(a)];
        nodes.push_back({a, st.CONTACT_CODES(2, b) == 2 || (p != 0 && st.CONTACT_CODES(2, p) == 2)});
    }
    double first = NEVER;
    for (const auto [n, fillable] : nodes) {
        const int set = group_of_object(mark, st.NODE_OBJECT(n));
        const double px = st.NODE_COORDS(1, n), py = st.NODE_COORDS(2, n);
        bool inside[3] = {false, false, false};
        for (const Edge& e : edges) {
            if (e.set == set) continue;
            const double ux = steps.x[set] - steps.x[e.set], uy = steps.y[set] - steps.y[e.set];
            if (ux == 0.0 && uy == 0.0) continue;
            if (crosses(px, py, e)) inside[e.set] = !inside[e.set];
            first = std::min(first, capsule_entry(px, py, ux, uy, e));
            if (fillable) first = std::min(first, lens_entry(px, py, ux, uy, e, e.span));
            if (first == 0.0) return 0;
        }
        if (inside[0] || inside[1] || inside[2]) return 0;
    }
    if (first == NEVER) return cap;
    // Positions 1 .. k before the first entry are free of any contact.
    const double k = std::ceil(first) - 1.0;
    return k >= static_cast<double>(cap) ? cap : std::max(0LL, static_cast<long long>(k));
}

} // namespace kv::forming
