#pragma once
// The files the program and the meshers exchange: the geometry file <base>.geo that the quadrilateral
// mesher reads, and the mesh file <base>.msh with its reader. The mesh areas are in mesh_model.h.
//
// Mesh file layout (text, CR LF records, read free form so field widths bind only the writers):
//   node count; per node: number, x, y (mm)
//   element count; per element: number, corners 1 to 4, object number, out-of-plane width (mm)
//   boundary count; per edge: number, start node, end node, element
//   tool count; per tool: number, point count, then per point x (model), y (GEO_TOOL_Y)
// The mesher writes the first three sections only. A section without records has one empty record.

// Writes the geometry of the current task to JOB_BASE_NAME + ".geo" for the meshers, taking the y of
// outline and tool points from GEO_OUTLINE_Y and GEO_TOOL_Y. Lowers MESH_ELEMENT_TARGET to 5000 when it
// is larger and sets VERSION_TABLE entry 2 to entry 1. status: 0 written, -106 the file could not be
// created or written (an older file of that name is then left as it was).
void WRITE_GEO_FILE(int& status);

// Writes all four sections of JOB_BASE_NAME + ".msh" from the mesh areas and the tools. status: 0
// written, -108 the file could not be created or written (an older mesh file is then left as it was).
void WRITE_MESH_FILE(int& status);

// Reads the first three sections of JOB_BASE_NAME + ".msh" into the mesh areas and rebuilds the node
// maps. The element records carry a width from data version 2.96 on. A file that cannot be read, ends
// early, has a count beyond its capacity or a node or element number outside the mesh is damaged: the
// warning "The mesh file is damaged!  Please regenerate the mesh." (while MESSAGES_ENABLED is not 0),
// the mesh cleared and DISPLAY_STATUS -1. A missing file is no mesh: the mesh is cleared and
// DISPLAY_STATUS set to -1 without a message, and no file is created. An element with a negative
// object number marks the mesh as one of data version 4.79 (VERSION_TABLE entry 2).
void READ_MESH_FILE();

namespace kv {

// Rebuilds NODE_ELEMENT_MAP and NODE_OBJECT_MAP from the mesh areas and the objects' kinds and material
// indices. Elements whose object has a negative material index rank lowest, then those of a coating
// with a material index of 0 or more, then those of any other object with a material index of 0 or
// more; a node maps to its element of the highest rank, the last in element order among equals. Elements
// whose object number is outside 1 .. OBJECT_CAPACITY map no node.
void build_node_maps();

} // namespace kv
