// Machine.dbs: the layouts M1 to M4 from byte-exact fixtures, the version rules, force units,
// capacities and the writer.
#include "db_fixture.h"
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"

#include <vector>

namespace {

using kv::MachineLayout;
using kv::test::c128;
using kv::test::i4;
using kv::test::r8;
using kv::test::rec;

struct Machine {
    std::string name;
    double v = 7.5, i = 18.0, p = 90.0, f_newton = 5000.0, tmin = 10.0, tmax = 900.0;
    double r = 80.0, lw = 250.0, c = 0.5;
    int angle_unit = 2, source = 0, fourth = 4;
    std::vector<std::pair<double, double>> rows = {{5.0, 40.0}, {9.0, 80.0}};
    double m = 20.0, d = 1000.0, k = 2500.0, vel = 100.0, acc = 5000.0, friction = 0.1;
};

std::string machine_file(double version, MachineLayout layout, const std::vector<Machine>& machines) {
    std::string b = rec(r8(version));
    for (const Machine& x : machines) {
        b += rec(c128(x.name));
        std::string limits = r8(x.i) + r8(x.p) + r8(x.f_newton) + r8(x.tmin) + r8(x.tmax);
        if (layout == MachineLayout::M4) limits = r8(x.v) + limits;
        b += rec(limits);
        b += rec(r8(x.r) + r8(x.lw) + r8(x.c));
        std::string settings = i4(static_cast<int32_t>(x.rows.size())) + i4(x.angle_unit);
        if (layout != MachineLayout::M1) settings += i4(x.source) + i4(x.fourth);
        b += rec(settings);
        for (const auto& [current, angle] : x.rows)
            b += rec(r8(current) + r8(angle));
        std::string mech = r8(x.m) + r8(x.d) + r8(x.k) + r8(x.vel) + r8(x.acc);
        if (layout == MachineLayout::M3 || layout == MachineLayout::M4) mech += r8(x.friction);
        b += rec(mech);
    }
    return b;
}

std::vector<Machine> two_machines() {
    Machine a;
    a.name = "Pedestal";
    Machine b;
    b.name = "Gun";
    b.rows = {};
    b.source = 1;
    return {a, b};
}

struct LayoutCase {
    const char* label;
    double version;
    MachineLayout layout;
};

class MachineLayoutTest : public kv::test::DbFolderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MachineLayoutTest, LoadsEveryMachine) {
    const LayoutCase& c = GetParam();
    put("Machine.dbs", machine_file(c.version, c.layout, two_machines()));
    CURRENT_MACHINE = 9;
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(MACHINE_COUNT, 2);
    EXPECT_EQ(CURRENT_MACHINE, 1);
    const kv::MachineDb& db = MACHINE_DB;
    EXPECT_EQ(db.name(1), "Pedestal");
    EXPECT_EQ(db.name(2), "Gun");
    const bool m4 = c.layout == MachineLayout::M4, m1 = c.layout == MachineLayout::M1;
    const bool friction = m4 || c.layout == MachineLayout::M3;
    EXPECT_EQ(db.v_max(1), m4 ? 7.5 : 10.0);
    EXPECT_EQ(db.i_max(1), 18.0);
    EXPECT_EQ(db.p_max(1), 90.0);
    EXPECT_DOUBLE_EQ(db.f_max(1), 5.0); // newtons in the file, kN in memory
    EXPECT_EQ(db.t_min(1), 10.0);
    EXPECT_EQ(db.t_max(1), 900.0);
    EXPECT_EQ(db.r_sys(1), 80.0);
    EXPECT_EQ(db.lw_sys(1), 250.0);
    EXPECT_EQ(db.c_sys(1), 0.5);
    EXPECT_EQ(db.angle_rows(1), 2);
    EXPECT_EQ(db.angle_unit(1), 2);
    EXPECT_EQ(db.power_source(1), m1 ? kv::SOURCE_AC : kv::SOURCE_DC);
    EXPECT_EQ(db.fourth_word(1), m1 ? 1 : 4);
    EXPECT_EQ(db.angle_table(1)(2).x, 9.0);
    EXPECT_EQ(db.angle_table(1)(2).y, 80.0);
    EXPECT_EQ(db.angle_table(1)(3).x, 8.0); // rows beyond the count keep their defaults
    EXPECT_EQ(db.m_sys(1), 20.0);
    EXPECT_EQ(db.acc_max(1), 5000.0);
    EXPECT_EQ(db.friction(1), friction ? 0.1 : 0.0);
    // Machine 2 stores no rows and keeps the default ones.
    EXPECT_EQ(db.angle_rows(2), 0);
    EXPECT_EQ(db.angle_table(2)(1).x, 8.0);
    EXPECT_EQ(db.angle_table(2)(1).y, 75.0);
    // Slots beyond the count hold the defaults.
    EXPECT_EQ(db.name(3), "Spot welding machine");
    EXPECT_EQ(db.f_max(3), 5.0);
}

INSTANTIATE_TEST_SUITE_P(StoredVersions, MachineLayoutTest,
                         ::testing::Values(LayoutCase{"m1_7_0", kv::f32(7.0), MachineLayout::M1},
                                           LayoutCase{"m1_negative", -9.0, MachineLayout::M1},
                                           LayoutCase{"m2_8_0", 8.0, MachineLayout::M2},
                                           LayoutCase{"m2_8_5", kv::f32(8.5), MachineLayout::M2},
                                           LayoutCase{"m2_9_68", kv::f32(9.68), MachineLayout::M2},
                                           LayoutCase{"m3_9_71", kv::f32(9.71), MachineLayout::M3},
                                           LayoutCase{"m3_11_0", kv::f32(11.0), MachineLayout::M3},
                                           LayoutCase{"m4_11_35", kv::f32(11.35), MachineLayout::M4},
                                           LayoutCase{"m4_12_0", 12.0, MachineLayout::M4}),
                         [](const auto& info) { return std::string(info.param.label); });

struct RefusedCase {
    const char* label;
    std::string bytes;
    int status;
};

class MachineRefusedTest : public kv::test::DbFolderTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MachineRefusedTest, ShowsTheMessageAndKeepsTheTable) {
    const RefusedCase& c = GetParam();
    MACHINE_DB.name(1) = "kept";
    MACHINE_COUNT = 1;
    put("Machine.dbs", c.bytes);
    EXPECT_EQ(LOAD_MACHINE_DB(folder(), 1), c.status);
    const std::string text = c.status == kv::DB_WRONG_VERSION
                                 ? "Wrong version of the machine database, MACHINE.DBS. "
                                 : "A required machine database, MACHINE.DBS, was damaged. ";
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Loading Database|" + text});
    EXPECT_EQ(MACHINE_DB.name(1), "kept");
}

std::vector<Machine> machines_with_rows(int rows) {
    Machine x;
    x.name = "many rows";
    x.rows.assign(static_cast<std::size_t>(rows), {1.0, 50.0});
    return {x};
}

INSTANTIATE_TEST_SUITE_P(
    Files, MachineRefusedTest,
    ::testing::Values(
        RefusedCase{"version_9_69", machine_file(kv::f32(9.69), MachineLayout::M3, two_machines()),
                    kv::DB_WRONG_VERSION},
        RefusedCase{"version_just_below_11_35",
                    machine_file(kv::f32(11.35) - 1e-6, MachineLayout::M4, two_machines()),
                    kv::DB_WRONG_VERSION},
        RefusedCase{"broken_frame",
                    machine_file(kv::f32(11.35), MachineLayout::M4, two_machines()).substr(0, 190),
                    kv::DB_DAMAGED},
        RefusedCase{"101_machines",
                    machine_file(kv::f32(11.35), MachineLayout::M4, std::vector<Machine>(101, Machine{"m"})),
                    kv::DB_DAMAGED},
        RefusedCase{"51_rows", machine_file(kv::f32(11.35), MachineLayout::M4, machines_with_rows(51)),
                    kv::DB_DAMAGED},
        RefusedCase{"empty_file", "", kv::DB_DAMAGED}),
    [](const auto& info) { return std::string(info.param.label); });

using MachineDbFileTest = kv::test::DbFolderTest;

TEST_F(MachineDbFileTest, EndOfFileEndsTheList) {
    put("Machine.dbs", rec(r8(kv::f32(11.35))));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_COUNT, 0);
    EXPECT_EQ(MACHINE_DB.name(1), "Spot welding machine");
    // Cut inside the mechanics of machine 2.
    const std::string full = machine_file(kv::f32(11.35), MachineLayout::M4, two_machines());
    put("Machine.dbs", full.substr(0, full.size() - 56));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_COUNT, 1);
    // 50 rows and 100 machines are within the capacities.
    put("Machine.dbs", machine_file(kv::f32(11.35), MachineLayout::M4, machines_with_rows(50)));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_DB.angle_rows(1), 50);
    put("Machine.dbs",
        machine_file(kv::f32(11.35), MachineLayout::M4, std::vector<Machine>(100, Machine{"m"})));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_COUNT, 100);
    EXPECT_TRUE(messages().empty());
}

TEST_F(MachineDbFileTest, AngleUnitOfEverySlotSurvivesALoad) {
    MACHINE_DB.angle_unit(5) = 7;
    put("Machine.dbs", machine_file(kv::f32(11.35), MachineLayout::M4, two_machines()));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_DB.angle_unit(5), 7);
}

TEST_F(MachineDbFileTest, ForceInPoundsUsesTheSystemsFactor) {
    put("Machine.dbs", machine_file(kv::f32(11.35), MachineLayout::M4, two_machines()));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 2), kv::DB_LOADED);
    EXPECT_EQ(MACHINE_DB.f_max(1), 5000.0 / 4.4492);
    int status = 0;
    WRITE_MACHINE_DB(folder(), 2, status);
    ASSERT_EQ(status, 1);
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    EXPECT_NEAR(MACHINE_DB.f_max(1), 5.0, 1e-12);
}

TEST_F(MachineDbFileTest, WrittenTableLoadsTheSame) {
    put("Machine.dbs", machine_file(kv::f32(11.35), MachineLayout::M4, two_machines()));
    ASSERT_EQ(LOAD_MACHINE_DB(folder(), 1), kv::DB_LOADED);
    const std::string original = get("Machine.dbs");
    int status = 0;
    WRITE_MACHINE_DB(folder(), 1, status);
    ASSERT_EQ(status, 1);
    // Version 11.35 in single precision, then every record as it was read.
    EXPECT_EQ(get("Machine.dbs").substr(4, 8), std::string("\0\0\0\x40\x33\xB3\x26\x40", 8));
    EXPECT_EQ(get("Machine.dbs"), original);

    kv::set_write_failure_after(300);
    MACHINE_DB.name(1) = "changed";
    WRITE_MACHINE_DB(folder(), 1, status);
    kv::set_write_failure_after(-1);
    EXPECT_EQ(status, kv::DB_WRITE_FAILED);
    EXPECT_EQ(get("Machine.dbs"), original);
}

} // namespace
