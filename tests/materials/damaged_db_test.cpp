// Damaged copies of the starter database, in both forms: every load either reads a database within the
// store's capacities or reports the damage and keeps the store it had.
#include "material_test_util.h"

#include "platform/ask/ask.h"
#include "tests/support/damaged_files.h"

namespace kv {
namespace {

class DamagedMaterialDb : public test::MaterialFolderTest {
  protected:
    void expect_within_capacities(const MaterialDb& db) {
        ASSERT_GE(db.DB_CATEGORY_COUNT, 0);
        ASSERT_LE(db.DB_CATEGORY_COUNT, DB_MAX_CATEGORIES);
        ASSERT_GE(db.DB_MATERIAL_COUNT, 0);
        ASSERT_LE(db.DB_MATERIAL_COUNT, DB_MAX_MATERIALS);
        int last = 0;
        for (int i = 1; i <= db.DB_CATEGORY_COUNT; ++i) {
            EXPECT_GE(db.DB_CATEGORY_LAST(i), last) << "category " << i;
            last = db.DB_CATEGORY_LAST(i);
        }
        EXPECT_LE(last, db.DB_MATERIAL_COUNT);
        for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
            for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k) {
                EXPECT_GE(db.DB_CURVE_COUNTS(m, k), 0) << "material " << m << " curve " << k;
                EXPECT_LE(db.DB_CURVE_COUNTS(m, k), DB_MAX_POINTS) << "material " << m << " curve " << k;
            }
    }

    // The counts, names, ids and curve lengths of two stores (the whole comparison is too slow to run
    // for every case).
    void expect_same_outline(const MaterialDb& a, const MaterialDb& b) {
        ASSERT_EQ(a.DB_CATEGORY_COUNT, b.DB_CATEGORY_COUNT);
        ASSERT_EQ(a.DB_MATERIAL_COUNT, b.DB_MATERIAL_COUNT);
        EXPECT_EQ(a.DB_NEXT_ID, b.DB_NEXT_ID);
        int differences = 0;
        for (int i = 1; i <= a.DB_CATEGORY_COUNT; ++i)
            differences += a.DB_CATEGORY_NAMES(i) != b.DB_CATEGORY_NAMES(i) ||
                           a.DB_CATEGORY_LAST(i) != b.DB_CATEGORY_LAST(i);
        for (int m = 1; m <= a.DB_MATERIAL_COUNT; ++m) {
            differences += a.DB_MATERIAL_IDS(m) != b.DB_MATERIAL_IDS(m) ||
                           a.DB_MATERIAL_NAMES(m) != b.DB_MATERIAL_NAMES(m) ||
                           a.DB_CONSTANTS(m, CONST_LIQUIDUS) != b.DB_CONSTANTS(m, CONST_LIQUIDUS);
            for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k)
                differences += a.DB_CURVE_COUNTS(m, k) != b.DB_CURVE_COUNTS(m, k);
        }
        EXPECT_EQ(differences, 0) << "the store was not put back";
    }

    // Loads each damaged copy of `valid`, saved as `name`, on top of the intact database.
    void load_damaged(const std::string& name, const std::string& valid,
                      const std::vector<kv_test::DamagedFile>& cases) {
        ASSERT_FALSE(valid.empty());
        test::write_file(file(name), valid);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        const auto intact = std::make_unique<MaterialDb>(MATERIAL_DB);
        int loaded = 0, refused = 0;
        for (const kv_test::DamagedFile& d : cases) {
            SCOPED_TRACE(name + ": " + d.what);
            test::write_file(file(name), d.bytes);
            const int status = LOAD_MATERIAL_DB();
            if (status == MATERIAL_DB_LOADED) {
                ++loaded;
                expect_within_capacities(MATERIAL_DB);
                MATERIAL_DB = *intact; // a failed load must keep this
            } else {
                ++refused;
                ASSERT_TRUE(status == MATERIAL_DB_DAMAGED || status == MATERIAL_DB_WRONG_VERSION) << status;
                expect_same_outline(MATERIAL_DB, *intact);
            }
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(loaded, 0); // some changes only touch values
        EXPECT_GT(refused, 0);
    }

    ScopedHeadlessAsk ask_;
};

TEST_F(DamagedMaterialDb, BinaryFormIsReadWithinCapacitiesOrRefused) {
    const std::string valid = test::read_file(std::string(KV_PROGRAM_DIR) + "/Material.dbs");
    load_damaged("Material.dbs", valid, kv_test::damaged_binary(valid, kv_test::slow_reader()));
}

TEST_F(DamagedMaterialDb, TextFormIsReadWithinCapacitiesOrRefused) {
    // The text form is not shipped; the starter database written as text stands in for one written
    // by other means.
    std::filesystem::copy_file(std::string(KV_PROGRAM_DIR) + "/Material.dbs", file("Material.dbs"));
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    int status = 0;
    WRITE_MATERIAL_DB_TEXT(status);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    const std::string valid = test::read_file(material_db_text_path());
    std::filesystem::remove(material_db_text_path());
    std::filesystem::remove(material_db_path());
    load_damaged("Material_txt.dbs", valid, kv_test::damaged_text(valid, kv_test::slow_reader()));
}

} // namespace
} // namespace kv
