#pragma once
// Advancing-front paving: fills every region of the discretised boundary with quadrilaterals.
//
// Works on the tables of mesh_tables.h and the objects of geo_objects.h: the boundary loops (the unmeshed
// region on the left of every edge), MESHER_LOOPS grouping them into regions (an outer loop and its holes)
// and the per-object thin-layer records. Positions are in mm, angles of the front in degrees unless said.
// Every routine that can add a node, edge or element tests MESHER_OVERFLOW and returns when it is set.
#include "meshing/mesh_tables.h"

namespace kv::mesher {

// Status codes of FILL_FRONT_LOOPS.
inline constexpr int FILL_DONE = 28;   // every region was filled
inline constexpr int FILL_FAILED = 3;  // a front could not be closed with quadrilaterals
inline constexpr int FILL_STOPPED = 1; // stopped on a full table (MESHER_OVERFLOW is set)

// Makes the shortest edge of the loop (the first in walking order among equal ones, only lengths below
// 9999 count) its start edge and returns that length in length; 9999 and the start edge unchanged when
// the loop is empty or has no such edge.
void PICK_LOOP_START(int loop, double& length);

// Fills every region, region after region along the link chain of MESHER_LOOPS from loop 1.
//   status  out: 28 every region filled; 3 a front could not be closed (fewer than four edges left, a
//           thin layer whose strip cannot go on, or a front on which nothing can be formed any more);
//           1 stopped because MESHER_OVERFLOW was set. The elements formed so far stay in the tables.
void FILL_FRONT_LOOPS(int& status);

// Closes the best-ranked corner of the listed front (lowest sum of the two angles of an edge) whose
// diagonal crosses no listed edge, with one element. closed = 1 when it formed one, -1 when none qualified.
void RANK_FRONT_EDGES(int& closed);

// Tries to form one element on the base edge (node u, v fields in its frame, the near lists collected).
//   length, size   the edge length and the wanted element size there (mm)
//   to_world       the frame matrix of EDGE_FRAME for the edge
//   formed         -1 an element was formed, 1 none; kind the kind tried (1 to 4), negated when it failed
void FORM_EDGE_ELEMENT(int edge, double length, double size, const double to_world[3][3], int& formed,
                       int& kind);

// False when no element of kind 4 (a new node beside both ends) on the base edge can take a shape that
// FORM_EDGE_ELEMENT accepts, whatever lies near the edge: the new top side would be too short or too
// steep for every pair of candidates, or would cross the new sides. Such an edge forms nothing, and the
// row passes it without collecting the front near it. True for the other kinds, which depend on what
// lies near. The arguments are those of FORM_EDGE_ELEMENT, A, B, C and D expressed in the edge's frame.
bool EDGE_ELEMENT_MAY_FORM(int edge, double length, double size);

// The coarsening of a row where the front's edges are far shorter than the wanted size. Three edges of the
// front A -> B -> C -> D, each shorter than the wanted size at B and C divided by TRANSITION_RATIO, with
// nearly straight corners at B and C, become one edge Q0 -> Q3 half their span |AD| inside: four elements
// (A, B, M1, Q0), (B, C, M2, M1), (C, D, Q3, M2) and (M1, M2, Q3, Q0), with M1 and M2 half as far in as Q0
// and Q3. Where the front turns by about a right angle at A (or D), as it does beside the elements just
// formed in the row, the node before A (after D) is taken for Q0 (Q3). Each element must keep its corners
// TRANSITION_QUALITY degrees away from 0 and 180, and no front edge may cross or lie inside them. Repeated
// along rows, the edges grow three times with each row until they reach the wanted size, as the first
// rows must grade from the boundary's divisions towards it. True when it formed the elements (or filled a
// table: MESHER_OVERFLOW set).
// The row tries it on every base edge before the element of the edge. A row of kind 4 elements on edges
// shorter than about half the wanted size leaves gaps: the element beside one of them (kind 2 or 3)
// finds every candidate for its new node within half the size of the neighbour's new node, one edge
// away. Up to about half the size the gaps are single edges, which the next visit closes as corners;
// beyond it the row formed one element in two to four edges, and the fallback's corner closures filled
// the rest with corners of 170 to 176 degrees (a polygon of 99 sides at 500 and 800 elements, whose
// 198 boundary edges lie 2.4 to 5 times below the wanted size). Three edges shorter than the wanted size
// divided by 2.2 are coarsened to one of at most 1.4 times the wanted size.
//
// Where the front's edges lie between the wanted size divided by 2.2 and the wanted size all along it
// (the polygon from some 1000 to 2500 elements, its boundary edges 1.2 to 2 times below the wanted size),
// the rows coarsened nothing, and the first row's new nodes alternated between full and three-quarter
// height (the side of full height holds the next front node within its 30 degree cone where the next edge
// is shorter than the height divided by tan 60 degrees). The second row then formed an element on every
// other edge only, and whether the gaps closed into elements of the wanted size or left a band of rows
// at the boundary's spacing turned with the size by 1 %: the paved count jumped between about 1550 and
// 2650 at factors 0.5 % apart. A row whose edges, divided by the wanted size at their ends and averaged
// over the front, lie below TRANSITION_GRADED_BELOW is graded instead: a share of its edges, from none
// for edges at the wanted size to all of them below the wanted size divided by TRANSITION_RATIO, is
// coarsened, evenly along the row, each coarsening taking three edges shorter than the wanted size. The
// count then follows the size. Rows of the weld tasks lie at 0.85 to 1 on the whole and are not graded.
//
// Each such coarsening's top side, three of the row's edges long, stood beside the top sides of plain
// elements, one edge long. Two rows on, the element beside the long side was refused by the clearance
// test (a node within 0.5 / sqrt 3 of its length from the side's new node), a notch one element wide
// formed, and the later rows deepened it into a slot that closed one element per visit (the polygon at
// 2000 elements took 2 to 3 times the peer's time, its worst bulk aspect ratio 4.5). A graded row whose
// edges lie at TRANSITION_HALVING_ABOVE of the wanted size or above on the whole halves its edges instead
// (FORM_HALVING, four edges to two), where an edge's share lies below TRANSITION_HALVING_SHARE: there
// neighbouring top sides keep within two to one. Above that share a halving cannot take what the row
// owes (it removes two edges of four, the coarsening two of three), and rows further below the wanted
// size (the first rows at the boundary of the polygon at 500 to 1000 elements, 2 to 5 times below it)
// keep the coarsening three to one, their coarsenings standing mostly beside each other. The row limit
// was chosen among measured ones (meshing/README.md).
inline constexpr double TRANSITION_RATIO = 2.2;
inline constexpr double TRANSITION_GRADED_BELOW = 0.7;
inline constexpr double TRANSITION_HALVING_ABOVE = 0.57;
inline constexpr double TRANSITION_HALVING_SHARE = 0.75;
inline constexpr double TRANSITION_FLAT_LOW = 150.0, TRANSITION_FLAT_HIGH = 200.0;
inline constexpr double TRANSITION_QUALITY = 25.0;
// ratio: each of the three edges must be shorter than the wanted size divided by ratio.
bool FORM_TRANSITION(int edge, double ratio = TRANSITION_RATIO);
// The coarsening of a graded row by half: four edges of the front from first, n0 -> n1 -> n2 -> n3 -> n4,
// each shorter than the wanted size at n1, n2 and n3, with nearly straight corners at n1 to n3, become two
// edges T0 -> T2 -> T4 1.5 of their mean length inside, at most the wanted size (T0 above n0, T2 above
// n2, T4 above n4): a row of four elements on them under M1, M2, M3 half as high, and two above,
// (M1, M2, T2, T0) and (M2, M3, T4, T2). T0 (T4) is the node before n0 (after n4) where the front turns
// by about a right angle there. Its top sides are two of the row's edges long, so that beside the plain
// elements of the row (one edge long) neighbouring top sides keep within two to one. The tests are those of
// FORM_TRANSITION.
bool FORM_HALVING(int first);
// The nodes of the coarsenings are held where they were formed while the finished mesh is smoothed: the
// smoothing moves a node to the mean of its neighbours, which drew the short rows at the boundary towards
// the wide elements inside them, squashing them to corners of 165 to 170 degrees. forget clears the record
// (at the start of every fill); hold marks the recorded nodes fixed (true) or free again (false).
void forget_transition_nodes();
void hold_transition_nodes(bool hold);
// The seams find the edges and elements at a node through lists of them per node, which follow the
// tables' appends and the seams' own renames; forget_seam_lists drops them (at the start of every fill),
// as does a reset or any other change of end nodes (edge_ends_changed).
void forget_seam_lists();
// The front update of FORM_TRANSITION: P, edge and N (and PP, NN where Q0, Q3 were taken from them) are
// replaced by A -> Q0, Q0 -> Q3, Q3 -> D (the first or last left out where taken).
void FRONT_UPDATE_TRANSITION(int edge, bool reuse_a, bool reuse_d, int q0, int q3);
// Replaces the run of front edges from first to last (along next, at most 8) by the chain through the
// count nodes (nodes[0] the start of first, nodes[count - 1] the end of last) and starts the loop at the
// chain's edge number start (0-based).
void replace_front_run(int first, int last, const int* nodes, int count, int start);

// Replaces the front edges that the element of the given kind on edge consumed: kind 1 prev, edge and next
// by A->D; kind 2 prev and edge by A->node2, node2->C; kind 3 edge and next by B->node1, node1->D; kind 4
// edge by B->node1, node1->node2, node2->C. Replaced edges get their loop negated and state -1.
void FRONT_UPDATE(int kind, int edge, int node1, int node2);

// The position of a new node at the corner node 2 between nodes 1 and 3 (sizes s at the three nodes, mm):
// along the sum of the two side vectors for a corner up to 120 degrees, else at min(s2, mean size) along
// the bisector. count is 1 and (xs, ys) the position, in the coordinates of the inputs.
void PLACE_FRONT_NODE(double x1, double y1, double s1, double x2, double y2, double s2, double x3, double y3,
                      double s3, int& count, double& xs, double& ys);

// Clearance of the segment P1-P2 in world coordinates against the listed region edges and the positions
// of NEAR_NODES. result 1 clear, -1 not.
void SEGMENT_IS_CLEAR(double x1, double y1, double x2, double y2, int& result);
// Clearance of a segment in the base-edge frame against NEAR_EDGES and NEAR_NODES; mode 1 adds the 30
// degree cone test of the near nodes. result 1 clear, -1 not.
void LOCAL_SEGMENT_IS_CLEAR(int mode, double u1, double v1, double u2, double v2, int& result);
// Clearance of a point in the base-edge frame: no near node within 0.5 size; mode 1 also no near edge
// holding the point in its 30 degree cone. result 1 clear, -1 not.
void LOCAL_POINT_IS_CLEAR(int mode, double u, double v, double size, int& result);

// An edge of another loop to bridge the base edge to (found 1, other its number), or found -1.
void FIND_BRIDGE_EDGE(int edge, int& found, int& other);
// Closes a sharp seam at the start node of edge by merging its two neighbours; done 1 applied, 0 not.
void CLOSE_SHARP_SEAM(int edge, int& done);
// Splits a long edge next to a convex corner with a transition node; done 1 applied, 0 not.
void INSERT_TRANSITION_NODE(int edge, int& done);

} // namespace kv::mesher
