#pragma once
// Reading the geometry file into the mesher's objects and size field, moving thin-layer objects to the
// front, and the arc construction that the contour preparation and the segment file share.
#include <string>

namespace kv::mesher {

// Capacities of the machine part that the reader keeps (tools and profile points per tool).
inline constexpr int TOOL_CAPACITY = 200;
inline constexpr int PROFILE_POINT_CAPACITY = 200;

// Reads the geometry file `path` into the header words, MESH_TARGET, REFINE_OBJECT, REFINE_TARGET,
// THIN_LAYER_THRESHOLD (clamped to 0.001 .. 0.101), GEO_OBJECTS (each contour turned to start at its
// narrowest arc), SIZE_POINTS (densities turned into element sizes) and LOAD_AXIS_FLAG, and sizes
// THIN_LAYERS and LAYER_START_NODES to the objects (all zero). Returns 0, or -100 (MESHER_INVALID_INPUT)
// when the file cannot be opened, ends early or holds a value that does not read, a count beyond a
// capacity, no object, no size point, a target or density of 0 or less, an influence value of -1 or
// less, a value that is not finite or a contour box without extent; the objects and size points are then
// left empty.
int READ_GEO_FILE(const std::string& path);

// Moves the objects whose THIN_LAYERS flag is 1 to the front, in their order, swapping whole objects with
// their thin-layer records (not their given ends); REFINE_OBJECT follows its object.
void REORDER_OBJECTS();

// The two points an arc of radius r over the chord (x1, y1)-(x2, y2) has at its middle, one on each side
// (a, then b). status = -201 and the outputs untouched when r is below half the chord; status is not
// touched otherwise.
void FIND_ARC_MIDPOINT(double x1, double y1, double x2, double y2, double r, double& xa, double& ya,
                       double& xb, double& yb, int& status);

} // namespace kv::mesher
