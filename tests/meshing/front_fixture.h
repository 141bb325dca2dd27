#pragma once
// Hand-built boundaries for the paving and clean-up tests: loops written straight into the mesher's tables
// as the boundary discretisation leaves them.
#include <utility>
#include <vector>

#include "mesh_invariants.h"

namespace kv::mesher::testing {

struct Pt {
    double x = 0.0, y = 0.0;
};

// One region: an outer loop (counter-clockwise) and its holes (clockwise), each a closed list of boundary
// nodes. A thin layer names the positions (0-based, in outer) of its start pair.
struct FrontRegion {
    explicit FrontRegion(std::vector<Pt> outer_loop = {}) : outer(std::move(outer_loop)) {}
    std::vector<Pt> outer;
    std::vector<std::vector<Pt>> holes;
    bool thin_layer = false;
    int start_first = 0, start_second = 1;
};

// Resets the tables and writes the regions: nodes, boundary edges (tag 1) chained into loops, the loop
// table with its links and counts, one object per loop (number = loop, bulk thickness = 0.5 × loop) with
// its thin-layer record, BOUNDARY_NODE_COUNT, one size point of the given size, and every loop started at
// its shortest edge. Returns the boundary sides for check_mesh.
std::vector<BoundarySide> build_front(const std::vector<FrontRegion>& regions, double size);

// The corners of a polygon with every side divided into pieces no longer than size.
std::vector<Pt> divided_polygon(const std::vector<Pt>& corners, double size);
// The points of the segment from a towards b (b excluded) divided into pieces no longer than size.
std::vector<Pt> divided_line(Pt a, Pt b, double size);
// Points of a circular arc of the given centre and radius from angle a0 to a1 (degrees, a1 excluded),
// steps pieces.
std::vector<Pt> arc(Pt centre, double radius, double a0, double a1, int steps);

// The node flags of an accepted attempt: the boundary nodes fixed (+1), the others free (-1).
void mark_boundary_nodes();

} // namespace kv::mesher::testing
