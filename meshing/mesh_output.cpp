// Output copies of the accepted mesh and the mesh file the mesher writes.
#include "meshing/mesh_output.h"

#include "geometry/mesh_numbering.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_status.h"
#include "platform/records/text_io.h"

#include <new>
#include <span>

namespace kv::mesher {

int build_mesh_output(MeshOutput& out) {
    out = MeshOutput{};
    const int nn = MESHER_NODES.count();
    const int ne = MESHER_ELEMENTS.count();
    if (nn <= 0 || ne <= 0 || nn > READER_NODE_CAPACITY || ne > READER_ELEMENT_CAPACITY)
        return MESHER_MESH_FAILED;
    out.nodes = nn;
    out.elements = ne;
    out.xy.resize(static_cast<std::size_t>(nn) * 2);
    for (int k = 1; k <= nn; ++k) {
        out.xy[static_cast<std::size_t>(k - 1) * 2] = MESHER_NODES(k).x;
        out.xy[static_cast<std::size_t>(k - 1) * 2 + 1] = MESHER_NODES(k).y;
    }
    out.element_words.resize(static_cast<std::size_t>(ne) * MESH_ELEMENT_WORDS);
    out.values.resize(static_cast<std::size_t>(ne));
    for (int e = 1; e <= ne; ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        int32_t* w = out.element_words.data() + static_cast<std::size_t>(e - 1) * MESH_ELEMENT_WORDS;
        for (int c = 0; c < 4; ++c)
            w[c] = el.node[c];
        w[4] = el.object;
        out.values[static_cast<std::size_t>(e - 1)] = el.value;
    }
    if (RENUMBER_NODES(nn, out.xy, ne, out.element_words) < NUMBERING_KEPT) return MESHER_MESH_FAILED;
    // Every element side can be a boundary edge at most once.
    out.edge_words.resize(static_cast<std::size_t>(ne) * 4 * MESH_BOUNDARY_WORDS);
    int32_t edges = 0;
    if (CHAIN_BOUNDARY_EDGES(ne, out.element_words, edges, out.edge_words) != NUMBERING_DONE ||
        edges > READER_BOUNDARY_CAPACITY)
        return MESHER_MESH_FAILED;
    out.edges = edges;
    out.edge_words.resize(static_cast<std::size_t>(edges) * MESH_BOUNDARY_WORDS);
    return MESHER_OK;
}

int write_mesh_file(const std::string& path, const MeshOutput& out) {
    try {
        static const Format count("(I6)");
        static const Format node("(I6,2E14.6)");
        static const Format element("(I6,5I5,E14.6)");
        static const Format edge("(I6,3I5)");
        TextWriter file(path);
        file.write(count, {out.nodes});
        for (int k = 1; k <= out.nodes; ++k) {
            const std::size_t i = static_cast<std::size_t>(k - 1) * 2;
            file.write(node, {k, out.xy[i], out.xy[i + 1]});
        }
        file.write(count, {out.elements});
        for (int e = 1; e <= out.elements; ++e) {
            const int32_t* w =
                out.element_words.data() + static_cast<std::size_t>(e - 1) * MESH_ELEMENT_WORDS;
            file.write(element,
                       {e, w[0], w[1], w[2], w[3], w[4], out.values[static_cast<std::size_t>(e - 1)]});
        }
        file.write(count, {out.edges});
        for (int j = 1; j <= out.edges; ++j) {
            const int32_t* w = out.edge_words.data() + static_cast<std::size_t>(j - 1) * MESH_BOUNDARY_WORDS;
            file.write(edge, {j, w[0], w[1], w[2]});
        }
        return file.commit() == IO_OK ? MESHER_OK : MESHER_MESH_FILE_WRITE;
    } catch (const std::bad_alloc&) {
        return MESHER_MESH_FILE_WRITE;
    }
}

} // namespace kv::mesher
