// Taking a category or a material over from the import store: where they go, the IDs and names they get,
// and the limits that refuse a load.
#include "material_test_util.h"

#include "materials/import/import_loads.h"
#include "materials/import/other_material_db.h"
#include "platform/records/paths.h"

#include <utility>
#include <vector>

namespace kv {
namespace {

struct CategoryFixture {
    std::string name;
    std::vector<std::string> materials;
};

// A store of the given categories; material m gets ID first_id + m and values from `base` + m.
void fill_store(MaterialDb& db, const std::vector<CategoryFixture>& categories, int first_id, double base) {
    reset_material_db(db);
    db.DB_CATEGORY_COUNT = 0;
    db.DB_MATERIAL_COUNT = 0;
    for (const CategoryFixture& c : categories) {
        db.DB_CATEGORY_NAMES(++db.DB_CATEGORY_COUNT) = c.name;
        db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = db.DB_MATERIAL_COUNT;
        for (const std::string& name : c.materials)
            test::add_material(db, first_id + db.DB_MATERIAL_COUNT + 1, name,
                               base + db.DB_MATERIAL_COUNT + 1);
    }
    db.DB_NEXT_ID = first_id + db.DB_MATERIAL_COUNT;
}

std::vector<std::string> material_names(const MaterialDb& db) {
    std::vector<std::string> out;
    for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
        out.push_back(db.DB_MATERIAL_NAMES(m));
    return out;
}

std::vector<int> category_lasts(const MaterialDb& db) {
    std::vector<int> out;
    for (int c = 1; c <= db.DB_CATEGORY_COUNT; ++c)
        out.push_back(db.DB_CATEGORY_LAST(c));
    return out;
}

// Both stores on the heap-backed globals; every test starts from a database of three categories and an
// import store of two.
class ImportLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        fill_store(
            MATERIAL_DB,
            {{"Steels", {"DC01", "DC03"}}, {"Coated", {"DX51D+Z", "DX54D+Z"}}, {"Aluminium", {"AA5182"}}},
            100, 1.0);
        MATERIAL_DB.DB_NEXT_ID = 1200;
        reset_other_material_db();
        fill_store(OTHER_MATERIAL_DB, {{"Copper", {"CuCr1Zr"}}, {"Steels", {"DC04", "DC05", "DC06"}}}, 10,
                   50.0);
    }
    void TearDown() override {
        reset_material_db(MATERIAL_DB);
        reset_other_material_db();
    }
};

TEST_F(ImportLoad, MaterialGoesToTheEndOfTheCurrentCategoryAndTheRestMovesUp) {
    const auto before = std::make_unique<MaterialDb>(MATERIAL_DB);
    MATERIAL_DB.DB_CURRENT_CATEGORY = 2;
    OTHER_SELECTED_CATEGORY = 2;
    OTHER_SELECTED_MATERIAL = 2; // DC04
    ASSERT_TRUE(load_selected_material());

    const MaterialDb& db = MATERIAL_DB;
    EXPECT_EQ(material_names(db),
              (std::vector<std::string>{"DC01", "DC03", "DX51D+Z", "DX54D+Z", "DC04_1", "AA5182"}));
    EXPECT_EQ(category_lasts(db), (std::vector<int>{2, 5, 6}));
    EXPECT_EQ(db.DB_MATERIAL_COUNT, 6);
    EXPECT_EQ(db.DB_CURRENT_MATERIAL, 5);
    EXPECT_EQ(db.DB_CURRENT_CATEGORY, 2);

    // The material moved up keeps every member, its automatic switch and its points beyond the counts.
    EXPECT_EQ(db.DB_MATERIAL_IDS(6), before->DB_MATERIAL_IDS(5));
    EXPECT_EQ(db.DB_AUTO_METALLURGY(6), 1);
    EXPECT_EQ(db.DB_CURVES(6).pairs(3, CURVE_MD).value, before->DB_CURVES(5).pairs(3, CURVE_MD).value);
    EXPECT_EQ(db.DB_COMPOSITION(6, COMP_V), before->DB_COMPOSITION(5, COMP_V));

    // The new one carries the import store's values; its ID 12 is not above 1200, so it gets 1201; no "Auto".
    const MaterialDb& from = OTHER_MATERIAL_DB;
    EXPECT_EQ(db.DB_MATERIAL_IDS(5), 1201);
    EXPECT_EQ(db.DB_NEXT_ID, 1201);
    EXPECT_EQ(db.DB_AUTO_METALLURGY(5), 0);
    EXPECT_EQ(db.DB_CONSTANTS(5, CONST_SOLIDUS), from.DB_CONSTANTS(2, CONST_SOLIDUS));
    EXPECT_EQ(db.DB_CURVE_COUNTS(5, CURVE_TC), from.DB_CURVE_COUNTS(2, CURVE_TC));
    EXPECT_EQ(db.DB_CURVES(5).flow(3).c, from.DB_CURVES(2).flow(3).c);
    EXPECT_EQ(db.DB_METALLURGY(5, MET_H2), from.DB_METALLURGY(2, MET_H2));
    EXPECT_EQ(db.DB_CODES(5, 6), from.DB_CODES(2, 6));
    EXPECT_EQ(db.DB_MECHANICS(5, MECH_UTS), from.DB_MECHANICS(2, MECH_UTS));
    EXPECT_EQ(db.DB_STRENGTH_FACTORS(5, STRENGTH_PEEL), from.DB_STRENGTH_FACTORS(2, STRENGTH_PEEL));
    EXPECT_EQ(db.DB_COMPOSITION(5, COMP_C), from.DB_COMPOSITION(2, COMP_C));
}

TEST_F(ImportLoad, CurvePointsBeyondTheCountKeepWhatTheSlotHeld) {
    // Slot 6 held a material once: its stale points past the new counts stay, those within are copied.
    MATERIAL_DB.DB_CURVES(6).pairs(1, CURVE_RE) = CurvePoint{-7.0, -7.0};
    MATERIAL_DB.DB_CURVES(6).pairs(1, CURVE_TC) = CurvePoint{-8.0, -8.0};
    OTHER_SELECTED_CATEGORY = 2;
    OTHER_SELECTED_MATERIAL = 3;
    ASSERT_TRUE(load_selected_category());
    ASSERT_EQ(OTHER_MATERIAL_DB.DB_CURVE_COUNTS(2, CURVE_RE), 0); // add_material gives RE no point
    EXPECT_EQ(MATERIAL_DB.DB_CURVES(6).pairs(1, CURVE_RE).value, -7.0);
    EXPECT_EQ(MATERIAL_DB.DB_CURVES(6).pairs(1, CURVE_TC).value,
              OTHER_MATERIAL_DB.DB_CURVES(2).pairs(1, CURVE_TC).value);
}

TEST_F(ImportLoad, CategoryBecomesANewLastCategoryUnderASuffixedName) {
    struct Case {
        const char* what;
        std::vector<std::string> names; // of the database's three categories
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"no category of that name", {"Copper", "Coated", "Aluminium"}, "Steels_1"},
        {"Steels and Steels_1 exist", {"Steels", "Steels_1", "Aluminium"}, "Steels_2"},
        {"case counts", {"steels_1", "Coated", "Aluminium"}, "Steels_1"},
        {"trailing blanks do not count", {"Steels_1   ", "Coated", "Aluminium"}, "Steels_2"},
        {"every candidate taken keeps the name", {"Steels_1", "Steels_2", "Steels_3"}, "Steels"},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i = 1; i <= 3; ++i)
            MATERIAL_DB.DB_CATEGORY_NAMES(i) = c.names[static_cast<std::size_t>(i - 1)];
        OTHER_SELECTED_CATEGORY = 2;
        ASSERT_TRUE(load_selected_category()) << c.what;
        const MaterialDb& db = MATERIAL_DB;
        EXPECT_EQ(db.DB_CATEGORY_NAMES(4), c.expected) << c.what;
        EXPECT_EQ(db.DB_CATEGORY_COUNT, 4) << c.what;
        EXPECT_EQ(db.DB_CURRENT_CATEGORY, 4) << c.what;
        EXPECT_EQ(db.DB_CURRENT_MATERIAL, 6) << c.what;
        EXPECT_EQ(category_lasts(db), (std::vector<int>{2, 4, 5, 8})) << c.what;
        // The materials keep their names.
        EXPECT_EQ(material_names(db), (std::vector<std::string>{"DC01", "DC03", "DX51D+Z", "DX54D+Z",
                                                                "AA5182", "DC04", "DC05", "DC06"}))
            << c.what;
    }
}

TEST_F(ImportLoad, FirstCategoryOfAnEmptyDatabaseKeepsItsName) {
    fill_store(MATERIAL_DB, {}, 0, 0.0);
    OTHER_SELECTED_CATEGORY = 0; // below 2 stands for the first category
    ASSERT_TRUE(load_selected_category());
    EXPECT_EQ(OTHER_SELECTED_CATEGORY, 1);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_NAMES(1), "Copper");
    EXPECT_EQ(material_names(MATERIAL_DB), (std::vector<std::string>{"CuCr1Zr"}));
    EXPECT_EQ(category_lasts(MATERIAL_DB), (std::vector<int>{1}));
}

TEST_F(ImportLoad, IdsAboveTheNextIdAreKeptOthersNumberedOn) {
    struct Case {
        int source_id, next_id, id, next_after;
    };
    for (const Case& c : {Case{1500, 1200, 1500, 1500}, Case{17, 1200, 1201, 1201},
                          Case{1200, 1200, 1201, 1201}, Case{9300, 1200, 9300, 9300}}) {
        SetUp();
        MATERIAL_DB.DB_NEXT_ID = c.next_id;
        OTHER_MATERIAL_DB.DB_MATERIAL_IDS(1) = c.source_id;
        OTHER_SELECTED_CATEGORY = 1;
        OTHER_SELECTED_MATERIAL = 1;
        MATERIAL_DB.DB_CURRENT_CATEGORY = 1;
        ASSERT_TRUE(load_selected_material());
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_IDS(3), c.id) << c.source_id;
        EXPECT_EQ(MATERIAL_DB.DB_NEXT_ID, c.next_after) << c.source_id;
    }
}

TEST_F(ImportLoad, ACategoryTakesTheMaterialsThatFitInto400) {
    fill_store(OTHER_MATERIAL_DB, {{"Steels", {"A", "B", "C", "D", "E"}}}, 10, 50.0);
    MaterialDb& db = MATERIAL_DB;
    for (int m = db.DB_MATERIAL_COUNT + 1; m <= 398; ++m)
        test::add_material(db, 2000 + m, "M" + std::to_string(m), 1.0);
    ASSERT_EQ(db.DB_MATERIAL_COUNT, 398);
    ASSERT_TRUE(load_selected_category());
    EXPECT_EQ(db.DB_MATERIAL_COUNT, 400);
    EXPECT_EQ(db.DB_CATEGORY_COUNT, 4);
    EXPECT_EQ(db.DB_CATEGORY_LAST(4), 400);
    EXPECT_EQ(db.DB_MATERIAL_NAMES(399), "A");
    EXPECT_EQ(db.DB_MATERIAL_NAMES(400), "B");
    EXPECT_EQ(db.DB_CURRENT_MATERIAL, 399);
}

TEST_F(ImportLoad, LimitsAndAMissingTargetRefuseWithoutAChange) {
    struct Case {
        const char* what;
        void (*prepare)();
        bool (*load)();
    };
    const std::vector<Case> cases = {
        {"category with 400 materials",
         [] {
             MATERIAL_DB.DB_MATERIAL_COUNT = 400;
             MATERIAL_DB.DB_CATEGORY_LAST(3) = 400;
         },
         load_selected_category},
        {"category with 50 categories",
         [] {
             MATERIAL_DB.DB_CATEGORY_COUNT = 50;
             for (int c = 4; c <= 50; ++c)
                 MATERIAL_DB.DB_CATEGORY_LAST(c) = 5;
         },
         load_selected_category},
        {"material with 400 materials",
         [] {
             MATERIAL_DB.DB_MATERIAL_COUNT = 400;
             MATERIAL_DB.DB_CATEGORY_LAST(3) = 400;
         },
         load_selected_material},
        {"material into an empty database", [] { fill_store(MATERIAL_DB, {}, 0, 0.0); },
         load_selected_material},
        {"material with the current category beyond the count", [] { MATERIAL_DB.DB_CURRENT_CATEGORY = 4; },
         load_selected_material},
        {"material with the current category 0", [] { MATERIAL_DB.DB_CURRENT_CATEGORY = 0; },
         load_selected_material},
        {"material outside the selected category",
         [] {
             OTHER_SELECTED_CATEGORY = 2;
             OTHER_SELECTED_MATERIAL = 1;
         },
         load_selected_material},
        {"category that holds no material",
         [] {
             fill_store(OTHER_MATERIAL_DB, {{"Empty", {}}, {"Steels", {"DC04"}}}, 10, 50.0);
         },
         load_selected_category},
        {"material of an import store without categories",
         [] { fill_store(OTHER_MATERIAL_DB, {}, 10, 50.0); }, load_selected_material},
    };
    for (const Case& c : cases) {
        SetUp();
        c.prepare();
        const auto before = std::make_unique<MaterialDb>(MATERIAL_DB);
        EXPECT_FALSE(c.load()) << c.what;
        test::expect_same_store(MATERIAL_DB, *before);
        EXPECT_EQ(MATERIAL_DB.DB_CURRENT_CATEGORY, before->DB_CURRENT_CATEGORY) << c.what;
    }
}

TEST(SuffixedName, FitsTheNameFieldAndCountsCharacters) {
    const std::vector<std::string> none;
    EXPECT_EQ(suffixed_name("  DC04 ", none), "  DC04 "); // nothing to compare with: as copied
    const std::vector<std::string> names = {"DC04", "  DC04_1", "X"};
    EXPECT_EQ(suffixed_name("  DC04 ", names), "DC04_1"); // leading blanks of a stored name count

    // A name of 128 characters loses its end to the suffix, so the result still differs from it.
    std::string long_name(127, 'a');
    long_name += "é";
    const std::vector<std::string> taken = {long_name};
    const std::string s = suffixed_name(long_name, taken);
    EXPECT_EQ(s, std::string(126, 'a') + "_1");
    std::string accented = "é";
    for (int i = 0; i < 126; ++i)
        accented += "ü";
    accented += "x"; // 128 characters, 255 bytes
    const std::string t = suffixed_name(accented, taken);
    EXPECT_EQ(t.substr(t.size() - 2), "_1");
    EXPECT_EQ(latin1_to_utf8(utf8_to_latin1(t)), t);
    EXPECT_EQ(utf8_to_latin1(t).size(), 128u);
}

} // namespace
} // namespace kv
