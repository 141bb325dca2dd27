#pragma once
// Checks that hold for every mesh MESHING writes.
#include "block_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kv::test {

// Every corner names a node, every element runs counter-clockwise with a positive area, every boundary
// edge is a side of its element, and the edges form closed loops one after another. Returns the loop
// lengths in order.
inline std::vector<int32_t> expect_sound_mesh(const MeshRun& r) {
    std::vector<int32_t> loops;
    for (int32_t e = 1; e <= r.elements; ++e) {
        double area = 0.0;
        for (int k = 1; k <= 4; ++k) {
            const int32_t a = r.corner(e, k), b = r.corner(e, k % 4 + 1);
            EXPECT_TRUE(a >= 1 && a <= r.nodes) << "element " << e;
            if (a < 1 || a > r.nodes || b < 1 || b > r.nodes) return loops;
            area += r.x(a) * r.y(b) - r.x(b) * r.y(a);
        }
        EXPECT_GT(area, 0.0) << "element " << e;
    }
    int32_t start = 0;
    for (int32_t i = 0; i < r.edges; ++i) {
        const int32_t from = r.boundary[3 * i], to = r.boundary[3 * i + 1], owner = r.boundary[3 * i + 2];
        bool side = false;
        for (int k = 1; k <= 4 && owner >= 1 && owner <= r.elements; ++k)
            side = side || (r.corner(owner, k) == from && r.corner(owner, k % 4 + 1) == to);
        EXPECT_TRUE(side) << "edge " << i + 1 << " is no side of element " << owner;
        if (to == r.boundary[3 * start]) {
            loops.push_back(i + 1 - start);
            start = i + 1;
        } else {
            EXPECT_TRUE(i + 1 < r.edges && r.boundary[3 * (i + 1)] == to)
                << "chain broken after edge " << i + 1;
        }
    }
    EXPECT_EQ(start, r.edges) << "the last loop is open";
    return loops;
}

} // namespace kv::test
