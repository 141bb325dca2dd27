// The starter databases that the build writes into the program folder.
#include "db_fixture.h"
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "equipment/shape_db_file.h"

#include <cmath>
#include <filesystem>

namespace {

class StarterDbTest : public kv::test::DbFolderTest {
  protected:
    void SetUp() override {
        DbFolderTest::SetUp();
        ASSERT_EQ(LOAD_ELECTRODE_DB(KV_PROGRAM_DIR), kv::DB_LOADED);
        ASSERT_EQ(LOAD_WORKPIECE_DB(KV_PROGRAM_DIR), kv::DB_LOADED);
        ASSERT_EQ(LOAD_MACHINE_DB(KV_PROGRAM_DIR, 1), kv::DB_LOADED);
    }
    std::string program_file(const std::string& file) const {
        std::ifstream in(std::filesystem::path(KV_PROGRAM_DIR) / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// A closed outline as the geometry expects it: counter-clockwise (positive area of its polygon),
// every arc at most half a circle over its chord.
void expect_valid_outline(const kv::ShapeEntry& e, int o) {
    const int n = e.point_count(o);
    ASSERT_GE(n, 3) << e.name;
    double area = 0.0;
    for (int p = 1; p <= n; ++p) {
        const kv::OutlinePoint& a = e.points(p, o);
        const kv::OutlinePoint& b = e.points(p % n + 1, o);
        area += a.x * b.y - b.x * a.y;
        if (std::fabs(a.r) >= 1e-6) {
            EXPECT_GT(2 * std::fabs(a.r) - std::hypot(b.x - a.x, b.y - a.y), 1e-6) << e.name;
        }
        EXPECT_GE(a.x, 0.0) << e.name; // half-sections right of the axis
    }
    EXPECT_GT(area, 0.0) << e.name << " object " << o;
}

double max_x(const kv::ShapeEntry& e) {
    double m = -1e10;
    for (int o = 1; o <= e.object_count; ++o)
        for (int p = 1; p <= e.point_count(o); ++p)
            m = std::max(m, e.points(p, o).x);
    return m;
}

TEST_F(StarterDbTest, ElectrodesAreCapsWithTheirCoolingChannel) {
    ASSERT_GE(ELECTRODE_COUNT, 12);
    for (int e = 1; e <= ELECTRODE_COUNT; ++e) {
        const kv::ShapeEntry& cap = ELECTRODE_DB.entry(e);
        ASSERT_EQ(cap.object_count, 2) << cap.name;
        EXPECT_EQ(cap.cooling(1), kv::COOLING_NONE);
        EXPECT_EQ(cap.cooling(2), kv::COOLING_WATER);
        for (int o = 1; o <= 2; ++o)
            expect_valid_outline(cap, o);
        for (int p = 1; p <= cap.point_count(2); ++p)
            EXPECT_EQ(cap.points(p, 2).r, 0.0); // channels are polygons
        EXPECT_EQ(cap.points(1, 1).x, 0.0);     // the face centre on the axis touches y = 0
        EXPECT_EQ(cap.points(1, 1).y, 0.0);
    }
    // The electrode of a new weld task: the 16 mm dome-radius cap with a 6 mm face.
    const kv::ShapeEntry& six = ELECTRODE_DB.entry(6);
    EXPECT_NE(six.name.find("dome-radius"), std::string::npos);
    EXPECT_NE(six.name.find("16x20"), std::string::npos);
    EXPECT_EQ(max_x(six), 8.0);
    EXPECT_EQ(six.points(2, 1).x, 3.0); // edge of the face
    EXPECT_GT(six.points(1, 1).r, 6.0); // a dome radius, not a flat face
}

TEST_F(StarterDbTest, WorkpiecesHoldSheetsAndAProjection) {
    ASSERT_GE(WORKPIECE_COUNT, 3);
    bool projection = false;
    for (int w = 1; w <= WORKPIECE_COUNT; ++w) {
        const kv::ShapeEntry& piece = WORKPIECE_DB.entry(w);
        ASSERT_GE(piece.object_count, 1);
        for (int o = 1; o <= piece.object_count; ++o) {
            expect_valid_outline(piece, o);
            for (int p = 1; p <= piece.point_count(o); ++p)
                projection = projection || piece.points(p, o).r != 0.0;
        }
    }
    EXPECT_TRUE(projection);
}

TEST_F(StarterDbTest, MachinesCoverTheThreeKinds) {
    ASSERT_EQ(MACHINE_COUNT, 3);
    EXPECT_EQ(MACHINE_DB.power_source(1), kv::SOURCE_DC);
    EXPECT_EQ(MACHINE_DB.power_source(2), kv::SOURCE_AC); // the machine of a new weld task
    EXPECT_EQ(MACHINE_DB.power_source(3), kv::SOURCE_CD);
    EXPECT_GT(MACHINE_DB.c_sys(3), 0.0);
    const kv::MachineDb& db = MACHINE_DB;
    // The AC table climbs to full conduction and covers the usual 8 kA of 2 x 1 mm steel.
    const int rows = db.angle_rows(2);
    ASSERT_GE(rows, 2);
    for (int j = 2; j <= rows; ++j)
        EXPECT_GT(db.angle_table(2)(j).x, db.angle_table(2)(j - 1).x);
    EXPECT_EQ(db.angle_table(2)(rows).y, 100.0);
    EXPECT_LT(db.angle_table(2)(1).x, 8.0);
    EXPECT_GT(db.angle_table(2)(rows).x, 8.0);
    for (int m = 1; m <= 3; ++m) {
        EXPECT_GT(db.f_max(m), 1.0) << m; // kN
        EXPECT_GT(db.r_sys(m), 0.0) << m;
        EXPECT_GT(db.k_sys(m), 0.0) << m;
        EXPECT_LE(db.t_min(m), db.t_max(m)) << m;
    }
}

TEST_F(StarterDbTest, RoundTripsByteForByte) {
    int status = 0;
    WRITE_ELECTRODE_DB(folder(), status);
    ASSERT_EQ(status, 1);
    WRITE_WORKPIECE_DB(folder(), status);
    ASSERT_EQ(status, 1);
    WRITE_MACHINE_DB(folder(), 1, status);
    ASSERT_EQ(status, 1);
    for (const char* file : {"Electrode.dbs", "Workpiece.dbs", "Machine.dbs"})
        EXPECT_EQ(get(file), program_file(file)) << file;
}

} // namespace
