// The front update after an element was cut from the front, and the bridge that joins two loops.
#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {
// A front edge a -> b (found or added with tag -1) carrying the loop number; 0 when the table is full.
int front_edge(int a, int b, int loop) {
    int created = 0;
    const int k = FIND_OR_ADD_EDGE(a, b, -1, created);
    if (k != 0) MESHER_EDGES(k).loop = loop;
    return k;
}
} // namespace

void FRONT_UPDATE(int kind, int edge, int node1, int node2) {
    const FrontCorner f = front_corner(edge);
    const int loop = MESHER_EDGES(edge).loop;
    int start = 0;
    switch (kind) {
    case 1: {
        const int ad = front_edge(f.A, f.D, loop);
        if (ad == 0) return;
        link_edges(f.PP, ad);
        link_edges(ad, f.NN);
        retire_edge(f.P);
        retire_edge(f.e);
        retire_edge(f.N);
        start = ad;
        break;
    }
    case 2: {
        const int a2 = front_edge(f.A, node2, loop);
        const int c2 = a2 != 0 ? front_edge(node2, f.C, loop) : 0;
        if (c2 == 0) return;
        link_edges(f.PP, a2);
        link_edges(a2, c2);
        link_edges(c2, f.N);
        retire_edge(f.P);
        retire_edge(f.e);
        start = a2;
        break;
    }
    case 3: {
        const int b1 = front_edge(f.B, node1, loop);
        const int d1 = b1 != 0 ? front_edge(node1, f.D, loop) : 0;
        if (d1 == 0) return;
        link_edges(f.P, b1);
        link_edges(b1, d1);
        link_edges(d1, f.NN);
        retire_edge(f.e);
        retire_edge(f.N);
        start = d1;
        break;
    }
    case 4: {
        const int b1 = front_edge(f.B, node1, loop);
        const int m = b1 != 0 ? front_edge(node1, node2, loop) : 0;
        const int c2 = m != 0 ? front_edge(node2, f.C, loop) : 0;
        if (c2 == 0) return;
        link_edges(f.P, b1);
        link_edges(b1, m);
        link_edges(m, c2);
        link_edges(c2, f.N);
        retire_edge(f.e);
        start = m;
        break;
    }
    default:
        return;
    }
    if (MESHER_LOOPS.in_use(loop)) MESHER_LOOPS(loop).start_edge = start;
}

void replace_front_run(int first, int last, const int* nodes, int count, int start) {
    const int loop = MESHER_EDGES(first).loop;
    const int before = MESHER_EDGES(first).prev, after = MESHER_EDGES(last).next;
    int run[8] = {}, edges = 0;
    for (int g = first; edges < 8; g = MESHER_EDGES(g).next) {
        run[edges++] = g;
        if (g == last) break;
    }
    int chain[8] = {}, made = 0;
    for (int k = 0; k + 1 < count && made < 8; ++k)
        if ((chain[made++] = front_edge(nodes[k], nodes[k + 1], loop)) == 0) return;
    link_edges(before, chain[0]);
    for (int k = 1; k < made; ++k)
        link_edges(chain[k - 1], chain[k]);
    link_edges(chain[made - 1], after);
    for (int k = 0; k < edges; ++k)
        retire_edge(run[k]);
    if (MESHER_LOOPS.in_use(loop)) MESHER_LOOPS(loop).start_edge = chain[start];
}

void FRONT_UPDATE_TRANSITION(int edge, bool reuse_a, bool reuse_d, int q0, int q3) {
    const FrontCorner f = front_corner(edge);
    int nodes[4], count = 0;
    if (!reuse_a) nodes[count++] = f.A;
    nodes[count++] = q0;
    nodes[count++] = q3;
    if (!reuse_d) nodes[count++] = f.D;
    replace_front_run(reuse_a ? f.PP : f.P, reuse_d ? f.NN : f.N, nodes, count, reuse_a ? 0 : 1);
}

void bridge_loops(int edge, int other) {
    const int le = MESHER_EDGES(edge).loop;
    const int lo = MESHER_EDGES(other).loop;
    if (le == lo) return;
    const int e1 = le < lo ? edge : other;
    const int e2 = le < lo ? other : edge;
    const int lmin = le < lo ? le : lo;
    const int lmax = le < lo ? lo : le;
    const int a1 = MESHER_EDGES(e1).from_node, b1 = MESHER_EDGES(e1).to_node;
    const int a2 = MESHER_EDGES(e2).from_node, b2 = MESHER_EDGES(e2).to_node;
    if (!form_element(a1, b1, a2, b2)) return;
    const int f1 = front_edge(a1, b2, lmin);
    const int f2 = f1 != 0 ? front_edge(a2, b1, lmin) : 0;
    if (f2 == 0) return;
    const int p1 = MESHER_EDGES(e1).prev, n1 = MESHER_EDGES(e1).next;
    const int p2 = MESHER_EDGES(e2).prev, n2 = MESHER_EDGES(e2).next;
    link_edges(p1, f1);
    link_edges(f1, n2);
    link_edges(p2, f2);
    link_edges(f2, n1);
    retire_edge(e1);
    retire_edge(e2);
    MESHER_LOOPS(lmax).start_edge = 0;
    MESHER_LOOPS(lmin).start_edge = f1;
    stamp_loop(f1, lmin);
}

} // namespace kv::mesher
