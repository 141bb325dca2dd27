// Interface sides, coating hosts, squeeze-out temperatures and the carrier of a coating.
#include "platform/records/f32.h"

#include "geometry_test_support.h"

#include <algorithm>

namespace {

using namespace geom_test;

class NeighboursTest : public GeometryTest {
  protected:
    // Gives object k model material slot `slot` with the given second constant.
    static void give_solidus(int k, int slot, double solidus) {
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(k) = slot;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(slot, 2) = solidus;
        MODEL_MATERIALS.MATERIAL_COUNT = std::max(MODEL_MATERIALS.MATERIAL_COUNT, slot);
    }
    static void run() {
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
    }
    static int side(int n, int x) { return OBJECT_MODEL.INTERFACE_SIDES(n, x); }
    static int host(int k, int n) { return OBJECT_MODEL.COATING_HOST(k, n); }
};

TEST_F(NeighboursTest, InterfaceSidesComeFromTheLongEdgesInTheirOrder) {
    // A block sharing the strip's right end edge comes first in object order; end edges are not
    // searched, so it never becomes a side.
    const int end_block = add_rect(SHEET, 5, 5, 1, 6, 1.02);
    const int upper = add_rect(SHEET, 5, 0, 1.02, 5, 2.02);
    const int strip = add_rect(INTERFACE, -1, 0, 1, 5, 1.02);
    const int lower = add_rect(SHEET, 5, 0, 0, 5, 1);
    CLEAN_OUTLINES(1);
    run();
    // The strip's bottom edge (edge 1) meets the lower sheet before its top edge meets the upper one.
    EXPECT_EQ(side(1, strip), lower);
    EXPECT_EQ(side(2, strip), upper);
    EXPECT_NE(side(2, strip), end_block);
    // Sides belong to interfaces only.
    EXPECT_EQ(side(1, upper), 0);
    EXPECT_EQ(side(2, lower), 0);
}

TEST_F(NeighboursTest, AOneSidedInterfaceUsesItsSideTwiceAndALooseOneKeepsItsSides) {
    const int sheet = add_rect(SHEET, 5, 0, 0, 5, 1);
    const int touching = add_rect(INTERFACE, -1, 0, 1, 5, 1.02);
    const int loose = add_rect(INTERFACE, -1, 0, 3, 5, 3.02);
    OBJECT_MODEL.INTERFACE_SIDES(1, loose) = 7;
    OBJECT_MODEL.INTERFACE_SIDES(2, loose) = 8;
    run();
    EXPECT_EQ(side(1, touching), sheet);
    EXPECT_EQ(side(2, touching), sheet);
    EXPECT_EQ(side(1, loose), 7);
    EXPECT_EQ(side(2, loose), 8);
}

TEST_F(NeighboursTest, TheSecondSideCanLieAcrossAGapTool) {
    const int upper = add_rect(SHEET, 5, 0, 1.5, 5, 2.5);
    const int strip = add_rect(INTERFACE, -1, 0, 1.48, 5, 1.5);
    const int lower = add_rect(SHEET, 5, 0, 0, 5, 1.0);
    add_tool(1, {{0, 2.5}, {5, 2.5}});
    add_tool(7, {{-1, 1.0}, {6, 1.0}, {6, 1.48}, {-1, 1.48}});
    run();
    EXPECT_EQ(side(1, strip), upper);
    EXPECT_EQ(side(2, strip), lower);

    // The same tool loaded by force is no gap tool.
    MACHINE_MODEL.TOOL_LOADING.kind(2) = 1;
    run();
    EXPECT_EQ(side(2, strip), upper);
}

TEST_F(NeighboursTest, CoatingHostsRankWorkpiecesThenElectrodesThenTheHigherSolidus) {
    // Coating between an electrode (its edge comes first) and a sheet.
    const int electrode = add_rect(ELECTRODE, 9, 0, 0, 3, 1);
    const int coat_a = add_rect(COATING, 8, 0, 1, 3, 1.01);
    const int sheet_a = add_rect(SHEET, 5, 0, 1.01, 3, 2);
    // Coatings between two sheets: by the second constant of their materials, on a tie the one
    // found second.
    const int low = add_rect(SHEET, 5, 10, 0, 13, 1);
    const int coat_b = add_rect(COATING, 8, 10, 1, 13, 1.01);
    const int high = add_rect(SHEET, 5, 10, 1.01, 13, 2);
    const int low2 = add_rect(SHEET, 5, 20, 0, 23, 1);
    const int coat_c = add_rect(COATING, 8, 20, 1, 23, 1.01);
    const int high2 = add_rect(SHEET, 5, 20, 1.01, 23, 2);
    // A coating on a void-less object of kind 0 only.
    const int other = add_rect(0, 5, 30, 0, 33, 1);
    const int coat_d = add_rect(COATING, 8, 30, 1, 33, 1.01);
    give_solidus(low, 1, 1500.0);
    give_solidus(high, 2, 1400.0);
    give_solidus(low2, 3, 1400.0);
    give_solidus(high2, 3, 1400.0);
    ANALYSE_THIN_LAYERS();
    EXPECT_EQ(host(coat_a, 1), sheet_a);
    EXPECT_EQ(host(coat_a, 2), electrode);
    EXPECT_EQ(host(coat_b, 1), low);
    EXPECT_EQ(host(coat_b, 2), high);
    EXPECT_EQ(host(coat_c, 1), high2);
    EXPECT_EQ(host(coat_c, 2), low2);
    EXPECT_EQ(host(coat_d, 1), coat_d);
    EXPECT_EQ(host(coat_d, 2), 0);
    // Only coatings have hosts.
    EXPECT_EQ(host(other, 1), 0);
    EXPECT_EQ(host(sheet_a, 1), 0);
}

TEST_F(NeighboursTest, ThinLayerAnalysisResetsPerKindValuesAndSetsSqueezeTemperatures) {
    auto& o = OBJECT_MODEL;
    const int sheet = add_rect(SHEET, 5, 0, 0, 5, 1);
    const int automatic = add_rect(COATING, 8, 0, 1, 5, 1.01);
    add_rect(SHEET, 5, 10, 0, 15, 1);
    const int manual = add_rect(COATING, 8, 10, 1, 15, 1.01);
    add_rect(SHEET, 5, 20, 0, 25, 1);
    const int manual_unset = add_rect(COATING, 8, 20, 1, 25, 1.01);
    const int loose = add_rect(COATING, 8, 30, 1, 35, 1.01);
    const int strip = add_rect(INTERFACE, -1, 0, -0.02, 5, 0);
    for (int k = 1; k <= o.OBJECT_COUNT; ++k) {
        o.OBJECT_SURFACE(k) = 4.0;
        o.OBJECT_FACTOR(k) = 3.0;
        o.OBJECT_TEMPERATURE(k) = 300.0;
        o.COATING_SQUEEZE_TEMPS(1, k) = 500.0;
        o.COATING_SQUEEZE_TEMPS(2, k) = 400.0;
        o.COATING_SQUEEZE_TEMPS(3, k) = 9.0;
        o.COATING_SQUEEZE_MODE(k) = 1;
        give_solidus(k, 1, 420.0);
    }
    o.INTERFACE_SIDES(1, sheet) = 4;
    o.INTERFACE_SIDES(1, strip) = sheet;
    o.COATING_SQUEEZE_MODE(automatic) = 0;
    o.COATING_SQUEEZE_TEMPS(1, manual_unset) = 0.0;
    o.COATING_SQUEEZE_TEMPS(2, manual_unset) = 5e-5;
    ANALYSE_THIN_LAYERS();

    EXPECT_EQ(o.OBJECT_TEMPERATURE(strip), 20.0);
    EXPECT_EQ(o.OBJECT_TEMPERATURE(sheet), 300.0);
    EXPECT_EQ(o.OBJECT_SURFACE(sheet), 1.0);
    EXPECT_EQ(o.OBJECT_FACTOR(automatic), 1.0);
    EXPECT_EQ(o.OBJECT_SURFACE(strip), 4.0);
    EXPECT_EQ(o.INTERFACE_SIDES(1, sheet), 0);
    EXPECT_EQ(o.INTERFACE_SIDES(1, strip), sheet);
    EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(1, sheet), -1.0);
    EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(1, strip), -1.0);
    EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(3, sheet), 9.0);
    EXPECT_EQ(host(loose, 1), 0);

    struct Case {
        const char* name;
        int object;
        double start, complete;
    };
    const Case cases[] = {
        {"automatic: factors on the second constant", automatic, 420.0, 420.0 * kv::f32(1.8)},
        {"manual: completion at least the start", manual, 500.0, 500.0},
        {"manual without temperatures: computed", manual_unset, 420.0, 420.0 * kv::f32(1.8)},
        {"no host: reset, then computed", loose, 420.0, 420.0 * kv::f32(1.8)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(o.COATING_SQUEEZE_TEMPS(1, c.object), c.start) << c.name;
        EXPECT_DOUBLE_EQ(o.COATING_SQUEEZE_TEMPS(2, c.object), c.complete) << c.name;
    }
}

TEST_F(NeighboursTest, CarrierFollowsFirstHostsAndFromTheSecondLinkAlsoSecondHosts) {
    auto& o = OBJECT_MODEL;
    o.OBJECT_COUNT = 20;
    for (int k = 1; k <= 20; ++k)
        o.OBJECT_KIND(k) = COATING;
    const int sheet = 20;
    o.OBJECT_KIND(sheet) = SHEET;
    o.OBJECT_KIND(19) = ELECTRODE;
    // Chains of coatings 1 -> 2 -> ... -> n -> sheet by first hosts.
    auto chain = [&](int n) {
        o.COATING_HOST.fill(0);
        for (int k = 1; k < n; ++k)
            o.COATING_HOST(k, 1) = k + 1;
        o.COATING_HOST(n, 1) = sheet;
    };
    chain(7);
    EXPECT_EQ(FIND_CARRIER(1), sheet);
    chain(8);
    EXPECT_EQ(FIND_CARRIER(1), 1);
    EXPECT_EQ(FIND_CARRIER(2), sheet);

    // The first host A has no hosts of its own; its second host is not looked at.
    o.COATING_HOST.fill(0);
    o.COATING_HOST(1, 1) = 2;
    o.COATING_HOST(1, 2) = 19;
    o.COATING_HOST(2, 2) = 19;
    EXPECT_EQ(FIND_CARRIER(1), 1);
    o.COATING_HOST(2, 2) = 0;
    // B = host of A: its second host is looked at after its first.
    o.COATING_HOST(2, 1) = 3;
    o.COATING_HOST(3, 1) = 4;
    o.COATING_HOST(3, 2) = 19;
    EXPECT_EQ(FIND_CARRIER(1), 19);
    // A cycle of coatings ends at the depth limit.
    o.COATING_HOST.fill(0);
    o.COATING_HOST(1, 1) = 2;
    o.COATING_HOST(2, 1) = 3;
    o.COATING_HOST(3, 1) = 2;
    EXPECT_EQ(FIND_CARRIER(1), 1);

    struct Case {
        const char* name;
        int first_host;
        int object;
        int expected;
    };
    const Case cases[] = {{"no coating", 20, 20, 0},
                          {"object 0", 20, 0, 0},
                          {"no host", 0, 1, 0},
                          {"host past the objects", 57, 1, 0},
                          {"host is the carrier", 19, 1, 19}};
    for (const Case& c : cases) {
        o.COATING_HOST.fill(0);
        o.COATING_HOST(1, 1) = c.first_host;
        EXPECT_EQ(FIND_CARRIER(c.object), c.expected) << c.name;
    }
    // A host of another kind: the coating carries itself.
    o.OBJECT_KIND(5) = 0;
    o.COATING_HOST(1, 1) = 5;
    EXPECT_EQ(FIND_CARRIER(1), 1);
}

TEST_F(NeighboursTest, OneObjectChangesNothing) {
    auto& o = OBJECT_MODEL;
    const int k = add_rect(COATING, 8, 0, 0, 5, 1);
    o.INTERFACE_SIDES(1, k) = 3;
    o.COATING_HOST(k, 1) = 4;
    o.OBJECT_SURFACE(k) = 6.0;
    ELECTRODE_PART_FLAG(k) = 7;
    OBJECT_HEIGHT(k) = -5.0;
    FIND_NEIGHBOURS();
    EXPECT_EQ(o.INTERFACE_SIDES(1, k), 3);
    EXPECT_EQ(o.COATING_HOST(k, 1), 4);
    EXPECT_EQ(o.OBJECT_SURFACE(k), 6.0);
    EXPECT_EQ(ELECTRODE_PART_FLAG(k), 7);
    EXPECT_EQ(OBJECT_HEIGHT(k), -5.0);
}

} // namespace
