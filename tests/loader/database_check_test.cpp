// The check of a task against the material and machine databases.
#include "equipment/equipment_db.h"
#include "loader/database_check.h"
#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "tests/model/model_fixture.h"
#include "workspace/material_list.h"

#include <functional>

using namespace model_test;

namespace {

constexpr const char* DIFFERING_END =
    " do not match the data of same Material ID in the current material database. \n\nHINTS:  The data file "
    "was made with a different material database. \n              Or the material database has been "
    "modified. "
    "\n\nThe material data will be automatically updated to the data in the current material database.      ";

void fill_db_material(int d, int id, const std::string& name) {
    kv::MaterialDb& db = kv::MATERIAL_DB;
    db.DB_MATERIAL_IDS(d) = id;
    db.DB_MATERIAL_NAMES(d) = name;
    for (int n = 1; n <= 4; ++n)
        db.DB_CONSTANTS(d, n) = 100.0 * n + d;
    db.DB_CURVE_COUNTS(d, kv::CURVE_TC) = 2;
    db.DB_CURVES(d).pairs(1, kv::CURVE_TC) = {20.0, 50.0 + d};
    db.DB_CURVES(d).pairs(2, kv::CURVE_TC) = {1000.0, 30.0};
    db.DB_CURVE_COUNTS(d, kv::CURVE_RC) = 1;
    db.DB_CURVES(d).pairs(1, kv::CURVE_RC) = {20.0, 0.5};
    db.DB_CURVE_COUNTS(d, kv::CURVE_FS) = 1;
    db.DB_CURVES(d).flow(1) = {20.0, 300.0, 0.01, 0.2, 0.01};
    for (int n = 1; n <= 7; ++n)
        db.DB_COMPOSITION(d, n) = 0.1 * n;
    for (int n = 1; n <= 10; ++n)
        db.DB_METALLURGY(d, n) = 10.0 * n + d;
    for (int n = 1; n <= 6; ++n)
        db.DB_CODES(d, n) = n + d;
    for (int n = 1; n <= 4; ++n)
        db.DB_MECHANICS(d, n) = 100.0 * n;
    for (int n = 1; n <= 3; ++n)
        db.DB_STRENGTH_FACTORS(d, n) = 0.5 * n;
}

void fill_machine(int m) {
    kv::MachineDb& db = MACHINE_DB;
    db.r_sys(m) = 50.0 + m;
    db.lw_sys(m) = 60.0 + m;
    db.c_sys(m) = 0.5 * m;
    db.m_sys(m) = 30.0 + m;
    db.d_sys(m) = 2.0 + m;
    db.k_sys(m) = 400.0 + m;
    db.p_max(m) = 150.0 + m;
    db.v_max(m) = 10.0 + m;
    db.i_max(m) = 20.0 + m;
    db.f_max(m) = 8.0 + m;
    db.vel_max(m) = 30.0 + m;
    db.acc_max(m) = 2000.0 + m;
    db.friction(m) = 0.1 * m;
    db.power_source(m) = m == 1 ? kv::SOURCE_DC : kv::SOURCE_AC;
}

// The task's copy of machine m, as the machine settings take it over.
void take_machine(int m) {
    auto& mm = MACHINE_MODEL;
    const kv::MachineDb& db = MACHINE_DB;
    const double values[] = {db.r_sys(m), db.lw_sys(m), db.c_sys(m), db.m_sys(m), db.d_sys(m),
                             db.k_sys(m), db.p_max(m),  db.v_max(m), db.i_max(m), db.f_max(m)};
    for (int n = 1; n <= 10; ++n)
        mm.MACHINE_DATA_COPY(n) = values[n - 1];
    mm.MACHINE_LIMITS(1) = db.vel_max(m);
    mm.MACHINE_LIMITS(2) = db.acc_max(m);
    mm.POWER_SUPPLY(kv::PS_CURRENT_KIND) = db.power_source(m);
    mm.MACHINE_SETTINGS(kv::MS_MACHINE) = m;
}

void expect_error_box(const kv::MessageBoxRequest& box, const std::string& text) {
    EXPECT_EQ(box.caption, "Input Data Error");
    EXPECT_EQ(box.icon, kv::BoxIcon::Error);
    EXPECT_EQ(box.text, text);
}

// Objects 1 (electrode, copper 2), 2 (sheet, steel 25) and 3 (interface), their materials taken from
// a database of those two materials, on machine 2 of two.
class DatabaseCheckTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        saved_db_ = std::make_unique<kv::MaterialDb>(kv::MATERIAL_DB);
        saved_machines_ = std::make_unique<kv::MachineDb>(MACHINE_DB);
        saved_machine_count_ = MACHINE_COUNT;
        kv::reset_material_db(kv::MATERIAL_DB);
        kv::MATERIAL_DB.DB_MATERIAL_COUNT = 2;
        fill_db_material(1, 2, "Copper alloy");
        fill_db_material(2, 25, "Low carbon steel");
        MACHINE_COUNT = 2;
        fill_machine(1);
        fill_machine(2);

        auto& o = OBJECT_MODEL;
        o.OBJECT_COUNT = 3;
        const int ids[] = {2, 25, -1};
        for (int i = 1; i <= 3; ++i)
            o.OBJECT_MATERIAL(i) = ids[i - 1];
        auto& mat = MODEL_MATERIALS;
        mat.MATERIAL_COUNT = 2;
        mat.MATERIAL_IDS(1) = 2;
        mat.MATERIAL_IDS(2) = 25;
        o.OBJECT_MATERIAL_INDEX(1) = 1;
        o.OBJECT_MATERIAL_INDEX(2) = 2;
        o.OBJECT_MATERIAL_INDEX(3) = -1;
        COPY_DB_MATERIALS();
        take_machine(2);
    }
    void TearDown() override {
        kv::MATERIAL_DB = *saved_db_;
        MACHINE_DB = *saved_machines_;
        MACHINE_COUNT = saved_machine_count_;
        ModelTest::TearDown();
    }

    std::vector<kv::MessageBoxRequest> check() {
        ask_->clear();
        CHECK_AGAINST_DATABASES();
        return ask_->shown();
    }

  private:
    std::unique_ptr<kv::MaterialDb> saved_db_;
    std::unique_ptr<kv::MachineDb> saved_machines_;
    int32_t saved_machine_count_ = 0;
};

TEST(ObjectNumberList, RightAlignsEachNumberInSixColumns) {
    EXPECT_EQ(kv::object_number_list({3, 5}), "     3,      5");
    EXPECT_EQ(kv::object_number_list({123456}), "123456");
    EXPECT_EQ(kv::object_number_list({}), "");
}

TEST_F(DatabaseCheckTest, ATaskThatMatchesItsDatabasesShowsNothing) {
    EXPECT_TRUE(check().empty());
}

struct Mutation {
    const char* name;
    std::function<void()> apply; // changes the steel slot (2) of the model
    bool differs;
};

class MaterialComparisonTest : public DatabaseCheckTest, public ::testing::WithParamInterface<Mutation> {};

TEST_P(MaterialComparisonTest, ComparesWithinTheTolerances) {
    const Mutation& c = GetParam();
    c.apply();
    const auto shown = check();
    if (!c.differs) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Input Data Checking");
    EXPECT_EQ(shown[0].icon, kv::BoxIcon::Warning);
    EXPECT_EQ(shown[0].text, std::string("WARNING: The material data of Object no.      2") + DIFFERING_END);
    // As the warning says, the material now holds the database's data: a second check finds nothing.
    EXPECT_TRUE(check().empty());
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Low carbon steel");
}

kv::ModelMaterials& materials() {
    return MODEL_MATERIALS;
}

INSTANTIATE_TEST_SUITE_P(
    Mutations, MaterialComparisonTest,
    ::testing::Values(
        Mutation{"name_with_trailing_blanks", [] { materials().MATERIAL_NAMES(2) += "   "; }, false},
        Mutation{"other_name", [] { materials().MATERIAL_NAMES(2) = "Low carbon steel 2"; }, true},
        Mutation{"constant_within_0_001", [] { materials().MATERIAL_CONSTANTS(2, 2) += 0.0005; }, false},
        Mutation{"constant_off_by_0_005", [] { materials().MATERIAL_CONSTANTS(2, 2) += 0.005; }, true},
        Mutation{"strength_off_by_0_005", [] { materials().MATERIAL_MECHANICS(2, kv::MECH_UTS) += 0.005; },
                 false},
        Mutation{"hardening_off_by_0_005",
                 [] { materials().MATERIAL_MECHANICS(2, kv::MECH_HARDENING_N) += 0.005; }, true},
        Mutation{"curve_point_count", [] { materials().MATERIAL_CURVE_COUNTS(2, kv::CURVE_TC) = 1; }, true},
        Mutation{"curve_value", [] { materials().MATERIAL_CURVES(2).pairs(2, kv::CURVE_TC).value += 0.01; },
                 true},
        Mutation{"contact_resistivity_not_compared",
                 [] { materials().MATERIAL_CURVES(2).pairs(1, kv::CURVE_RC).value += 1.0; }, false},
        Mutation{"flow_stress", [] { materials().MATERIAL_CURVES(2).flow(1).n += 0.005; }, true},
        Mutation{"composition", [] { materials().MATERIAL_COMPOSITION(2, kv::COMP_C) += 0.005; }, true},
        Mutation{"carbon_equivalent_within_0_01",
                 [] { materials().MATERIAL_METALLURGY.values(2, kv::MET_CE) += 0.005; }, false},
        Mutation{"third_metallurgy_table", [] { materials().MATERIAL_METALLURGY.tables(2, 3) += 0.02; },
                 true},
        Mutation{"code", [] { materials().MATERIAL_CODES(4, 2) += 1; }, true},
        Mutation{"strength_factor", [] { materials().MATERIAL_STRENGTH_FACTORS(2, 1) += 0.005; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseCheckTest, ATaskOfOneObjectIsCheckedForMissingIdsOnly) {
    OBJECT_MODEL.OBJECT_COUNT = 1;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(1, 1) += 5.0;
    EXPECT_TRUE(check().empty());
    OBJECT_MODEL.OBJECT_MATERIAL(1) = 77;
    const auto shown = check();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Input Data Error");
}

TEST_F(DatabaseCheckTest, GivesObjectsOfMissingIdsTheFirstDatabaseMaterial) {
    OBJECT_MODEL.OBJECT_COUNT = 4;
    OBJECT_MODEL.OBJECT_MATERIAL(3) = 77;
    OBJECT_MODEL.OBJECT_MATERIAL(4) = -2;
    auto shown = check();
    ASSERT_EQ(shown.size(), 1u);
    expect_error_box(
        shown[0],
        "ERROR: The Material ID of Object no.      3 is missing from the current material database.         "
        "\n\nHINTS:  The data file was prepared with a different material database. \n              Or the "
        "material database has been modified. \n\nThe first material in the database will be used for the "
        "missing one. Please go through every Object to check the material IDs. ");
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(3), 2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(4), -2);

    OBJECT_MODEL.OBJECT_MATERIAL(2) = 78;
    OBJECT_MODEL.OBJECT_MATERIAL(3) = 79;
    shown = check();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind("ERROR: The Material IDs of Objects no.      2,      3 are missing", 0), 0u)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find("used for the missing ones."), std::string::npos);
}

TEST_F(DatabaseCheckTest, LeavesMissingIdsAloneWhenTheDatabaseIsEmpty) {
    kv::MATERIAL_DB.DB_MATERIAL_COUNT = 0;
    const auto shown = check();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("Objects no.      1,      2 are missing"), std::string::npos);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 25);
}

TEST_F(DatabaseCheckTest, TakesTheMachineOverWhenItDiffers) {
    const struct {
        const char* name;
        std::function<void()> apply;
        bool differs;
    } table[] = {
        {"equal", [] {}, false},
        {"data copy within 0.001", [] { MACHINE_MODEL.MACHINE_DATA_COPY(9) += 0.0005; }, false},
        {"data copy off by 0.005", [] { MACHINE_MODEL.MACHINE_DATA_COPY(9) += 0.005; }, true},
        {"limit", [] { MACHINE_MODEL.MACHINE_LIMITS(2) += 1.0; }, true},
        {"current kind only", [] { MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD; }, true},
    };
    for (const auto& row : table) {
        take_machine(2);
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_SUPPLY_WORD) = 7;
        row.apply();
        const auto shown = check();
        ASSERT_EQ(shown.size(), row.differs ? 1u : 0u) << row.name;
        if (!row.differs) continue;
        EXPECT_EQ(shown[0].caption, "Input Data Checking");
        EXPECT_EQ(
            shown[0].text.rfind("WARNING: The machine data in data file do not match the data of the same "
                                "Machine ID no.      2 in the current machine database. \n\n",
                                0),
            0u)
            << row.name;
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(9), MACHINE_DB.i_max(2)) << row.name;
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.MACHINE_LIMITS(2), MACHINE_DB.acc_max(2)) << row.name;
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC) << row.name;
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_AC) << row.name;
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.WELD_PULSES.machine_value, MACHINE_DB.friction(2)) << row.name;
    }
}

TEST_F(DatabaseCheckTest, UsesTheFirstMachineForOneTheDatabaseLacks) {
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 5;
    const auto shown = check();
    ASSERT_EQ(shown.size(), 1u);
    expect_error_box(
        shown[0],
        "ERROR: The Machine ID no.      5 in data file is missing from the current machine database.         "
        "\n\nHINTS:  The data file was prepared with a different machine database. \n              Or the "
        "machine database has been modified. \n\nThe first machine in the database will be used for the "
        "missing one. Please check all data of Machine ID no. 1 in the machine database. ");
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE), 1);
    EXPECT_DOUBLE_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(1), MACHINE_DB.r_sys(1));
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_DC);
    EXPECT_TRUE(check().empty()) << "machine 1 was not taken over";

    MACHINE_COUNT = 0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 2;
    const double kept = MACHINE_MODEL.MACHINE_DATA_COPY(1);
    ASSERT_EQ(check().size(), 1u);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE), 1);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(1), kept);
}

TEST_F(DatabaseCheckTest, ShowsMissingThenDifferingMaterialsThenTheMachine) {
    OBJECT_MODEL.OBJECT_COUNT = 4;
    OBJECT_MODEL.OBJECT_MATERIAL(4) = 77;
    OBJECT_MODEL.OBJECT_MATERIAL_INDEX(4) = 2;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(1, 3) += 1.0;
    MACHINE_MODEL.MACHINE_LIMITS(1) += 1.0;
    const auto shown = check();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text.rfind("ERROR: The Material ID of Object no.      4", 0), 0u);
    EXPECT_EQ(shown[1].text.rfind("WARNING: The material data of Object no.      1", 0), 0u);
    EXPECT_EQ(shown[2].text.rfind("WARNING: The machine data", 0), 0u);
}

} // namespace
