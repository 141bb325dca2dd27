#include "platform/records/decimals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundDecimals, KeepsSignAndTinyValues) {
    EXPECT_DOUBLE_EQ(kv::round_decimals(1.23449, 3), 1.234);
    EXPECT_DOUBLE_EQ(kv::round_decimals(-1.2346, 3), -1.235);
    EXPECT_EQ(kv::round_decimals(5e-11, 3), 5e-11);
    EXPECT_DOUBLE_EQ(kv::round_decimals(3e9, 3), 3e9); // beyond a 32-bit whole part
}

TEST(RoundDecimals, InfinitiesStayAndNaNStaysNaN) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(kv::round_decimals(inf, 4), inf);
    EXPECT_EQ(kv::round_decimals(-inf, 4), -inf);
    EXPECT_TRUE(std::isnan(kv::round_decimals(std::numeric_limits<double>::quiet_NaN(), 4)));
}

} // namespace
