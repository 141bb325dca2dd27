#pragma once
// Helpers shared by the contact routines: neighbours along the boundary chain, node geometry, the angle
// screen of candidate edges and the release of an object contact.
#include "forming/solver_state.h"

#include <vector>

namespace kv::forming {

// The boundary loops of BOUNDARY_EDGES as they are stored (each closed chain contiguous, the second node
// of an edge being the first node of the next). Edges are numbered 1 .. BOUNDARY_EDGE_COUNT.
class BoundaryChain {
  public:
    // Built from SOLVER_STATE as it is now.
    BoundaryChain();

    int count() const { return count_; }
    int first(int i) const { return SOLVER_STATE.BOUNDARY_EDGES(1, i); }
    int second(int i) const { return SOLVER_STATE.BOUNDARY_EDGES(2, i); }
    int element(int i) const { return SOLVER_STATE.BOUNDARY_EDGES(3, i); }

    // The edge that ends at the first node of edge i, and the edge that starts at its second node, both
    // of the same loop: where two loops meet in a node, the other loop's edge is never taken.
    int previous_edge(int i) const { return prev_[static_cast<std::size_t>(i)]; }
    int next_edge(int i) const { return next_[static_cast<std::size_t>(i)]; }
    // Predecessor of the first node of edge i, and successor of its second node.
    int predecessor(int i) const { return first(previous_edge(i)); }
    int successor(int i) const { return second(next_edge(i)); }

    // The first stored edge that starts at node n, 0 when none does (or n is no node of the mesh).
    int edge_from(int n) const;
    // The stored edge from node a to node b, 0 when there is none. A node where two loops meet starts
    // two edges; this finds the one of the partner edge's own loop.
    int edge_between(int a, int b) const;
    // Predecessor and successor of boundary node n along the first edge that starts at it; 0 when none
    // does.
    int node_predecessor(int n) const;
    int node_successor(int n) const;
    // Predecessor of node a and successor of node b for a partner edge a -> b, taken in the loop of
    // that edge when it is a stored edge.
    int partner_predecessor(int a, int b) const;
    int partner_successor(int a, int b) const;

  private:
    int count_ = 0;
    std::vector<int> prev_, next_;     // by edge, entry 0 unused
    std::vector<int> from_, from_two_; // by node the first and a second edge starting at it, 0 none
};

// The boundary edges by region, so that a point is tested only against the edges it may be near: an
// edge is listed for a point unless the point lies further than 1.5 of the edge's length from both of
// its ends (the far test of LOCATE_ON_SEGMENT modes 1 and 2).
class NearEdges {
  public:
    explicit NearEdges(const BoundaryChain& chain);
    // The candidate edges of point (x, y) in stored order (every edge for a point that is not finite).
    void candidates(double x, double y, std::vector<int>& out) const;

  private:
    int count_ = 0;
    double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0;
    int nx_ = 0, ny_ = 0;
    std::vector<std::vector<int>> cells_; // edges by cell, in stored order
    std::vector<int> always_;             // edges listed for every point, in stored order
};

// A node number of the mesh (1 .. NODE_COUNT).
inline bool is_node(int n) {
    return n >= 1 && n <= SOLVER_STATE.NODE_COUNT;
}
inline double node_x(int n) {
    return SOLVER_STATE.NODE_COORDS(1, n);
}
inline double node_y(int n) {
    return SOLVER_STATE.NODE_COORDS(2, n);
}
inline int code1(int n) {
    return SOLVER_STATE.CONTACT_CODES(1, n);
}
inline int code2(int n) {
    return SOLVER_STATE.CONTACT_CODES(2, n);
}
// The object of element e (0 for no element of the mesh).
int element_object(int e);
// Distance between nodes a and b.
double node_distance(int a, int b);
// Signed distance of node n from the line through nodes a and b (positive to the left of a -> b).
double node_line_distance(int n, int a, int b);
// Direction of the vector from node a to node b, radians.
double node_direction(int a, int b);
// The product of the projections (n - a).(a - b) and (a - b).(n - b): at most 0 when the projection of
// n falls on the segment a -> b, ends included.
double projection_product(int n, int a, int b);

// The angle screen of a candidate edge c -> d against the chord p -> q of node n (pc the predecessor of
// c, sd the successor of d): the edge passes when n is on the axis or the edge is within 0.5 rad of
// parallel to the chord; otherwise a neighbour edge that is that close to parallel and turns into (or
// out of) the candidate by less than 3 pi / 4 rejects it.
bool passes_angle_screen(bool on_axis, int p, int q, int pc, int c, int d, int sd);

// Ends the object contact of node n: code 2 := 0, partners (1) and (2) := 0.
void release_object_contact(int n);

} // namespace kv::forming
