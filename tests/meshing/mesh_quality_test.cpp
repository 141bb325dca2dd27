// Corner angles of whole meshes: the standard weld tasks and a projection weld with arcs, at coarse and
// middle counts, where strips one element wide end on sides of two edges and rows meet sides with a
// node more than the row below. A good quadrilateral mesher of these outlines keeps every corner well
// away from 0 and 180 degrees (Gmsh's recombined quadrilaterals of them reach 9 and 171 degrees).
#include "geo_text.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

namespace km = kv::mesher;

namespace {

// The bounds every corner of these meshes keeps (degrees).
constexpr double SMALLEST_CORNER = 15.0;
constexpr double LARGEST_CORNER = 165.0;

class MeshQuality : public mesher_test::MesherFolder,
                    public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(MeshQuality, EveryCornerStaysAwayFromZeroAndStraight) {
    const auto [name, target] = GetParam();
    const std::string base = path(name);
    std::filesystem::copy_file(std::string(KV_FIXTURES) + "/meshing/" + name + ".geo", base + ".geo");
    const km::MesherFiles files = km::mesher_files(base.c_str());
    ASSERT_EQ(km::prepare_mesher_input(files), km::MESHER_OK);
    km::MESH_TARGET = target;
    ASSERT_EQ(km::mesh_and_write(files), km::MESHER_OK);
    double smallest = 360.0, largest = 0.0;
    int at_smallest = 0, at_largest = 0;
    for (int e = 1; e <= km::MESHER_ELEMENTS.count(); ++e) {
        double x[4], y[4];
        for (int c = 0; c < 4; ++c) {
            x[c] = km::MESHER_NODES(km::MESHER_ELEMENTS(e).node[c]).x;
            y[c] = km::MESHER_NODES(km::MESHER_ELEMENTS(e).node[c]).y;
        }
        for (int c = 0; c < 4; ++c) {
            const int p = (c + 3) % 4, r = (c + 1) % 4;
            const double a = km::corner_angle(x[p], y[p], x[c], y[c], x[r], y[r]);
            if (a < smallest) smallest = a, at_smallest = e;
            if (a > largest) largest = a, at_largest = e;
        }
    }
    EXPECT_GT(smallest, SMALLEST_CORNER) << "element " << at_smallest;
    EXPECT_LT(largest, LARGEST_CORNER) << "element " << at_largest;
}

INSTANTIATE_TEST_SUITE_P(Tasks, MeshQuality,
                         ::testing::Combine(::testing::Values("standard_task_1", "standard_task_2",
                                                              "standard_task_3", "projection_dome"),
                                            ::testing::Values(300, 500, 1000)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The dome's written count jumps over the band of 750 as the factor grows (below the jump the clean-up
// removes a tenth of the paved elements, above it hardly any): the mesh is still written inside it.
class DomeCount : public mesher_test::MesherFolder {};

TEST_F(DomeCount, IsWrittenInsideTheBandWhereItJumps) {
    const std::string base = path("projection_dome");
    std::filesystem::copy_file(std::string(KV_FIXTURES) + "/meshing/projection_dome.geo", base + ".geo");
    const km::MesherFiles files = km::mesher_files(base.c_str());
    ASSERT_EQ(km::prepare_mesher_input(files), km::MESHER_OK);
    km::MESH_TARGET = 750;
    ASSERT_EQ(km::mesh_and_write(files), km::MESHER_OK);
    const int written = km::MESHER_ELEMENTS.count();
    EXPECT_GE(written, 728) << "-3 %";
    EXPECT_LE(written, 787) << "+5 %";
}

} // namespace
