// The whole meshing of the standard weld tasks: the size iteration reaches the wanted count, the mesh
// file holds valid elements whose boundary runs in closed loops, and the program's reader takes it.
#include "mesh_invariants.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesher_status.h"
#include "standard_task_geo.h"

#include <fstream>
#include <map>
#include <utility>

namespace km = kv::mesher;

namespace {

class StandardMesh : public stack_test::StackTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandardMesh, MeetsTheTargetAndReadsBackWithClosedBoundaryLoops) {
    const std::string base = mesher_test::write_standard_task_geo(GetParam(), dir_);
    ASSERT_FALSE(base.empty());
    const km::MesherFiles files = km::mesher_files(base.c_str());
    { std::ofstream(files.msh) << "an older mesh\r\n"; }
    ASSERT_EQ(km::prepare_mesher_input(files), km::MESHER_OK);
    // A smaller count than the tasks' own keeps the test quick; the benchmark meshes the full counts.
    km::MESH_TARGET = 400;
    const int target = km::MESH_TARGET;
    km::SizeIterationReport report;
    ASSERT_EQ(km::mesh_and_write(files, &report), km::MESHER_OK);

    READ_MESH_FILE();
    const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
    const int elements = MESH_COUNTS(kv::MESH_ELEMENT_COUNT);
    const int edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
    ASSERT_GT(elements, 0) << "the reader refused the mesh file";
    // The band holds for the mesh as written, after its clean-up.
    const double e = static_cast<double>(elements - target) / target;
    EXPECT_TRUE((e >= -0.03 && e <= 0.05) || (elements < target && report.nodes >= 5201))
        << elements << " elements for " << target << " after " << report.attempts << " attempts";
    EXPECT_EQ(elements, report.elements);
    EXPECT_LE(elements, report.paved);
    EXPECT_EQ(elements, km::MESHER_ELEMENTS.count());
    EXPECT_EQ(nodes, km::MESHER_NODES.count());
    // The mesh as the file holds it goes back into the tables for the checks of its elements.
    km::RESET_MESH_TABLES();
    for (int k = 1; k <= nodes; ++k)
        km::MESHER_NODES.append({MESH_NODES(1, k), MESH_NODES(2, k), 0.0, 0.0, 0.0, 0.0});
    for (int k = 1; k <= elements; ++k) {
        km::MeshElement el;
        for (int c = 0; c < 4; ++c)
            el.node[c] = MESH_ELEMENTS(c + 1, k);
        el.object = MESH_ELEMENTS(5, k);
        el.region = 1;
        km::MESHER_ELEMENTS.append(el);
    }

    // Every element side without its reverse is a boundary edge, once, of the element that has it; the
    // edges run in closed loops, each edge's end the next one's start.
    std::map<std::pair<int, int>, int> sides;
    for (int k = 1; k <= elements; ++k)
        for (int c = 1; c <= 4; ++c)
            sides[{MESH_ELEMENTS(c, k), MESH_ELEMENTS(c % 4 + 1, k)}] = k;
    int open_sides = 0;
    for (const auto& [side, k] : sides)
        if (!sides.contains({side.second, side.first})) ++open_sides;
    EXPECT_EQ(edges, open_sides);
    std::vector<km::testing::BoundarySide> boundary;
    int loop_start = 1;
    for (int j = 1; j <= edges; ++j) {
        const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j);
        const auto found = sides.find({a, b});
        ASSERT_NE(found, sides.end()) << "edge " << j;
        EXPECT_EQ(found->second, MESH_BOUNDARY(3, j)) << "edge " << j;
        EXPECT_FALSE(sides.contains({b, a})) << "edge " << j << " is inside the mesh";
        boundary.push_back({MESH_NODES(1, a), MESH_NODES(2, a), MESH_NODES(1, b), MESH_NODES(2, b)});
        if (b == MESH_BOUNDARY(1, loop_start)) {
            loop_start = j + 1;
        } else {
            ASSERT_LT(j, edges) << "the last loop does not close";
            EXPECT_EQ(MESH_BOUNDARY(1, j + 1), b) << "the chain breaks after edge " << j;
        }
    }
    EXPECT_EQ(loop_start, edges + 1);
    const auto check = km::testing::check_mesh(boundary);
    EXPECT_TRUE(check.problems.empty()) << km::testing::describe(check);
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardMesh, ::testing::Range(1, kv::STANDARD_TASK_COUNT + 1));

} // namespace
