#pragma once
// Assembly of the global system of one iteration into the skyline store (positions 1-based:
// a[p - 1] is the entry at position p, rhs[k - 1] equation k; see geometry/skyline_solve.h).

namespace kv::forming {

using ElementMatrix = double[8][8];
using ElementVector = double[8];

// r := T^T r, K := T^T K T with T block-diagonal from the four nodal angles (global v = T v_local).
void ROTATE_ELEMENT_SYSTEM(ElementVector& r, ElementMatrix& K, const double angles[4]);

// From `keep_store_positions` until `drop_store_positions`, ASSEMBLE_STIFFNESS takes each element's
// store positions from a table made for the current skyline profile and element nodes, which must stay
// as they are until the drop (one pass of the iteration).
void keep_store_positions();
void drop_store_positions();

// Adds every element of the current method into the zeroed store and right-hand side and the internal
// nodal forces into the zeroed NODE_FORCE. status := 1; long_limit := 1 for an element rate beyond 1e6.
void ASSEMBLE_STIFFNESS(double* rhs, double* a, int& status, int& long_limit);

// Friction on the element sides of element e whose nodes slide on a tool, added at the tangential
// degrees of freedom of the element system in the local frames. `xy` the current corner coordinates.
void add_side_friction(int e, const int nodes[4], const double xy[8], ElementMatrix& K, ElementVector& r);

// The friction stress of tool t's law at contact pressure p and flow stress S (N/mm²); a stored value
// of 1 or more is replaced by 0.999999999 in the table.
double side_friction_stress(int t, double p, double S);

// Whether any tool's friction value exceeds 0.0001 (the friction step runs only then).
bool tool_friction_active();

} // namespace kv::forming
