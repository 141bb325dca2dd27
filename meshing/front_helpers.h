#pragma once
// Small helpers of the paving routines on the front loops (our own, used by paving*.cpp and front_*.cpp).
#include "meshing/mesh_tables.h"

namespace kv::mesher {

// The front around edge e (B -> C): P = prev(e) from A to B, N = next(e) from C to D, PP = prev(P),
// NN = next(N).
struct FrontCorner {
    int P = 0, e = 0, N = 0, PP = 0, NN = 0;
    int A = 0, B = 0, C = 0, D = 0;
};
FrontCorner front_corner(int e);

// The interior angle of the front at node x in degrees, measured counter-clockwise from the direction
// x -> towards to the direction x -> back (360 added when the difference is 0 or less).
double front_angle(int x, int towards, int back);
// Angle at B and at C of the corner of edge e.
double angle_at_start(const FrontCorner& f);
double angle_at_end(const FrontCorner& f);

// Distance between two nodes (mm).
double node_distance(int a, int b);

// Walks the circular loop from start along next, calling f(edge) once per edge; stops early when f
// returns false. Returns false when the chain leaves the table or does not close within the edge count.
template <class F> bool walk_loop(int start, F f) {
    int k = start;
    for (int steps = 0; steps < MESHER_EDGES.count(); ++steps) {
        if (!MESHER_EDGES.in_use(k)) return false;
        if (!f(k)) return true;
        k = MESHER_EDGES(k).next;
        if (k == start) return true;
    }
    return false;
}

// Lists the region of first loop L and keeps the count in REGION_EDGE_COUNT; returns it.
int list_region(int first_loop);

// The first edge, walking the loop from first, that is strictly shorter than length (which it lowers to
// that edge's length); 0 when none is.
int shortest_edge(int first, double& length);
// Makes the shortest edge of the loop its start edge, walking from the edge after the start edge on to the
// start edge itself and keeping the first one strictly shorter than the best so far.
void start_at_shortest_edge(int loop);

// Sets loop on every edge of the circular loop from start and the tag of their end nodes.
void stamp_loop(int start, int loop);

// True when the segments a1-a2 and b1-b2 cross (not parallel, both parameters in [0, 1]).
bool segments_cross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                    double by2);
// True when the diagonal A-D of the corner crosses a listed region edge that touches none of A, B, C, D.
bool diagonal_crosses_front(const FrontCorner& f);

// Writes the wanted element size at the node into its fixed field (paving keeps it there) and returns it.
double note_node_size(int node);

// Links edge a to edge b (a.next = b, b.prev = a).
void link_edges(int a, int b);
// Takes an edge out of the front: its loop negated, state -1.
void retire_edge(int e);

// A quadrilateral element of the four nodes with the object and value of the region being filled;
// false when it was refused (MESHER_OVERFLOW set).
bool form_element(int n1, int n2, int n3, int n4);

// Joins the loops of edge and other with the element (a1, b1, a2, b2) of the two edges (a1 -> b1 on the
// lower-numbered loop): the higher loop is merged into the lower one and its start edge becomes 0.
void bridge_loops(int edge, int other);

} // namespace kv::mesher
