// The coarsening of a row along front edges far shorter than the wanted size: three edges become one.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "meshing/cleanup.h"
#include "meshing/element_check.h"
#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {

struct Xy {
    double x = 0.0, y = 0.0;
};

Xy at(int node) {
    return Xy{MESHER_NODES(node).x, MESHER_NODES(node).y};
}

// The unit vector into the region at node x between the front nodes before and after it (the region
// lies on the left of the front).
Xy inward(int before, int x, int after) {
    const Xy p = at(before), q = at(x), r = at(after);
    double ax = q.x - p.x, ay = q.y - p.y, bx = r.x - q.x, by = r.y - q.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la > 0.0) || !(lb > 0.0)) return Xy{};
    ax /= la;
    ay /= la;
    bx /= lb;
    by /= lb;
    const double nx = -(ay + by), ny = ax + bx;
    const double l = std::hypot(nx, ny);
    return l > 0.0 ? Xy{nx / l, ny / l} : Xy{};
}

bool flat(double angle) {
    return angle >= TRANSITION_FLAT_LOW && angle <= TRANSITION_FLAT_HIGH;
}
bool square(double angle) {
    return angle >= 60.0 && angle <= 120.0;
}

// Whether the point lies inside the polygon (ray crossing).
bool inside(const Xy* poly, int n, Xy p) {
    bool hit = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < poly[j].x + (p.y - poly[j].y) * (poly[i].x - poly[j].x) / (poly[i].y - poly[j].y))
            hit = !hit;
    return hit;
}

// The positions of the nodes the coarsenings of this fill made.
std::vector<std::pair<double, double>> made;
// The nodes hold_transition_nodes holds.
std::vector<int> held;

} // namespace

void forget_transition_nodes() {
    made.clear();
}

void hold_transition_nodes(bool hold) {
    if (!hold) {
        for (const int k : held)
            MESHER_NODES(k).fixed = -1.0;
        held.clear();
        return;
    }
    held.clear();
    if (made.empty()) return;
    std::sort(made.begin(), made.end());
    // The clean-up numbers the nodes anew in the order the elements use them, so a node of the
    // coarsenings may have any number, a boundary node's among them: every free node at a recorded
    // position is held, and only those are set free again.
    for (int k = 1; k <= MESHER_NODES.count(); ++k) {
        MeshNode& n = MESHER_NODES(k);
        if (is_free_node(k) && std::binary_search(made.begin(), made.end(), std::pair{n.x, n.y})) {
            n.fixed = 1.0;
            held.push_back(k);
        }
    }
}

bool FORM_TRANSITION(int edge, double ratio) {
    const FrontCorner f = front_corner(edge);
    if (f.P == f.N || f.PP == f.N || f.P == f.NN || f.PP == f.NN) return false;
    const double lp = node_distance(f.A, f.B), le = node_distance(f.B, f.C), ln = node_distance(f.C, f.D);
    const double wanted = std::fmin(node_element_size(f.B), node_element_size(f.C));
    if (!(ratio * std::fmax(lp, std::fmax(le, ln)) < wanted)) return false;
    if (!flat(angle_at_start(f)) || !flat(angle_at_end(f))) return false;
    const int z = MESHER_EDGES(f.PP).from_node, w = MESHER_EDGES(f.NN).to_node;
    const double at_a = front_angle(f.A, f.B, z), at_d = front_angle(f.D, w, f.C);
    const bool reuse_a = square(at_a), reuse_d = square(at_d);
    if (!(reuse_a || flat(at_a)) || !(reuse_d || flat(at_d))) return false;
    if (reuse_a && reuse_d && MESHER_EDGES(f.PP).prev == f.NN) return false;
    const double h = 0.5 * node_distance(f.A, f.D);
    const Xy a = at(f.A), b = at(f.B), c = at(f.C), d = at(f.D);
    const Xy nb = inward(f.A, f.B, f.C), nc = inward(f.B, f.C, f.D);
    Xy q0 = reuse_a ? at(z) : Xy{}, q3 = reuse_d ? at(w) : Xy{};
    if (!reuse_a) {
        const Xy na = inward(z, f.A, f.B);
        q0 = Xy{a.x + h * na.x, a.y + h * na.y};
    }
    if (!reuse_d) {
        const Xy nd = inward(f.C, f.D, w);
        q3 = Xy{d.x + h * nd.x, d.y + h * nd.y};
    }
    const Xy m1{b.x + 0.5 * h * nb.x, b.y + 0.5 * h * nb.y}, m2{c.x + 0.5 * h * nc.x, c.y + 0.5 * h * nc.y};
    const Xy quads[4][4] = {{a, b, m1, q0}, {b, c, m2, m1}, {c, d, q3, m2}, {m1, m2, q3, q0}};
    for (const auto& q : quads) {
        const double x[4] = {q[0].x, q[1].x, q[2].x, q[3].x}, y[4] = {q[0].y, q[1].y, q[2].y, q[3].y};
        if (!(quad_quality(x, y) >= TRANSITION_QUALITY)) return false;
    }
    // Nothing of the front may lie inside the outline of the four elements or cross it.
    const Xy outline[6] = {a, b, c, d, q3, q0};
    const int own[8] = {f.A, f.B, f.C, f.D, z, w, 0, 0};
    const double reach = 0.25 * h;
    for (int i = 1; i <= REGION_EDGE_COUNT; ++i) {
        const MeshEdge& g = MESHER_EDGES(REGION_EDGE_LIST(i));
        if (g.state == -1) continue;
        bool touches = false;
        for (const int n : own)
            touches = touches || (n != 0 && (g.from_node == n || g.to_node == n));
        const Xy p = at(g.from_node), r = at(g.to_node);
        if (!touches) {
            if (inside(outline, 6, p)) return false;
            for (int k = 0; k < 6; ++k) {
                const Xy s = outline[k], t = outline[(k + 1) % 6];
                if (segments_cross(s.x, s.y, t.x, t.y, p.x, p.y, r.x, r.y)) return false;
            }
            for (const Xy& m : {q0, q3, m1, m2})
                if (std::hypot(m.x - p.x, m.y - p.y) < reach) return false;
        }
    }
    const int n0 = reuse_a ? z : FIND_OR_ADD_NODE(q0.x, q0.y);
    const int n3 = n0 != 0 ? (reuse_d ? w : FIND_OR_ADD_NODE(q3.x, q3.y)) : 0;
    const int n1 = n3 != 0 ? FIND_OR_ADD_NODE(m1.x, m1.y) : 0;
    const int n2 = n1 != 0 ? FIND_OR_ADD_NODE(m2.x, m2.y) : 0;
    if (n2 == 0) return true;
    if (!form_element(f.A, f.B, n1, n0) || !form_element(f.B, f.C, n2, n1) ||
        !form_element(f.C, f.D, n3, n2) || !form_element(n1, n2, n3, n0))
        return true;
    FRONT_UPDATE_TRANSITION(edge, reuse_a, reuse_d, n0, n3);
    for (const int n : {n0, n1, n2, n3})
        made.emplace_back(MESHER_NODES(n).x, MESHER_NODES(n).y);
    return true;
}

} // namespace kv::mesher
