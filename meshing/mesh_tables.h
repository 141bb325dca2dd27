#pragma once
// The working tables of the quadrilateral mesher and the small routines that every stage uses on them.
//
// All tables are 1-based: entry 0 is never a valid entry. Each table holds its entries 1 .. count() and
// grows by need up to its named capacity; an append beyond the capacity is refused (the caller then sets
// or tests MESHER_OVERFLOW). An index outside 1 .. count() reads and writes a scratch entry and counts a
// miss (misses(); platform/records/index_miss.h says what a miss does in the test build and in the
// program), so no access leaves the storage. The tables are global to the library, cleared by
// RESET_MESH_TABLES before every meshing attempt, and one QMESHING call uses them at a time.
#include "platform/records/index_miss.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::mesher {

// Capacities of the tables (entries) and the limits of one mesh.
inline constexpr int NODE_CAPACITY = 50000;
inline constexpr int EDGE_CAPACITY = 50000;
inline constexpr int LOOP_CAPACITY = 3000;
inline constexpr int ELEMENT_CAPACITY = 50000;
inline constexpr int REGION_EDGE_CAPACITY = 50000;
inline constexpr int NEAR_CAPACITY = 3000;
inline constexpr int COMPACT_NODE_CAPACITY = 50000;
inline constexpr int ELEMENT_SIDE_CAPACITY = 50000;
inline constexpr int SIZE_POINT_CAPACITY = 3000;
// ADD_ELEMENT refuses once the element count is above ELEMENT_LIMIT or the node count above NODE_LIMIT.
inline constexpr int ELEMENT_LIMIT = 5100;
inline constexpr int NODE_LIMIT = 5400;

// The value an entry k has after the reset; the edge table chains fresh edges forward and backward.
template <class T> struct FreshEntry {
    static T make(int) { return T{}; }
};

// A 1-based table of at most Capacity entries, stored by need.
template <class T, int Capacity> class MeshTable {
  public:
    static constexpr int capacity = Capacity;

    MeshTable() = default;
    explicit MeshTable(const char* name) : name_(name) {}

    int count() const { return static_cast<int>(v_.size()); }
    bool full() const { return count() >= Capacity; }
    bool in_use(int k) const { return k >= 1 && k <= count(); }

    T& operator()(int k) {
        if (!in_use(k)) return miss(k);
        return v_[static_cast<std::size_t>(k - 1)];
    }
    const T& operator()(int k) const {
        if (!in_use(k)) return miss(k);
        return v_[static_cast<std::size_t>(k - 1)];
    }

    // Appends an entry and returns its number; 0 (nothing added) when the table is full.
    int append(const T& value) {
        if (full()) return 0;
        v_.push_back(value);
        return count();
    }
    // Inserts value as entry k (1 .. count()+1), moving entries k .. count() up by one. False (nothing
    // changed) when the table is full or k is outside that range.
    bool insert(int k, const T& value) {
        if (full() || k < 1 || k > count() + 1) return false;
        v_.insert(v_.begin() + (k - 1), value);
        return true;
    }
    // Appends the fresh entry count()+1; 0 when full.
    int append_fresh() { return append(FreshEntry<T>::make(count() + 1)); }
    // Sets the count to n: entries above n are dropped, new entries take their fresh value. False (and
    // nothing changed) when n is outside 0 .. Capacity.
    bool resize(int n) {
        if (n < 0 || n > Capacity) return false;
        if (n < count()) v_.resize(static_cast<std::size_t>(n));
        while (count() < n)
            v_.push_back(FreshEntry<T>::make(count() + 1));
        return true;
    }
    // Count 0 and no misses; the storage is kept for the next attempt.
    void clear() {
        v_.clear();
        misses_ = 0;
    }
    int misses() const { return misses_; }

  private:
    T& miss(int k) const {
        const int low = 1, high = count();
        note_index_miss(name_, 1, &k, &low, &high);
        ++misses_;
        scratch_ = T{};
        return scratch_;
    }
    std::vector<T> v_;
    const char* name_ = nullptr;
    mutable T scratch_{};
    mutable int misses_ = 0;
};

// A mesh node. x, y in mm. fixed: while paving the wanted element size at the node; afterwards +1 for a
// node that smoothing must not move, -1 for a free node. u, v: coordinates in the frame of the current
// base edge (EDGE_FRAME). tag: paving's loop number of the node (a whole number), or a use count.
struct MeshNode {
    double x = 0.0, y = 0.0, fixed = 0.0, u = 0.0, v = 0.0, tag = 0.0;
};

// A directed edge (a, b) of the front; (b, a) is another edge. loop: the front loop holding it (negative
// when taken out of a joined loop), after the clean-up rebuild the side's boundary flag (+1 both ends
// fixed, -1 otherwise). next, prev: neighbours in its circular loop. state: -1 unused, otherwise the
// creator's tag (1 boundary, -1 paving, 0 loop seam) and 0 once LIST_REGION_EDGES has listed it.
struct MeshEdge {
    int32_t from_node = 0, to_node = 0, loop = 0, next = 0, prev = 0, state = -1;
};
template <> struct FreshEntry<MeshEdge> {
    static MeshEdge make(int k) { return MeshEdge{0, 0, 0, k + 1, k - 1, -1}; }
};

// A front loop. A region is a run of consecutive loops: an outer loop followed by its holes.
//   link         first loop of a region: the first loop of the next region (0 for the last); a hole: its
//                own number + 1
//   start_edge   an edge of the loop; 0 or less when empty (negated when its region is finished)
//   count        first loop of a region: the number of loops of the region; a hole: its orientation flag
//                (below 1) as read from the segment file
struct MeshLoop {
    int32_t link = 0, start_edge = 0, count = 0, spare = 0;
};

// An element: corners counter-clockwise in front order, the object number stamped on it, its element value
// (carried into the mesh file) and region (the first loop of the region that made it; -1 removed by the
// clean-up).
struct MeshElement {
    int32_t node[4] = {0, 0, 0, 0};
    int32_t object = 0;
    double value = 0.0;
    int32_t region = 0;
};

// A size-control point: position (mm), wanted element size s (mm) and influence value r.
struct SizePoint {
    double x = 0.0, y = 0.0, s = 0.0, r = 0.0;
};

// Scratch entries of the clean-up rebuild: a node (x, y in mm, fixed flag) and a directed element side.
struct CompactNode {
    double x = 0.0, y = 0.0, fixed = 0.0;
};
struct ElementSide {
    int32_t from_node = 0, to_node = 0, flag = 0;
};

using NodeTable = MeshTable<MeshNode, NODE_CAPACITY>;
using EdgeTable = MeshTable<MeshEdge, EDGE_CAPACITY>;
using LoopTable = MeshTable<MeshLoop, LOOP_CAPACITY>;
using ElementTable = MeshTable<MeshElement, ELEMENT_CAPACITY>;
using SizePointTable = MeshTable<SizePoint, SIZE_POINT_CAPACITY>;

// Set to 1 by any routine below that cannot add an entry because its table is full (ADD_ELEMENT also past
// the mesh limits). Cleared only by RESET_MESH_TABLES and the size iteration; every caller of an adding
// routine tests it and abandons the attempt when it is 1.
extern int MESHER_OVERFLOW;

// The tables. MESHER_NODE_COUNT is MESHER_NODES.count(), and so on for each table.
extern NodeTable MESHER_NODES;
extern EdgeTable MESHER_EDGES;
extern LoopTable MESHER_LOOPS;
extern ElementTable MESHER_ELEMENTS;
// Nodes 1 .. BOUNDARY_NODE_COUNT are the boundary nodes (the node count after the discretisation).
extern int BOUNDARY_NODE_COUNT;
// The edges of one region, loop after loop (positions 1 .. count()), and the count its callers keep.
extern MeshTable<int32_t, REGION_EDGE_CAPACITY> REGION_EDGE_LIST;
extern int REGION_EDGE_COUNT;
// The region being filled: the object number and element value handed to ADD_ELEMENT and the region
// stamp ADD_ELEMENT reads itself. LIVE_ELEMENT_COUNT counts the elements added since the reset.
extern int FILL_OBJECT;
extern double FILL_ELEMENT_VALUE;
extern int FILL_REGION;
extern int LIVE_ELEMENT_COUNT;
// The size field (at least one point is required by GET_ELEMENT_SIZE).
extern SizePointTable SIZE_POINTS;
// Node and edge numbers collected around the current base edge; a NEAR_NODES entry may be negated as a
// mark (lookups compare absolute values).
extern MeshTable<int32_t, NEAR_CAPACITY> NEAR_NODES;
extern MeshTable<int32_t, NEAR_CAPACITY> NEAR_EDGES;
// Scratch tables of the clean-up rebuild.
extern MeshTable<CompactNode, COMPACT_NODE_CAPACITY> COMPACT_NODES;
extern MeshTable<ElementSide, ELEMENT_SIDE_CAPACITY> ELEMENT_SIDES;

// Empties every table above, zeroes their counts, FILL_REGION and LIVE_ELEMENT_COUNT, and clears
// MESHER_OVERFLOW. (SIZE_POINTS, FILL_OBJECT and FILL_ELEMENT_VALUE are left as they are.)
void RESET_MESH_TABLES();

// The wanted element size (mm) at (x, y): the size of the first point whose squared distance is at most a
// quarter of its influence value, else the weighted mean with weights 1 / ((r + 1) d²); never below 1e-6.
// A query exactly at a point, or one whose weights sum to 0, takes the size of the nearest point first in
// the list. 1e-6 when there are no size points.
double GET_ELEMENT_SIZE(double x, double y);
// GET_ELEMENT_SIZE at the n positions (x[i], y[i]) into size[i], the same doubles, faster for many.
void element_sizes(const double* x, const double* y, int n, double* size);
// element_sizes for positions a caller asks for again in later attempts of the size iteration: `slot`
// names them (the caller's record, from 0) and `inputs` are the six values they were made from. The
// weights of the size points are kept for each slot while the inputs and the points' positions and
// influences stay; the answers are the same doubles as element_sizes gives. forget_kept_weights forgets
// what is kept (the storage, reserved once, serves the next call).
void kept_element_sizes(int slot, const double inputs[6], const double* x, const double* y, int n,
                        double* size);
void forget_kept_weights();

// GET_ELEMENT_SIZE at the position of node, remembered per node until forget_node_sizes() (which
// RESET_MESH_TABLES calls): callers that change SIZE_POINTS without a reset call it themselves.
double node_element_size(int node);
void forget_node_sizes();

// The first node within 1e-5 of (x, y) in both coordinates, searched from 1 upwards, else a new node
// there. 0 with MESHER_OVERFLOW set when the table is full.
int FIND_OR_ADD_NODE(double x, double y);
// The first edge (a, b) with created = -1, else a new edge (a, b) with state = tag and created = 1.
// 0 with created = -1 and MESHER_OVERFLOW set when the table is full.
int FIND_OR_ADD_EDGE(int a, int b, int tag, int& created);
// Every routine that changes the end nodes of edges of MESHER_EDGES in place (or rebuilds the table)
// calls this, so that FIND_OR_ADD_EDGE, which keeps an index of the pairs, sees the change.
void edge_ends_changed();
// The number of calls of edge_ends_changed so far: a record of the tables made at one count holds, as far
// as such changes go, while the count stands.
unsigned long edge_ends_change_count();
// A routine that renames the ends of a few edges in place may instead call this for each, right after
// its change: edge `edge` ran from_node -> to_node before. It keeps the index of pairs without a rebuild;
// the change of the front is noted by the caller (front_changed).
void edge_ends_renamed(int edge, int from_node, int to_node);
// The count of changes to the front's links and loops: link_edges and retire_edge note one, as does
// edge_ends_changed (and so a reset). What was read off the front's loops at one count holds while the
// count stands.
void front_changed();
unsigned long front_change_count();
// Appends an element stamped with FILL_REGION and counts it in LIVE_ELEMENT_COUNT; returns its number,
// or 0 with MESHER_OVERFLOW set when the table is full or the element count is above element_limit or
// the node count above node_limit.
int append_element(int node1, int node2, int node3, int node4, int object, double value, int element_limit,
                   int node_limit);
// The paving's append: append_element within ELEMENT_LIMIT and NODE_LIMIT, except that a refusal returns
// the unchanged element count.
int ADD_ELEMENT(int node1, int node2, int node3, int node4, int object, double value);
// Lists the edges of the loops of the region that starts at first_loop into REGION_EDGE_LIST (from
// position 1, each loop from its start edge along next), stamping each edge with its loop and state 0,
// and returns the number listed. A list that would pass its capacity, or a loop whose chain leaves the
// edge table or does not close, sets MESHER_OVERFLOW and returns the count of the complete loops.
int LIST_REGION_EDGES(int first_loop);
// The position of node in NEAR_NODES (entries compared by absolute value), appending it when absent;
// 0 with MESHER_OVERFLOW set when full.
int ADD_NEAR_NODE(int node);
// The same for NEAR_EDGES, entries compared directly.
int ADD_NEAR_EDGE(int edge);
// The first COMPACT_NODES entry within 1e-6 of (x, y), else a new entry (x, y, flag); a found entry keeps
// its flag. 0 with MESHER_OVERFLOW set when full.
int FIND_OR_ADD_POINT(double x, double y, double flag);
// The first ELEMENT_SIDES entry (a, b), else a new entry (a, b, flag). 0 with MESHER_OVERFLOW when full.
int FIND_OR_ADD_SIDE(int a, int b, int flag);

// Direction of the vector from point 1 to point 2 in radians, in [0, 2π).
double DIRECTION_ANGLE(double x1, double y1, double x2, double y2);
// Intersects segment 1-2 with segment 3-4: (xi, yi) the point of the two lines and hit = 1 when it lies
// on both segments (ends included), else -1. Parallel segments (|D| < 5e-5) give hit = -1 and leave the
// point unset. Inline: the clearance tests of the paving call it for every near edge.
inline void SEGMENT_INTERSECTION(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double& xi, double& yi, int& hit) {
    const double d1x = x2 - x1, d1y = y2 - y1;
    const double d2x = x4 - x3, d2y = y4 - y3;
    const double det = d1y * d2x - d2y * d1x;
    if (std::fabs(det) < 5e-5) {
        hit = -1;
        return;
    }
    const double t = (d2x * (y3 - y1) - d2y * (x3 - x1)) / det;
    const double s = (d1x * (y3 - y1) - d1y * (x3 - x1)) / det;
    xi = x1 + t * d1x;
    yi = y1 + t * d1y;
    hit = (t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0) ? 1 : -1;
}
// Area of the triangle and its shape measure (sum of squared sides / area); a degenerate triangle
// (squared Heron area below 1e-6) gives area 0 and shape 9999.
void TRIANGLE_SHAPE(double x1, double y1, double x2, double y2, double x3, double y3, double& area,
                    double& shape);
// The homogeneous 3 x 3 matrices between world coordinates and the frame of an edge: origin at its
// midpoint, u along it, v to its left. An edge of zero length (or a number outside the table) takes the
// world's x direction.
void EDGE_FRAME(int edge, double to_world[3][3], double to_local[3][3]);
// Scales a vector of three components to unit length in place; a zero vector is left as it is.
void UNIT_VECTOR(double v[3]);

// A corner of an element at least this wide (degrees) counts as straight: its node lies on a side rather
// than at a corner of the element.
inline constexpr double STRAIGHT_CORNER = 160.0;

// The interior angle (degrees, in (0, 360]) at corner (qx, qy) of a counter-clockwise polygon whose sides
// run p -> q -> r.
double corner_angle(double px, double py, double qx, double qy, double rx, double ry);
// The largest departure (degrees) of a corner of the counter-clockwise quadrilateral (x[i], y[i]) from a
// right angle: 90 or more for a corner that is straight or turned over.
double worst_corner_departure(const double x[4], const double y[4]);

} // namespace kv::mesher
