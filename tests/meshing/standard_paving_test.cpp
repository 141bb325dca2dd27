// The standard weld tasks meshed from their geometry files: every region of their discretised boundaries
// paves into quadrilaterals that the clean-up leaves valid.
#include "front_fixture.h"
#include "mesh_invariants.h"
#include "meshing/boundary.h"
#include "meshing/cleanup.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "standard_task_geo.h"

namespace km = kv::mesher;

namespace {

class StandardPaving : public stack_test::StackTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandardPaving, EveryRegionFillsAndCleansUpValid) {
    const std::string base = mesher_test::write_standard_task_geo(GetParam(), dir_);
    ASSERT_FALSE(base.empty());
    const km::MesherFiles files = km::mesher_files(base.c_str());
    ASSERT_EQ(km::prepare_mesher_input(files), km::MESHER_OK);

    km::RESET_MESH_TABLES();
    ASSERT_EQ(km::DISCRETISE_BOUNDARIES(files.bry), km::MESHER_OK);
    ASSERT_TRUE(km::region_fronts_even());
    std::vector<km::testing::BoundarySide> boundary;
    for (int e = 1; e <= km::MESHER_EDGES.count(); ++e) {
        const km::MeshNode& a = km::MESHER_NODES(km::MESHER_EDGES(e).from_node);
        const km::MeshNode& b = km::MESHER_NODES(km::MESHER_EDGES(e).to_node);
        boundary.push_back({a.x, a.y, b.x, b.y});
    }
    for (int l = 1; l <= km::MESHER_LOOPS.count(); ++l) {
        double length = 0.0;
        km::PICK_LOOP_START(l, length);
    }
    int fill = 0;
    km::FILL_FRONT_LOOPS(fill);
    ASSERT_EQ(km::MESHER_OVERFLOW, 0);
    ASSERT_EQ(fill, km::FILL_DONE);
    const auto paved = km::testing::check_mesh(boundary, true);
    EXPECT_TRUE(paved.problems.empty()) << km::testing::describe(paved);
    // Every element carries its region's object.
    for (int k = 1; k <= km::MESHER_ELEMENTS.count(); ++k) {
        const km::MeshElement& el = km::MESHER_ELEMENTS(k);
        ASSERT_TRUE(km::GEO_OBJECTS.in_use(el.region));
        EXPECT_EQ(el.object, km::GEO_OBJECTS(el.region).number);
    }
    km::testing::mark_boundary_nodes();
    km::clean_up_mesh();
    const auto cleaned = km::testing::check_mesh(boundary);
    EXPECT_TRUE(cleaned.problems.empty()) << km::testing::describe(cleaned);
    EXPECT_NEAR(cleaned.area, paved.area, 1e-9 * paved.area);
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardPaving, ::testing::Range(1, kv::STANDARD_TASK_COUNT + 1));

} // namespace
