// Laplace smoothing of the free nodes of the cleaned mesh.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "meshing/cleanup.h"

namespace kv::mesher {

namespace {

constexpr int EDGES_PER_NODE = 10;
constexpr int MAX_SWEEPS = 1000;

double signed_area(double ax, double ay, double bx, double by, double cx, double cy) {
    return 0.5 * ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
}

// True when the quadrilateral (current positions u, v; the node moved to (x, y)) still encloses a positive
// area on the left of its sides: one of its diagonals splits it into two triangles of positive area.
bool stays_proper(const MeshElement& el, int moved, double x, double y) {
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const MeshNode& n = MESHER_NODES(el.node[i]);
        px[i] = el.node[i] == moved ? x : n.u;
        py[i] = el.node[i] == moved ? y : n.v;
    }
    auto tri = [&](int a, int b, int c) { return signed_area(px[a], py[a], px[b], py[b], px[c], py[c]); };
    return (tri(0, 1, 2) > 0.0 && tri(0, 2, 3) > 0.0) || (tri(1, 2, 3) > 0.0 && tri(1, 3, 0) > 0.0);
}

} // namespace

int SMOOTH_NODES() {
    const int n = MESHER_NODES.count();
    // The first ten edges of every node, in edge order (32-bit edge numbers).
    std::vector<std::array<int32_t, EDGES_PER_NODE>> edges(static_cast<std::size_t>(n) + 1);
    std::vector<int> listed(static_cast<std::size_t>(n) + 1, 0);
    auto list = [&](int node, int edge) {
        if (node < 1 || node > n) return;
        int& c = listed[static_cast<std::size_t>(node)];
        if (c < EDGES_PER_NODE) edges[static_cast<std::size_t>(node)][static_cast<std::size_t>(c++)] = edge;
    };
    for (int k = 1; k <= MESHER_EDGES.count(); ++k) {
        list(MESHER_EDGES(k).from_node, k);
        list(MESHER_EDGES(k).to_node, k);
    }
    // The live elements at every node, for the test that a move keeps them proper.
    std::vector<std::vector<int>> around(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        for (int node : el.node)
            if (node >= 1 && node <= n) around[static_cast<std::size_t>(node)].push_back(k);
    }
    for (int k = 1; k <= n; ++k) {
        MESHER_NODES(k).u = MESHER_NODES(k).x;
        MESHER_NODES(k).v = MESHER_NODES(k).y;
    }
    int sweeps = 0;
    while (sweeps < MAX_SWEEPS) {
        ++sweeps;
        double change = 0.0;
        for (int k = 1; k <= n; ++k) {
            MeshNode& node = MESHER_NODES(k);
            const int count = listed[static_cast<std::size_t>(k)];
            if (node.fixed > 0.0 || count == 0) continue;
            double sx = 0.0, sy = 0.0;
            for (int i = 0; i < count; ++i) {
                const MeshEdge& g =
                    MESHER_EDGES(edges[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
                const MeshNode& other = MESHER_NODES(g.from_node == k ? g.to_node : g.from_node);
                sx += other.u;
                sy += other.v;
            }
            const double x = sx / count, y = sy / count;
            // A move that would turn an element next to the node inside out is not made (next to a
            // concave boundary corner the mean of the neighbours can lie outside their elements).
            bool proper = true;
            for (int el : around[static_cast<std::size_t>(k)])
                proper = proper && stays_proper(MESHER_ELEMENTS(el), k, x, y);
            if (!proper) continue;
            change = std::fmax(change, std::fmax(std::fabs(x - node.x), std::fabs(y - node.y)));
            node.u = node.x = x;
            node.v = node.y = y;
        }
        if (change < 0.001) break;
    }
    return sweeps;
}

} // namespace kv::mesher
