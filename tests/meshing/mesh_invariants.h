#pragma once
// Checks of a finished mesh in the mesher's tables, shared by the mesher tests.
#include <string>
#include <vector>

namespace kv::mesher::testing {

// A boundary edge as the discretisation placed it: from (x1, y1) to (x2, y2), the region on its left.
struct BoundarySide {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct MeshCheck {
    std::vector<std::string> problems; // empty when the mesh is sound
    double area = 0.0;                 // total area of the live elements (mm²)
    int elements = 0;                  // live elements
};

// Checks the live elements of MESHER_ELEMENTS over MESHER_NODES:
// - every element has four distinct nodes of the table and is counter-clockwise with positive area (one
//   of its diagonals splits it into two triangles of positive area);
// - no directed side belongs to two elements; every boundary side is a side of an element, its end nodes
//   exactly at the boundary's positions; every side whose reverse belongs to no element is a boundary side
//   (a side that two regions share appears in the boundary in both directions);
// - no node off the boundary is used by exactly two elements.
// A paved mesh before its clean-up is checked with paved set: its sides must fit, but a two-element node
// or an element that a closed seam turned over (the clean-up and smoothing repair both) is allowed.
MeshCheck check_mesh(const std::vector<BoundarySide>& boundary, bool paved = false);

// The problems joined into one text for a test message.
std::string describe(const MeshCheck& check);

} // namespace kv::mesher::testing
