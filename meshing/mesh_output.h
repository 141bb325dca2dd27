#pragma once
// The finished mesh as the mesh file carries it: the output copies, their renumbering and boundary chain,
// and the writing of the file's three sections.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::mesher {

// What the program's mesh reader accepts: nodes, elements, boundary edges.
inline constexpr int READER_NODE_CAPACITY = 5500;
inline constexpr int READER_ELEMENT_CAPACITY = 5150;
inline constexpr int READER_BOUNDARY_CAPACITY = 5500;

// OUT_NODES, OUT_ELEMENTS and OUT_BOUNDARY in the records of geometry/mesh_numbering.h: nodes x, y (mm)
// per node; elements four corners and the object number; boundary edges start node, end node and
// element. Counts are the number of records; values holds the element value (width, mm) per element.
struct MeshOutput {
    int nodes = 0, elements = 0, edges = 0;
    std::vector<double> xy;
    std::vector<int32_t> element_words;
    std::vector<double> values;
    std::vector<int32_t> edge_words;
};

// Copies the mesh of the working tables, renumbers its nodes and chains its boundary. 0, or -103 when the
// mesh is empty, beyond the capacities of the program's reader, or its boundary cannot be chained.
int build_mesh_output(MeshOutput& out);

// Writes the mesh file `path` whole and renames it into place (CR LF lines): 0, or -108 with an older
// file of that name left as it was.
int write_mesh_file(const std::string& path, const MeshOutput& out);

} // namespace kv::mesher
