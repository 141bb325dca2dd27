// The model's material and interface lists and the copy of material data from the database.
#include "platform/records/f32.h"

#include "geometry_test_support.h"

namespace {

using namespace geom_test;

TEST_F(GeometryTest, MaterialListNumbersInterfacesAndIndexesInOrderOfFirstUse) {
    PREFERENCES.PREF_WORKPIECE_MATERIAL = 77;
    const int a = add_rect(SHEET, 25, 0, 2, 5, 3);
    const int i1 = add_rect(INTERFACE, -7, 0, 1.9, 5, 2);
    const int b = add_rect(SHEET, 24, 0, 0.9, 5, 1.9);
    const int i2 = add_rect(INTERFACE, -1, 0, 0.8, 5, 0.9);
    const int c = add_rect(COATING, 25, 0, 0.7, 5, 0.8);
    const int d = add_rect(SHEET, 0, 0, 0, 5, 0.7);
    BUILD_MATERIAL_LIST();

    const auto& o = OBJECT_MODEL;
    EXPECT_EQ(o.OBJECT_MATERIAL(i1), -1);
    EXPECT_EQ(o.OBJECT_MATERIAL(i2), -2);
    EXPECT_EQ(o.OBJECT_MATERIAL(d), 77);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 3);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(1), 25);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(2), 24);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(3), 77);
    const int expected_index[][2] = {{a, 1}, {i1, -1}, {b, 2}, {i2, -2}, {c, 1}, {d, 3}};
    for (const auto& e : expected_index)
        EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(e[0]), e[1]) << "object " << e[0];
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 2);
    EXPECT_EQ(kv::interface_id(SIM_CONTROL, 1), -1);
    EXPECT_EQ(kv::interface_id(SIM_CONTROL, 2), -2);
    EXPECT_EQ(INTERFACE_LABELS(1), "      -1");
    EXPECT_EQ(INTERFACE_LABELS(2), "      -2");

    // Without the material 24 the list closes up.
    OBJECT_MODEL.OBJECT_MATERIAL(b) = 25;
    BUILD_MATERIAL_LIST();
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 2);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(2), 77);
    EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(d), 2);
    EXPECT_EQ(o.OBJECT_MATERIAL(d), 77);
}

TEST_F(GeometryTest, MaterialListRefusesIdsBeyondItsCapacities) {
    for (int m = 1; m <= kv::MATERIAL_CAPACITY + 1; ++m)
        add_rect(SHEET, 100 + m, 0, m, 1, m + 1);
    for (int i = 1; i <= kv::INTERFACE_ID_CAPACITY + 1; ++i)
        add_rect(INTERFACE, 0, 2, i, 3, i + 0.1);
    BUILD_MATERIAL_LIST();
    const auto& o = OBJECT_MODEL;
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, kv::MATERIAL_CAPACITY);
    EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(kv::MATERIAL_CAPACITY), kv::MATERIAL_CAPACITY);
    EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(kv::MATERIAL_CAPACITY + 1), 0);
    EXPECT_EQ(o.OBJECT_MATERIAL(kv::MATERIAL_CAPACITY + 1), 100 + kv::MATERIAL_CAPACITY + 1);
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), kv::INTERFACE_ID_CAPACITY);
    const int last_interface = o.OBJECT_COUNT;
    EXPECT_EQ(o.OBJECT_MATERIAL(last_interface), -(kv::INTERFACE_ID_CAPACITY + 1));
    EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(last_interface), 0);
    EXPECT_EQ(o.OBJECT_MATERIAL_INDEX(last_interface - 1), -kv::INTERFACE_ID_CAPACITY);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS.misses() + SIM_CONTROL.CONTACT_LIST.misses(), 0);
}

TEST_F(GeometryTest, SmallModelsSetTheInfluenceOfEveryDensityRow) {
    struct Case {
        const char* name;
        double height;
        double influence;
    };
    const Case cases[] = {{"10 mm", 10.0, 0.5},
                          {"0.1 mm: at least 0.01", 0.1, kv::f32(0.01)},
                          {"25 mm: kept", 25.0, 3.5},
                          {"exactly 20 mm: kept", 20.0, 3.5}};
    for (const Case& c : cases) {
        WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
        for (int j = 1; j <= kv::DENSITY_POINT_CAPACITY; ++j)
            OBJECT_MODEL.DENSITY_POINTS(j, 4) = 3.5;
        add_rect(SHEET, 5, 0, 1.0, 1, 1.0 + c.height);
        BUILD_MATERIAL_LIST();
        EXPECT_DOUBLE_EQ(OBJECT_MODEL.DENSITY_POINTS(1, 4), c.influence) << c.name;
        EXPECT_DOUBLE_EQ(OBJECT_MODEL.DENSITY_POINTS(kv::DENSITY_POINT_CAPACITY, 4), c.influence) << c.name;
    }
}

TEST_F(GeometryTest, ThinnerOuterSheetPrefersTheTopOneOnEqualHeights) {
    add_rect(ELECTRODE, 9, 0, 3, 1, 10);
    const int upper = add_rect(SHEET, 5, 0, 1, 4, 3);
    const int lower = add_rect(SHEET, 5, 0, 0, 4, 1);
    BUILD_MATERIAL_LIST();
    EXPECT_EQ(THINNER_OUTER_SHEET, lower);
    EXPECT_DOUBLE_EQ(THINNER_OUTER_THICKNESS, 1.0);

    OBJECT_MODEL.OBJECT_OUTLINES(1, upper).y = 2;
    OBJECT_MODEL.OBJECT_OUTLINES(2, upper).y = 2;
    BUILD_MATERIAL_LIST();
    EXPECT_EQ(THINNER_OUTER_SHEET, upper);
    EXPECT_DOUBLE_EQ(THINNER_OUTER_THICKNESS, 1.0);
}

TEST_F(GeometryTest, CopyDbMaterialsCopiesEveryGroupUpToEachCurveCount) {
    auto& db = kv::MATERIAL_DB;
    add_db_material(11, 1400.0, 7800.0);
    const int p = add_db_material(24, 1450.0, 7850.0);
    db.DB_MATERIAL_NAMES(p) = "Steel 24";
    db.DB_CONSTANTS(p, kv::CONST_LATENT_HEAT) = 270.0;
    db.DB_CURVE_COUNTS(p, kv::CURVE_R) = 2;
    db.DB_CURVES(p).pairs(1, kv::CURVE_R) = {20.0, 0.2};
    db.DB_CURVES(p).pairs(2, kv::CURVE_R) = {800.0, 1.1};
    db.DB_CURVES(p).pairs(3, kv::CURVE_R) = {900.0, 1.2};
    db.DB_CURVE_COUNTS(p, kv::CURVE_FS) = 1;
    db.DB_CURVES(p).flow(1) = {20.0, 500.0, 0.01, 0.2, 0.02};
    for (int c = 1; c <= 10; ++c)
        db.DB_METALLURGY(p, c) = 10.0 * c;
    for (int c = 1; c <= 6; ++c)
        db.DB_CODES(p, c) = c;
    db.DB_COMPOSITION(p, kv::COMP_MN) = 1.5;
    db.DB_MECHANICS(p, kv::MECH_UTS) = 600.0;
    db.DB_STRENGTH_FACTORS(p, kv::STRENGTH_PEEL) = 0.7;
    // A deleted material left behind the last one; an id the database does not hold must not take it.
    db.DB_MATERIAL_NAMES(p + 1) = "left over";
    db.DB_CONSTANTS(p + 1, kv::CONST_SOLIDUS) = 999.0;

    auto& mm = MODEL_MATERIALS;
    mm.MATERIAL_COUNT = 2;
    mm.MATERIAL_IDS(1) = 24;
    mm.MATERIAL_IDS(2) = 4242;
    mm.MATERIAL_CURVES(1).pairs(3, kv::CURVE_R) = {1.0, 9.0};
    mm.MATERIAL_NAMES(2) = "old";
    COPY_DB_MATERIALS();

    EXPECT_EQ(mm.MATERIAL_NAMES(1), "Steel 24");
    EXPECT_EQ(mm.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS), 1450.0);
    EXPECT_EQ(mm.MATERIAL_CONSTANTS(1, kv::CONST_LATENT_HEAT), 270.0);
    EXPECT_EQ(mm.MATERIAL_CURVE_COUNTS(1, kv::CURVE_R), 2);
    EXPECT_EQ(mm.MATERIAL_CURVES(1).pairs(2, kv::CURVE_R).value, 1.1);
    EXPECT_EQ(mm.MATERIAL_CURVES(1).pairs(3, kv::CURVE_R).value, 9.0); // beyond the count: kept
    EXPECT_EQ(mm.MATERIAL_CURVES(1).pairs(1, kv::CURVE_MD).value, 7850.0);
    EXPECT_EQ(mm.MATERIAL_CURVES(1).flow(1).c, 500.0);
    EXPECT_EQ(mm.MATERIAL_METALLURGY.values(1, 7), 70.0);
    EXPECT_EQ(mm.MATERIAL_METALLURGY.tables(1, 1), 80.0);
    EXPECT_EQ(mm.MATERIAL_METALLURGY.tables(1, 3), 100.0);
    EXPECT_EQ(mm.MATERIAL_CODES(6, 1), 6);
    EXPECT_EQ(mm.MATERIAL_COMPOSITION(1, kv::COMP_MN), 1.5);
    EXPECT_EQ(mm.MATERIAL_MECHANICS(1, kv::MECH_UTS), 600.0);
    EXPECT_EQ(mm.MATERIAL_STRENGTH_FACTORS(1, kv::STRENGTH_PEEL), 0.7);

    // The unknown id gets the values of an empty database slot.
    EXPECT_EQ(mm.MATERIAL_NAMES(2), "");
    EXPECT_EQ(mm.MATERIAL_CONSTANTS(2, kv::CONST_SOLIDUS), 0.0);
    EXPECT_EQ(mm.MATERIAL_CONSTANTS(2, kv::CONST_LATENT_HEAT), 100.0);
    EXPECT_EQ(mm.MATERIAL_CURVE_COUNTS(2, kv::CURVE_R), 1);
}

} // namespace
