#include "workspace/mesh_files.h"

#include "workspace_test_support.h"

#include <random>

namespace {

// The node maps by their definition: three passes over nodes times elements; in each pass every
// element of the pass's class that contains the node is written, so the last one stays and a later
// pass overwrites an earlier one.
void naive_maps(std::vector<int>& element_map, std::vector<int>& object_map) {
    const int n = MESH_COUNTS(1);
    const int m = MESH_COUNTS(2);
    element_map.assign(static_cast<std::size_t>(n), 0);
    object_map.assign(static_cast<std::size_t>(n), 0);
    const auto in_class = [](int pass, int o) {
        if (o < 1 || o > kv::OBJECT_CAPACITY) return false;
        const int index = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
        const int kind = OBJECT_MODEL.OBJECT_KIND(o);
        if (pass == 1) return index <= 0;
        if (pass == 2) return index >= 0 && kind != 1 && kind != 2;
        return index >= 0 && kind != 3;
    };
    for (int pass = 1; pass <= 3; ++pass)
        for (int k = 1; k <= n; ++k)
            for (int e = 1; e <= m; ++e) {
                const int o = MESH_ELEMENTS(5, e);
                if (!in_class(pass, o)) continue;
                for (int c = 1; c <= 4; ++c)
                    if (MESH_ELEMENTS(c, e) == k) {
                        element_map[static_cast<std::size_t>(k - 1)] = e;
                        object_map[static_cast<std::size_t>(k - 1)] = o;
                    }
            }
}

void expect_maps_as_defined() {
    std::vector<int> element_map, object_map;
    naive_maps(element_map, object_map);
    kv::build_node_maps();
    for (int k = 1; k <= MESH_COUNTS(1); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(NODE_ELEMENT_MAP(k), element_map[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(NODE_OBJECT_MAP(k), object_map[static_cast<std::size_t>(k - 1)]);
    }
}

using NodeMaps = kv_test::JobTest;

TEST_F(NodeMaps, SmallMeshMapsAsDefined) {
    // Objects: 1 work piece, 2 coating, 3 interface, 4 an object without material of kind 0.
    const int kinds[] = {2, 3, -1, 0};
    const int indices[] = {1, 1, -1, 0};
    for (int i = 1; i <= 4; ++i) {
        OBJECT_MODEL.OBJECT_KIND(i) = kinds[i - 1];
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(i) = indices[i - 1];
    }
    // A strip of elements: node 3 is shared by the work piece and the coating, nodes 7 and 8 lie only
    // on interface elements, node 12 on no element.
    const int elements[][5] = {{1, 2, 3, 4, 1},  {3, 4, 5, 6, 2},   {5, 6, 7, 8, 3},
                               {7, 8, 9, 10, 3}, {9, 10, 11, 9, 4}, {2, 3, 3, 2, 2}};
    MESH_COUNTS(1) = 12;
    MESH_COUNTS(2) = 6;
    for (int e = 1; e <= 6; ++e)
        for (int w = 1; w <= 5; ++w)
            MESH_ELEMENTS(w, e) = elements[e - 1][w - 1];
    expect_maps_as_defined();
    EXPECT_EQ(NODE_OBJECT_MAP(3), 1); // the work piece, not the coating of element 6
    EXPECT_EQ(NODE_ELEMENT_MAP(5), 2);
    EXPECT_EQ(NODE_ELEMENT_MAP(7), 4); // the last interface element
    EXPECT_EQ(NODE_OBJECT_MAP(9), 4);
    EXPECT_EQ(NODE_ELEMENT_MAP(12), 0);
}

TEST_F(NodeMaps, RandomMeshesMapAsDefined) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        OBJECT_MODEL.OBJECT_COUNT = 8;
        for (int i = 1; i <= 8; ++i) {
            OBJECT_MODEL.OBJECT_KIND(i) = static_cast<int>(random() % 5) - 1;           // -1 .. 3
            OBJECT_MODEL.OBJECT_MATERIAL_INDEX(i) = static_cast<int>(random() % 3) - 1; // -1 .. 1
        }
        const int n = 30 + static_cast<int>(random() % 30);
        const int m = 40 + static_cast<int>(random() % 40);
        MESH_COUNTS(1) = n;
        MESH_COUNTS(2) = m;
        for (int e = 1; e <= m; ++e) {
            for (int c = 1; c <= 4; ++c)
                MESH_ELEMENTS(c, e) = 1 + static_cast<int>(random() % static_cast<unsigned>(n));
            // Mostly the objects of the task, now and then a number of no object.
            const int pick = static_cast<int>(random() % 12);
            MESH_ELEMENTS(5, e) = pick < 8 ? pick + 1 : (pick == 8 ? 0 : (pick == 9 ? -2 : 101));
        }
        expect_maps_as_defined();
    }
}

TEST_F(NodeMaps, EmptyMeshClearsTheMaps) {
    NODE_ELEMENT_MAP(1) = 3;
    NODE_OBJECT_MAP(1) = 2;
    MESH_COUNTS(1) = 4;
    MESH_COUNTS(2) = 0;
    kv::build_node_maps();
    EXPECT_EQ(NODE_ELEMENT_MAP(1), 0);
    EXPECT_EQ(NODE_OBJECT_MAP(1), 0);
}

} // namespace
