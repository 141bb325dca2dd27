// The starter database that the build writes into the program folder.
#include "material_test_util.h"

#include "platform/ask/ask.h"

#include <algorithm>
#include <set>

namespace kv {
namespace {

using test::read_file;

class StarterDb : public test::MaterialFolderTest {
  protected:
    // Loads one form of the program folder's database, copied alone into the test folder.
    std::unique_ptr<MaterialDb> load(const std::string& name) {
        std::filesystem::copy_file(std::string(KV_PROGRAM_DIR) + "/" + name, file(name));
        EXPECT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        std::filesystem::remove(file(name));
        return std::make_unique<MaterialDb>(MATERIAL_DB);
    }
    int position(const MaterialDb& db, int id) const {
        for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
            if (db.DB_MATERIAL_IDS(m) == id) return m;
        return 0;
    }
    // The value of a two-column curve at its first point, which every table puts at 20 °C.
    double at_20(const MaterialDb& db, int m, int k) const {
        EXPECT_EQ(db.DB_CURVES(m).pairs(1, k).t, 20.0);
        return db.DB_CURVES(m).pairs(1, k).value;
    }
    ScopedHeadlessAsk ask_;
};

TEST_F(StarterDb, BothFormsHoldTheSameDatabaseAndRewriteByteForByte) {
    const auto binary = load("Material.dbs");
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 2);
    const auto text = load("Material_txt.dbs");
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 1);
    test::expect_same_store(*binary, *text);

    int status = 0;
    WRITE_MATERIAL_DB(status);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    EXPECT_EQ(read_file(material_db_path()), read_file(std::string(KV_PROGRAM_DIR) + "/Material.dbs"));
    WRITE_MATERIAL_DB_TEXT(status);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    EXPECT_EQ(read_file(material_db_text_path()),
              read_file(std::string(KV_PROGRAM_DIR) + "/Material_txt.dbs"));
}

TEST_F(StarterDb, HoldsTheMaterialsOfTheDefaultWeldTask) {
    const auto db = load("Material.dbs");
    const int steel = position(*db, 25), zinc = position(*db, 24), electrode = position(*db, 2);
    ASSERT_GT(steel, 0);
    ASSERT_GT(zinc, 0);
    ASSERT_GT(electrode, 0);
    EXPECT_NE(db->DB_MATERIAL_NAMES(steel).find("DC04"), std::string::npos);
    EXPECT_NE(db->DB_MATERIAL_NAMES(zinc).find("Zinc"), std::string::npos);
    EXPECT_NE(db->DB_MATERIAL_NAMES(electrode).find("CuCr1Zr"), std::string::npos);

    // Resistivity in µΩ·m, conductivity in W/(m·K), density in kg/m³, temperatures in °C.
    EXPECT_NEAR(at_20(*db, steel, CURVE_R), 0.14, 0.02);
    EXPECT_NEAR(at_20(*db, steel, CURVE_MD), 7850, 50);
    EXPECT_NEAR(at_20(*db, steel, CURVE_TC), 60, 8);
    EXPECT_NEAR(db->DB_CONSTANTS(steel, CONST_LIQUIDUS), 1530, 15);
    EXPECT_NEAR(at_20(*db, zinc, CURVE_R), 0.059, 0.005);
    EXPECT_NEAR(db->DB_CONSTANTS(zinc, CONST_SOLIDUS), 419.5, 1);
    EXPECT_NEAR(at_20(*db, electrode, CURVE_R), 0.022, 0.002);
    EXPECT_GT(at_20(*db, electrode, CURVE_TC), 300);
    EXPECT_NEAR(db->DB_CONSTANTS(electrode, CONST_SOLIDUS), 1070, 10);
    // Resistivity grows tenfold between room temperature and the liquid steel.
    const int n = db->DB_CURVE_COUNTS(steel, CURVE_R);
    EXPECT_GT(db->DB_CURVES(steel).pairs(n, CURVE_R).value, 8 * at_20(*db, steel, CURVE_R));
}

TEST_F(StarterDb, EveryMaterialIsCompleteAndPlausible) {
    const auto db = load("Material.dbs");
    EXPECT_EQ(db->DB_MATERIAL_COUNT, 12);
    EXPECT_EQ(db->DB_CATEGORY_LAST(db->DB_CATEGORY_COUNT), db->DB_MATERIAL_COUNT);
    std::set<int> ids;
    for (int m = 1; m <= db->DB_MATERIAL_COUNT; ++m) {
        SCOPED_TRACE(db->DB_MATERIAL_NAMES(m));
        EXPECT_TRUE(ids.insert(db->DB_MATERIAL_IDS(m)).second);
        EXPECT_LT(db->DB_MATERIAL_IDS(m), 1000); // built-in materials
        const double solidus = db->DB_CONSTANTS(m, CONST_SOLIDUS),
                     liquidus = db->DB_CONSTANTS(m, CONST_LIQUIDUS);
        EXPECT_GT(solidus, 100);
        EXPECT_GT(liquidus, solidus);
        EXPECT_GT(db->DB_CONSTANTS(m, CONST_LATENT_HEAT), 0);
        for (const int k : {CURVE_TC, CURVE_HC, CURVE_MD, CURVE_RE, CURVE_R, CURVE_RC, CURVE_TEC, CURVE_E,
                            CURVE_PR, CURVE_FS}) {
            SCOPED_TRACE(k);
            const int n = db->DB_CURVE_COUNTS(m, k);
            ASSERT_GE(n, 2);
            auto t = [&](int j) {
                return k == CURVE_FS ? db->DB_CURVES(m).flow(j).t : db->DB_CURVES(m).pairs(j, k).t;
            };
            EXPECT_EQ(t(1), 20.0);
            for (int j = 2; j <= n; ++j)
                EXPECT_GT(t(j), t(j - 1));
            // The properties of heat and current reach into the melt, the others to the solidus (1200 °C
            // for steel, whose stiffness is gone there); the contact film is gone before either.
            const bool melt = k == CURVE_TC || k == CURVE_HC || k == CURVE_MD || k == CURVE_R;
            if (k == CURVE_RC) {
                EXPECT_EQ(db->DB_CURVES(m).pairs(n, k).value, 0.0);
            } else {
                EXPECT_GE(t(n), melt ? liquidus : std::min(solidus, 1200.0));
            }
            for (int j = 1; j <= n; ++j) {
                if (k == CURVE_FS) {
                    EXPECT_GT(db->DB_CURVES(m).flow(j).c, 0);
                } else if (k != CURVE_RC) {
                    EXPECT_GT(db->DB_CURVES(m).pairs(j, k).value, 0);
                }
            }
        }
    }
    // The carbon steels carry their composition and transformation data.
    for (const int id : {25, 26, 27, 28}) {
        SCOPED_TRACE(id);
        const int m = position(*db, id);
        ASSERT_GT(m, 0);
        EXPECT_GT(db->DB_COMPOSITION(m, COMP_C), 0.0);
        EXPECT_GT(db->DB_METALLURGY(m, MET_CE), db->DB_COMPOSITION(m, COMP_C));
        EXPECT_LT(db->DB_METALLURGY(m, MET_AC1), db->DB_METALLURGY(m, MET_AC3));
        EXPECT_GT(db->DB_METALLURGY(m, MET_HARDNESS), 90.0);
    }
}

} // namespace
} // namespace kv
