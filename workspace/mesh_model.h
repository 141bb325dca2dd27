#pragma once
// The mesh of the current job in memory, and the y copies the mesh driver hands to the geometry and
// mesh files. Filled by READ_MESH_FILE or by the block mesher, written by WRITE_MESH_FILE, read by the
// view, the results and the solvers' drivers. Counts say how many leading entries are in use; they
// never exceed the capacities below.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

// Capacities of the mesh areas: the most nodes, elements and boundary edges a mesh may have.
inline constexpr int MESH_NODE_CAPACITY = 5500;
inline constexpr int MESH_ELEMENT_CAPACITY = 5150;
inline constexpr int MESH_BOUNDARY_CAPACITY = 5500;

// Entries of MESH_COUNTS.
enum MeshCount : int { MESH_NODE_COUNT = 1, MESH_ELEMENT_COUNT = 2, MESH_BOUNDARY_COUNT = 3 };

// Words of an element record of MESH_ELEMENTS: corners 1 to 4, then the object.
inline constexpr int ELEMENT_OBJECT_WORD = 5;

// Empties the mesh: all three counts 0, nodes, elements and boundary edges zero. Widths, node maps
// and contact codes are left as they are.
void clear_mesh();

} // namespace kv

// (1) nodes 0 .. 5500, (2) elements 0 .. 5150, (3) boundary edges 0 .. 5500; 1-based (kv::MeshCount).
extern kv::Array1<int32_t, 3> MESH_COUNTS;
// (1 x, 2 y; node 1 .. node count): node coordinates, mm.
extern kv::Array2<double, 2, kv::MESH_NODE_CAPACITY> MESH_NODES;
// (word 1 .. 5; element 1 .. element count): four corner node numbers in the order they run round the
// element, then the object number (a block number in a block mesh; negative in meshes older than 4.8).
extern kv::Array2<int32_t, 5, kv::MESH_ELEMENT_CAPACITY> MESH_ELEMENTS;
// (word 1 .. 3; edge 1 .. boundary count): start node, end node and the element the edge belongs to.
extern kv::Array2<int32_t, 3, kv::MESH_BOUNDARY_CAPACITY> MESH_BOUNDARY;
// (element 1 .. element count): out-of-plane width of the element, mm.
extern kv::Array1<double, kv::MESH_ELEMENT_CAPACITY> MESH_ELEMENT_WIDTH;
// (node 1 .. node count): an element that contains the node and that element's object number, 0 for a
// node in no element; an electrode or work-piece element where the node has one, else a coating
// element, else an interface element. Rebuilt by READ_MESH_FILE.
extern kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_ELEMENT_MAP;
extern kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_OBJECT_MAP;
// (1 condition code, 2 contact kind; node 1 .. node count): the initial contact state of each node, from
// the deformation solver's contact table.
extern kv::Array2<int32_t, 2, kv::MESH_NODE_CAPACITY> NODE_CONTACT_CODES;
// (node 1 .. node count): the third value of that table, the contact object.
extern kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_CONTACT_VALUES;

// (point 1 .. OUTLINE_POINT_COUNT, object 1 .. OBJECT_COUNT): y of each object outline point as it goes
// into the geometry file, mm; the model's own y unless the mesh driver has moved the object apart.
extern kv::Array2<double, kv::OUTLINE_POINT_CAPACITY, kv::OBJECT_CAPACITY> GEO_OUTLINE_Y;
// (point 1 .. TOOL_POINT_COUNT, tool 1 .. TOOL_COUNT): the same for the tool contour points; also the y
// of the tool section of the mesh file, mm.
extern kv::Array2<double, kv::TOOL_POINT_CAPACITY, kv::TOOL_CAPACITY> GEO_TOOL_Y;
