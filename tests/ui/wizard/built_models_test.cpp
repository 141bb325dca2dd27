// The models that steps 3 and 4 build on the sheet tables of the standard tasks: written by Next,
// read back by the loader, sound outlines, and a mesh with its contact evaluation.
#include "wizard_fixture.h"

#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "workspace/mesh_driver.h"
#include "workspace/standard_tasks.h"

using namespace wizard_test;

namespace {

TEST_F(WizardTest, StandardTasksBuiltByStepsThreeAndFourMesh) {
    for (int task = 1; task <= kv::STANDARD_TASK_COUNT; ++task) {
        SCOPED_TRACE(task);
        ASSERT_TRUE(kv::build_standard_task(task));
        JOB_BASE_NAME = (dir_ / kv::standard_task_name(task)).string();
        // The objects go; the sheet table stays for the steps to build from.
        OBJECT_MODEL.OBJECT_COUNT = 0;
        EXPECT_EQ(run(RUN_WIZARD_STEP3, 259, [](Dialog& d) { d.click(kv::WIZ_NEXT); }), kv::WIZARD_NEXT);
        EXPECT_EQ(run(RUN_WIZARD_STEP4, 260, [](Dialog& d) { d.click(kv::WIZ_NEXT); }), kv::WIZARD_NEXT);
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(1), 1);
        expect_sound_outlines();
        status = 0;
        GENERATE_MESH(0, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(ask_->shown().empty());
    }
}

} // namespace
