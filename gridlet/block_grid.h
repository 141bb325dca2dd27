#pragma once
// The working tables of the block mesher and the steps that fill them: the bilinear node grid of every
// block, the elements of its cells, and the merge of coincident nodes. One call of MESHING at a time
// uses them; nothing in them is kept for the next call.
#include "geometry/mesh_numbering.h"

#include <array>
#include <cstdint>

namespace kv::gridlet {

inline constexpr int BLOCK_CAPACITY = 10;      // blocks of one call
inline constexpr int ROW_CAPACITY = 99;        // element rows of one block (100 node rows)
inline constexpr int ELEMENT_LIMIT = 5050;     // elements of a mesh
inline constexpr int NODE_LIMIT = 5400;        // nodes of a mesh after the merge
inline constexpr int BOUNDARY_CAPACITY = 5500; // boundary edges the caller has room for
// Nodes generated before the merge: a block of c x r elements generates (c + 1)(r + 1) <= 4cr nodes, so
// within the element limit at most four per element.
inline constexpr int GENERATED_CAPACITY = 4 * ELEMENT_LIMIT;
// Two nodes are one when both coordinates differ by less than this, mm.
inline constexpr double MERGE_TOLERANCE = 1e-6;

// One block as the caller describes it; corners 1 to 4 at index 0 to 3, mm.
struct Block {
    int32_t columns;
    int32_t rows;
    double x[4];
    double y[4];
    double value;
};

struct Tables {
    // (block 0 .. 9, node row 0 .. 99): number of the first generated node of the row, 1-based.
    std::array<std::array<int32_t, ROW_CAPACITY + 1>, BLOCK_CAPACITY> row_start;
    // (generated node 1 .. generated): x, y in mm at 2(i-1), 2(i-1)+1; its kept node number.
    std::array<double, 2 * GENERATED_CAPACITY> generated_xy;
    std::array<int32_t, GENERATED_CAPACITY> kept_of;
    int32_t generated = 0;
    // (element 1 .. elements): 4 corners and the block number (kv::MESH_ELEMENT_WORDS), and its value.
    std::array<int32_t, MESH_ELEMENT_WORDS * ELEMENT_LIMIT> elements;
    std::array<double, ELEMENT_LIMIT> values;
    int32_t element_count = 0;
    // (kept node 1 .. kept): x, y in mm, in order of first occurrence.
    std::array<double, 2 * NODE_LIMIT> kept_xy;
    int32_t kept = 0;
    // (edge 1 .. boundary_count): start node, end node, element (kv::MESH_BOUNDARY_WORDS).
    std::array<int32_t, MESH_BOUNDARY_WORDS * BOUNDARY_CAPACITY> boundary;
    int32_t boundary_count = 0;
};

// Lays the node grid over every block and forms the elements of its cells, in block order. The blocks
// must have 1 .. ROW_CAPACITY rows, at least one column and at most ELEMENT_LIMIT elements in all.
// Returns false when a cell of some block does not run counter-clockwise with a positive area (a
// block listed clockwise, without area or folded over itself); the tables are then incomplete.
bool generate_grid(const Block* blocks, int32_t block_count, Tables& t);

// Merges the generated nodes that coincide within MERGE_TOLERANCE into the kept nodes and gives every
// element corner its kept number. Returns false, as soon as it is known, when more than NODE_LIMIT
// nodes would be kept.
bool merge_nodes(Tables& t);

} // namespace kv::gridlet
