// The side map of the mesh.
#include "results/side_map.h"

#include "workspace/mesh_model.h"

#include <algorithm>

namespace kv {

SideMap::SideMap(int elements) {
    sides_.reserve(static_cast<std::size_t>(std::max(elements, 0)) * 4);
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= 4; ++k)
            sides_.push_back({key(MESH_ELEMENTS(k, e), MESH_ELEMENTS(k % 4 + 1, e)), e});
    std::sort(sides_.begin(), sides_.end());
    const int count = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    boundary_.reserve(static_cast<std::size_t>(count));
    for (int j = 1; j <= count; ++j)
        boundary_.push_back(key(MESH_BOUNDARY(1, j), MESH_BOUNDARY(2, j)));
    std::sort(boundary_.begin(), boundary_.end());
}

int SideMap::first_other(int a, int b, int skip1, int skip2) const {
    const uint64_t k = key(a, b);
    auto it = std::lower_bound(sides_.begin(), sides_.end(), Side{k, 0});
    for (; it != sides_.end() && it->key == k; ++it)
        if (it->element != skip1 && it->element != skip2) return it->element;
    return 0;
}

bool SideMap::on_object_boundary(int e, int a, int b) const {
    const int object = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
    const int reverse = first_other(b, a, e);
    if (reverse != 0) return MESH_ELEMENTS(ELEMENT_OBJECT_WORD, reverse) != object;
    if (first_other(a, b, e) != 0) return false;
    return std::binary_search(boundary_.begin(), boundary_.end(), key(a, b));
}

} // namespace kv
