#pragma once
// Remeshing one object by itself with its own element count ("Advanced Mesh Generation"): after the
// whole mesh has been accepted, cleaned, smoothed and given its widths, the elements of object
// REFINE_OBJECT are thrown away and the object is paved again with a uniform size iterated towards
// REFINE_TARGET elements. Sides it shares with other objects reuse the accepted boundary nodes, so the new
// elements meet the neighbours node to node; the void objects that follow it (its holes) are carried
// over as holes of the remesh. The object goes through the single-object file <base>.yaf.
#include "meshing/mesh_output.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_input.h"
#include "meshing/size_iteration.h"

#include <string>

namespace kv::mesher {

// The boundary of the accepted attempt as discretised, before the clean-up renumbers the nodes: the
// start and end node of every boundary edge and the position (mm) of every boundary node, 1-based,
// sized by need (every edge up to the last one a boundary record holds, every boundary node).
struct SavedEdge {
    int32_t from_node = 0, to_node = 0;
};
struct SavedNode {
    double x = 0.0, y = 0.0;
};
extern MeshTable<SavedEdge, EDGE_CAPACITY> SAVED_BOUNDARY_EDGES;
extern MeshTable<SavedNode, NODE_CAPACITY> SAVED_BOUNDARY_NODES;
// Copies the boundary of the tables as the discretisation left them into the two copies above.
void save_boundary_copies();

// Writes the single-object file `path`: object `object` of GEO_OBJECTS and the `holes` objects after it,
// REFINE_TARGET and the size points as they stand. Written whole and renamed into place: 0, or -108
// (MESHER_MESH_FILE_WRITE) with nothing written.
int write_yaf_file(const std::string& path, int object, int holes);

// Reads the single-object file `path` into the header words, GEO_OBJECTS (the remeshed object first, its
// holes after it), MESH_TARGET (the object's own count) and SIZE_POINTS, every size set to 1 so that only
// the remesh factor sets the element size; THIN_LAYERS and LAYER_START_NODES are cleared (sized to the
// objects, all zero). 0, or -100 when the file cannot be opened, ends early, holds a value that does not
// read or is not finite, or a count beyond a capacity or below 1; the objects and size points are then
// left empty.
int READ_YAF_FILE(const std::string& path);

// The most elements and nodes a merged mesh may have: those the program's mesh reader takes.
struct MergeCapacity {
    int elements = READER_ELEMENT_CAPACITY;
    int nodes = READER_NODE_CAPACITY;
};

// Remeshes object REFINE_OBJECT (its position in GEO_OBJECTS) in the working tables and merges the
// surviving old elements (first, in their order) with the new ones. 0 the tables hold the merged mesh;
// otherwise the tables hold the accepted mesh unchanged and the status says why: -103 the object number
// or its count is out of range, the single-object file could not be written or read back, or no sound
// remesh was found; -101 / -102 the merged mesh has more elements / nodes than `capacity` allows. The
// single-object file is removed in every case. report, when given, gets the remesh figures.
int REMESH_OBJECT(const MesherFiles& files, SizeIterationReport* report = nullptr,
                  MergeCapacity capacity = {});

} // namespace kv::mesher
