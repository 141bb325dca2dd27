// Reading another electrode or workpiece database file, and appending the selected entries under
// new names.
#include "db_fixture.h"
#include "equipment/equipment_db.h"
#include "equipment/other_db_file.h"
#include "platform/records/f32.h"

#include <vector>

namespace {

using kv::test::c128;
using kv::test::i4;
using kv::test::pt;
using kv::test::r8;
using kv::test::rec;

// Entries "A" (one object of two points, cooling word 9 in the cooled layout) and "A_1".
std::string other_file(double version, bool cooled) {
    std::string b = rec(r8(version));
    for (const char* name : {"A", "A_1"}) {
        b += rec(c128(name)) + rec(i4(1)) + rec(cooled ? i4(2) + i4(9) : i4(2));
        b += pt(0, 0, 0) + pt(3, 1, 0);
    }
    return b;
}

const std::string kError =
    "Error Loading Database|The database was damaged or wrong version of database file.";

using OtherDbTest = kv::test::DbFolderTest;

TEST_F(OtherDbTest, ReadsTheLayoutsOfVersion5_8AndLater) {
    int status = 0;
    put("other.dbs", other_file(kv::f32(10.8), true));
    READ_OTHER_ELECTRODE_DB("other", folder(), status);
    ASSERT_EQ(status, 1);
    ASSERT_EQ(IMPORT_ELECTRODE_LIST.list.count, 2);
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.entry(2).name, "A_1");
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.entry(1).cooling(1), 9);
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.entry(1).points(2, 1).x, 3.0);

    // An older layout has no cooling words, also right after a newer file.
    put("old.dbs", other_file(kv::f32(7.2), false));
    READ_OTHER_ELECTRODE_DB("old", folder(), status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.count, 2);
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.entry(1).cooling(1), 0);

    kv::read_other_workpiece_db("old", folder(), status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(IMPORT_WORKPIECE_LIST.list.count, 2);
    EXPECT_TRUE(messages().empty());
}

TEST_F(OtherDbTest, EntryCutShortIsDropped) {
    const std::string full = other_file(kv::f32(10.8), true);
    put("cut.dbs", full.substr(0, full.size() - 32));
    int status = 0;
    READ_OTHER_ELECTRODE_DB("cut", folder(), status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(IMPORT_ELECTRODE_LIST.list.count, 1);
}

TEST_F(OtherDbTest, RefusesWhatItCannotRead) {
    put("v551.dbs", other_file(kv::f32(5.51), false));
    put("v58.dbs", other_file(kv::f32(5.8), false));
    put("broken.dbs", other_file(kv::f32(10.8), true).substr(0, 150));
    put("big.dbs", rec(r8(kv::f32(10.8))) + rec(c128("big")) + rec(i4(101)));
    int status = 0;
    for (const char* name : {"v551", "broken", "big", "missing"}) {
        READ_OTHER_ELECTRODE_DB(name, folder(), status);
        EXPECT_EQ(status, -1) << name;
    }
    kv::read_other_workpiece_db("v551", folder(), status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(messages(), std::vector<std::string>(5, kError));
    kv::read_other_workpiece_db("v58", folder(), status); // 5.8 itself passes
    EXPECT_EQ(status, 1);
}

// The import list "A", "A_1", "B" and a database holding "A" and "B_1".
void prepare(kv::ShapeImportList& imp, kv::ShapeDb& db) {
    kv::reset_shape_db(imp.list);
    imp.list.count = 3;
    imp.list.entry(1).name = "A";
    imp.list.entry(2).name = "A_1";
    imp.list.entry(3).name = "  B  ";
    imp.list.entry(3).points(1, 1).x = 42.0;
    kv::reset_shape_db(db);
    db.count = 2;
    db.entry(1).name = "A";
    db.entry(2).name = "B_1";
}

TEST(AppendImported, RenamesEveryEntryInSelectionOrder) {
    prepare(IMPORT_ELECTRODE_LIST, ELECTRODE_DB);
    IMPORT_ELECTRODE_LIST.selection(1) = 3;
    IMPORT_ELECTRODE_LIST.selection(2) = 1;
    IMPORT_ELECTRODE_LIST.selection(3) = 1;
    IMPORT_ELECTRODE_LIST.selection(4) = 2;
    IMPORT_ELECTRODE_LIST.selected_count = 4;
    EXPECT_EQ(kv::append_imported_electrodes(), 4);
    ASSERT_EQ(ELECTRODE_COUNT, 6);
    EXPECT_EQ(CURRENT_ELECTRODE, 6);
    EXPECT_EQ(ELECTRODE_DB.entry(3).name, "B_2");
    EXPECT_EQ(ELECTRODE_DB.entry(3).points(1, 1).x, 42.0);
    EXPECT_EQ(ELECTRODE_DB.entry(4).name, "A_1");
    EXPECT_EQ(ELECTRODE_DB.entry(5).name, "A_2");
    EXPECT_EQ(ELECTRODE_DB.entry(6).name, "A_1_1");
}

TEST(AppendImported, NothingSelectedAppendsNothing) {
    prepare(IMPORT_WORKPIECE_LIST, WORKPIECE_DB);
    IMPORT_WORKPIECE_LIST.selected_count = 0;
    EXPECT_EQ(kv::append_imported_workpieces(), 0);
    EXPECT_EQ(WORKPIECE_COUNT, 2);
}

TEST(AppendImported, StopsAtTheCapacity) {
    prepare(IMPORT_WORKPIECE_LIST, WORKPIECE_DB);
    WORKPIECE_DB.count = 99;
    for (int i = 1; i <= 3; ++i)
        IMPORT_WORKPIECE_LIST.selection(i) = i;
    IMPORT_WORKPIECE_LIST.selected_count = 3;
    EXPECT_EQ(kv::append_imported_workpieces(), 1);
    EXPECT_EQ(WORKPIECE_COUNT, 100);
    EXPECT_EQ(WORKPIECE_DB.entry(100).name, "A_1");
}

TEST(AppendImported, LongNamesStayUniqueWithin128Characters) {
    kv::ShapeDb& db = WORKPIECE_DB;
    kv::reset_shape_db(db);
    db.count = 2;
    const std::string long_name(128, 'L');
    db.entry(1).name = long_name.substr(0, 126) + "_1";
    db.entry(2).name = long_name;
    const std::string name = kv::unique_entry_name(db, 2);
    EXPECT_EQ(name, long_name.substr(0, 126) + "_2");
}

} // namespace
