// FORMING's increment calls on standard task 1 as the engine makes them: the first call at time 0
// writes the initial state and runs the first increment; every later call continues from the restart
// file alone; the end of the schedule, a damaged restart state, short caller arrays and mode 9.
#include "forming/call_profile.h"
#include "forming/forming.h"
#include "forming/restart_file.h"
#include "forming/solver_state.h"
#include "platform/records/stop_file.h"
#include "task_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <set>

namespace {

using namespace kv::forming;
namespace fs = std::filesystem;

std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

class IncrementCalls : public forming_test::TaskJob {
  protected:
    void SetUp() override {
        TaskJob::SetUp();
        copy_task(forming_test::TASK_ONE);
        ASSERT_EQ(call(FORMING_CONTACT_TABLE), 1);
        nodes = SOLVER_STATE.NODE_COUNT;
        elements = SOLVER_STATE.ELEMENT_COUNT;
    }
    // `count` increment calls in `dir` from the time its .lst holds; returns the time reached.
    double step(const fs::path& dir, double t, int count) {
        for (int k = 0; k < count; ++k) {
            write_list(dir, t, nodes, 20.0);
            EXPECT_EQ(call(1, 1, dir), 1) << "at " << t;
            t = SOLVER_STATE.NEW_TIME;
        }
        return t;
    }
    int nodes = 0, elements = 0;
};

TEST_F(IncrementCalls, TheFirstCallWritesTheInitialStateThenTheFirstIncrement) {
    write_list(dir_, 0.0, nodes, 20.0);
    ASSERT_EQ(call(1), 1);
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(s.INCREMENT_NUMBER, 1);
    EXPECT_DOUBLE_EQ(s.NEW_TIME, s.PHASE_TIME_STEPS(1));
    EXPECT_TRUE(fs::exists(dir_ / "job.lsg"));
    EXPECT_TRUE(fs::exists(dir_ / "job.rsg"));
    // Word 10 holds the element values; the rest of the caller's field is cleared.
    for (int e = 0; e < elements_; ++e) {
        ASSERT_TRUE(std::isfinite(field_[static_cast<std::size_t>(e)])) << e;
        ASSERT_GE(field_[static_cast<std::size_t>(e)], 0.0) << e;
    }
}

// The parts of a call's time never overlap: a part nested in another (the contact of the loading, the
// files read back at the end) counts once, so they add up to no more than the calls themselves.
TEST_F(IncrementCalls, TheCallProfileSplitsTheCallsWithoutCountingTwice) {
    write_list(dir_, 0.0, nodes, 20.0);
    ASSERT_EQ(call(1), 1); // the initial state and the first increment
    reset_call_profile();
    step(dir_, SOLVER_STATE.NEW_TIME, 3);
    const CallProfile p = call_profile();
    EXPECT_EQ(p.calls, 3);
    EXPECT_GE(p.iterations, 6); // a Newton-Raphson pass converges at its second iteration at the earliest
    // Every iteration assembles its system and solves it once, unless the line search takes its step
    // back and assembles again; a call takes one pass at least, and a pass two solves.
    EXPECT_LE(p.solves, p.iterations);
    EXPECT_GE(p.passes, p.calls);
    EXPECT_LE(2 * p.passes, p.solves);
    // The library's export gives the same figures, and starts them again when asked to.
    double exported[13];
    std::fill(std::begin(exported), std::end(exported), -1.0);
    FORMING_PROFILE(exported, 13, 1);
    for (int k = 0; k < CALL_PART_COUNT; ++k)
        EXPECT_EQ(exported[k], p.seconds[k]) << k;
    EXPECT_EQ(exported[6], p.total);
    EXPECT_EQ(exported[7], 3.0);
    EXPECT_EQ(exported[8], static_cast<double>(p.iterations));
    EXPECT_EQ(exported[9], static_cast<double>(p.passes));
    EXPECT_EQ(exported[10], static_cast<double>(p.solves));
    EXPECT_EQ(exported[11], static_cast<double>(p.analyses));
    EXPECT_LE(p.analyses, p.solves);
    EXPECT_EQ(exported[12], -1.0); // beyond the values it has
    EXPECT_EQ(call_profile().calls, 0);
    double parts = 0.0;
    for (double s : p.seconds) {
        EXPECT_GE(s, 0.0);
        parts += s;
    }
    for (CallPart part : {CallPart::Clearing, CallPart::Reading, CallPart::Contact, CallPart::Assembly,
                          CallPart::Solves, CallPart::Writing})
        EXPECT_GT(p.part(part), 0.0) << static_cast<int>(part);
    EXPECT_LE(parts, p.total);
    // A part timed inside another adds nothing of its own.
    reset_call_profile();
    {
        const PartTimer outer(CallPart::Reading);
        const PartTimer inner(CallPart::Contact);
        clear_solver_state(); // timed as clearing on its own, here inside the reading
    }
    EXPECT_GT(call_profile().part(CallPart::Reading), 0.0);
    EXPECT_EQ(call_profile().part(CallPart::Contact), 0.0);
    EXPECT_EQ(call_profile().part(CallPart::Clearing), 0.0);
}

TEST_F(IncrementCalls, ARestartReproducesTheUninterruptedRun) {
    // Job A runs four increments; job B two, then another job steps in between (it leaves its own
    // carried words behind), then B runs the other two. The restart state is the same byte for byte.
    const fs::path a = dir_ / "a", b = dir_ / "b", other = dir_ / "other";
    for (const fs::path& d : {a, b, other}) {
        fs::create_directories(d);
        copy_task(forming_test::TASK_ONE, d);
    }
    step(a, step(a, 0.0, 2), 2);
    const double t = step(b, 0.0, 2);
    step(other, 0.0, 3);
    step(b, t, 2);
    EXPECT_EQ(kv_test::read_file(a / "job.rsg"), kv_test::read_file(b / "job.rsg"));
    EXPECT_EQ(kv_test::read_file(a / "job.lsg"), kv_test::read_file(b / "job.lsg"));
}

TEST_F(IncrementCalls, ADamagedRestartStateEndsTheNextCall) {
    const double t = step(dir_, 0.0, 1);
    const std::string rsg = kv_test::read_file(dir_ / "job.rsg");
    const std::string lsg = kv_test::read_file(dir_ / "job.lsg");
    kv_test::write_file(dir_ / "job.rsg", rsg.substr(0, rsg.size() / 2));
    write_list(dir_, t, nodes, 20.0);
    EXPECT_EQ(call(1), FORMING_STATE_DAMAGED);
    EXPECT_EQ(kv_test::read_file(dir_ / "job.lsg"), lsg);
    fs::remove(dir_ / "job.rsg");
    EXPECT_EQ(call(1), FORMING_STATE_DAMAGED);
    EXPECT_EQ(field_[0], -1.0);
}

TEST_F(IncrementCalls, PastTheHoldTheCallEndsTheSchedule) {
    step(dir_, 0.0, 1);
    const std::string rsg = kv_test::read_file(dir_ / "job.rsg");
    const SolverState& s = SOLVER_STATE;
    const double end = s.PHASE_DURATIONS(1) + s.PHASE_DURATIONS(2) + s.PHASE_DURATIONS(3);
    write_list(dir_, end, nodes, 20.0);
    ASSERT_EQ(call(1), 1);
    EXPECT_GT(s.NEW_TIME, end + 1e-6);
    EXPECT_EQ(field_[0], -1.0);                           // word 10 untouched
    EXPECT_NE(kv_test::read_file(dir_ / "job.rsg"), rsg); // the final state, without tool motion
}

TEST_F(IncrementCalls, CallerArraysSmallerThanTheMeshAreRefused) {
    write_list(dir_, 0.0, nodes, 20.0);
    const std::set<std::string> before = files_in(dir_);
    for (int which : {8, 9}) {
        SCOPED_TRACE(which);
        elements_ = which == 8 ? elements - 1 : 5151;
        nodes_ = which == 9 ? nodes - 1 : 5501;
        EXPECT_EQ(call(1), FORMING_MESH_UNREADABLE);
        EXPECT_EQ(files_in(dir_), before);
    }
}

TEST_F(IncrementCalls, AFurtherWeldNumberedOneIsTheContactEvaluation) {
    write_list(dir_, 0.0, nodes, 20.0);
    ASSERT_EQ(call(FORMING_FURTHER_WELD, 1), 1);
    EXPECT_TRUE(fs::exists(dir_ / "job.lsg"));
    EXPECT_FALSE(fs::exists(dir_ / "job.rsg"));
    EXPECT_EQ(field_[0], -1.0);
}

TEST_F(IncrementCalls, AFurtherWeldStartsFromTimeZero) {
    step(dir_, 0.0, 2);
    ASSERT_EQ(call(FORMING_FURTHER_WELD, 2), 1);
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(s.NEW_TIME, 0.0);
    EXPECT_EQ(s.INCREMENT_NUMBER, 0);
    EXPECT_EQ(field_[0], 0.0); // cleared
    EXPECT_TRUE(fs::exists(dir_ / "job.rsg"));
    // The next weld's first increment continues from what the mode-9 call left.
    write_list(dir_, 0.0, nodes, 20.0);
    EXPECT_EQ(call(1, 2), 1);
    EXPECT_EQ(s.INCREMENT_NUMBER, 1);
}

} // namespace

namespace {

TEST_F(IncrementCalls, AStopRequestEndsTheCallAndLeavesTheFilesReadable) {
    const double t = step(dir_, 0.0, 2);
    const std::string rsg = kv_test::read_file(dir_ / "job.rsg");
    const std::string lsg = kv_test::read_file(dir_ / "job.lsg");
    ASSERT_TRUE(kv::request_stop(dir_.string()));
    // The stop file is looked into every fifth iteration: a stack heated far beyond the last
    // increment's temperatures makes the iteration take more than that.
    write_list(dir_, t, nodes, 900.0);
    EXPECT_EQ(call(1), FORMING_STOPPED); // never skipped over
    EXPECT_EQ(kv_test::read_file(dir_ / "job.rsg"), rsg);
    EXPECT_EQ(kv_test::read_file(dir_ / "job.lsg"), lsg);
    EXPECT_EQ(field_[0], -1.0);
    ASSERT_TRUE(kv::clear_stop_file(dir_.string()));
    EXPECT_EQ(call(1), 1); // the next call goes on from the same state
}

TEST_F(IncrementCalls, AFailedIncrementAfterTheFirstIsSkipped) {
    const double t = step(dir_, 0.0, 2);
    SolverState& s = SOLVER_STATE;
    // A restart state whose velocities are not numbers: the iteration cannot replace them, and the
    // update refuses to move the nodes by them.
    const std::vector<double> x(&s.NODE_COORDS(1, 1), &s.NODE_COORDS(1, 1) + 2 * nodes);
    for (int n = 1; n <= nodes; ++n)
        s.NODE_VELOCITY(1, n) = s.NODE_VELOCITY(2, n) = std::numeric_limits<double>::quiet_NaN();
    int32_t status = 0;
    const std::string base = forming_test::field((dir_ / "job").string());
    WRITE_RSG_FILE(1, base.data(), status);
    ASSERT_EQ(status, 1);
    const std::string lsg = kv_test::read_file(dir_ / "job.lsg");
    write_list(dir_, t, nodes, 20.0);
    EXPECT_EQ(call(1), 1);
    EXPECT_EQ(s.INCREMENT_NUMBER, 3);
    // Word 10 cleared, the state of the files kept and written again for the new time.
    for (int e = 0; e < elements; ++e)
        ASSERT_EQ(field_[static_cast<std::size_t>(e)], 0.0) << e;
    EXPECT_TRUE(std::equal(x.begin(), x.end(), &s.NODE_COORDS(1, 1)));
    EXPECT_NE(kv_test::read_file(dir_ / "job.lsg"), lsg);
    ASSERT_EQ(READ_RSG_FILE(base.data()), 1);
    EXPECT_TRUE(std::equal(x.begin(), x.end(), &s.NODE_COORDS(1, 1)));
}

} // namespace
