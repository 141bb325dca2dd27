// The editing operations of the material editor on a store: categories and materials, the curve
// points, the curve sort, the automatic steel data and the reading of typed numbers.
#include "material_test_util.h"

#include "materials/curve_sort.h"
#include "materials/material_edit.h"
#include "platform/records/control_number.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// Three categories of 2, 1 and 2 materials, IDs 1001 .. 1005, next ID 1005.
std::unique_ptr<MaterialDb> three_categories() {
    auto db = std::make_unique<MaterialDb>();
    reset_material_db(*db);
    db->DB_CATEGORY_COUNT = 0;
    db->DB_MATERIAL_COUNT = 0;
    const std::vector<std::vector<std::string>> categories = {{"A1", "A2"}, {"B1"}, {"C1", "C2"}};
    for (const auto& names : categories) {
        const int c = ++db->DB_CATEGORY_COUNT;
        db->DB_CATEGORY_NAMES(c) = "Category " + std::to_string(c);
        db->DB_CATEGORY_LAST(c) = db->DB_MATERIAL_COUNT;
        for (const std::string& n : names)
            test::add_material(*db, 1001 + db->DB_MATERIAL_COUNT, n, db->DB_MATERIAL_COUNT + 1.0);
    }
    db->DB_NEXT_ID = 1005;
    return db;
}

std::vector<std::string> names(const MaterialDb& db) {
    std::vector<std::string> out;
    for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
        out.push_back(db.DB_MATERIAL_NAMES(m));
    return out;
}

std::vector<int> lasts(const MaterialDb& db) {
    std::vector<int> out;
    for (int c = 1; c <= db.DB_CATEGORY_COUNT; ++c)
        out.push_back(db.DB_CATEGORY_LAST(c));
    return out;
}

// Fills a store up to `materials` materials in one extra category, and `categories` categories.
void fill(MaterialDb& db, int materials, int categories) {
    while (db.DB_CATEGORY_COUNT < categories) {
        db.DB_CATEGORY_NAMES(++db.DB_CATEGORY_COUNT) = "Filler";
        db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = db.DB_MATERIAL_COUNT;
    }
    while (db.DB_MATERIAL_COUNT < materials)
        test::add_material(db, 2000 + db.DB_MATERIAL_COUNT, "Filler", 1.0);
}

TEST(MaterialEdit, AddNewMaterialBecomesTheLastOfItsCategoryWithTheDefaults) {
    auto db = three_categories();
    db->DB_CURRENT_CATEGORY = 2;
    db->DB_CURRENT_MATERIAL = 3;
    ASSERT_TRUE(add_new_material(*db));
    EXPECT_EQ(names(*db), (std::vector<std::string>{"A1", "A2", "B1", "New Material_1", "C1", "C2"}));
    EXPECT_EQ(lasts(*db), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(db->DB_CURRENT_MATERIAL, 4);
    EXPECT_EQ(db->DB_MATERIAL_IDS(4), 1006);
    EXPECT_EQ(db->DB_NEXT_ID, 1006);
    EXPECT_EQ(db->DB_MATERIAL_IDS(5), 1004); // C1 moved with its ID
    EXPECT_EQ(db->DB_MATERIAL_NAMES(5), "C1");
    EXPECT_EQ(db->DB_CONSTANTS(4, CONST_LATENT_HEAT), 0.0);
    EXPECT_EQ(db->DB_CURVES(4).pairs(1, CURVE_PR).value, 0.30000001192092896);
    EXPECT_EQ(db->DB_CURVES(4).pairs(1, CURVE_TC).value, 1.0);
    EXPECT_EQ(db->DB_CURVES(4).pairs(1, CURVE_RE).value, 0.0);
    EXPECT_EQ(db->DB_CURVES(4).flow(1).c, 0.0);
    for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k)
        EXPECT_EQ(db->DB_CURVE_COUNTS(4, k), 1);
    EXPECT_EQ(db->DB_METALLURGY(4, MET_H1), 949.0);
    EXPECT_EQ(db->DB_STRENGTH_FACTORS(4, STRENGTH_PEEL), 1.0);
    EXPECT_EQ(db->DB_AUTO_METALLURGY(4), 0);

    // A second one takes the next free suffix; a taken name is skipped.
    db->DB_MATERIAL_NAMES(1) = "New Material_2";
    ASSERT_TRUE(add_new_material(*db));
    EXPECT_EQ(db->DB_MATERIAL_NAMES(5), "New Material_3");
}

TEST(MaterialEdit, NewIdsSkipTheIdsMaterialsHold) {
    auto db = three_categories();
    db->DB_NEXT_ID = 1000; // below the highest ID, as in a file written elsewhere
    db->DB_CURRENT_CATEGORY = 1;
    ASSERT_TRUE(add_new_material(*db));
    EXPECT_EQ(db->DB_MATERIAL_IDS(3), 1006);
    EXPECT_EQ(db->DB_NEXT_ID, 1006);

    auto one = three_categories();
    one->DB_NEXT_ID = 1000;
    one->DB_MATERIAL_IDS(2) = 1003; // 1001 held, 1002 free
    one->DB_MATERIAL_IDS(3) = 1009;
    ASSERT_TRUE(add_new_category(*one));
    EXPECT_EQ(one->DB_MATERIAL_IDS(6), 1002);
}

struct CapacityCase {
    const char* what;
    bool (*operation)(MaterialDb&);
    int materials, categories;
    bool done;
};

class Capacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(Capacity, FullStoresRefuseWithoutChange) {
    const CapacityCase& c = GetParam();
    auto db = three_categories();
    fill(*db, c.materials, c.categories);
    db->DB_CURRENT_CATEGORY = 1;
    db->DB_CURRENT_MATERIAL = 1;
    auto before = std::make_unique<MaterialDb>(*db);
    EXPECT_EQ(c.operation(*db), c.done);
    if (c.done) {
        EXPECT_EQ(db->DB_MATERIAL_COUNT, c.materials + 1);
    } else {
        test::expect_same_store(*db, *before);
        EXPECT_EQ(db->DB_CURRENT_MATERIAL, before->DB_CURRENT_MATERIAL);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MaterialEdit, Capacity,
    ::testing::Values(CapacityCase{"material_add_at_399", add_new_material, 399, 3, true},
                      CapacityCase{"material_add_at_400", add_new_material, 400, 3, false},
                      CapacityCase{"material_duplicate_at_400", duplicate_material, 400, 3, false},
                      CapacityCase{"category_add_at_49", add_new_category, 5, 49, true},
                      CapacityCase{"category_add_at_50", add_new_category, 5, 50, false},
                      CapacityCase{"category_add_at_399_materials", add_new_category, 399, 3, true},
                      CapacityCase{"category_add_at_400_materials", add_new_category, 400, 3, false},
                      CapacityCase{"category_duplicate_at_50", duplicate_category, 5, 50, false}),
    test::CaseName());

TEST(MaterialEdit, DuplicatesGoAfterTheCategorysLastMaterialWithSuffixes) {
    auto db = three_categories();
    db->DB_CURRENT_CATEGORY = 1;
    db->DB_CURRENT_MATERIAL = 1;
    ASSERT_TRUE(duplicate_material(*db));
    db->DB_CURRENT_MATERIAL = 1;
    ASSERT_TRUE(duplicate_material(*db));
    EXPECT_EQ(names(*db), (std::vector<std::string>{"A1", "A2", "A1_1", "A1_2", "B1", "C1", "C2"}));
    EXPECT_EQ(lasts(*db), (std::vector<int>{4, 5, 7}));
    EXPECT_EQ(db->DB_CURRENT_MATERIAL, 4);
    EXPECT_EQ(db->DB_MATERIAL_IDS(3), 1006);
    EXPECT_EQ(db->DB_MATERIAL_IDS(4), 1007);
    EXPECT_EQ(db->DB_CONSTANTS(4, CONST_HAZ), db->DB_CONSTANTS(1, CONST_HAZ));
    EXPECT_EQ(db->DB_AUTO_METALLURGY(4), 1);
}

TEST(MaterialEdit, CategoryDuplicateCopiesWhatFits) {
    auto db = three_categories();
    // Category 4 of ten materials, the store at 395.
    db->DB_CATEGORY_NAMES(++db->DB_CATEGORY_COUNT) = "Ten";
    db->DB_CATEGORY_LAST(4) = 5;
    for (int i = 1; i <= 10; ++i)
        test::add_material(*db, 3000 + i, "T" + std::to_string(i), 1.0);
    fill(*db, 395, 4); // the fillers join category 4 after its ten
    db->DB_CURRENT_CATEGORY = 4;
    ASSERT_TRUE(duplicate_category(*db));
    EXPECT_EQ(db->DB_MATERIAL_COUNT, 400);
    EXPECT_EQ(db->DB_CATEGORY_COUNT, 5);
    EXPECT_EQ(db->DB_CATEGORY_LAST(5), 400);
    EXPECT_EQ(db->DB_CATEGORY_NAMES(5), "Ten_1");
    EXPECT_EQ(db->DB_MATERIAL_NAMES(396), "T1_1");
    EXPECT_EQ(db->DB_MATERIAL_NAMES(400), "T5_1");
    EXPECT_EQ(db->DB_CURRENT_MATERIAL, 396);
    EXPECT_EQ(db->DB_CURRENT_CATEGORY, 5);

    // An empty category duplicates to an empty category.
    auto e = three_categories();
    e->DB_CATEGORY_NAMES(4) = "Empty";
    e->DB_CATEGORY_LAST(4) = 5;
    e->DB_CATEGORY_COUNT = 4;
    e->DB_CURRENT_CATEGORY = 4;
    ASSERT_TRUE(duplicate_category(*e));
    EXPECT_EQ(e->DB_MATERIAL_COUNT, 5);
    EXPECT_EQ(lasts(*e), (std::vector<int>{2, 3, 5, 5, 5}));
    EXPECT_EQ(e->DB_CATEGORY_NAMES(5), "Empty_1");
}

TEST(MaterialEdit, RemovalsKeepTheCategoriesConsistent) {
    auto db = three_categories();
    db->DB_CURRENT_CATEGORY = 3;
    db->DB_CURRENT_MATERIAL = 4; // C1, the first of category 3
    ASSERT_TRUE(remove_material(*db));
    EXPECT_EQ(db->DB_CURRENT_MATERIAL, 4);
    EXPECT_EQ(db->DB_MATERIAL_NAMES(4), "C2");
    EXPECT_EQ(lasts(*db), (std::vector<int>{2, 3, 4}));

    db->DB_CURRENT_MATERIAL = 2; // A2: one back to A1
    db->DB_CURRENT_CATEGORY = 1;
    ASSERT_TRUE(remove_material(*db));
    EXPECT_EQ(db->DB_CURRENT_MATERIAL, 1);

    auto c = three_categories();
    c->DB_CURRENT_CATEGORY = 1;
    ASSERT_TRUE(remove_category(*c));
    EXPECT_EQ(c->DB_CATEGORY_COUNT, 2);
    EXPECT_EQ(c->DB_CATEGORY_NAMES(1), "Category 2");
    EXPECT_EQ(c->DB_CURRENT_CATEGORY, 1);
    EXPECT_EQ(names(*c), (std::vector<std::string>{"B1", "C1", "C2"}));
    EXPECT_EQ(lasts(*c), (std::vector<int>{1, 3}));

    // An empty category shows no material: nothing is removed from a neighbour.
    auto e = three_categories();
    e->DB_CATEGORY_NAMES(4) = "Empty";
    e->DB_CATEGORY_LAST(4) = 5;
    e->DB_CATEGORY_COUNT = 4;
    e->DB_CURRENT_CATEGORY = 4;
    e->DB_CURRENT_MATERIAL = 5;
    EXPECT_EQ(shown_material(*e), 0);
    EXPECT_FALSE(remove_material(*e));
    EXPECT_FALSE(duplicate_material(*e));
    EXPECT_EQ(e->DB_MATERIAL_COUNT, 5);
    ASSERT_TRUE(add_new_material(*e)); // adds into the empty category
    EXPECT_EQ(lasts(*e), (std::vector<int>{2, 3, 5, 6}));

    auto one = three_categories();
    one->DB_CATEGORY_COUNT = 1;
    EXPECT_FALSE(remove_category(*one));
}

TEST(MaterialEdit, ProtectedMaterialsAreFoundInTheirCategory) {
    auto db = three_categories();
    db->DB_MATERIAL_IDS(5) = 30;
    EXPECT_FALSE(category_has_protected(*db, 1));
    EXPECT_TRUE(category_has_protected(*db, 3));
}

// Curves: TC of (20, 50) and (1000, 30).
std::unique_ptr<MaterialDb> tc_store() {
    auto db = three_categories();
    db->DB_CURVE_COUNTS(1, CURVE_TC) = 2;
    db->DB_CURVES(1).pairs(1, CURVE_TC) = {20, 50};
    db->DB_CURVES(1).pairs(2, CURVE_TC) = {1000, 30};
    return db;
}

// The text of a point of two columns: each value in 16 characters, the leading blanks stripped.
std::string pt(const std::string& t, const std::string& v) {
    return t + std::string(16 - v.size(), ' ') + v;
}

std::vector<std::string> tc_points(const MaterialDb& db, int k = CURVE_TC) {
    std::vector<std::string> out;
    for (int j = 1; j <= db.DB_CURVE_COUNTS(1, k); ++j)
        out.push_back(curve_point_text(db, 1, k, j));
    return out;
}

TEST(MaterialCurves, AddInsertsInOrderOrOverwritesAnEqualTemperature) {
    auto db = tc_store();
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "500 40"), PointEdit::Changed);
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "500, 45"), PointEdit::Changed);
    EXPECT_EQ(tc_points(*db), (std::vector<std::string>{pt("20.000", "50.000"), pt("500.000", "45.000"),
                                                        pt("1000.000", "30.000")}));
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "-10 1"), PointEdit::Changed);
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "1200 2"), PointEdit::Changed);
    EXPECT_EQ(db->DB_CURVES(1).pairs(1, CURVE_TC).t, -10);
    EXPECT_EQ(db->DB_CURVES(1).pairs(5, CURVE_TC).t, 1200);
    for (const char* text : {"700", "", "abc 5", "nan 5", "700 inf"}) {
        EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, text), PointEdit::Unchanged) << text;
        EXPECT_EQ(replace_curve_point(*db, 1, CURVE_TC, 2, text), PointEdit::Unchanged) << text;
    }
    EXPECT_EQ(db->DB_CURVE_COUNTS(1, CURVE_TC), 5);
}

TEST(MaterialCurves, AFullCurveTakesNoPoint) {
    auto db = tc_store();
    db->DB_CURVE_COUNTS(1, CURVE_TC) = 50;
    for (int j = 1; j <= 50; ++j)
        db->DB_CURVES(1).pairs(j, CURVE_TC) = {10.0 * j, 1.0};
    auto before = std::make_unique<MaterialDb>(*db);
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "1000 2"), PointEdit::ListFull);
    EXPECT_EQ(add_curve_point(*db, 1, CURVE_TC, "100 2"), PointEdit::ListFull); // an equal temperature too
    test::expect_same_store(*db, *before);
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_TC, 50, "505 2"), PointEdit::Changed); // "==" still works
}

TEST(MaterialCurves, RemovingTheOnlyPointResetsIt) {
    auto db = tc_store();
    db->DB_CURVE_COUNTS(1, CURVE_RE) = 1;
    db->DB_CURVES(1).pairs(1, CURVE_RE) = {300, 0.5};
    db->DB_CURVE_COUNTS(1, CURVE_FS) = 1;
    db->DB_CURVES(1).flow(1) = {300, 500, 0.1, 0.2, 0.3};
    EXPECT_EQ(remove_curve_point(*db, 1, CURVE_RE, 1), PointEdit::Changed);
    EXPECT_EQ(remove_curve_point(*db, 1, CURVE_FS, 1), PointEdit::Changed);
    EXPECT_EQ(tc_points(*db, CURVE_RE), (std::vector<std::string>{pt("20.000", "0.000")}));
    EXPECT_EQ(tc_points(*db, CURVE_FS),
              (std::vector<std::string>{"20.000           1.000       0.000       0.000       0.000"}));
    EXPECT_EQ(remove_curve_point(*db, 1, CURVE_TC, 0), PointEdit::Unchanged); // no selection
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_TC, 0, "5 5"), PointEdit::Unchanged);
    EXPECT_EQ(remove_curve_point(*db, 1, CURVE_TC, 1), PointEdit::Changed);
    EXPECT_EQ(tc_points(*db), (std::vector<std::string>{pt("1000.000", "30.000")}));
}

TEST(MaterialCurves, ReplaceSortsAndDropsACoincidingPoint) {
    auto db = tc_store();
    ASSERT_EQ(add_curve_point(*db, 1, CURVE_TC, "500 40"), PointEdit::Changed);
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_TC, 1, "1500 10"), PointEdit::Changed); // re-sorted
    EXPECT_EQ(tc_points(*db), (std::vector<std::string>{pt("500.000", "40.000"), pt("1000.000", "30.000"),
                                                        pt("1500.000", "10.000")}));
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_TC, 3, "1000 5"), PointEdit::Changed); // onto 1000
    // The point came from 1500, above the pair: the first of the pair, the old 1000, goes.
    EXPECT_EQ(tc_points(*db), (std::vector<std::string>{pt("500.000", "40.000"), pt("1000.000", "5.000")}));

    // The flow stress, five values a point, by the same sort.
    db->DB_CURVE_COUNTS(1, CURVE_FS) = 2;
    db->DB_CURVES(1).flow(1) = {100, 1, 2, 3, 4};
    db->DB_CURVES(1).flow(2) = {200, 5, 6, 7, 8};
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_FS, 1, "300 9 0.5 0.25 0.125"), PointEdit::Changed);
    EXPECT_EQ(db->DB_CURVES(1).flow(2).t, 300);
    EXPECT_EQ(db->DB_CURVES(1).flow(2).m, 0.125);
    EXPECT_EQ(db->DB_CURVES(1).flow(1).c, 5);
    EXPECT_EQ(replace_curve_point(*db, 1, CURVE_FS, 1, "300 9 0.5 0.25"), PointEdit::Unchanged);
}

struct SortCase {
    const char* what;
    std::vector<double> x;
    double reference;
    std::vector<double> expected; // x after the sort; y follows its point
};

class CurveSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(CurveSort, SortsAndRemovesOneOfTheLastCoincidingPair) {
    const SortCase& c = GetParam();
    CurvePoint points[50];
    for (std::size_t i = 0; i < c.x.size(); ++i)
        points[i] = {c.x[i], 10.0 * static_cast<double>(i)};
    int count = static_cast<int>(c.x.size());
    SORT_CURVE_POINTS([&](int j) -> CurvePoint& { return points[j - 1]; }, count, c.reference);
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int j = 0; j < count; ++j) {
        EXPECT_EQ(points[j].t, c.expected[j]) << j;
        // The value moved with its temperature.
        const auto origin = std::find(c.x.begin(), c.x.end(), points[j].t) - c.x.begin();
        if (std::count(c.x.begin(), c.x.end(), points[j].t) == 1) {
            EXPECT_EQ(points[j].value, 10.0 * origin);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MaterialCurves, CurveSort,
                         ::testing::Values(SortCase{"unsorted", {300, 100, 200}, 0, {100, 200, 300}},
                                           SortCase{"pair_reference_above", {100, 200, 200}, 250, {100, 200}},
                                           SortCase{"pair_reference_below", {100, 200, 200}, 150, {100, 200}},
                                           SortCase{"within_1e_6", {100, 100 + 5e-7}, 0, {100}},
                                           SortCase{"apart_2e_6", {100 + 2e-6, 100}, 0, {100, 100 + 2e-6}},
                                           SortCase{"two_pairs", {300, 100, 300, 100}, 0, {100, 100, 300}},
                                           SortCase{"beyond_1e15", {3e15, 2e15}, 0, {2e15, 3e15}},
                                           SortCase{"one_point", {7}, 0, {7}},
                                           SortCase{"no_point", {}, 0, {}}),
                         test::CaseName());

TEST(MaterialCurves, TheReferenceDecidesWhichPointOfThePairGoes) {
    for (double reference : {250.0, 150.0}) {
        CurvePoint points[3] = {{100, 1}, {200, 2}, {200, 3}};
        int count = 3;
        SORT_CURVE_POINTS([&](int j) -> CurvePoint& { return points[j - 1]; }, count, reference);
        ASSERT_EQ(count, 2);
        // 250 lies above the pair: the first goes and the second (value 3) stays; 150: the second goes.
        EXPECT_EQ(points[1].value, reference == 250.0 ? 3 : 2) << reference;
    }
}

struct SteelCase {
    const char* what;
    double c, mn, cr, ni, mo, si, v;
    double ce, ac1, ac3, rate; // rate truncated
};

class SteelData : public ::testing::TestWithParam<SteelCase> {};

TEST_P(SteelData, FromTheComposition) {
    const SteelCase& s = GetParam();
    auto db = three_categories();
    const double composition[7] = {s.c, s.mn, s.cr, s.ni, s.mo, s.si, s.v};
    for (int i = 0; i < 7; ++i)
        db->DB_COMPOSITION(1, i + 1) = composition[i];
    for (SteelSumOrder order : {SteelSumOrder::Event, SteelSumOrder::Refresh}) {
        ASSERT_TRUE(compute_steel_data(*db, 1, order));
        EXPECT_NEAR(db->DB_METALLURGY(1, MET_CE), s.ce, 5e-4);
        EXPECT_NEAR(db->DB_METALLURGY(1, MET_AC1), s.ac1, 5e-4);
        EXPECT_NEAR(db->DB_METALLURGY(1, MET_AC3), s.ac3, 5e-4);
        EXPECT_EQ(std::trunc(db->DB_METALLURGY(1, MET_RATE_MARTENSITE)), s.rate);
        EXPECT_EQ(db->DB_METALLURGY(1, MET_RATE_PEARLITE), db->DB_METALLURGY(1, MET_RATE_MARTENSITE));
        const bool zero = s.ce == 0;
        EXPECT_EQ(db->DB_METALLURGY(1, MET_H0), zero ? 0 : 127);
        EXPECT_EQ(db->DB_METALLURGY(1, MET_H1), zero ? 0 : 949);
        EXPECT_EQ(db->DB_METALLURGY(1, MET_H2), zero ? 0 : 21);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MaterialEdit, SteelData,
    ::testing::Values(SteelCase{"carbon_manganese", 0.2, 1.0, 0, 0, 0, 0, 0, 0.212, 712.3, 819.216, 337},
                      SteelCase{"alloyed", 0.1, 1.5, 0.5, 0.3, 0.2, 0.4, 0.05, 0.140, 713.520, 859.126, 130},
                      SteelCase{"nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    test::CaseName());

TEST(MaterialEdit, SteelDataDependOnTheRightElementsAndStayFinite) {
    auto db = three_categories();
    db->DB_COMPOSITION(1, COMP_C) = 0.2;
    db->DB_COMPOSITION(1, COMP_MN) = 1.0;
    ASSERT_TRUE(compute_steel_data(*db, 1, SteelSumOrder::Event));
    double base[11];
    for (int i = 1; i <= 10; ++i)
        base[i] = db->DB_METALLURGY(1, i);
    db->DB_COMPOSITION(1, COMP_V) = 0.7;
    ASSERT_TRUE(compute_steel_data(*db, 1, SteelSumOrder::Event));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(db->DB_METALLURGY(1, i), base[i]) << "V changes " << i;
    db->DB_COMPOSITION(1, COMP_MO) = 0.5;
    ASSERT_TRUE(compute_steel_data(*db, 1, SteelSumOrder::Event));
    for (int i = 1; i <= 10; ++i) {
        const bool rate = i == MET_RATE_MARTENSITE || i == MET_RATE_PEARLITE;
        EXPECT_EQ(db->DB_METALLURGY(1, i) != base[i], rate) << "Mo changes " << i;
    }

    // The square root of a negative carbon content: the values stay as they were.
    db->DB_COMPOSITION(1, COMP_C) = -0.1;
    db->DB_COMPOSITION(1, COMP_MN) = 10;
    double held[11];
    for (int i = 1; i <= 10; ++i)
        held[i] = db->DB_METALLURGY(1, i);
    EXPECT_FALSE(compute_steel_data(*db, 1, SteelSumOrder::Refresh));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(db->DB_METALLURGY(1, i), held[i]);

    // The two orders of summation can differ in the last bit.
    auto two = three_categories();
    const double comp[7] = {0.1, 1.0, 0.3, 0.3, 0, 0.3, 0};
    for (int i = 0; i < 7; ++i)
        two->DB_COMPOSITION(1, i + 1) = comp[i];
    ASSERT_TRUE(compute_steel_data(*two, 1, SteelSumOrder::Event));
    EXPECT_EQ(two->DB_METALLURGY(1, MET_CE), 0.1277400001525879);
    ASSERT_TRUE(compute_steel_data(*two, 1, SteelSumOrder::Refresh));
    EXPECT_EQ(two->DB_METALLURGY(1, MET_CE), 0.12774000015258788);
}

TEST(ControlNumber, TheFirstFiniteNumberOfTheText) {
    struct Case {
        const char* text;
        bool real_read;
        double real;
        bool int_read;
        int integer;
    };
    const Case cases[] = {
        {"abc", false, 0, false, 0},   {"1,5", true, 1, true, 1},
        {"150", true, 150, true, 150}, {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},   {"5.5", true, 5.5, false, 0},
        {"nan", false, 0, false, 0},   {"1e999", false, 0, false, 0},
        {"inf", false, 0, false, 0},   {" -12 rest", true, -12, true, -12},
        {",7", false, 0, false, 0},    {"99999999999", true, 99999999999.0, false, 0},
    };
    for (const Case& c : cases) {
        double r = -1;
        int i = -1;
        EXPECT_EQ(read_control_number(c.text, r), c.real_read) << c.text;
        EXPECT_EQ(r, c.real_read ? c.real : -1) << c.text;
        EXPECT_EQ(read_control_number(c.text, i), c.int_read) << c.text;
        EXPECT_EQ(i, c.int_read ? c.integer : -1) << c.text;
    }
}

} // namespace
} // namespace kv
