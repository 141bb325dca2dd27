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

// Whether every element keeps its corners TRANSITION_QUALITY degrees away from 0 and 180.
bool shapes_fit(const Xy (*quads)[4], int count) {
    for (int i = 0; i < count; ++i) {
        const Xy* q = quads[i];
        const double x[4] = {q[0].x, q[1].x, q[2].x, q[3].x}, y[4] = {q[0].y, q[1].y, q[2].y, q[3].y};
        if (!(quad_quality(x, y) >= TRANSITION_QUALITY)) return false;
    }
    return true;
}

// Whether nothing of the listed front lies inside the outline of the new elements (n corners) or crosses
// it, and no edge end lies within reach of a placed node. Edges touching one of the 8 own nodes (0: none)
// are passed over.
bool front_clear_of(const Xy* outline, int n, const int own[8], const Xy* placed, int count, double reach) {
    for (int i = 1; i <= REGION_EDGE_COUNT; ++i) {
        const MeshEdge& g = MESHER_EDGES(REGION_EDGE_LIST(i));
        if (g.state == -1) continue;
        bool touches = false;
        for (int k = 0; k < 8; ++k)
            touches = touches || (own[k] != 0 && (g.from_node == own[k] || g.to_node == own[k]));
        const Xy p = at(g.from_node), r = at(g.to_node);
        if (!touches) {
            if (inside(outline, n, p)) return false;
            for (int k = 0; k < n; ++k) {
                const Xy s = outline[k], t = outline[(k + 1) % n];
                if (segments_cross(s.x, s.y, t.x, t.y, p.x, p.y, r.x, r.y)) return false;
            }
            for (int k = 0; k < count; ++k)
                if (std::hypot(placed[k].x - p.x, placed[k].y - p.y) < reach) return false;
        }
    }
    return true;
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
    if (!shapes_fit(quads, 4)) return false;
    const Xy outline[6] = {a, b, c, d, q3, q0};
    const int own[8] = {f.A, f.B, f.C, f.D, z, w, 0, 0};
    const Xy placed[4] = {q0, q3, m1, m2};
    if (!front_clear_of(outline, 6, own, placed, 4, 0.25 * h)) return false;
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

bool FORM_HALVING(int first) {
    int g[4] = {first, 0, 0, 0};
    for (int k = 1; k < 4; ++k)
        g[k] = MESHER_EDGES(g[k - 1]).next;
    const int before = MESHER_EDGES(first).prev, after = MESHER_EDGES(g[3]).next;
    const int run[6] = {before, g[0], g[1], g[2], g[3], after};
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (run[i] == run[j]) return false;
    int n[5];
    for (int k = 0; k < 4; ++k)
        n[k] = MESHER_EDGES(g[k]).from_node;
    n[4] = MESHER_EDGES(g[3]).to_node;
    double longest = 0.0, wanted = node_element_size(n[1]);
    for (int k = 0; k < 4; ++k)
        longest = std::fmax(longest, node_distance(n[k], n[k + 1]));
    for (int k = 2; k < 4; ++k)
        wanted = std::fmin(wanted, node_element_size(n[k]));
    if (!(longest < wanted)) return false;
    for (int k = 1; k < 4; ++k)
        if (!flat(front_angle(n[k], n[k + 1], n[k - 1]))) return false;
    const int z = MESHER_EDGES(before).from_node, w = MESHER_EDGES(after).to_node;
    const double at_a = front_angle(n[0], n[1], z), at_e = front_angle(n[4], w, n[3]);
    const bool reuse_a = square(at_a), reuse_e = square(at_e);
    if (!(reuse_a || flat(at_a)) || !(reuse_e || flat(at_e))) return false;
    if (reuse_a && reuse_e && MESHER_EDGES(before).prev == after) return false;
    // The height of the three to one coarsening on edges of the same length, 1.5 of them, but no more than
    // the wanted size, as the plain elements of the row beside it: standing above them (on the wavy block
    // at some 420 elements, 0.88 mm beside 0.65), it left a front on which the later rows formed elements
    // over each other until the tables were full.
    const double h = std::fmin(0.375 * node_distance(n[0], n[4]), wanted);
    Xy p[5], mid[3];
    for (int k = 0; k < 5; ++k)
        p[k] = at(n[k]);
    for (int k = 1; k < 4; ++k) {
        const Xy v = inward(n[k - 1], n[k], n[k + 1]);
        mid[k - 1] = Xy{p[k].x + 0.5 * h * v.x, p[k].y + 0.5 * h * v.y};
    }
    const Xy v2 = inward(n[1], n[2], n[3]);
    const Xy t2{p[2].x + h * v2.x, p[2].y + h * v2.y};
    Xy t0 = reuse_a ? at(z) : Xy{}, t4 = reuse_e ? at(w) : Xy{};
    if (!reuse_a) {
        const Xy v = inward(z, n[0], n[1]);
        t0 = Xy{p[0].x + h * v.x, p[0].y + h * v.y};
    }
    if (!reuse_e) {
        const Xy v = inward(n[3], n[4], w);
        t4 = Xy{p[4].x + h * v.x, p[4].y + h * v.y};
    }
    const Xy quads[6][4] = {{p[0], p[1], mid[0], t0},     {p[1], p[2], mid[1], mid[0]},
                            {p[2], p[3], mid[2], mid[1]}, {p[3], p[4], t4, mid[2]},
                            {mid[0], mid[1], t2, t0},     {mid[1], mid[2], t4, t2}};
    if (!shapes_fit(quads, 6)) return false;
    const Xy outline[8] = {p[0], p[1], p[2], p[3], p[4], t4, t2, t0};
    const int own[8] = {n[0], n[1], n[2], n[3], n[4], z, w, 0};
    const Xy placed[6] = {t0, t4, t2, mid[0], mid[1], mid[2]};
    if (!front_clear_of(outline, 8, own, placed, 6, 0.25 * h)) return false;
    int k0 = reuse_a ? z : FIND_OR_ADD_NODE(t0.x, t0.y);
    int k4 = k0 != 0 ? (reuse_e ? w : FIND_OR_ADD_NODE(t4.x, t4.y)) : 0;
    int k2 = k4 != 0 ? FIND_OR_ADD_NODE(t2.x, t2.y) : 0;
    int m[3] = {0, 0, 0};
    for (int k = 0; k < 3 && (k == 0 ? k2 : m[k - 1]) != 0; ++k)
        m[k] = FIND_OR_ADD_NODE(mid[k].x, mid[k].y);
    if (m[2] == 0) return true;
    if (!form_element(n[0], n[1], m[0], k0) || !form_element(n[1], n[2], m[1], m[0]) ||
        !form_element(n[2], n[3], m[2], m[1]) || !form_element(n[3], n[4], k4, m[2]) ||
        !form_element(m[0], m[1], k2, k0) || !form_element(m[1], m[2], k4, k2))
        return true;
    int chain[5], count = 0;
    if (!reuse_a) chain[count++] = n[0];
    chain[count++] = k0;
    chain[count++] = k2;
    chain[count++] = k4;
    if (!reuse_e) chain[count++] = n[4];
    replace_front_run(reuse_a ? before : first, reuse_e ? after : g[3], chain, count, reuse_a ? 0 : 1);
    for (const int k : {k0, k2, k4, m[0], m[1], m[2]})
        made.emplace_back(MESHER_NODES(k).x, MESHER_NODES(k).y);
    return true;
}

} // namespace kv::mesher
