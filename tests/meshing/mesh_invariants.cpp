// Checks of a finished mesh in the mesher's tables.
#include "mesh_invariants.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "meshing/mesh_tables.h"

namespace kv::mesher::testing {

namespace {

double tri(const MeshNode& a, const MeshNode& b, const MeshNode& c) {
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

} // namespace

MeshCheck check_mesh(const std::vector<BoundarySide>& boundary, bool paved) {
    MeshCheck out;
    auto problem = [&](const std::string& text) { out.problems.push_back(text); };
    std::map<std::pair<int, int>, int> sides;
    std::map<int, int> valence;
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        ++out.elements;
        bool nodes_ok = true;
        for (int i = 0; i < 4; ++i) {
            nodes_ok = nodes_ok && MESHER_NODES.in_use(el.node[i]);
            for (int j = i + 1; j < 4; ++j)
                nodes_ok = nodes_ok && el.node[i] != el.node[j];
        }
        if (!nodes_ok) {
            problem("element " + std::to_string(k) + " has a bad or repeated node");
            continue;
        }
        const MeshNode &p = MESHER_NODES(el.node[0]), &q = MESHER_NODES(el.node[1]);
        const MeshNode &r = MESHER_NODES(el.node[2]), &s = MESHER_NODES(el.node[3]);
        const bool proper =
            (tri(p, q, r) > 0.0 && tri(p, r, s) > 0.0) || (tri(q, r, s) > 0.0 && tri(q, s, p) > 0.0);
        if (!proper && !paved)
            problem("element " + std::to_string(k) + " is not counter-clockwise with positive area");
        out.area += tri(p, q, r) + tri(p, r, s);
        for (int i = 0; i < 4; ++i) {
            ++valence[el.node[i]];
            if (++sides[{el.node[i], el.node[(i + 1) % 4]}] > 1)
                problem("side " + std::to_string(el.node[i]) + "-" + std::to_string(el.node[(i + 1) % 4]) +
                        " belongs to two elements");
        }
    }
    // The boundary nodes must lie exactly where the boundary put them (they are never moved).
    std::map<std::pair<double, double>, int> node_at;
    for (const auto& [node, count] : valence)
        node_at.emplace(std::make_pair(MESHER_NODES(node).x, MESHER_NODES(node).y), node);
    std::set<std::pair<int, int>> boundary_sides;
    std::set<int> on_boundary;
    for (const BoundarySide& t : boundary) {
        const auto a = node_at.find({t.x1, t.y1});
        const auto b = node_at.find({t.x2, t.y2});
        std::ostringstream text;
        text << "boundary side (" << t.x1 << ", " << t.y1 << ") -> (" << t.x2 << ", " << t.y2 << ")";
        if (a == node_at.end() || b == node_at.end()) {
            problem(text.str() + " has no mesh node at an end");
            continue;
        }
        boundary_sides.insert({a->second, b->second});
        on_boundary.insert(a->second);
        on_boundary.insert(b->second);
        const auto side = sides.find({a->second, b->second});
        if (side == sides.end()) problem(text.str() + " is no side of an element");
    }
    for (const auto& [side, count] : sides) {
        if (sides.count({side.second, side.first}) != 0 || boundary_sides.count(side) != 0) continue;
        const MeshNode& a = MESHER_NODES(side.first);
        const MeshNode& b = MESHER_NODES(side.second);
        std::ostringstream text;
        text << "open side (" << a.x << ", " << a.y << ") -> (" << b.x << ", " << b.y
             << ") is no boundary side";
        problem(text.str());
    }
    if (!paved)
        for (const auto& [node, count] : valence)
            if (count == 2 && on_boundary.count(node) == 0)
                problem("free node " + std::to_string(node) + " is used by two elements only");
    return out;
}

std::string describe(const MeshCheck& check) {
    std::string text;
    for (const auto& p : check.problems)
        text += p + "\n";
    return text;
}

} // namespace kv::mesher::testing
