// The search for an edge of another loop to which a hole's base edge can be bridged with one element.
#include <cmath>
#include <limits>
#include <vector>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

void FIND_BRIDGE_EDGE(int edge, int& found, int& other) {
    found = -1;
    other = 0;
    const MeshEdge& e = MESHER_EDGES(edge);
    const MeshNode& b = MESHER_NODES(e.from_node);
    const MeshNode& c = MESHER_NODES(e.to_node);
    // One score per position of NEAR_EDGES (the table is sized to the near list, so every candidate is
    // scored); positions that are no candidate never win.
    const double none = std::numeric_limits<double>::infinity();
    std::vector<double> score(static_cast<std::size_t>(NEAR_EDGES.count()) + 1, none);
    double best = none;
    for (int i = 1; i <= NEAR_EDGES.count(); ++i) {
        const MeshEdge& j = MESHER_EDGES(NEAR_EDGES(i));
        if (j.loop == e.loop) continue;
        const MeshNode& p = MESHER_NODES(j.from_node);
        const MeshNode& q = MESHER_NODES(j.to_node);
        if (p.u * q.u > 0.0) continue;
        double xi = 0.0, yi = 0.0;
        int hit = -1;
        SEGMENT_INTERSECTION(b.u, b.v, p.u, p.v, c.u, c.v, q.u, q.v, xi, yi, hit);
        if (hit != 1) continue;
        int clear = -1;
        LOCAL_SEGMENT_IS_CLEAR(1, b.u, b.v, q.u, q.v, clear);
        if (clear != 1) continue;
        LOCAL_SEGMENT_IS_CLEAR(1, c.u, c.v, p.u, p.v, clear);
        if (clear != 1) continue;
        double total = 0.0, area = 0.0, shape = 0.0;
        TRIANGLE_SHAPE(xi, yi, b.u, b.v, c.u, c.v, area, shape);
        total += shape;
        TRIANGLE_SHAPE(xi, yi, p.u, p.v, q.u, q.v, area, shape);
        total += shape;
        TRIANGLE_SHAPE(xi, yi, c.u, c.v, p.u, p.v, area, shape);
        total += shape;
        TRIANGLE_SHAPE(xi, yi, b.u, b.v, q.u, q.v, area, shape);
        total += shape;
        score[static_cast<std::size_t>(i)] = total;
        best = std::fmin(best, total);
    }
    if (!(best <= 500.0)) return;
    for (int i = 1; i <= NEAR_EDGES.count(); ++i) {
        if (std::fabs(score[static_cast<std::size_t>(i)] - best) <= 1e-4) {
            found = 1;
            other = NEAR_EDGES(i);
            return;
        }
    }
}

} // namespace kv::mesher
