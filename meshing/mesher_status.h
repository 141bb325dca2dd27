#pragma once
// Status codes that the mesher returns through QMESHING's status word (the program's status table words
// them).
namespace kv::mesher {

inline constexpr int MESHER_OK = 0;
inline constexpr int MESHER_ENTRY_STATUS = 8; // the status word QMESHING must receive
inline constexpr int MESHER_INVALID_INPUT =
    -100; // wrong entry status, or a missing or unusable geometry file
inline constexpr int MESHER_MESH_FILE_WRITE = -108; // the mesh file could not be written
inline constexpr int MESHER_ARC_NOT_BUILT = -201;   // an arc of a contour cannot be built over its chord
// No acceptable mesh: no attempt filled every region, the last pass failed, or the mesh is beyond what
// the program's mesh reader takes. No mesh file is written.
inline constexpr int MESHER_MESH_FAILED = -103;
// The mesh has more elements, or more nodes or boundary edges, than the program's mesh reader takes
// (the single-object remesh merged with the other objects' elements). No mesh file is written.
inline constexpr int MESHER_ELEMENT_LIMIT = -101;
inline constexpr int MESHER_NODE_LIMIT = -102;
// A fault of the mesher itself (a logic error, a table indexed outside its entries): no mesh file is
// written.
inline constexpr int MESHER_INTERNAL_ERROR = -90;

} // namespace kv::mesher
