// The arrays sized by need: they hold what they were sized to, refuse sizes beyond their capacity and
// count every access outside their items.
#include "platform/records/bounded_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(BoundedRows, SizesByNeedUpToTheCapacity) {
    kv::BoundedRows<double, 2, 5> rows;
    EXPECT_EQ(rows.size(), 0);
    for (const int refused : {-1, 6}) {
        EXPECT_FALSE(rows.resize(refused)) << refused;
        EXPECT_EQ(rows.size(), 0) << refused;
    }
    ASSERT_TRUE(rows.resize(3));
    rows(2, 3) = 7.5;
    EXPECT_EQ(rows.data()[5], 7.5); // value index fastest: (2, 3) is the sixth value
    ASSERT_TRUE(rows.resize(5));
    EXPECT_EQ(rows(2, 3), 0.0); // a new size starts from zero
    EXPECT_EQ(rows.misses(), 0);
}

TEST(BoundedRows, AccessOutsideTheItemsTouchesNoStorage) {
    kv::BoundedRows<int, 1, 4> items;
    ASSERT_TRUE(items.resize(2));
    items(1) = 4;
    items(2) = 5;
    const struct { int j, i; } outside[] = {{1, 0}, {1, 3}, {0, 1}, {2, 1}};
    for (const auto& o : outside) {
        items(o.j, o.i) = 99;
        EXPECT_FALSE(items.in_range(o.j, o.i));
    }
    EXPECT_EQ(items.misses(), 4);
    EXPECT_EQ(items(1), 4);
    EXPECT_EQ(items(2), 5);
    items.clear();
    EXPECT_EQ(items.size(), 0);
    EXPECT_EQ(items(1), 0);
    EXPECT_EQ(items.misses(), 5);
}

} // namespace
