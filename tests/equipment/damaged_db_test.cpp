// Damaged copies of the starter databases: every load either reads a table within its capacities or
// reports the damage and leaves the table in memory as it was.
#include "db_fixture.h"
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "equipment/shape_db_file.h"
#include "tests/support/damaged_files.h"

#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void expect_shapes_within_capacities(const kv::ShapeDb& db) {
    ASSERT_GE(db.count, 0);
    ASSERT_LE(db.count, kv::SHAPE_ENTRY_CAPACITY);
    for (int e = 1; e <= db.count; ++e) {
        const kv::ShapeEntry& entry = db.entry(e);
        ASSERT_LE(entry.object_count, kv::SHAPE_OBJECT_CAPACITY) << "entry " << e;
        for (int o = 1; o <= entry.object_count; ++o)
            EXPECT_LE(entry.point_count(o), kv::SHAPE_POINT_CAPACITY) << "entry " << e << " object " << o;
    }
}

void expect_machines_within_capacities(const kv::MachineDb& db, int count) {
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kv::MACHINE_CAPACITY);
    for (int m = 1; m <= count; ++m)
        EXPECT_LE(db.angle_rows(m), kv::ANGLE_ROW_CAPACITY) << "machine " << m;
}

struct Reader {
    const char* file;
    int (*load)(const std::string& folder);
    void (*write)(const std::string& folder, int& status);
    void (*expect_within_capacities)();
    bool slow; // every load takes in a table of more than ten megabytes
};

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.file;
}

const Reader READERS[] = {
    {"Electrode.dbs", LOAD_ELECTRODE_DB, WRITE_ELECTRODE_DB,
     [] { expect_shapes_within_capacities(ELECTRODE_DB); }, true},
    {"Workpiece.dbs", LOAD_WORKPIECE_DB, WRITE_WORKPIECE_DB,
     [] { expect_shapes_within_capacities(WORKPIECE_DB); }, true},
    {"Machine.dbs", [](const std::string& folder) { return LOAD_MACHINE_DB(folder, 1); },
     [](const std::string& folder, int& status) { WRITE_MACHINE_DB(folder, 1, status); },
     [] { expect_machines_within_capacities(MACHINE_DB, MACHINE_COUNT); }, false},
};

class DamagedDbTest : public kv::test::DbFolderTest, public ::testing::WithParamInterface<Reader> {};

// Each damaged copy is loaded on top of the table that the previous case left.
TEST_P(DamagedDbTest, EveryDamagedCopyIsReadWithinCapacitiesOrRefusedKeepingTheTable) {
    const Reader& reader = GetParam();
    const fs::path written = dir_ / "written";
    fs::create_directories(written);
    // The table in memory as the writer puts it.
    const auto table = [&] {
        int status = 0;
        reader.write(written.string(), status);
        EXPECT_EQ(status, 1);
        std::ifstream back(written / reader.file, std::ios::binary);
        std::ostringstream bytes;
        bytes << back.rdbuf();
        return bytes.str();
    };
    std::ifstream in(fs::path(KV_PROGRAM_DIR) / reader.file, std::ios::binary);
    const std::string valid{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(valid.empty()) << reader.file;
    put(reader.file, valid);
    ASSERT_EQ(reader.load(folder()), kv::DB_LOADED);
    ASSERT_EQ(table(), valid);

    const kv_test::DamageBudget budget = reader.slow ? kv_test::slowest_reader() : kv_test::DamageBudget{};
    int loaded = 0, refused = 0;
    for (const kv_test::DamagedFile& d : kv_test::damaged_binary(valid, budget)) {
        SCOPED_TRACE(d.what);
        const std::string before = table();
        put(reader.file, d.bytes);
        const int status = reader.load(folder());
        if (status == kv::DB_LOADED) {
            ++loaded;
            reader.expect_within_capacities();
        } else {
            ++refused;
            ASSERT_TRUE(status == kv::DB_DAMAGED || status == kv::DB_WRONG_VERSION) << status;
            EXPECT_EQ(table(), before) << "the table changed";
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(loaded, 0); // changes of values only
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(StarterFiles, DamagedDbTest, ::testing::ValuesIn(READERS),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
