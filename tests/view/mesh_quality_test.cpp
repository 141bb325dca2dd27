// The most distorted element of a small mesh of unit squares.
#include "view/mesh_quality.h"

#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

namespace {

// Three unit squares side by side, nodes (i, j) numbered j · 4 + i + 1, counter-clockwise.
void three_squares() {
    kv::clear_mesh();
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 3; ++i) {
            MESH_NODES(1, j * 4 + i + 1) = i;
            MESH_NODES(2, j * 4 + i + 1) = j;
        }
    for (int e = 1; e <= 3; ++e) {
        MESH_ELEMENTS(1, e) = e;
        MESH_ELEMENTS(2, e) = e + 1;
        MESH_ELEMENTS(3, e) = e + 5;
        MESH_ELEMENTS(4, e) = e + 4;
        MESH_ELEMENTS(5, e) = 1;
    }
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 8;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = 3;
}

TEST(MeshQuality, WorstElementBySmallestJacobian) {
    const struct {
        const char* what;
        void (*change)();
        int worst;
    } cases[] = {
        {"equal squares: the first of equal determinants (0.25)", [] {}, 1},
        // Node 7 down to (2, 0.4): elements 2 and 3 become mirror-image trapezoids with u = 1.4, d = -+0.6
        // and t = 0, both smallest at (1.4 - 0.6 / sqrt(3)) / 8 = 0.1317: the lower number.
        {"a corner of elements 2 and 3 pulled in", [] { MESH_NODES(2, 7) = 0.4; }, 2},
        // Element 3 turned clockwise: a negative determinant.
        {"an element clockwise", [] { std::swap(MESH_ELEMENTS(2, 3), MESH_ELEMENTS(4, 3)); }, 3},
        {"an element with a node outside the mesh is passed over",
         [] {
             MESH_NODES(2, 7) = 0.4;
             MESH_ELEMENTS(3, 2) = 99;
         },
         3},
    };
    for (const auto& c : cases) {
        three_squares();
        c.change();
        int worst = -1;
        FIND_WORST_ELEMENT(worst);
        EXPECT_EQ(worst, c.worst) << c.what;
    }
    kv::clear_mesh();
    int worst = 42;
    FIND_WORST_ELEMENT(worst);
    EXPECT_EQ(worst, 42);
}

} // namespace
