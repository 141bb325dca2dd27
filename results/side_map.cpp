// The side map of the mesh.
#include "results/side_map.h"

#include "workspace/mesh_model.h"

#include <algorithm>

namespace kv {

SideMap::SideMap(int elements) {
    nodes_ = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    const auto valid = [this](int n) { return n >= 1 && n <= nodes_; };
    // Each element once per distinct corner node, in ascending element order (a counting sort).
    first_.assign(static_cast<std::size_t>(nodes_) + 2, 0);
    const auto corners = [](int e, int k) { return MESH_ELEMENTS(k, e); };
    const auto repeated = [&](int e, int k) {
        for (int i = 1; i < k; ++i)
            if (corners(e, i) == corners(e, k)) return true;
        return false;
    };
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= 4; ++k)
            if (valid(corners(e, k)) && !repeated(e, k))
                ++first_[static_cast<std::size_t>(corners(e, k)) + 1];
    for (std::size_t n = 1; n < first_.size(); ++n)
        first_[n] += first_[n - 1];
    at_node_.assign(static_cast<std::size_t>(first_.back()), 0);
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= 4; ++k)
            if (valid(corners(e, k)) && !repeated(e, k))
                at_node_[static_cast<std::size_t>(fill[static_cast<std::size_t>(corners(e, k))]++)] = e;
    const int count = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    boundary_.reserve(static_cast<std::size_t>(count));
    for (int j = 1; j <= count; ++j)
        boundary_.push_back(key(MESH_BOUNDARY(1, j), MESH_BOUNDARY(2, j)));
    std::sort(boundary_.begin(), boundary_.end());
}

int SideMap::first_other(int a, int b, int skip1, int skip2) const {
    if (a < 1 || a > nodes_) return 0;
    for (int i = first_[static_cast<std::size_t>(a)]; i < first_[static_cast<std::size_t>(a) + 1]; ++i) {
        const int e = at_node_[static_cast<std::size_t>(i)];
        if (e == skip1 || e == skip2) continue;
        for (int k = 1; k <= 4; ++k)
            if (MESH_ELEMENTS(k, e) == a && MESH_ELEMENTS(k % 4 + 1, e) == b) return e;
    }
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
