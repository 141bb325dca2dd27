#include "engine/contact_state.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace kv {

namespace {

using Edge = std::pair<int, int>;

struct BoundaryEdge {
    int a = 0, b = 0, element = 0;
};

// Edges used by one element only, in element order.
std::vector<BoundaryEdge> boundary_edges(const FeMesh& mesh) {
    std::map<Edge, int> uses;
    for (const auto& c : mesh.corners)
        for (int a = 0; a < 4; ++a)
            ++uses[{std::min(c[a], c[(a + 1) % 4]), std::max(c[a], c[(a + 1) % 4])}];
    std::vector<BoundaryEdge> out;
    for (int e = 0; e < mesh.element_count(); ++e) {
        const auto& c = mesh.corners[e];
        for (int a = 0; a < 4; ++a) {
            const int p = c[a], q = c[(a + 1) % 4];
            if (uses[{std::min(p, q), std::max(p, q)}] == 1) out.push_back({p, q, e});
        }
    }
    return out;
}

// The contact area of an x range [lo, hi] (m): an annulus when axisymmetric, a strip of `width` else.
double extent_area(const FeMesh& mesh, double lo, double hi, double width) {
    if (!(hi > lo)) return 0.0;
    return mesh.axisymmetric ? std::numbers::pi * (hi * hi - lo * lo) : (hi - lo) * width;
}

void widen(double& lo, double& hi, double x) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
}

// The x range of the closed links of pair p, widened into [lo, hi].
void closed_extent(const FeMesh& mesh, const ContactState& s, const ContactPair& p, double& lo, double& hi) {
    for (int k : p.links) {
        if (!s.closed[k]) continue;
        const MeshLink& l = mesh.links[k];
        widen(lo, hi, mesh.x[l.node]);
        widen(lo, hi, mesh.x[l.a] + l.s * (mesh.x[l.b] - mesh.x[l.a]));
    }
}

// The mean temperature of the nodes of the closed links of pair p (°C; NaN where none is closed).
double closed_mean_temperature(const FeMesh& mesh, const ContactState& s, const ContactPair& p,
                               const std::vector<double>& t) {
    double sum = 0.0;
    int closed = 0;
    for (int k : p.links)
        if (s.closed[k]) {
            sum += t[mesh.links[k].node];
            ++closed;
        }
    return closed > 0 ? sum / closed : NAN;
}

double pair_area(const FeMesh& mesh, const ContactState& s, const ContactPair& p) {
    double lo = p.shared_lo, hi = p.shared_hi;
    if (lo > hi) {
        lo = INFINITY;
        hi = -INFINITY;
    }
    closed_extent(mesh, s, p, lo, hi);
    return extent_area(mesh, lo, hi, p.width);
}

// The yield stress of the softer of the materials of objects a and b at t, Pa.
double softer_yield(const PropertyTable& props, int a, int b, double t) {
    double y = INFINITY;
    for (int o : {a, b}) {
        const ObjectMaterials& m = props.objects[o];
        for (int side : {m.side_a, m.side_b})
            if (side >= 0) y = std::min(y, props.materials[side].yield_stress(t));
    }
    return y;
}

} // namespace

void find_contacts(FeMesh& mesh, const std::vector<int>& object_kind, const std::vector<int>& table_code,
                   const std::vector<std::array<int, 2>>& layer_sides,
                   const std::vector<std::array<double, 2>>& faces, ContactState& state) {
    state = ContactState{};
    mesh.links.clear();
    const int nn = mesh.node_count();
    const int objects = static_cast<int>(object_kind.size());
    std::vector<std::set<int>> node_objects(static_cast<std::size_t>(nn));
    for (int e = 0; e < mesh.element_count(); ++e)
        for (int n : mesh.corners[e])
            node_objects[n].insert(mesh.object[e]);
    const std::vector<BoundaryEdge> edges = boundary_edges(mesh);

    // Each boundary node: its object (the first whose boundary passes it) and the surface it stands for.
    std::vector<int> node_object(static_cast<std::size_t>(nn), -1);
    std::vector<double> node_area(static_cast<std::size_t>(nn), 0.0);
    for (const BoundaryEdge& be : edges) {
        const int o = mesh.object[be.element];
        const double len = std::hypot(mesh.x[be.b] - mesh.x[be.a], mesh.y[be.b] - mesh.y[be.a]);
        for (const auto& [n, other] : {std::pair{be.a, be.b}, std::pair{be.b, be.a}}) {
            if (node_object[n] < 0) node_object[n] = o;
            if (node_object[n] != o) continue;
            // The integral of the node's shape function over the edge.
            node_area[n] += mesh.axisymmetric
                                ? 2.0 * std::numbers::pi * len * (2.0 * mesh.x[n] + mesh.x[other]) / 6.0
                                : 0.5 * len * mesh.width[be.element];
        }
    }

    // The nearest edge of every other object that a boundary node faces.
    struct Candidate {
        double gap;
        MeshLink link;
        int pair;
    };
    std::map<std::pair<int, int>, int> pair_of;
    std::vector<Candidate> found;
    std::vector<std::map<int, std::size_t>> best(static_cast<std::size_t>(nn)); // node -> object -> found
    for (const BoundaryEdge& be : edges) {
        const int ob = mesh.object[be.element];
        const double ax = mesh.x[be.a], ay = mesh.y[be.a];
        const double dx = mesh.x[be.b] - ax, dy = mesh.y[be.b] - ay;
        const double l2 = dx * dx + dy * dy;
        if (!(l2 > 0.0)) continue;
        for (int n = 0; n < nn; ++n) {
            const int oa = node_object[n];
            if (oa < 0 || oa == ob || node_objects[n].count(ob) || n == be.a || n == be.b) continue;
            if (std::fabs(mesh.x[n] - ax) > CONTACT_SEARCH_GAP + std::fabs(dx) ||
                std::fabs(mesh.y[n] - ay) > CONTACT_SEARCH_GAP + std::fabs(dy))
                continue;
            double s = ((mesh.x[n] - ax) * dx + (mesh.y[n] - ay) * dy) / l2;
            if (s < -1e-9 || s > 1.0 + 1e-9) continue;
            s = std::clamp(s, 0.0, 1.0);
            const double gap = std::hypot(mesh.x[n] - (ax + s * dx), mesh.y[n] - (ay + s * dy));
            if (gap > CONTACT_SEARCH_GAP) continue;
            const std::pair<int, int> key{std::min(oa, ob), std::max(oa, ob)};
            auto [pit, added] = pair_of.emplace(key, static_cast<int>(state.pairs.size()));
            if (added) {
                ContactPair p;
                p.object_a = key.first;
                p.object_b = key.second;
                p.electrode = object_kind[key.first] == 1 || object_kind[key.second] == 1;
                state.pairs.push_back(p);
            }
            // A node touching an edge end is tied to that node alone.
            MeshLink link{n, be.a, be.b, s, node_area[n]};
            if (s == 0.0) link.b = be.a;
            if (s == 1.0) link = {n, be.b, be.b, 0.0, node_area[n]};
            const auto known = best[n].find(ob);
            if (known == best[n].end()) {
                best[n][ob] = found.size();
                found.push_back({gap, link, pit->second});
            } else if (gap < found[known->second].gap) {
                found[known->second] = {gap, link, pit->second};
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.gap < b.gap; });
    for (const Candidate& c : found) {
        state.pairs[c.pair].links.push_back(static_cast<int>(mesh.links.size()));
        state.link_pair.push_back(c.pair);
        state.gap.push_back(c.gap);
        mesh.links.push_back(c.link);
    }
    // Closed at the start: the table's contact nodes on their nearest edge (a point where two objects
    // merely touch is not in contact unless the table says so).
    state.closed.assign(mesh.links.size(), 0);
    // The band the electrode faces press: where every face with a known extent reaches.
    double band_lo = -INFINITY, band_hi = INFINITY;
    bool band = false;
    for (std::size_t o = 0; o < faces.size() && o < object_kind.size(); ++o) {
        if (object_kind[o] != 1 || !(faces[o][0] <= faces[o][1])) continue;
        band = true;
        band_lo = std::max(band_lo, faces[o][0]);
        band_hi = std::min(band_hi, faces[o][1]);
    }
    std::vector<double> nearest(static_cast<std::size_t>(nn), INFINITY);
    for (std::size_t k = 0; k < mesh.links.size(); ++k)
        nearest[mesh.links[k].node] = std::min(nearest[mesh.links[k].node], state.gap[k]);
    for (std::size_t k = 0; k < mesh.links.size(); ++k) {
        const int n = mesh.links[k].node;
        const bool coded = n < static_cast<int>(table_code.size()) && table_code[n] == 2;
        if (coded && state.gap[k] == nearest[n]) state.closed[k] = 1;
        const ContactPair& p = state.pairs[state.link_pair[k]];
        // Between the work pieces the force closes what lies under the faces (a gap left between
        // sheets is pressed shut there).
        if (!p.electrode && band && mesh.x[n] >= band_lo - 1e-9 && mesh.x[n] <= band_hi + 1e-9)
            state.closed[k] = 1;
        for (int o : {p.object_a, p.object_b}) {
            if (object_kind[o] != 1 || static_cast<std::size_t>(o) >= faces.size()) continue;
            const auto [lo, hi] = faces[o];
            if (lo <= hi && mesh.x[n] >= lo - 1e-9 && mesh.x[n] <= hi + 1e-9) state.closed[k] = 1;
        }
    }

    // Widths and the shared nodes of each pair.
    state.layer_width.assign(static_cast<std::size_t>(objects), 0.0);
    std::vector<int> count(static_cast<std::size_t>(objects), 0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        state.layer_width[mesh.object[e]] += mesh.width[e];
        ++count[mesh.object[e]];
    }
    for (int o = 0; o < objects; ++o)
        if (count[o] > 0) state.layer_width[o] /= count[o];
    for (ContactPair& p : state.pairs) {
        p.width = state.layer_width[p.object_a];
        double lo = INFINITY, hi = -INFINITY;
        for (int n = 0; n < nn; ++n)
            if (node_objects[n].count(p.object_a) && node_objects[n].count(p.object_b))
                widen(lo, hi, mesh.x[n]);
        if (lo <= hi) {
            p.shared_lo = lo;
            p.shared_hi = hi;
        }
    }
    state.layer_sides = layer_sides;
    state.layer_sides.resize(static_cast<std::size_t>(objects), {-1, -1});
    // The layers' own shared ranges are those of pairs too; a side without a pair has none.
    for (std::size_t o = 0; o < state.layer_sides.size(); ++o) {
        for (int side : state.layer_sides[o]) {
            if (side < 0) continue;
            const std::pair<int, int> key{std::min<int>(static_cast<int>(o), side),
                                          std::max<int>(static_cast<int>(o), side)};
            if (pair_of.count(key)) continue;
            ContactPair p;
            p.object_a = key.first;
            p.object_b = key.second;
            p.width = state.layer_width[p.object_a];
            double lo = INFINITY, hi = -INFINITY;
            for (int n = 0; n < nn; ++n)
                if (node_objects[n].count(p.object_a) && node_objects[n].count(p.object_b))
                    widen(lo, hi, mesh.x[n]);
            if (lo <= hi) {
                p.shared_lo = lo;
                p.shared_hi = hi;
            }
            pair_of.emplace(key, static_cast<int>(state.pairs.size()));
            state.pairs.push_back(p);
        }
    }
    update_layer_areas(mesh, state);
}

void update_layer_areas(const FeMesh& mesh, ContactState& state) {
    state.layer_area.assign(state.layer_sides.size(), 0.0);
    state.layer_reach.assign(state.layer_sides.size(), -INFINITY);
    state.layer_start.assign(state.layer_sides.size(), INFINITY);
    for (std::size_t o = 0; o < state.layer_sides.size(); ++o) {
        const auto [sa, sb] = state.layer_sides[o];
        if (sa < 0) continue;
        // The layer presses where it conducts to both of its sides.
        double lo = -INFINITY, hi = INFINITY;
        for (int side : {sa, sb < 0 ? sa : sb}) {
            double slo = INFINITY, shi = -INFINITY;
            for (const ContactPair& p : state.pairs) {
                const bool match = (p.object_a == static_cast<int>(o) && p.object_b == side) ||
                                   (p.object_b == static_cast<int>(o) && p.object_a == side);
                if (!match) continue;
                if (p.shared_lo <= p.shared_hi) {
                    widen(slo, shi, p.shared_lo);
                    widen(slo, shi, p.shared_hi);
                }
                closed_extent(mesh, state, p, slo, shi);
            }
            lo = std::max(lo, slo);
            hi = std::min(hi, shi);
        }
        state.layer_area[o] = extent_area(mesh, lo, hi, state.layer_width[o]);
        if (hi > lo) {
            state.layer_start[o] = lo;
            state.layer_reach[o] = hi;
        }
    }
}

void extend_layers_to_axis(const FeMesh& mesh, const std::vector<int>& object_kind,
                           const std::vector<double>& pressure, ContactState& state) {
    if (!mesh.axisymmetric) return;
    constexpr double ON_AXIS = 1e-9; // m
    for (int e = 0; e < mesh.element_count() && static_cast<std::size_t>(e) < pressure.size(); ++e) {
        const std::size_t o = static_cast<std::size_t>(mesh.object[e]);
        if (o >= object_kind.size() || object_kind[o] >= 0 || o >= state.layer_start.size() ||
            o >= state.layer_reach.size() || o >= state.layer_area.size() || o >= state.layer_width.size() ||
            !(pressure[e] > 0.0))
            continue;
        double a = INFINITY, b = -INFINITY;
        for (int n : mesh.corners[e])
            widen(a, b, mesh.x[n]);
        const double lo = state.layer_start[o], hi = state.layer_reach[o];
        if (std::fabs(a) > ON_AXIS || !(hi > lo) || !(lo > 0.0) || lo > b) continue;
        state.layer_start[o] = 0.0;
        state.layer_area[o] = extent_area(mesh, 0.0, hi, state.layer_width[o]);
    }
}

std::vector<double> layer_press_shares(const FeMesh& mesh, const std::vector<int>& object_kind,
                                       const ContactState& state) {
    std::vector<double> share(static_cast<std::size_t>(mesh.element_count()), 1.0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const std::size_t o = static_cast<std::size_t>(mesh.object[e]);
        if (o >= object_kind.size() || object_kind[o] >= 0 || o >= state.layer_reach.size() ||
            o >= state.layer_start.size())
            continue;
        const double lo = state.layer_start[o], hi = state.layer_reach[o];
        if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) continue;
        double a = INFINITY, b = -INFINITY;
        for (int n : mesh.corners[e])
            widen(a, b, mesh.x[n]);
        if (!(b > a)) continue;
        const double c = std::clamp(lo, a, b), d = std::clamp(hi, a, b);
        auto part = [&](double from, double to) {
            return mesh.axisymmetric ? (to * to - from * from) / (b * b - a * a) : (to - from) / (b - a);
        };
        double inside = part(c, d);
        // The elastic give beyond the reach: the gap over the give, linear between the give's points
        // (0 at the reach, the last point's beyond it), gives the share (1 - q)^2 where below 1; the part
        // of the element beyond the reach takes its exact mean, piece by piece of q.
        if (o < state.layer_give.size() && !state.layer_give[o].empty() && b > hi) {
            const double from = std::max(hi, a);
            // The integral of max(0, 1 - q)^2 over [s, t], q linear from qs to qt.
            auto piece = [](double s, double t, double qs, double qt) {
                auto cube = [](double u) { return u > 0.0 ? u * u * u / 3.0 : 0.0; };
                const double us = 1.0 - qs, ut = 1.0 - qt;
                if (std::fabs(ut - us) < 1e-12) {
                    const double u = std::max(0.0, 0.5 * (us + ut));
                    return (t - s) * u * u;
                }
                return (t - s) * (cube(ut) - cube(us)) / (ut - us);
            };
            double integral = 0.0, x0 = hi, q0 = 0.0;
            auto add = [&](double xa, double qa, double xb, double qb) {
                const double s = std::max(xa, from), t = std::min(xb, b);
                if (!(t > s)) return;
                auto q = [&](double x) { return xb > xa ? qa + (qb - qa) * (x - xa) / (xb - xa) : qb; };
                integral += piece(s, t, q(s), q(t));
            };
            for (const auto& [xk, qk] : state.layer_give[o]) {
                if (xk > x0) add(x0, q0, xk, qk);
                x0 = std::max(x0, xk);
                q0 = qk;
            }
            if (b > x0) add(x0, q0, b, q0);
            inside += integral / (b - from) * part(from, b);
        }
        share[e] = std::clamp(inside, UNPRESSED_LAYER_SHARE, 1.0);
    }
    return share;
}

bool grow_contacts(const FeMesh& mesh, const PropertyTable& props, const std::vector<double>& t, double force,
                   ContactState& state) {
    bool grew = false;
    for (ContactPair& p : state.pairs) {
        if (!p.electrode || p.links.empty()) continue;
        // The flow stress at the mean temperature of the closed contact.
        const double mean = closed_mean_temperature(mesh, state, p, t);
        if (std::isnan(mean)) continue; // nothing touches: only the deformation solver could close the faces
        const double yield = softer_yield(props, p.object_a, p.object_b, mean);
        if (!(yield > 0.0) || !std::isfinite(yield)) continue;
        const double needed = force / (INDENTATION_CONSTRAINT * yield);
        while (pair_area(mesh, state, p) < needed && p.grown < static_cast<int>(p.links.size())) {
            const int k = p.links[p.grown++];
            if (!state.closed[k]) {
                state.closed[k] = 1;
                grew = true;
            }
        }
    }
    if (grew) update_layer_areas(mesh, state);
    return grew;
}

std::vector<char> closed_contact_nodes(const FeMesh& mesh, const ContactState& state) {
    std::vector<char> tied(static_cast<std::size_t>(mesh.node_count()), 0);
    for (std::size_t k = 0; k < mesh.links.size() && k < state.closed.size(); ++k) {
        if (!state.closed[k]) continue;
        const MeshLink& l = mesh.links[k];
        tied[l.node] = 1;
        if (l.s < 1.0) tied[l.a] = 1;
        if (l.s > 0.0) tied[l.b] = 1;
    }
    return tied;
}

std::vector<double> tie_conductances(const FeMesh& mesh, const ContactState& state, double per_area) {
    std::vector<double> g(mesh.links.size(), 0.0);
    for (std::size_t k = 0; k < g.size(); ++k) {
        const double share = state.closed[k] ? 1.0 : k < state.give.size() ? state.give[k] : 0.0;
        if (share > 0.0) g[k] = share * per_area * mesh.links[k].area;
    }
    return g;
}

double link_gap(const FeMesh& mesh, const MeshLink& l) {
    const double ex = mesh.x[l.b] - mesh.x[l.a], ey = mesh.y[l.b] - mesh.y[l.a], length = std::hypot(ex, ey);
    if (!(length > 0.0)) return NAN;
    return std::fabs(ex * (mesh.y[l.node] - mesh.y[l.a]) - ey * (mesh.x[l.node] - mesh.x[l.a])) / length;
}

void rims_between_nodes(const FeMesh& mesh, const std::vector<int>& object_kind, ContactState& state) {
    for (std::size_t o = 0; o < state.layer_reach.size() && o < object_kind.size(); ++o) {
        const double reach = state.layer_reach[o];
        if (object_kind[o] >= 0 || !std::isfinite(reach) || o >= state.layer_start.size() ||
            o >= state.layer_area.size() || o >= state.layer_width.size())
            continue;
        // The open links of the layer's contacts beyond its rim, by radius: the gap of each node.
        std::vector<std::array<double, 2>> open;
        for (std::size_t k = 0;
             k < mesh.links.size() && k < state.closed.size() && k < state.link_pair.size(); ++k) {
            const ContactPair& p = state.pairs[static_cast<std::size_t>(state.link_pair[k])];
            if (state.closed[k] || (p.object_a != static_cast<int>(o) && p.object_b != static_cast<int>(o)))
                continue;
            const MeshLink& l = mesh.links[k];
            const double gap = link_gap(mesh, l);
            if (mesh.x[l.node] > reach + 1e-12 && std::isfinite(gap)) open.push_back({mesh.x[l.node], gap});
        }
        std::sort(open.begin(), open.end());
        if (open.empty()) continue;
        const auto [r1, g1] = open.front();
        double rim = reach;
        if (!(g1 > 0.0)) {
            rim = r1; // touching: the rim has reached the node
        } else {
            // The second node, at least a micrometre farther out.
            const auto next =
                std::find_if(open.begin(), open.end(),
                             [r1 = r1](const std::array<double, 2>& q) { return q[0] > r1 + 1e-6; });
            if (next == open.end()) continue;
            const double r2 = (*next)[0], g2 = (*next)[1];
            if (!(g2 > g1)) continue; // the gap does not open outwards there: the rim stays at the node
            // The gap (r^2 - a^2) / (2 R) through both nodes: zero at the rim a.
            const double a2 = (g2 * r1 * r1 - g1 * r2 * r2) / (g2 - g1);
            rim = std::clamp(std::sqrt(std::max(a2, 0.0)), reach, r1);
        }
        state.layer_reach[o] = rim;
        state.layer_area[o] = extent_area(mesh, state.layer_start[o], rim, state.layer_width[o]);
    }
}

std::vector<double> smooth_layer_pressures(const FeMesh& mesh, const std::vector<int>& object_kind,
                                           const std::vector<double>& pressure) {
    std::vector<double> out = pressure;
    // The elements of each layer along it, by the x of their centres.
    std::map<int, std::vector<std::pair<double, int>>> along;
    for (int e = 0; e < mesh.element_count() && static_cast<std::size_t>(e) < pressure.size(); ++e) {
        const int o = mesh.object[e];
        if (o < 0 || static_cast<std::size_t>(o) >= object_kind.size() || object_kind[o] >= 0) continue;
        double x = 0.0;
        for (int n : mesh.corners[e])
            x += 0.25 * mesh.x[n];
        along[o].push_back({x, e});
    }
    for (auto& [o, elements] : along) {
        std::sort(elements.begin(), elements.end());
        const std::size_t n = elements.size();
        for (std::size_t i = 0; i < n && n > 1; ++i) {
            const double self = pressure[elements[i].second];
            const double before = pressure[elements[i > 0 ? i - 1 : i + 1].second];
            const double after = pressure[elements[i + 1 < n ? i + 1 : i - 1].second];
            out[elements[i].second] = 0.5 * self + 0.25 * (before + after);
        }
    }
    return out;
}

double hertz_surface_displacement(double r, double a, double force, double modulus) {
    if (!(a > 0.0) || !(modulus > 0.0)) return 0.0;
    const double p0 = 3.0 * force / (2.0 * std::numbers::pi * a * a);
    if (r <= a) return std::numbers::pi * p0 * (2 * a * a - r * r) / (4.0 * a * modulus);
    return p0 / (2.0 * a * modulus) * ((2 * a * a - r * r) * std::asin(a / r) + a * std::sqrt(r * r - a * a));
}

namespace {
bool give_on = true;
} // namespace

void set_elastic_give(bool on) {
    give_on = on;
}

bool elastic_give(const FeMesh& mesh, const PropertyTable& props, const std::vector<int>& object_kind,
                  const std::vector<double>& t, double force, ContactState& state) {
    std::vector<double> give(mesh.links.size(), 0.0);
    if (!give_on) force = 0.0;
    std::vector<std::vector<std::array<double, 2>>> layer_give(state.layer_sides.size());
    auto modulus_of = [&](int object, double temperature) {
        const Material& m = props.materials[props.objects[object].side_a];
        const double e = m.modulus.at(temperature), nu = m.poisson.at(temperature);
        return m.modulus.empty() || !(e > 0.0) ? 0.0 : e / (1.0 - nu * nu);
    };
    for (const ContactPair& p : state.pairs) {
        if (!mesh.axisymmetric || !(force > 0.0)) break;
        if (!p.electrode) continue;
        const int layer = object_kind[p.object_a] < 0   ? p.object_a
                          : object_kind[p.object_b] < 0 ? p.object_b
                                                        : -1;
        if (layer < 0 || static_cast<std::size_t>(layer) >= state.layer_reach.size()) continue;
        const int electrode = layer == p.object_a ? p.object_b : p.object_a;
        const auto sides = state.layer_sides[layer];
        const int sheet = sides[0] == electrode ? sides[1] : sides[0];
        const double reach = state.layer_reach[layer];
        if (sheet < 0 || !std::isfinite(reach) || !(reach > 0.0)) continue;
        const double mean = closed_mean_temperature(mesh, state, p, t);
        if (std::isnan(mean)) continue;
        const double ea = modulus_of(electrode, mean), eb = modulus_of(sheet, mean);
        if (!(ea > 0.0) || !(eb > 0.0)) continue;
        const double contact_modulus = 1.0 / (1.0 / ea + 1.0 / eb);
        for (int k : p.links) {
            if (state.closed[k]) continue;
            const MeshLink& l = mesh.links[k];
            const double r = mesh.x[l.node];
            if (!(r > reach)) continue;
            const double gap = link_gap(mesh, l);
            if (!std::isfinite(gap)) continue;
            const double closes = hertz_surface_displacement(r, reach, force, contact_modulus);
            // Every open link beyond the rim is a point of the layer's give, its gap over the give q: the
            // layer's share (1 - q)^2 between them falls to zero where q reaches 1, and a link that the
            // give comes to reach adds its share from zero.
            const double q = closes > 0.0 ? std::min(gap / closes, 1e3) : 1e3;
            give[k] = q < 1.0 ? (1.0 - q) * (1.0 - q) : 0.0;
            layer_give[layer].push_back({r, q});
        }
    }
    for (auto& points : layer_give)
        std::sort(points.begin(), points.end());
    const bool changed =
        give != state.give &&
        !(state.give.empty() && std::all_of(give.begin(), give.end(), [](double g) { return g == 0.0; }));
    state.give = std::move(give);
    state.layer_give = std::move(layer_give);
    return changed;
}

} // namespace kv
