// MESHING: the entry point of the block mesher. Checks the block model, meshes it in the working
// tables and copies the mesh to the caller's arrays only when every step has succeeded.
#include "geometry/mesh_numbering.h"
#include "gridlet/block_grid.h"
#include "gridlet/gridlet.h"
#include "platform/records/internal_fault.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

namespace kv::gridlet {

namespace {

// Status words of MESHING.
constexpr int32_t DONE = 1;
constexpr int32_t TOO_MANY_ELEMENTS = -101;
constexpr int32_t TOO_MANY_NODES = -102;
constexpr int32_t NOT_MESHABLE = -103; // the blocks cannot be meshed as given

using Index = std::size_t;

// Every edge's end node is the next edge's start, or closes its loop and the next edge starts another.
bool loops_closed(const Tables& t) {
    int32_t loop_start = 0;
    for (int32_t i = 0; i < t.boundary_count; ++i) {
        const int32_t* edge = t.boundary.data() + Index(i) * MESH_BOUNDARY_WORDS;
        if (edge[1] == t.boundary[Index(loop_start) * MESH_BOUNDARY_WORDS]) {
            loop_start = i + 1;
            continue;
        }
        if (i + 1 == t.boundary_count || edge[MESH_BOUNDARY_WORDS] != edge[1]) return false;
    }
    return true;
}

// Meshes the blocks into t. Returns a status word of MESHING.
int32_t mesh(const Block* blocks, int32_t block_count, Tables& t) {
    if (block_count < 1 || block_count > BLOCK_CAPACITY) return NOT_MESHABLE;
    long long elements = 0;
    for (int32_t j = 0; j < block_count; ++j) {
        const Block& b = blocks[j];
        if (b.columns < 1 || b.rows < 1 || b.rows > ROW_CAPACITY) return NOT_MESHABLE;
        elements += static_cast<long long>(b.columns) * b.rows;
    }
    if (elements > ELEMENT_LIMIT) return TOO_MANY_ELEMENTS;
    for (int32_t j = 0; j < block_count; ++j)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(blocks[j].x[c]) || !std::isfinite(blocks[j].y[c])) return NOT_MESHABLE;
    if (!generate_grid(blocks, block_count, t)) return NOT_MESHABLE;
    if (!merge_nodes(t)) return TOO_MANY_NODES;
    const std::span<int32_t> element_words(t.elements.data(), Index(t.element_count) * MESH_ELEMENT_WORDS);
    const int renumbered = RENUMBER_NODES(t.kept, std::span<double>(t.kept_xy.data(), 2 * Index(t.kept)),
                                          t.element_count, element_words);
    if (renumbered != NUMBERING_DONE && renumbered != NUMBERING_KEPT) return NOT_MESHABLE;
    if (CHAIN_BOUNDARY_EDGES(t.element_count, element_words, t.boundary_count, t.boundary) != NUMBERING_DONE)
        return NOT_MESHABLE;
    if (!loops_closed(t)) return NOT_MESHABLE;
    return DONE;
}

} // namespace

} // namespace kv::gridlet

extern "C" void MESHING(int32_t* status, const int32_t* /*object_count*/, const int32_t* block_count,
                        const int32_t* /*block_materials*/, const int32_t* divisions_x,
                        const int32_t* divisions_y, const double* corner_x, const double* corner_y,
                        const double* thickness, int32_t* node_count, int32_t* element_count,
                        int32_t* boundary_count, double* nodes, int32_t* elements, int32_t* boundary,
                        double* element_widths, const double* /*versions*/) {
    using namespace kv::gridlet;
    // The working tables are static: one call at a time.
    static std::mutex busy;
    static Tables tables;
    static Block blocks[BLOCK_CAPACITY];
    const std::lock_guard<std::mutex> lock(busy);

    const int32_t n = *block_count;
    int32_t result = NOT_MESHABLE;
    if (n >= 1 && n <= BLOCK_CAPACITY) try {
            for (int32_t j = 0; j < n; ++j) {
                Block& b = blocks[j];
                b.columns = divisions_x[j];
                b.rows = divisions_y[j];
                for (int c = 0; c < 4; ++c) {
                    b.x[c] = corner_x[4 * j + c];
                    b.y[c] = corner_y[4 * j + c];
                }
                b.value = thickness[j];
            }
            result = mesh(blocks, n, tables);
        } catch (const std::bad_alloc&) {
            result = NOT_MESHABLE;
        } catch (...) {
            kv::internal_fault("MESHING");
            result = NOT_MESHABLE;
        }
    *status = result;
    if (result != DONE) {
        *node_count = 0;
        *element_count = 0;
        *boundary_count = 0;
        return;
    }
    *node_count = tables.kept;
    *element_count = tables.element_count;
    *boundary_count = tables.boundary_count;
    std::memcpy(nodes, tables.kept_xy.data(), sizeof(double) * 2 * std::size_t(tables.kept));
    std::memcpy(elements, tables.elements.data(),
                sizeof(int32_t) * kv::MESH_ELEMENT_WORDS * std::size_t(tables.element_count));
    std::memcpy(boundary, tables.boundary.data(),
                sizeof(int32_t) * kv::MESH_BOUNDARY_WORDS * std::size_t(tables.boundary_count));
    std::memcpy(element_widths, tables.values.data(), sizeof(double) * std::size_t(tables.element_count));
}
