// Corner angles of whole meshes: the standard weld tasks and a projection weld with arcs, at coarse and
// middle counts, where strips one element wide end on sides of two edges and rows meet sides with a
// node more than the row below. A good quadrilateral mesher of these outlines keeps every corner well
// away from 0 and 180 degrees (Gmsh's recombined quadrilaterals of them reach 9 and 171 degrees).
// The meshes at the counts their files ask for are held to figures measured on them.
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

// The smallest and largest corner of the mesh in the tables, with the elements that have them.
struct Corners {
    double smallest = 360.0, largest = 0.0;
    int at_smallest = 0, at_largest = 0;
};

Corners corners_of_the_mesh() {
    Corners k;
    for (int e = 1; e <= km::MESHER_ELEMENTS.count(); ++e) {
        double x[4], y[4];
        for (int c = 0; c < 4; ++c) {
            x[c] = km::MESHER_NODES(km::MESHER_ELEMENTS(e).node[c]).x;
            y[c] = km::MESHER_NODES(km::MESHER_ELEMENTS(e).node[c]).y;
        }
        for (int c = 0; c < 4; ++c) {
            const int p = (c + 3) % 4, r = (c + 1) % 4;
            const double a = km::corner_angle(x[p], y[p], x[c], y[c], x[r], y[r]);
            if (a < k.smallest) k.smallest = a, k.at_smallest = e;
            if (a > k.largest) k.largest = a, k.at_largest = e;
        }
    }
    return k;
}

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
    const Corners c = corners_of_the_mesh();
    EXPECT_GT(c.smallest, SMALLEST_CORNER) << "element " << c.at_smallest;
    EXPECT_LT(c.largest, LARGEST_CORNER) << "element " << c.at_largest;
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

namespace {

// The meshes of the standard tasks and the projection weld at the count their geometry files ask for,
// made by one whole call as the program makes them, are no worse than these figures, measured on them
// when this test was written: the smallest corner no smaller, the largest no larger, and no more
// attempts of the size iteration. A change of the mesher that makes one of them worse fails here; one
// that makes them better may raise the floor.
struct DefaultMesh {
    const char* name;
    double smallest, largest; // degrees
    int attempts;
};

class DefaultMeshes : public mesher_test::MesherFolder, public ::testing::WithParamInterface<DefaultMesh> {};

TEST_P(DefaultMeshes, AreNoWorseThanTheirRecordedFigures) {
    const DefaultMesh m = GetParam();
    const std::string base = path(m.name);
    std::filesystem::copy_file(std::string(KV_FIXTURES) + "/meshing/" + m.name + ".geo", base + ".geo");
    std::string field = base;
    field.resize(256, ' ');
    km::SizeIterationReport report;
    ASSERT_EQ(km::mesh_job(field.c_str(), &report), km::MESHER_OK);
    // The tables still hold the mesh the call wrote.
    const Corners c = corners_of_the_mesh();
    EXPECT_GE(c.smallest, m.smallest) << "element " << c.at_smallest;
    EXPECT_LE(c.largest, m.largest) << "element " << c.at_largest;
    EXPECT_LE(report.attempts, m.attempts);
    EXPECT_TRUE(std::filesystem::exists(base + ".msh"));
}

INSTANTIATE_TEST_SUITE_P(Tasks, DefaultMeshes,
                         ::testing::Values(DefaultMesh{"standard_task_1", 42.8, 134.9, 3},
                                           DefaultMesh{"standard_task_2", 41.8, 138.2, 3},
                                           DefaultMesh{"standard_task_3", 43.0, 137.0, 3},
                                           DefaultMesh{"projection_dome", 61.4, 120.5, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
