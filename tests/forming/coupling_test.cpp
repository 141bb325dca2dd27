// The coupling to the residual-stress solver against a stand-in RESIDUAL: the arguments of both modes,
// the tools following the thermal displacement of their contact nodes, the results taken at the end of
// the schedule, and the statuses that keep the state or are passed on.
#include "forming/forming.h"
#include "forming/residual_coupling.h"
#include "forming/restart_file.h"
#include "platform/records/safe_file.h"
#include "residual/residual.h"
#include "residual_stand_in.h"
#include "state_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace state_fixture;
namespace stand_in = residual_stand_in;

class Coupling : public StateFile {
  protected:
    void SetUp() override {
        StateFile::SetUp();
        model();
        state();
        SolverState& s = SOLVER_STATE;
        s.CONTACT_TOOL.fill(0);
        s.CONTACT_TOOL(3) = s.CONTACT_TOOL(4) = 1; // the top nodes touch the press tool
        put("dat", "data file");
        int status = 0;
        WRITE_LSG_FILE(1, base(), status);
        WRITE_RSG_FILE(1, base(), status);
        folder_ = forming_test::field("/program folder");
        stand_in::seen = {};
        stand_in::answer = {};
        // The thermal state: every node 0.01 mm higher, node 4 0.03 mm.
        for (int n = 1; n <= 4; ++n) {
            stand_in::answer.node_xy.push_back(s.NODE_COORDS(1, n) + 0.5);
            stand_in::answer.node_xy.push_back(s.NODE_COORDS(2, n) + (n == 4 ? 0.03 : 0.01));
        }
        for (int k = 1; k <= 15; ++k) {
            stand_in::answer.element_results.push_back(100.0 + k);
            stand_in::answer.element_state.push_back(0.5 + k);
        }
    }
    ResidualCall call() const { return {base(), folder_.c_str(), 6, 9, 11.6}; }
    std::string folder_;
};

TEST_F(Coupling, TheThermalStrainsMoveTheNodesAndTheToolsInContact) {
    const SolverState& s = SOLVER_STATE;
    const double tool_y = s.TOOL_CONTOUR_Y(2, 1), other_y = s.TOOL_CONTOUR_Y(1, 2);
    EXPECT_EQ(THERMAL_STRESS_COUPLING(call()), 1);
    const stand_in::Seen& seen = stand_in::seen;
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.mode, 0);
    EXPECT_EQ(seen.base, (dir_ / "job").string());
    EXPECT_EQ(seen.program_folder, "/program folder");
    EXPECT_EQ(seen.base_length, 256);
    EXPECT_EQ(seen.folder_length, 256);
    EXPECT_EQ(seen.folder2_length, 256);
    EXPECT_EQ(seen.element_count, 3);
    EXPECT_EQ(seen.node_count, 4);
    EXPECT_EQ(seen.version, 11.6);
    // The press tool follows the mean of its two contact nodes in y (0.02 mm), the other tool stays.
    EXPECT_NEAR(s.TOOL_CONTOUR_Y(2, 1), tool_y + 0.02, 1e-12);
    EXPECT_EQ(s.TOOL_CONTOUR_Y(1, 2), other_y);
    EXPECT_EQ(s.NODE_COORDS(1, 2), stand_in::answer.node_xy[2]);
    EXPECT_EQ(s.NODE_COORDS(2, 4), stand_in::answer.node_xy[7]);
}

TEST_F(Coupling, ARefusedResidualRunLeavesTheState) {
    const SolverState& s = SOLVER_STATE;
    const auto coords = s.NODE_COORDS;
    const auto contour = s.TOOL_CONTOUR_Y;
    stand_in::answer.status = RESIDUAL_MODEL_REFUSED;
    EXPECT_EQ(THERMAL_STRESS_COUPLING(call()), RESIDUAL_MODEL_REFUSED);
    std::filesystem::remove(file("rsg"));
    stand_in::answer.status = 1;
    EXPECT_EQ(THERMAL_STRESS_COUPLING(call()), RESIDUAL_RESTART_MISSING);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(s.NODE_COORDS(2, n), coords(2, n)) << n;
    EXPECT_EQ(s.TOOL_CONTOUR_Y(2, 1), contour(2, 1));
}

TEST_F(Coupling, TheEndOfTheScheduleTakesTheResidualState) {
    // -510 (phase fields incomplete) still gives a usable state and is not passed on.
    for (int32_t answer : {1, -510}) {
        SCOPED_TRACE(answer);
        stand_in::answer.status = answer;
        EXPECT_EQ(residual_end_processing(call()), 1);
        EXPECT_EQ(stand_in::seen.mode, 1);
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.ELEMENT_STRESS(1, 1), 101.0);
        EXPECT_EQ(s.ELEMENT_STRESS(5, 3), 115.0);
        // Value 5 of the state is the effective strain, values 1, 2 and 4 the components.
        EXPECT_EQ(s.ELEMENT_STRAIN(2, 1), 10.5);
        EXPECT_EQ(s.ELEMENT_STRAIN(2, 2), 6.5);
        EXPECT_EQ(s.ELEMENT_STRAIN(2, 3), 7.5);
        EXPECT_EQ(s.ELEMENT_STRAIN(2, 4), 9.5);
        EXPECT_EQ(s.ELEMENT_STRAIN(2, 5), 0.05 + 2); // kept
        EXPECT_EQ(s.NODE_COORDS(1, 1), 0.5);
    }
}

TEST_F(Coupling, AFailedWriteOfTheResidualSolverJoinsThisLibrarysRecord) {
    // The residual solver, a library of its own, keeps its own record: its first failed write is taken
    // into this library's, which the engine names in its line, and the solver's record is read out.
    kv::clear_write_failure();
    stand_in::answer.status = RESIDUAL_WRITE_FAILED;
    stand_in::answer.write_failure = "Job.rsd: No space left on device";
    EXPECT_EQ(residual_end_processing(call()), RESIDUAL_WRITE_FAILED);
    EXPECT_EQ(kv::write_failure_text(), "Job.rsd: No space left on device");
    EXPECT_TRUE(stand_in::answer.write_failure.empty());
    // A failure noted first here stays the one named.
    kv::clear_write_failure();
    kv::note_write_failure("Job.lsg", ENOSPC);
    stand_in::answer.write_failure = "Job.rsd: No space left on device";
    EXPECT_EQ(residual_end_processing(call()), RESIDUAL_WRITE_FAILED);
    EXPECT_EQ(kv::write_failure_text(), "Job.lsg: " + std::string(std::strerror(ENOSPC)));
    kv::clear_write_failure();
}

TEST_F(Coupling, AFailedResidualRunAtTheEndIsPassedOnWithTheStateFilesState) {
    SolverState& s = SOLVER_STATE;
    const double y = s.NODE_COORDS(2, 3);
    s.NODE_COORDS(2, 3) = 99.0; // changed since the state file was written
    stand_in::answer.status = -505;
    EXPECT_EQ(residual_end_processing(call()), -505);
    EXPECT_EQ(s.NODE_COORDS(2, 3), y);
    EXPECT_EQ(s.ELEMENT_STRESS(1, 1), -11.0);
}

} // namespace
