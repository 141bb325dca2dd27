// Damaged geometry files that the reader accepts but whose paving runs away to the node limit at most
// factors, or whose finished mesh is refused over and over: the size iteration must see that it makes no
// progress and end with a failure instead of spending every attempt.
#include "geo_text.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_pipeline.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"
#include "meshing/size_iteration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace km = kv::mesher;

namespace {

using DamagedGeometry = mesher_test::MesherFolder;

// Paving that runs away at every factor above a few elements. (The other kept inputs take many seconds
// each in a sanitizer build; the iteration's model tests cover their cycles.)
TEST_F(DamagedGeometry, RunawayPavingEndsWithAFailureLongBeforeTheAttemptLimit) {
    const std::string base = path("job");
    std::filesystem::copy_file(
        std::string(KV_SOURCE_DIR) + "/tests/fuzz/regressions/geo_input/size_iteration_long_7.geo", base + ".geo");
    const km::MesherFiles files = km::mesher_files(base.c_str());
    ASSERT_EQ(km::prepare_mesher_input(files), km::MESHER_OK);
    km::SizeIterationReport r;
    EXPECT_EQ(km::mesh_and_write(files, &r), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(r.stalled);
    EXPECT_LT(r.attempts, 10);
    EXPECT_FALSE(std::filesystem::exists(files.msh));
}

} // namespace
