#pragma once
// Joining selected objects of the contour-line model along the edges they share.
#include <vector>

namespace kv {

// A pair that shares an edge but whose joined outline would pass the 50 points an object holds.
struct RefusedMerge {
    int a = 0, b = 0; // object numbers when the merge was refused
};

// Two points match when they lie less than 0.001 mm apart.
bool points_match(double ax, double ay, double bx, double by);

} // namespace kv

// Merges the objects of SELECTED_ITEMS pairwise, in selection order, along an edge that both outlines
// run in opposite directions: the later object's points join the earlier one's outline without the
// second copy of the two shared points, the object of higher rank (work piece, electrode, coating,
// interface) gives the attributes, and the later object is deleted. The selection, CURRENT_OBJECT and
// the mesh refinement follow the renumbering. Returns the merges refused for their size.
std::vector<kv::RefusedMerge> MERGE_SELECTED_OBJECTS();
