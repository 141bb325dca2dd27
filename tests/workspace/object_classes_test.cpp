// Electrode parts, electrode contacts and workpiece parts.
#include "geometry_test_support.h"

#include <ostream>

namespace {

using namespace geom_test;

struct Classes {
    int part, contact, workpiece;
    bool operator==(const Classes&) const = default;
};

Classes classes_of(int k) {
    return {ELECTRODE_PART_FLAG(k), ELECTRODE_CONTACT_FLAG(k), WORKPIECE_PART_FLAG(k)};
}

void PrintTo(const Classes& c, std::ostream* os) {
    *os << "{" << c.part << ", " << c.contact << ", " << c.workpiece << "}";
}

TEST_F(GeometryTest, StackOfElectrodesInterfacesAndSheetsIsClassifiedBySideAndContact) {
    auto& o = OBJECT_MODEL;
    const int e1 = add_rect(ELECTRODE, 9, 0, 4.04, 3, 7);
    const int i1 = add_rect(INTERFACE, -1, 0, 4.02, 3, 4.04);
    const int s1 = add_rect(SHEET, 5, 0, 3.02, 5, 4.02);
    const int i2 = add_rect(INTERFACE, -2, 0, 3.0, 5, 3.02);
    const int s2 = add_rect(SHEET, 5, 0, 2, 5, 3);
    const int i3 = add_rect(INTERFACE, -3, 0, 1.98, 3, 2.0);
    const int e2 = add_rect(ELECTRODE, 9, 0, 0, 3, 1.98);
    // Each interface names the object above it first.
    const int sides[][3] = {{i1, e1, s1}, {i2, s1, s2}, {i3, s2, e2}};
    for (const auto& s : sides) {
        o.INTERFACE_SIDES(1, s[0]) = s[1];
        o.INTERFACE_SIDES(2, s[0]) = s[2];
    }
    // Entries beyond the objects are cleared as well.
    ELECTRODE_PART_FLAG(e2 + 1) = 5;
    WORKPIECE_PART_FLAG(kv::OBJECT_CAPACITY) = 1;
    CLASSIFY_OBJECTS();
    EXPECT_EQ(classes_of(e1), (Classes{1, 0, 0}));
    EXPECT_EQ(classes_of(i1), (Classes{0, 1, 0}));
    EXPECT_EQ(classes_of(s1), (Classes{0, 0, 1}));
    EXPECT_EQ(classes_of(i2), (Classes{0, 0, 1}));
    EXPECT_EQ(classes_of(s2), (Classes{0, 0, 1}));
    EXPECT_EQ(classes_of(i3), (Classes{0, 1, 0})); // reaches below the lowest sheet point
    EXPECT_EQ(classes_of(e2), (Classes{-1, 0, 0}));
    EXPECT_EQ(classes_of(e2 + 1), (Classes{0, 0, 0}));
    EXPECT_EQ(classes_of(kv::OBJECT_CAPACITY), (Classes{0, 0, 0}));
}

TEST_F(GeometryTest, AnInterfaceTakesTheFirstBodyReachedOnEachSide) {
    auto& o = OBJECT_MODEL;
    const int electrode = add_rect(ELECTRODE, 9, 0, 10, 3, 12);
    const int sheet = add_rect(SHEET, 5, 0, 0, 5, 5);
    // A free interface inside the height of the sheet (mean y 2.01 below the middle 2.5).
    const int x = add_rect(INTERFACE, -1, 20, 2.0, 25, 2.02);
    struct Case {
        const char* name;
        int first, second;
        Classes expected;
    };
    const Case cases[] = {
        {"electrode, then sheet", electrode, sheet, {0, 1, 0}},
        {"sheet first ends the search", sheet, electrode, {0, 0, 1}},
        {"nothing, then electrode", 0, electrode, {-1, 1, 0}},
        {"electrode, then nothing", electrode, 0, {-1, 1, 0}},
        {"no sides", 0, 0, {0, 0, 1}},
        {"side past the objects", 99, sheet, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        o.INTERFACE_SIDES(1, x) = c.first;
        o.INTERFACE_SIDES(2, x) = c.second;
        CLASSIFY_OBJECTS();
        EXPECT_EQ(classes_of(x), c.expected) << c.name;
    }
}

TEST_F(GeometryTest, CoatingsReachAnElectrodeThroughAtMostFourLinks) {
    auto& o = OBJECT_MODEL;
    const int electrode = add_rect(ELECTRODE, 9, 0, -3, 3, 0);
    // Coatings stacked on the electrode; each lower one melts higher, so it becomes the first host
    // of the one above.
    int coat[7] = {};
    for (int i = 1; i <= 6; ++i) {
        coat[i] = add_rect(COATING, 8, 0, 0.01 * (i - 1), 3, 0.01 * i);
        o.OBJECT_MATERIAL_INDEX(coat[i]) = i;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(i, 2) = 1000.0 - 10.0 * i;
    }
    // A coating between a sheet (its first host) and an electrode.
    const int sheet = add_rect(SHEET, 5, 10, -1, 13, 0);
    const int between = add_rect(COATING, 8, 10, 0, 13, 0.01);
    const int upper = add_rect(ELECTRODE, 9, 10, 0.01, 13, 3);
    CLASSIFY_OBJECTS();
    ASSERT_EQ(o.COATING_HOST(coat[1], 1), electrode);
    ASSERT_EQ(o.COATING_HOST(coat[6], 1), coat[5]);
    ASSERT_EQ(o.COATING_HOST(between, 1), sheet);
    ASSERT_EQ(o.COATING_HOST(between, 2), upper);
    // Middle of the sheet: y = -0.5; the coatings lie above it.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(ELECTRODE_PART_FLAG(coat[i]), 1) << "coating " << i;
    EXPECT_EQ(classes_of(coat[6]), (Classes{0, 0, 1}));
    EXPECT_EQ(ELECTRODE_PART_FLAG(between), 1);
    EXPECT_EQ(ELECTRODE_PART_FLAG(electrode), -1);
}

TEST_F(GeometryTest, WithoutWorkpiecesTheMiddleHeightIsZero) {
    const int above = add_rect(ELECTRODE, 9, 0, 0.5, 3, 3);
    const int below = add_rect(ELECTRODE, 9, 0, -3, 3, -0.5);
    const int strip = add_rect(INTERFACE, -1, 0, -0.5, 3, 0.5);
    CLASSIFY_OBJECTS();
    EXPECT_EQ(ELECTRODE_PART_FLAG(above), 1);
    EXPECT_EQ(ELECTRODE_PART_FLAG(below), -1);
    EXPECT_EQ(classes_of(strip), (Classes{0, 1, 0}));
}

} // namespace
