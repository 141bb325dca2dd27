#pragma once
// Contact of the mesh boundary with the tool contours and between objects.
//
// The per-node contact state lives in SOLVER_STATE: code 1 of CONTACT_CODES is the condition of the x
// velocity (1 on the axis x = 0), code 2 that of the y velocity and the contact kind (-1 interior,
// 0 free, 1 on the line y = 0, 2 on an edge of another object, 3 on a tool segment, 6 and 7 paired
// inside a tool of loading kind 6 or 7, 8 to 10 touching a tool of that kind). CONTACT_PARTNER (1) and
// (2) are the nodes of the partner edge of codes 2, 6 and 7, (3) the tool segment of code 3 (segment k
// runs from contour point k to point k + 1, cyclic), CONTACT_ANGLE its direction in radians.
// CONTACT_TOOL keeps the last tool a node touched. Distances are in mm and are multiples of
// CONTACT_TOLERANCE (0.0005 mm). The routines run over BOUNDARY_EDGES in stored order; a boundary node is
// visited as the first node of the edge that starts at it.

namespace kv::forming {

// Renews the whole contact state from the node coordinates and velocities and the tool contours:
// symmetry codes, tolerance, release of separated object contacts, tool contact, object contact, the
// pairs inside tools of kind 7 (CONTACT_SWITCH 0 only) and kind 6, and the skyline profile. The mode is
// not read (callers pass 0, FORMING's contact table 8).
void UPDATE_CONTACT(int mode);

// Code 1 := 1 for boundary nodes with x < 1e-6 (SYMMETRY_LINES 1 or 3), code 2 := 1 for y < 1e-6
// (SYMMETRY_LINES 2 or 3). Never clears a code.
void SET_SYMMETRY_CODES();

// Enlarges SKYLINE_DIAGONAL so that the columns of every node in code 2 or 7 and of its two partner
// nodes reach each other's rows; SKYLINE_LENGTH and SKYLINE_RUNNING_LENGTH follow the running total.
void UPDATE_SKYLINE_HEIGHTS();

// Relation of point P to the segment A -> B, tolerance T = CONTACT_TOLERANCE: 1 the projection lies on
// the segment away from both ends; 5 or 6 on the segment within the end radius of A or B; 2 or 3 beyond
// the segment within the small radius (a tenth) of A or B; 4 far. Mode 0 plain (end radius 1.5 T), 1 with
// the far test (both ends further than 1.5 segment lengths), 2 tool mode (far test, end radius 10 T).
int LOCATE_ON_SEGMENT(int mode, double px, double py, double ax, double ay, double bx, double by);

// The wide variant used by the release of object contacts: end radius 30 T (mode 2) or 10 T, no far
// test; codes as above, and 0 when the product of the two projections is positive but at most the
// radius.
int LOCATE_ON_SEGMENT_WIDE(int mode, double px, double py, double ax, double ay, double bx, double by);

// Step 4 of the update: every boundary node not in code 6 to 10 is tested against the segments of every
// tool; the first segment that takes it decides. A node no segment takes keeps its state.
void DETECT_TOOL_CONTACT();

// Puts node n into tool contact (code 3, tool j) with segment a -> b or b -> c of tool j (a, b, c contour
// points), the one across which its velocity relative to the tool is larger; on a tie b -> c.
void CHOOSE_TOOL_SEGMENT(int n, int a, int b, int c, int j);

// Step 3 of the update: object contacts (code 2) whose node has separated from its partner edge are
// released (code 2 := 0, partners 0); so is a contact whose partners are not nodes of the mesh.
void RELEASE_OBJECT_CONTACTS();

// Step 5 of the update: object contacts are searched again for every boundary node not in tool contact;
// a contact not found again is restored, so only the release ends one. A node inside a partner's
// element beyond the band is held against the face of that element nearest to it. Also completes
// mutual contacts and fills in the sides of interface objects (INTERFACE_SIDES).
void DETECT_OBJECT_CONTACT();

// An upper bound of the coating factor f of the search over every pair of elements of the mesh: no
// node farther than (f + 1.5) T outside an edge is put into contact with it by the band rule.
double largest_search_coating_factor();

// 1 when node p lies inside quadrilateral e (not one of its corners), else 0; 0 for e outside the mesh.
int POINT_IN_ELEMENT(int p, int e);

// Puts node n into object contact with edge a -> b or b -> c (nodes), the one its velocity relative to
// node b moves into; into both: the larger normal component, on a tie b -> c; into neither: unchanged.
void CHOOSE_OBJECT_SEGMENT(int n, int a, int b, int c);

// Gives the partner nodes of an object contact the contact back where the edge they bound is met by the
// contact of the next node, when the partner node lies on the edge it is given (as the search accepts
// a partner); nodes in tool contact or paired inside a tool keep their codes.
void COMPLETE_MUTUAL_CONTACTS();

// Step 6 of the update: a node marked by a tool of loading kind 7 is paired (code 7) with the first edge
// of another object, marked by the same tool, that its projection falls on.
void PAIR_GAP_TOOL_NODES();

// Step 7 of the update: nodes of edges inside a tool of loading kind 6 are paired (code 6) with the last
// edge of another object inside the same tool; code 3 contacts with kind-6 tools are then cleared.
void PAIR_SHARED_TOOL_NODES();

} // namespace kv::forming
