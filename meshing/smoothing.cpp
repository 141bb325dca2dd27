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

// The positions the sweeps read and write, by node (entry 0 stands for a node number outside the table,
// which keeps the table's own entry for it), and the corners of the elements at each node.
struct Sweep {
    std::vector<double> u, v;
    std::vector<int32_t> corners; // four node slots per listed element
    std::vector<int32_t> first;   // (node): its elements' corners from first[node] to first[node + 1]
};

// True when the quadrilateral (current positions; the node moved to (x, y)) still encloses a positive
// area on the left of its sides: one of its diagonals splits it into two triangles of positive area.
bool stays_proper(const Sweep& w, const int32_t* corner, int moved, double x, double y) {
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = static_cast<std::size_t>(corner[i]);
        px[i] = corner[i] == moved ? x : w.u[at];
        py[i] = corner[i] == moved ? y : w.v[at];
    }
    auto tri = [&](int a, int b, int c) { return signed_area(px[a], py[a], px[b], py[b], px[c], py[c]); };
    return (tri(0, 1, 2) > 0.0 && tri(0, 2, 3) > 0.0) || (tri(1, 2, 3) > 0.0 && tri(1, 3, 0) > 0.0);
}

// std::fmax(a, b) without the library call at every node of every sweep: the larger, and the other one where
// either is not a number.
double larger(double a, double b) {
    return b > a || std::isnan(a) ? b : a;
}

} // namespace

int SMOOTH_NODES() {
    const int n = MESHER_NODES.count();
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    Sweep w;
    w.u.resize(size);
    w.v.resize(size);
    // A node number outside the table reads the table's entry for it, as the table answers a miss.
    bool outside = false;
    auto slot = [&](int node) {
        if (node >= 1 && node <= n) return node;
        outside = true;
        return 0;
    };
    // The other ends of the first ten edges of every node, in edge order.
    std::vector<std::array<int32_t, EDGES_PER_NODE>> ends(size);
    std::vector<int> listed(size, 0);
    auto list = [&](int node, int other) {
        if (node < 1 || node > n) return;
        int& c = listed[static_cast<std::size_t>(node)];
        if (c < EDGES_PER_NODE)
            ends[static_cast<std::size_t>(node)][static_cast<std::size_t>(c++)] = slot(other);
    };
    for (int k = 1; k <= MESHER_EDGES.count(); ++k) {
        const MeshEdge& g = MESHER_EDGES(k);
        list(g.from_node, g.to_node);
        list(g.to_node, g.from_node);
    }
    // The live elements at every node, for the test that a move keeps them proper.
    std::vector<std::vector<int>> around(size);
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        for (int node : el.node)
            if (node >= 1 && node <= n) around[static_cast<std::size_t>(node)].push_back(k);
    }
    w.first.assign(size + 1, 0);
    for (std::size_t k = 1; k < size; ++k) {
        w.first[k] = static_cast<int32_t>(w.corners.size());
        for (int e : around[k])
            for (int node : MESHER_ELEMENTS(e).node)
                w.corners.push_back(slot(node));
    }
    w.first[size] = static_cast<int32_t>(w.corners.size());
    if (outside) {
        w.u[0] = MESHER_NODES(0).u;
        w.v[0] = MESHER_NODES(0).v;
    }
    std::vector<char> free(size, 0);
    for (int k = 1; k <= n; ++k) {
        const MeshNode& node = MESHER_NODES(k);
        w.u[static_cast<std::size_t>(k)] = node.x;
        w.v[static_cast<std::size_t>(k)] = node.y;
        free[static_cast<std::size_t>(k)] =
            node.fixed > 0.0 || listed[static_cast<std::size_t>(k)] == 0 ? 0 : 1;
    }
    int sweeps = 0;
    while (sweeps < MAX_SWEEPS) {
        ++sweeps;
        double change = 0.0;
        for (int k = 1; k <= n; ++k) {
            const std::size_t at = static_cast<std::size_t>(k);
            if (free[at] == 0) continue;
            const int count = listed[at];
            double sx = 0.0, sy = 0.0;
            for (int i = 0; i < count; ++i) {
                const std::size_t other = static_cast<std::size_t>(ends[at][static_cast<std::size_t>(i)]);
                sx += w.u[other];
                sy += w.v[other];
            }
            const double x = sx / count, y = sy / count;
            // A move that would turn an element next to the node inside out is not made (next to a
            // concave boundary corner the mean of the neighbours can lie outside their elements).
            bool proper = true;
            for (int32_t c = w.first[at]; c < w.first[at + 1] && proper; c += 4)
                proper = stays_proper(w, w.corners.data() + c, k, x, y);
            if (!proper) continue;
            change = larger(change, larger(std::fabs(x - w.u[at]), std::fabs(y - w.v[at])));
            w.u[at] = x;
            w.v[at] = y;
        }
        if (change < 0.001) break;
    }
    for (int k = 1; k <= n; ++k) {
        MeshNode& node = MESHER_NODES(k);
        node.u = node.x = w.u[static_cast<std::size_t>(k)];
        node.v = node.y = w.v[static_cast<std::size_t>(k)];
    }
    return sweeps;
}

} // namespace kv::mesher
