#pragma once
// Entry point of the block mesher library Gridlet: a mapped mesh of four-sided blocks, from the
// caller's arrays into the caller's arrays. Every argument is passed by address; arrays are stored
// column by column (the first index runs fastest) and their entries are 1-based in the system's
// numbering (entry (i, j) of an (m, n) array is element (i - 1) + m * (j - 1)).
#include <cstdint>

extern "C" {

// Meshes block j = 1 .. block_count into divisions_x(j) by divisions_y(j) elements, merges nodes that
// coincide within 1e-6 and numbers the nodes for a small bandwidth.
//   status            out: 1 done; -101 5051 elements or more, -102 5401 nodes or more; -103 blocks
//                     that cannot be meshed: no block or more than 10, a block without a column or a
//                     row or with more than 99 rows, a corner that is not a finite number, a block
//                     whose cells do not all run counter-clockwise (listed clockwise, without area or
//                     folded), or a boundary of more than 5500 edges. On a failure the three counts
//                     are 0 and the arrays are not written.
//   object_count      not read (the program passes OBJECT_COUNT)
//   block_count       number of blocks, at most 10
//   block_materials   (block): not read (the program passes the blocks' material indices)
//   divisions_x       (block): element columns per block
//   divisions_y       (block): element rows per block
//   corner_x          (corner 1 .. 4, block): x of the block corners, mm
//   corner_y          (corner 1 .. 4, block): y of the block corners, mm
//   thickness         (block): the width given to each element of the block, mm
//   node_count        out: nodes of the mesh
//   element_count     out: elements of the mesh
//   boundary_count    out: boundary edges of the mesh
//   nodes             out (2, node): x, y, mm; room for 5500 nodes
//   elements          out (5, element): four corner nodes and the block number; room for 5150 elements
//   boundary          out (3, edge): start node, end node, element; room for 5500 edges
//   element_widths    out (element): the block thickness of each element, mm
//   versions          the caller's VERSION_TABLE (4 doubles); not read
void MESHING(int32_t* status, const int32_t* object_count, const int32_t* block_count,
             const int32_t* block_materials, const int32_t* divisions_x, const int32_t* divisions_y,
             const double* corner_x, const double* corner_y, const double* thickness, int32_t* node_count,
             int32_t* element_count, int32_t* boundary_count, double* nodes, int32_t* elements,
             int32_t* boundary, double* element_widths, const double* versions);

} // extern "C"
