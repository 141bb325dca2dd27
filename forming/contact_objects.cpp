// Contact between objects: the release of separated contacts, the search of every boundary node against
// the edges of other objects, and the completion of mutual contacts and interface sides.
#include "forming/contact.h"
#include "forming/contact_chain.h"
#include "forming/solver_state.h"

#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv::forming {
namespace {

constexpr double TENTH = kv::f32(0.1);

struct Effective {
    int object; // 0 when the element is no element of the mesh
    int kind;
};

bool is_object(int o) {
    return o >= 1 && o <= SOLVER_STATE.OBJECT_COUNT;
}
int object_kind(int o) {
    return is_object(o) ? SOLVER_STATE.OBJECT_KIND(o) : 0;
}

// The object an element stands for in a contact: an interface object stands for its coating side, else
// its electrode side, else for itself.
Effective effective_object(int e) {
    const SolverState& s = SOLVER_STATE;
    const int o = element_object(e);
    const int kind = object_kind(o);
    if (kind >= 0) return {o, kind};
    const int side1 = s.INTERFACE_SIDES(1, o), side2 = s.INTERFACE_SIDES(2, o);
    for (int wanted : {3, 1}) {
        if (object_kind(side1) == wanted) return {side1, wanted};
        if (object_kind(side2) == wanted) return {side2, wanted};
    }
    return {o, kind};
}

// Mean peak temperature of an element's four nodes, not below the ambient temperature.
double element_temperature(int e) {
    const SolverState& s = SOLVER_STATE;
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k)
        sum += s.NODE_PEAK_TEMPERATURE(s.ELEMENT_NODES(k, e));
    return std::max(sum / 4.0, s.AMBIENT_TEMPERATURE);
}

// The widening term of a coating side: `base` is the share of the thickness weight, `soft` that of the
// softness (0.1 and 1 for the release, 0.5 and 2 for the search).
double coating_term(int object, int e, double base, double soft) {
    const SolverState& s = SOLVER_STATE;
    const double h = s.OBJECT_HEIGHT(object);
    double w = 0.0;
    if (h >= 0.1)
        w = 1.0;
    else if (h > 0.0001)
        w = std::sqrt((h - 0.0001) / 0.0999);
    const double t = element_temperature(e);
    const int material = s.OBJECT_MATERIAL_INDEX(object);
    double solidus = material >= 1 && material <= MATERIAL_CAPACITY ? s.SOLIDUS_TEMPERATURE(material) : 0.0;
    if (solidus < 1e-6) solidus = 2.0 * t;
    const double q = t / solidus;
    if (q >= 2.0) return base;
    const double term = (w * w + 1.0) * base;
    if (q < 1.0) return term + soft * (w + 1.0) * std::fabs(q);
    return term + soft * (w + 1.0);
}

// Coating factor of a contact between a node of element e1 and the edge of element e2.
double coating_factor(int e1, int e2, double base, double soft) {
    const Effective a = effective_object(e1), b = effective_object(e2);
    double f = 0.0;
    if (a.kind == 3) f += coating_term(a.object, e1, base, soft);
    if (b.kind == 3) f += coating_term(b.object, e2, base, soft);
    const bool few_workpieces = SOLVER_STATE.WORKPIECE_OBJECT_COUNT <= 2;
    if ((a.kind == 3) != (b.kind == 3)) {
        const int other = a.kind == 3 ? b.kind : a.kind;
        if (other == 1)
            f *= 1.5;
        else if (few_workpieces)
            f *= TENTH;
    } else if (few_workpieces) {
        f *= TENTH;
    }
    return f;
}

void set_object_contact(int n, int a, int b) {
    SolverState& s = SOLVER_STATE;
    s.CONTACT_CODES(2, n) = 2;
    s.CONTACT_PARTNER(1, n) = a;
    s.CONTACT_PARTNER(2, n) = b;
}

int locate_nodes(int n, int a, int b) {
    return LOCATE_ON_SEGMENT(1, node_x(n), node_y(n), node_x(a), node_y(a), node_x(b), node_y(b));
}

// Distance of node n from the segment a -> b (from its nearer end when the projection falls beyond it).
double segment_distance(int n, int a, int b) {
    if (projection_product(n, a, b) <= 0.0) return std::fabs(node_line_distance(n, a, b));
    return std::min(node_distance(n, a), node_distance(n, b));
}

// The boundary edges of every element, so that the faces of an element can be compared.
class ElementFaces {
  public:
    explicit ElementFaces(const BoundaryChain& chain) : chain_(chain) {
        const int elements = std::clamp(SOLVER_STATE.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
        first_.assign(static_cast<std::size_t>(elements) + 1, 0);
        next_.assign(static_cast<std::size_t>(chain.count()) + 1, 0);
        for (int m = chain.count(); m >= 1; --m) {
            const int e = chain.element(m);
            if (e < 1 || e > elements) continue;
            next_[static_cast<std::size_t>(m)] = first_[static_cast<std::size_t>(e)];
            first_[static_cast<std::size_t>(e)] = m;
        }
    }

    // True when no boundary edge of element e lies nearer to node n than `distance`.
    bool none_nearer(int e, int n, double distance) const {
        if (e < 1 || e >= static_cast<int>(first_.size())) return true;
        for (int k = first_[static_cast<std::size_t>(e)]; k != 0; k = next_[static_cast<std::size_t>(k)])
            if (segment_distance(n, chain_.first(k), chain_.second(k)) < distance) return false;
        return true;
    }

  private:
    const BoundaryChain& chain_;
    std::vector<int> first_, next_; // first edge by element, next edge of the same element by edge
};

// A node that lies inside the element of the candidate edge m (or inside the element behind it) has
// gone into the partner through one of that element's faces: it is held against the candidate only
// when the candidate is the face nearest to it. A side face, or the far face of a thin element, is
// never the one the node came through while a nearer face exists.
bool inside_behind_face(const BoundaryChain& chain, const ElementFaces& faces, int n, int m) {
    const int E2 = chain.element(m), inner = SOLVER_STATE.EDGE_INNER_ELEMENT(m);
    if (POINT_IN_ELEMENT(n, E2) != 1 && POINT_IN_ELEMENT(n, inner) != 1) return false;
    const double distance = segment_distance(n, chain.first(m), chain.second(m));
    return faces.none_nearer(E2, n, distance) && faces.none_nearer(inner, n, distance);
}

// The search band of node n (of element E) whose projection falls on the edge c -> d (of element E2):
// at most (f + 1.5) T outside the partner and 30 T inside it.
bool within_search_band(int n, int E, int c, int d, int E2) {
    const double T = SOLVER_STATE.CONTACT_TOLERANCE;
    const double f = coating_factor(E, E2, 0.5, 2.0);
    const double d0 = node_line_distance(n, c, d);
    return d0 >= -(f + 1.5) * T && std::fabs(d0) <= 30.0 * T;
}

// Whether node u lies on the stored boundary edge m as the search accepts a partner: within the end
// radius of one of its ends, or with its projection on the edge inside the search band (or inside the
// edge's element behind that face).
bool lies_on_edge(const BoundaryChain& chain, const ElementFaces& faces, int u, int m) {
    const int c = chain.first(m), d = chain.second(m);
    const int r = locate_nodes(u, c, d);
    if (r == 5 || r == 6) return true;
    return r == 1 && (within_search_band(u, SOLVER_STATE.NODE_ELEMENT(u), c, d, chain.element(m)) ||
                      inside_behind_face(chain, faces, u, m));
}

// Node n beyond the corner node b of the edges a -> b and b -> c: on the neighbour edge (a -> b when
// `before`, else b -> c) within its end radius it takes that edge, beyond it the velocity chooses.
void settle_object_corner(int n, int a, int b, int c, bool before = true) {
    const int r2 = before ? locate_nodes(n, a, b) : locate_nodes(n, b, c);
    if (r2 == 5 || r2 == 6)
        before ? set_object_contact(n, a, b) : set_object_contact(n, b, c);
    else if (r2 == 2 || r2 == 3)
        CHOOSE_OBJECT_SEGMENT(n, a, b, c);
}

// Searches the partner edge of node n, the first node of edge i; returns when a rule has decided.
void search_partner(const BoundaryChain& chain, const NearEdges& near, const ElementFaces& faces, int i) {
    const int n = chain.first(i), q = chain.second(i), p = chain.predecessor(i);
    const int E = chain.element(i);
    const bool on_axis = code1(n) == 1;
    // Edges that are not candidates are far from n, which only moves the search on to the next edge.
    std::vector<int> edges;
    near.candidates(node_x(n), node_y(n), edges);
    for (const int m : edges) {
        const int c = chain.first(m), d = chain.second(m), E2 = chain.element(m);
        if ((code1(c) == 1 && code1(d) == 1) || c == n || d == n || E2 == E) continue;
        // Both cheap screens have no effect of their own, so the far test goes first.
        const int r = locate_nodes(n, c, d);
        if (r == 4) continue;
        const int pc = chain.predecessor(m), sd = chain.successor(m);
        if (!passes_angle_screen(on_axis, p, q, pc, c, d, sd)) continue;
        if (r == 1) {
            if (within_search_band(n, E, c, d, E2) || inside_behind_face(chain, faces, n, m)) {
                set_object_contact(n, c, d);
                return;
            }
            continue;
        }
        if (r == 5 || r == 6) {
            set_object_contact(n, c, d);
        } else if (r == 2) {
            settle_object_corner(n, pc, c, d);
        } else if (r == 3) {
            settle_object_corner(n, c, d, sd, false);
        }
        return;
    }
}

// A node that lies between two object contacts (or on the axis next to one) and was not paired takes
// the last edge of another object that spans it.
void fill_gaps(const BoundaryChain& chain) {
    const SolverState& s = SOLVER_STATE;
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i), q = chain.second(i), p = chain.predecessor(i);
        if (!is_node(n) || s.CONTACT_TOOL(n) != 0 || code2(n) == 2) continue;
        if (code1(n) == 1 && code1(p) == 1 && code1(q) == 1) {
            release_object_contact(n);
            continue;
        }
        const bool between = code2(p) == 2 && code2(q) == 2;
        const bool axis_side = code1(n) == 1 && (code2(p) == 2 || code2(q) == 2);
        if (!between && !axis_side) continue;
        for (int m = 1; m <= chain.count(); ++m) {
            const int c = chain.first(m), d = chain.second(m);
            if (chain.element(m) == chain.element(i) || (code1(c) == 1 && code1(d) == 1)) continue;
            if (c == n || c == p || c == q || d == n || d == p || d == q) continue;
            const double span = node_distance(c, d) + 0.0001;
            if (node_distance(n, c) < span && node_distance(n, d) < span) set_object_contact(n, c, d);
        }
    }
}

// Directed element sides (node a to node b) for the look-up of the consistency step.
class SideIndex {
  public:
    SideIndex() {
        const SolverState& s = SOLVER_STATE;
        for (int e = 1; e <= s.ELEMENT_COUNT; ++e)
            for (int k = 1; k <= 4; ++k)
                sides_.push_back({key(s.ELEMENT_NODES(k, e), s.ELEMENT_NODES(k % 4 + 1, e)), e});
        std::sort(sides_.begin(), sides_.end(), [](const Side& x, const Side& y) { return x.key < y.key; });
    }
    // True when an element with the side a -> b has node k among its corners.
    bool side_element_has(int a, int b, int k) const {
        const std::uint64_t wanted = key(a, b);
        auto it = std::lower_bound(sides_.begin(), sides_.end(), wanted,
                                   [](const Side& x, std::uint64_t v) { return x.key < v; });
        for (; it != sides_.end() && it->key == wanted; ++it)
            for (int c = 1; c <= 4; ++c)
                if (SOLVER_STATE.ELEMENT_NODES(c, it->element) == k) return true;
        return false;
    }

  private:
    struct Side {
        std::uint64_t key;
        int element;
    };
    static std::uint64_t key(int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
               static_cast<std::uint32_t>(b);
    }
    std::vector<Side> sides_;
};

// A contact whose partners are not two other nodes, or whose partner edge is a side of the node's own
// element, is released.
void release_inconsistent() {
    const SolverState& s = SOLVER_STATE;
    const SideIndex sides;
    for (int k = 1; k <= s.NODE_COUNT; ++k) {
        if (code2(k) != 2) continue;
        const int a = s.CONTACT_PARTNER(1, k), b = s.CONTACT_PARTNER(2, k);
        if (!is_node(a) || !is_node(b) || a == k || b == k || sides.side_element_has(a, b, k))
            release_object_contact(k);
    }
}

// A partner edge that lies on the axis with both nodes moves to the neighbouring edge.
void move_partners_off_axis(const BoundaryChain& chain) {
    SolverState& s = SOLVER_STATE;
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i);
        if (!is_node(n) || code2(n) != 2) continue;
        const int u = s.CONTACT_PARTNER(1, n), w = s.CONTACT_PARTNER(2, n);
        if (!is_node(u) || !is_node(w)) {
            release_object_contact(n);
            continue;
        }
        if (code1(u) != 1 || code1(w) != 1) continue;
        const int pu = chain.partner_predecessor(u, w), sw = chain.partner_successor(u, w);
        if (!is_node(pu) || !is_node(sw)) continue;
        if (code1(sw) == 1) set_object_contact(n, pu, u);
        if (code1(pu) == 1) set_object_contact(n, w, sw);
    }
}

// The two sides of every interface object from the object contacts of its elements' nodes.
void update_interface_sides() {
    SolverState& s = SOLVER_STATE;
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        const int o = element_object(e);
        if (!is_object(o) || s.OBJECT_MATERIAL_INDEX(o) >= 0) continue;
        if (s.INTERFACE_SIDES(1, o) != s.INTERFACE_SIDES(2, o)) continue;
        for (int k = 1; k <= 4; ++k) {
            const int n = s.ELEMENT_NODES(k, e);
            if (!is_node(n) || code2(n) != 2) continue;
            for (int j = 1; j <= 2; ++j) {
                const int partner = s.CONTACT_PARTNER(j, n);
                const int object = is_node(partner) ? s.NODE_OBJECT(partner) : 0;
                if (object != 0 && object != s.INTERFACE_SIDES(1, o)) s.INTERFACE_SIDES(2, o) = object;
            }
        }
    }
    for (int o = 1; o <= s.OBJECT_COUNT; ++o) {
        if (s.OBJECT_KIND(o) >= 0) continue;
        int& side1 = s.INTERFACE_SIDES(1, o);
        int& side2 = s.INTERFACE_SIDES(2, o);
        if (side1 <= 0 && side2 > 0) side1 = side2;
        if (side2 <= 0 && side1 > 0) side2 = side1;
    }
}

} // namespace

void RELEASE_OBJECT_CONTACTS() {
    SolverState& s = SOLVER_STATE;
    const BoundaryChain chain;
    const double T = s.CONTACT_TOLERANCE;
    const double squeeze = s.PHASE_DURATIONS(1), weld = s.PHASE_DURATIONS(2), hold = s.PHASE_DURATIONS(3);
    const double smallest =
        std::max(std::min({s.PHASE_TIME_STEPS(1), s.PHASE_TIME_STEPS(2), s.PHASE_TIME_STEPS(3)}), 0.0001);
    double step = s.PHASE_TIME_STEPS(3);
    if (s.NEW_TIME < squeeze - 1e-6)
        step = s.PHASE_TIME_STEPS(1);
    else if (s.NEW_TIME < squeeze + weld - 1e-6)
        step = s.PHASE_TIME_STEPS(2);
    const double M0 = 3.0 * T * std::sqrt(std::max(1.0, step / smallest));
    const bool after_hold = s.NEW_TIME > squeeze + weld + hold + 1e-6;

    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i), d = chain.second(i), e = chain.predecessor(i);
        if (!is_node(n) || code2(n) != 2) continue;
        const int c1 = code1(n);
        if (c1 >= 7 && c1 <= 10) continue;
        const int u = s.CONTACT_PARTNER(1, n), w = s.CONTACT_PARTNER(2, n);
        // A state read back from a file may name no partner: nothing to measure against.
        if (!is_node(u) || !is_node(w)) {
            release_object_contact(n);
            continue;
        }
        const double M = (1.0 + coating_factor(chain.element(i), s.NODE_ELEMENT(u), TENTH, 1.0)) * M0;
        if (LOCATE_ON_SEGMENT_WIDE(1, node_x(n), node_y(n), node_x(u), node_y(u), node_x(w), node_y(w)) ==
            4) {
            release_object_contact(n);
            continue;
        }
        const double d1 = node_line_distance(n, u, w);
        const double d2 = node_line_distance(u, n, d);
        const double d3 = node_line_distance(w, e, n);
        const bool shared_corner = e == u || e == w || d == u || d == w;
        bool release = false;
        if (!shared_corner) {
            if (d1 < -10.0 * M && d2 < -10.0 * M && d3 < -10.0 * M)
                release = true;
            else if (d1 < -20.0 * M && code2(e) == 0 && code2(d) == 0)
                release = true;
        }
        if (!release && after_hold && std::fabs(d1) > 30.0 * T) release = true;
        if (release) release_object_contact(n);
    }
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i);
        if (!is_node(n) || s.CONTACT_TOOL(n) != 0 || code2(n) != 2) continue;
        const int u = s.CONTACT_PARTNER(1, n), w = s.CONTACT_PARTNER(2, n);
        if (!is_node(u) || !is_node(w)) {
            release_object_contact(n);
            continue;
        }
        const double span = node_distance(u, w) + 50.0 * T;
        if (node_distance(n, u) > span || node_distance(n, w) > span) release_object_contact(n);
    }
}

int POINT_IN_ELEMENT(int p, int e) {
    const SolverState& s = SOLVER_STATE;
    if (e < 1 || e > s.ELEMENT_COUNT || !is_node(p)) return 0;
    double x[4], y[4], gx = 0.0, gy = 0.0;
    for (int k = 0; k < 4; ++k) {
        const int c = s.ELEMENT_NODES(k + 1, e);
        if (c == p) return 0;
        x[k] = node_x(c);
        y[k] = node_y(c);
        gx += x[k];
        gy += y[k];
    }
    gx /= 4.0;
    gy /= 4.0;
    const auto tiled_area = [&](double px, double py) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            const int k1 = (k + 1) % 4;
            sum += std::fabs((x[k] - px) * (y[k1] - py) - (y[k] - py) * (x[k1] - px));
        }
        return 0.5 * sum;
    };
    return std::fabs(tiled_area(node_x(p), node_y(p)) - tiled_area(gx, gy)) < 1e-6 ? 1 : 0;
}

void CHOOSE_OBJECT_SEGMENT(int n, int a, int b, int c) {
    const SolverState& s = SOLVER_STATE;
    const double vx = s.NODE_VELOCITY(1, n) - s.NODE_VELOCITY(1, b);
    const double vy = s.NODE_VELOCITY(2, n) - s.NODE_VELOCITY(2, b);
    const double ab = (node_x(b) - node_x(a)) * vy - (node_y(b) - node_y(a)) * vx;
    const double bc = (node_x(c) - node_x(b)) * vy - (node_y(c) - node_y(b)) * vx;
    const auto normal = [&](int from, int to) {
        const double t = node_direction(from, to);
        return std::fabs(std::cos(t) * vy - std::sin(t) * vx);
    };
    if (ab > 0.0 && bc > 0.0) {
        if (normal(a, b) > normal(b, c))
            set_object_contact(n, a, b);
        else
            set_object_contact(n, b, c);
    } else if (ab > 0.0) {
        set_object_contact(n, a, b);
    } else if (bc > 0.0) {
        set_object_contact(n, b, c);
    }
}

void COMPLETE_MUTUAL_CONTACTS() {
    SolverState& s = SOLVER_STATE;
    const BoundaryChain chain;
    const ElementFaces faces(chain);
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i), m = chain.second(i);
        if (!is_node(n) || s.CONTACT_TOOL(n) != 0 || code2(n) != 2) continue;
        const int u = s.CONTACT_PARTNER(1, n), w = s.CONTACT_PARTNER(2, n);
        if (!is_node(u) || !is_node(w)) {
            s.CONTACT_CODES(2, n) = 0;
            continue;
        }
        if (code2(u) == 2 || code2(m) != 2) continue;
        // Tool contact and the pairs inside tools take precedence over object contact, as in the
        // search.
        if (s.CONTACT_TOOL(u) != 0 || (code2(u) >= 6 && code2(u) <= 10)) continue;
        // The partner corner u takes the edge that the pattern of the neighbouring contacts points to
        // only where it lies on that edge, as the search would have found it there.
        const int x = s.CONTACT_PARTNER(2, m);
        if (x == u) {
            if (lies_on_edge(chain, faces, u, i)) set_object_contact(u, n, m);
        } else if (u == s.CONTACT_PARTNER(1, m)) {
            const int next = chain.next_edge(i), sm = chain.second(next);
            if (is_node(sm) && code2(sm) == 2 && s.CONTACT_PARTNER(2, sm) == w &&
                lies_on_edge(chain, faces, u, next))
                set_object_contact(u, m, sm);
        } else {
            // The nodes before u along the partner keep their own codes: without partners of their own
            // a code 2 would only be released again by the consistency check, and a node in tool
            // contact would lose it.
            const int pu = chain.partner_predecessor(u, w);
            if (!is_node(pu)) continue;
            const bool two_back = pu != x && chain.partner_predecessor(pu, u) == x && is_node(x);
            if ((pu == x || two_back) && lies_on_edge(chain, faces, u, i)) set_object_contact(u, n, m);
        }
    }
}

double largest_search_coating_factor() {
    double worst = 0.0;
    for (int e = 1; e <= std::clamp(SOLVER_STATE.ELEMENT_COUNT, 0, ELEMENT_CAPACITY); ++e) {
        const Effective a = effective_object(e);
        if (a.kind == 3) worst = std::max(worst, coating_term(a.object, e, 0.5, 2.0));
    }
    // Two coating sides at most, and a single one is widened by at most 1.5.
    return 2.0 * worst;
}

void DETECT_OBJECT_CONTACT() {
    SolverState& s = SOLVER_STATE;
    const BoundaryChain chain;
    const int nodes = std::clamp(s.NODE_COUNT, 0, NODE_CAPACITY);
    // The object contacts as they were, for the restore at the end.
    std::vector<int> kept_code(static_cast<std::size_t>(nodes) + 1), kept_a(kept_code.size()),
        kept_b(kept_code.size());
    for (int n = 1; n <= nodes; ++n) {
        const auto k = static_cast<std::size_t>(n);
        kept_code[k] = code2(n);
        kept_a[k] = s.CONTACT_PARTNER(1, n);
        kept_b[k] = s.CONTACT_PARTNER(2, n);
        if (kept_code[k] == 2) release_object_contact(n);
    }

    const NearEdges near(chain);
    const ElementFaces faces(chain);
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i);
        if (!is_node(n)) continue;
        const int code = code2(n);
        if ((code >= 6 && code <= 10) || s.CONTACT_TOOL(n) != 0) continue;
        if (code1(n) == 1 && code1(chain.predecessor(i)) == 1 && code1(chain.second(i)) == 1) continue;
        search_partner(chain, near, faces, i);
    }
    fill_gaps(chain);
    COMPLETE_MUTUAL_CONTACTS();
    release_inconsistent();
    move_partners_off_axis(chain);

    for (int n = 1; n <= nodes; ++n) {
        const auto k = static_cast<std::size_t>(n);
        if (kept_code[k] == 2 && code2(n) == 0 && is_node(kept_a[k]) && is_node(kept_b[k]))
            set_object_contact(n, kept_a[k], kept_b[k]);
    }
    update_interface_sides();
}

} // namespace kv::forming
