#include "platform/system/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utime.h>

namespace kv {
namespace {

// Runs a test in a fixed time zone so local times are known.
class DateTime : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        had_ = tz != nullptr;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved_;
    bool had_ = false;
};

TEST_F(DateTime, SecondsBecomeLocalDateAndTime) {
    struct Case {
        long long seconds;
        LocalDateTime local;
    } cases[] = {
        {0, {1970, 1, 1, 1, 0, 0, 0}},             // winter time, one hour east of UTC
        {1719835385, {2024, 7, 1, 14, 3, 5, 0}},   // summer time, two hours
        {951825599, {2000, 2, 29, 12, 59, 59, 0}}, // leap day
    };
    for (const Case& c : cases)
        EXPECT_EQ(local_date_time(c.seconds), c.local) << c.seconds;
}

TEST_F(DateTime, FileTimeIsItsLastWriteToTheSecond) {
    std::filesystem::path p = std::filesystem::temp_directory_path() / "kv_date_time_test.tmp";
    std::ofstream(p) << "x";
    utimbuf times{1719835385, 1719835385};
    ASSERT_EQ(utime(p.c_str(), &times), 0);
    auto t = file_modified_local(p.string());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, (LocalDateTime{2024, 7, 1, 14, 3, 5, 0}));
    std::filesystem::remove(p);
    EXPECT_FALSE(file_modified_local(p.string()).has_value());
}

TEST_F(DateTime, NowIsTheClockInLocalTime) {
    std::time_t before = std::time(nullptr);
    LocalDateTime now = local_now();
    LocalDateTime expect = local_date_time(before);
    EXPECT_EQ(now.year, expect.year);
    EXPECT_EQ(now.day, expect.day);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LT(now.millisecond, 1000);
}

} // namespace
} // namespace kv
