#include "platform/system/platform_info.h"
#include "platform/system/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace kv {
namespace {

TEST(Platform, ReportsTheNewerLayoutVersionAndAtLeastOneProcessor) {
    int processors = 0, major = 0;
    ASSERT_TRUE(detect_platform(processors, major));
    EXPECT_GE(major, 6);
    EXPECT_GE(processors, 1);
}

TEST(Threads, WorkerRunsAndIsJoinedByItsId) {
    std::atomic<int> ran{0};
    std::atomic<ThreadId> seen{0};
    ThreadId id = start_thread([&] {
        seen = current_thread_id();
        ++ran;
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(join_thread(id));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(seen, id);
    EXPECT_FALSE(thread_running(id));
    EXPECT_TRUE(join_thread(id)); // a second wait for an ended worker returns at once
    EXPECT_EQ(current_thread_id(), 0u);
}

TEST(Threads, JoinTimesOutWhileTheWorkerRunsAndAWorkerCannotWaitForItself) {
    std::atomic<bool> release{false};
    std::atomic<int> self_join{-1};
    ThreadId id = start_thread([&] {
        self_join = join_thread(current_thread_id(), 0) ? 1 : 0;
        while (!release)
            sleep_ms(1);
    });
    EXPECT_FALSE(join_thread(id, 20));
    EXPECT_TRUE(thread_running(id));
    release = true;
    EXPECT_TRUE(join_thread(id, 5000));
    EXPECT_EQ(self_join, 0);
}

TEST(Threads, AnExceptionEndsOnlyItsWorkerAndUnwaitedWorkersAreCollected) {
    ThreadId bad = start_thread([] { throw std::runtime_error("worker failure"); });
    std::atomic<int> count{0};
    for (int i = 0; i < 8; ++i)
        start_thread([&] { ++count; }); // never waited for by id
    EXPECT_TRUE(join_thread(bad, 5000));
    EXPECT_EQ(join_all_threads(5000), 0);
    EXPECT_EQ(count, 8);
}

TEST(Threads, SleepPausesAtLeastTheGivenTime) {
    auto t0 = std::chrono::steady_clock::now();
    sleep_ms(30);
    sleep_ms(-5);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 30);
    EXPECT_LT(ms, 2000);
}

} // namespace
} // namespace kv
