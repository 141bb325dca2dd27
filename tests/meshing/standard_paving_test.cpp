// The standard weld tasks meshed from their geometry files: every region of their discretised boundaries
// paves into quadrilaterals that the clean-up leaves valid.
#include "front_fixture.h"
#include "mesh_invariants.h"
#include "meshing/boundary.h"
#include "meshing/cleanup.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

namespace km = kv::mesher;

namespace {

class StandardPaving : public stack_test::StackTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandardPaving, EveryRegionFillsAndCleansUpValid) {
    ASSERT_TRUE(kv::build_standard_task(GetParam()));
    const kv::ObjectModel& o = OBJECT_MODEL;
    for (int i = 1; i <= o.OBJECT_COUNT; ++i)
        for (int k = 1; k <= o.OUTLINE_POINT_COUNT(i); ++k)
            GEO_OUTLINE_Y(k, i) = o.OBJECT_OUTLINES(k, i).y;
    for (int t = 1; t <= MACHINE_MODEL.TOOL_COUNT; ++t)
        for (int k = 1; k <= MACHINE_MODEL.TOOL_POINT_COUNT(t); ++k)
            GEO_TOOL_Y(k, t) = MACHINE_MODEL.TOOL_POINTS(k, t).y;
    JOB_BASE_NAME = (dir_ / "task").string();
    int status = -1;
    WRITE_GEO_FILE(status);
    ASSERT_EQ(status, 0);
    const km::MesherFiles files = km::mesher_files(JOB_BASE_NAME.c_str());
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
