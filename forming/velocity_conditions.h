#pragma once
// Velocity conditions and contact constraints of the equation system, as penalty terms written into
// the skyline store (positions 1-based: a[p - 1] the entry at position p; `velocity`, `codes` and `rhs`
// are flat in equation order, element k - 1 for equation k).

namespace kv::forming {

inline constexpr double CONTACT_PENALTY = 100000.00149011612;

// Sets the prescribed components of the boundary nodes touching a tool (the tool's velocity along and
// across its surface, or 0 on a symmetry line), the first code (0 sliding, 3 held to the tool) and
// CONTACT_SLIDING_VELOCITY.
void IMPOSE_VELOCITY_CONDITIONS();

// Enforces codes 1 and 3 on the diagonal and adds the object constraints of CONTACT_MODE.
void APPLY_TOOL_CONTACT(const double* velocity, const int* codes, double* rhs, double* a, int equation_count,
                        const int* diag, int length, int method);

// The object constraints of contact models 0 to 4 with normal penalty P.
void SLIDING_CONTACT(double* rhs, double* a, double P);
void STICKING_CONTACT(double* rhs, double* a, double P);
void SHEAR_FRICTION_CONTACT(double* rhs, double* a, double P);
void ARCTAN_FRICTION_CONTACT(double* rhs, double* a, double P);
void SWITCHED_CONTACT(double* rhs, double* a, double P);

// The velocities of nodes with a non-zero CONTACT_ANGLE into their local frames (tangential first)
// and back.
void ROTATE_TO_LOCAL_FRAMES();
void ROTATE_TO_GLOBAL_FRAMES();

// Whether the profile holds the couplings of the node pairs (p, q), (p, r) and (q, r). The profile is
// never grown in place: `ensure_skyline_profile` rebuilds it before an iteration starts.
bool GROW_SKYLINE_COLUMNS(int p, int q, int r);

// Checks once that every element coupling and every object-contact pair lies inside its column; on a
// miss rebuilds the heights (the largest of the element and contact requirements per column) with one
// running sum and counts PROFILE_REBUILDS. Returns whether the profile was rebuilt.
bool ensure_skyline_profile();

// The elements around each node, in increasing element number, for the contact terms of one call;
// `release_node_elements` drops them again.
void build_node_elements();
void release_node_elements();

} // namespace kv::forming
