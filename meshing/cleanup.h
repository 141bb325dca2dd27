#pragma once
// Clean-up of the paved mesh (badly connected nodes and elements) and its smoothing.
//
// The passes work on MESHER_ELEMENTS and rebuild MESHER_NODES and MESHER_EDGES from it. Before them every
// node's fixed field is +1 (a boundary node, never moved) or -1 (free). An element is removed by negating
// its first node number and stamping its region -1; the live elements are then compacted and the region
// stamps closed up (COMPACT_ELEMENT_REGIONS). A repair writes its replacement elements before the table is
// compacted, so it never loses one.
#include "meshing/mesh_tables.h"

namespace kv::mesher {

// Rebuilds the nodes (positions within 1e-6 become one, numbered in the order the elements first use
// them, unused nodes dropped) and the directed element sides (MESHER_EDGES: one entry per side, loop
// field +1 when both ends are fixed, -1 otherwise) from the live elements.
void BUILD_ADJACENCY();
// Merges nodes within 1e-5 of each other, removes elements that repeat a node or have no area and, when
// anything changed, compacts the elements and rebuilds as BUILD_ADJACENCY.
void REBUILD_EDGE_TABLES();
// Each pass sets changed to -1 on entry and to 1 when it altered the mesh, and repeats its pattern until
// it no longer occurs: two quadrilaterals sharing a free node of two elements become one; an element with
// two opposite free corners of three elements each collapses to their midpoint; two adjacent free nodes of
// three elements each are replaced by a split of their hexagon into two quadrilaterals.
void REMOVE_TWO_ELEMENT_NODES(int& changed);
void COLLAPSE_VALENCE3_DIAGONALS(int& changed);
void REPAIR_VALENCE3_NODES(int& changed);
// A corner of at least STRAIGHT_CORNER degrees (mesh_tables.h) at a boundary node, which smoothing
// cannot move, is split away: the element and its neighbour of the same object across a side away from
// the node (or, for a corner of three boundary nodes that no such split mends, across the node's own inner
// side) become three quadrilaterals around a new free node, the straight node a corner of two of them.
// A split is judged with its free nodes smoothed locally and made (with them moved there) only when the
// worst corner of the elements it makes or moves is better than before and below 180 degrees, and no free
// node is left with fewer than three elements. Sets changed as the passes above; at most one split per
// straight corner found on entry. The mesh grows by one element and one node per split, within the
// program reader's capacities; the nodes and sides are rebuilt by the caller.
void split_straight_corners(int& changed);
// Laplace smoothing of the free nodes, updated in place (at most 10 edges per node, at most 1000 sweeps,
// until a sweep moves no coordinate by 0.001 mm or more). A move that would leave an element next to the
// node without positive area is not made. Returns the number of sweeps.
int SMOOTH_NODES();

// The clean-up of the connections: BUILD_ADJACENCY, then the rebuild and the three passes until none
// changes anything, then the split of straight corners and a last rebuild when it split any.
void clean_up_connections();
// The whole clean-up as the mesher runs it: the connections, then SMOOTH_NODES.
// Returns the number of smoothing sweeps.
int clean_up_mesh();

// Helpers shared by the passes.
// Numbers the nodes (u = -k) and counts the live elements of each node into its tag.
void count_node_elements();
// Moves the live elements (nodes, object, value) together, with each node number mapped through the
// nodes' u field when through_u is set (a node merged into M has u = M), closes up the region stamps and
// sets the element count to the live count.
void compact_live_elements(bool through_u);
// Removes an element (first node negated, region stamp -1).
void remove_element(int k);
// Appends an element made by a repair, stamped with FILL_OBJECT, FILL_ELEMENT_VALUE and FILL_REGION.
// The repairs never grow the mesh, so the limits that bound the paving do not apply; only the table's
// capacity does (repair_has_room tells beforehand).
int append_repaired_element(int n1, int n2, int n3, int n4);
bool repair_has_room(int elements);
// True for a node that smoothing and the repairs may move or remove.
inline bool is_free_node(int k) {
    return MESHER_NODES(k).fixed <= 0.0;
}

} // namespace kv::mesher
