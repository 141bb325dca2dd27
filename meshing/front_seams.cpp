// The two seam operations of the front: closing a sharp seam and inserting a transition node.
#include <cmath>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {

bool interior(int node) {
    return node > BOUNDARY_NODE_COUNT;
}

// The first element with the side C -> B; its corner index of B, or 0 when there is none.
int element_behind(int c, int b, int& at_b) {
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        for (int i = 0; i < 4; ++i) {
            if (el.node[i] == c && el.node[(i + 1) % 4] == b) {
                at_b = (i + 1) % 4;
                return k;
            }
        }
    }
    return 0;
}

} // namespace

void CLOSE_SHARP_SEAM(int edge, int& done) {
    done = 0;
    const FrontCorner f = front_corner(edge);
    if (!interior(f.A) || !interior(f.B) || !interior(f.C)) return;
    if (!(angle_at_start(f) < 45.0)) return;
    const int z = MESHER_EDGES(f.PP).from_node;
    const double mx = (MESHER_NODES(f.A).x + MESHER_NODES(f.C).x) / 2.0;
    const double my = (MESHER_NODES(f.A).y + MESHER_NODES(f.C).y) / 2.0;
    const int nm = FIND_OR_ADD_NODE(mx, my);
    if (nm == 0) return;
    int r = -1;
    SEGMENT_IS_CLEAR(MESHER_NODES(z).x, MESHER_NODES(z).y, mx, my, r);
    if (r != 1) return;
    SEGMENT_IS_CLEAR(mx, my, MESHER_NODES(f.C).x, MESHER_NODES(f.C).y, r);
    if (r != 1) return;
    const int a = f.A, c = f.C;
    for (int k = 1; k <= MESHER_EDGES.count(); ++k) {
        MeshEdge& g = MESHER_EDGES(k);
        const int from = g.from_node, to = g.to_node;
        if (from == a || from == c) g.from_node = nm;
        if (to == a || to == c) g.to_node = nm;
        if (g.from_node != from || g.to_node != to) edge_ends_renamed(k, from, to);
    }
    front_changed();
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
        for (int& n : MESHER_ELEMENTS(k).node)
            if (n == a || n == c) n = nm;
    const int loop = MESHER_EDGES(edge).loop;
    link_edges(f.PP, f.N);
    retire_edge(f.P);
    retire_edge(f.e);
    if (MESHER_LOOPS.in_use(loop)) MESHER_LOOPS(loop).start_edge = f.N;
    done = 1;
}

void INSERT_TRANSITION_NODE(int edge, int& done) {
    done = 0;
    const FrontCorner f = front_corner(edge);
    if (!interior(f.B) || !interior(f.C)) return;
    // The lengths first: an edge 2.5 times as long as a neighbour is rare, and the angles are dearer.
    const double a = node_distance(f.A, f.B), l = node_distance(f.B, f.C), c = node_distance(f.C, f.D);
    const bool b_long = l / a > 2.5, c_long = l / c > 2.5;
    if (!b_long && !c_long) return;
    const double ab = angle_at_start(f), ac = angle_at_end(f);
    const bool b_fits = ab < 120.0 && b_long;
    const bool c_fits = ac < 120.0 && c_long;
    const bool use_c = c_fits && (!b_fits || ab >= ac);
    if (!b_fits && !c_fits) return;
    const MeshNode& nb = MESHER_NODES(f.B);
    const MeshNode& nc = MESHER_NODES(f.C);
    const double qx = use_c ? nc.x - (nc.x - nb.x) * c / l : nb.x + (nc.x - nb.x) * a / l;
    const double qy = use_c ? nc.y - (nc.y - nb.y) * c / l : nb.y + (nc.y - nb.y) * a / l;
    int clear = -1;
    if (use_c)
        SEGMENT_IS_CLEAR(qx, qy, MESHER_NODES(f.D).x, MESHER_NODES(f.D).y, clear);
    else
        SEGMENT_IS_CLEAR(MESHER_NODES(f.A).x, MESHER_NODES(f.A).y, qx, qy, clear);
    if (clear != 1) return;
    // The element behind the edge, (C, B, X1, X2) read from C.
    int at_b = 0;
    const int behind = element_behind(f.C, f.B, at_b);
    if (behind == 0) return;
    const int x1 = MESHER_ELEMENTS(behind).node[(at_b + 1) % 4];
    const int x2 = MESHER_ELEMENTS(behind).node[(at_b + 2) % 4];
    const int nq = FIND_OR_ADD_NODE(qx, qy);
    if (nq == 0) return;
    int created = 0;
    const int loop = MESHER_EDGES(edge).loop;
    if (!use_c) {
        const int anq = FIND_OR_ADD_EDGE(f.A, nq, 0, created);
        if (anq == 0) return;
        MeshElement& el = MESHER_ELEMENTS(behind);
        el.node[0] = x1, el.node[1] = x2, el.node[2] = f.C, el.node[3] = nq;
        if (!form_element(f.A, f.B, x1, nq)) return;
        if (FIND_OR_ADD_EDGE(x1, nq, -1, created) == 0) return;
        const int from = MESHER_EDGES(edge).from_node;
        MESHER_EDGES(edge).from_node = nq;
        edge_ends_renamed(edge, from, MESHER_EDGES(edge).to_node);
        front_changed();
        MESHER_EDGES(anq).loop = loop;
        link_edges(f.PP, anq);
        link_edges(anq, edge);
        MESHER_EDGES(f.P).state = -1;
        if (MESHER_LOOPS.in_use(loop) && MESHER_LOOPS(loop).start_edge == f.P)
            MESHER_LOOPS(loop).start_edge = anq;
    } else {
        const int nqd = FIND_OR_ADD_EDGE(nq, f.D, 0, created);
        if (nqd == 0) return;
        MeshElement& el = MESHER_ELEMENTS(behind);
        el.node[0] = f.B, el.node[1] = x1, el.node[2] = x2, el.node[3] = nq;
        if (!form_element(nq, x2, f.C, f.D)) return;
        if (FIND_OR_ADD_EDGE(x2, nq, -1, created) == 0) return;
        const int to = MESHER_EDGES(edge).to_node;
        MESHER_EDGES(edge).to_node = nq;
        edge_ends_renamed(edge, MESHER_EDGES(edge).from_node, to);
        front_changed();
        MESHER_EDGES(nqd).loop = loop;
        link_edges(edge, nqd);
        link_edges(nqd, f.NN);
        MESHER_EDGES(f.N).state = -1;
        if (MESHER_LOOPS.in_use(loop) && MESHER_LOOPS(loop).start_edge == f.N)
            MESHER_LOOPS(loop).start_edge = nqd;
    }
    done = 1;
}

} // namespace kv::mesher
