// Electrode.dbs and Workpiece.dbs: every stored layout from byte-exact fixtures, wrong versions,
// damaged files and capacities, and the writers.
#include "db_fixture.h"
#include "equipment/equipment_db.h"
#include "equipment/shape_db_file.h"
#include "equipment/shape_db_records.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"

#include <array>
#include <memory>
#include <vector>

namespace {

using kv::ShapeLayout;
using kv::test::c128;
using kv::test::i4;
using kv::test::pt;
using kv::test::r8;
using kv::test::rec;

struct Obj {
    int cooling;
    std::vector<std::array<double, 3>> pts;
};
struct Ent {
    std::string latin1;
    std::vector<Obj> objects;
};

// Two entries; the second has a Latin-1 name and two objects (single-object layouts keep the first).
const std::vector<Ent> kEntries = {
    {"Cap A", {{9, {{0, 0, 5}, {4, 1, 0}, {0, 6, -2.5}}}}},
    {"Kappe \xD6", {{10, {{1, 1, 0}, {2, 1, 0}}}, {0, {{7, 7, 0}}}}},
};

std::string binary_file(double version, ShapeLayout layout, const std::vector<Ent>& entries = kEntries) {
    std::string b = rec(r8(version));
    for (const Ent& e : entries) {
        b += rec(c128(e.latin1));
        const bool single = layout == ShapeLayout::SingleObject;
        if (!single) b += rec(i4(static_cast<int32_t>(e.objects.size())));
        for (std::size_t o = 0; o < (single ? 1 : e.objects.size()); ++o) {
            const Obj& obj = e.objects[o];
            std::string head = i4(static_cast<int32_t>(obj.pts.size()));
            if (layout == ShapeLayout::ObjectsCooled) head += i4(obj.cooling);
            b += rec(head);
            for (const auto& p : obj.pts)
                b += pt(p[0], p[1], p[2]);
        }
    }
    return b;
}

// The text layout; the second point of every object is split over two lines.
std::string text_file(const std::string& version) {
    std::string t = version + "\r\n";
    for (const Ent& e : kEntries) {
        t += e.latin1 + "\r\n" + std::to_string(e.objects[0].pts.size()) + "\r\n";
        for (std::size_t p = 0; p < e.objects[0].pts.size(); ++p) {
            const auto& q = e.objects[0].pts[p];
            t += std::to_string(q[0]) + (p == 1 ? ",\r\n" : ", ") + std::to_string(q[1]) + " " +
                 std::to_string(q[2]) + "\r\n";
        }
    }
    return t;
}

void expect_entries(const kv::ShapeDb& db, ShapeLayout layout, bool cooled) {
    ASSERT_EQ(db.count, 2);
    EXPECT_EQ(db.entry(1).name, "Cap A");
    EXPECT_EQ(db.entry(2).name, "Kappe \xC3\x96"); // UTF-8 in memory
    const bool single = layout == ShapeLayout::Text || layout == ShapeLayout::SingleObject;
    for (int e = 1; e <= 2; ++e) {
        const Ent& want = kEntries[e - 1];
        const kv::ShapeEntry& got = db.entry(e);
        const int objects = single ? 1 : static_cast<int>(want.objects.size());
        ASSERT_EQ(got.object_count, objects);
        for (int o = 1; o <= objects; ++o) {
            const Obj& wo = want.objects[o - 1];
            ASSERT_EQ(got.point_count(o), static_cast<int>(wo.pts.size()));
            EXPECT_EQ(got.cooling(o), cooled ? wo.cooling : 0);
            for (int p = 1; p <= got.point_count(o); ++p) {
                EXPECT_EQ(got.points(p, o).x, wo.pts[p - 1][0]);
                EXPECT_EQ(got.points(p, o).y, wo.pts[p - 1][1]);
                EXPECT_EQ(got.points(p, o).r, wo.pts[p - 1][2]);
            }
        }
    }
}

struct LayoutCase {
    const char* label;
    bool electrode;
    double version;
    ShapeLayout layout;
    const char* text_version = nullptr; // the version as written in a text file
};

class ShapeLayoutTest : public kv::test::DbFolderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ShapeLayoutTest, LoadsEveryEntry) {
    const LayoutCase& c = GetParam();
    const std::string file = c.electrode ? "Electrode.dbs" : "Workpiece.dbs";
    put(file, c.layout == ShapeLayout::Text ? text_file(c.text_version) : binary_file(c.version, c.layout));
    kv::ShapeDb& db = c.electrode ? ELECTRODE_DB : WORKPIECE_DB;
    db.current = db.current_object = 7;
    db.selected_point = 3;
    const int status = c.electrode ? LOAD_ELECTRODE_DB(folder()) : LOAD_WORKPIECE_DB(folder());
    ASSERT_EQ(status, kv::DB_LOADED);
    EXPECT_TRUE(messages().empty());
    expect_entries(db, c.layout, c.electrode && c.layout == ShapeLayout::ObjectsCooled);
    EXPECT_EQ(db.current, 1);
    EXPECT_EQ(db.current_object, 1);
    EXPECT_EQ(db.selected_point, 3); // not the loader's
}

INSTANTIATE_TEST_SUITE_P(
    StoredVersions, ShapeLayoutTest,
    ::testing::Values(
        LayoutCase{"electrode_text_3_0", true, 3.0, ShapeLayout::Text, "3.0"},
        LayoutCase{"electrode_text_3_01", true, 3.01, ShapeLayout::Text, "3.01"},
        LayoutCase{"electrode_single_object_4_72", true, kv::f32(4.72), ShapeLayout::SingleObject},
        LayoutCase{"electrode_single_object_3_011", true, kv::f32(3.011), ShapeLayout::SingleObject},
        LayoutCase{"electrode_objects_7_2", true, kv::f32(7.2), ShapeLayout::Objects},
        LayoutCase{"electrode_objects_as_8_0_read_again", true, 8.0, ShapeLayout::Objects},
        LayoutCase{"electrode_cooled_8_0", true, 8.0, ShapeLayout::ObjectsCooled},
        LayoutCase{"electrode_cooled_8_2_double", true, 8.2, ShapeLayout::ObjectsCooled},
        LayoutCase{"electrode_cooled_10_8", true, kv::f32(10.8), ShapeLayout::ObjectsCooled},
        LayoutCase{"electrode_cooled_minus_9", true, -9.0, ShapeLayout::ObjectsCooled},
        LayoutCase{"workpiece_text_3_0", false, 3.0, ShapeLayout::Text, "3.0"},
        LayoutCase{"workpiece_single_object_5_51", false, kv::f32(5.51), ShapeLayout::SingleObject},
        LayoutCase{"workpiece_objects_5_8", false, kv::f32(5.8), ShapeLayout::Objects},
        LayoutCase{"workpiece_objects_5_81", false, 5.81, ShapeLayout::Objects},
        LayoutCase{"workpiece_objects_10_8", false, kv::f32(10.8), ShapeLayout::Objects}),
    [](const auto& info) { return std::string(info.param.label); });

struct RefusedCase {
    const char* label;
    bool electrode;
    std::string bytes;
    int status;
};

class ShapeRefusedTest : public kv::test::DbFolderTest, public ::testing::WithParamInterface<RefusedCase> {};

std::vector<Ent> many_entries(int n) {
    return std::vector<Ent>(static_cast<std::size_t>(n), Ent{"X", {{0, {{1, 2, 0}}}}});
}

TEST_P(ShapeRefusedTest, ShowsTheMessageAndKeepsTheTable) {
    const RefusedCase& c = GetParam();
    kv::ShapeDb& db = c.electrode ? ELECTRODE_DB : WORKPIECE_DB;
    kv::reset_shape_db(db);
    db.entry(1).name = "kept";
    put(c.electrode ? "Electrode.dbs" : "Workpiece.dbs", c.bytes);
    const int status = c.electrode ? LOAD_ELECTRODE_DB(folder()) : LOAD_WORKPIECE_DB(folder());
    EXPECT_EQ(status, c.status);
    const std::string what =
        c.electrode ? "electrode database, ELECTRODE.DBS" : "workpiece database, WORKPIECE.DBS";
    const std::string text = c.status == kv::DB_WRONG_VERSION ? "Wrong version of the " + what + ". "
                                                              : "A required " + what + ", was damaged. ";
    EXPECT_EQ(messages(), std::vector<std::string>{"Error Loading Database|" + text});
    EXPECT_EQ(db.entry(1).name, "kept");
}

std::string too_many_objects() {
    return rec(r8(kv::f32(10.8))) + rec(c128("big")) + rec(i4(101));
}
std::string too_many_points() {
    return rec(r8(kv::f32(10.8))) + rec(c128("big")) + rec(i4(1)) + rec(i4(51) + i4(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShapeRefusedTest,
    ::testing::Values(
        RefusedCase{"electrode_8_1", true, binary_file(kv::f32(8.1), ShapeLayout::ObjectsCooled),
                    kv::DB_WRONG_VERSION},
        RefusedCase{"electrode_5_6", true, binary_file(kv::f32(5.6), ShapeLayout::Objects),
                    kv::DB_WRONG_VERSION},
        RefusedCase{"workpiece_5_805", false, binary_file(kv::f32(5.805), ShapeLayout::Objects),
                    kv::DB_WRONG_VERSION},
        RefusedCase{"electrode_no_version", true, "", kv::DB_DAMAGED},
        RefusedCase{"electrode_broken_frame", true,
                    binary_file(kv::f32(10.8), ShapeLayout::ObjectsCooled).substr(0, 200), kv::DB_DAMAGED},
        RefusedCase{"electrode_short_name_record", true, rec(r8(kv::f32(10.8))) + rec("short"),
                    kv::DB_DAMAGED},
        RefusedCase{"electrode_101_entries", true,
                    binary_file(kv::f32(10.8), ShapeLayout::ObjectsCooled, many_entries(101)),
                    kv::DB_DAMAGED},
        RefusedCase{"workpiece_101_entries", false,
                    binary_file(kv::f32(10.8), ShapeLayout::Objects, many_entries(101)), kv::DB_DAMAGED},
        RefusedCase{"electrode_101_objects", true, too_many_objects(), kv::DB_DAMAGED},
        RefusedCase{"electrode_51_points", true, too_many_points(), kv::DB_DAMAGED}),
    [](const auto& info) { return std::string(info.param.label); });

using ShapeDbFileTest = kv::test::DbFolderTest;

TEST_F(ShapeDbFileTest, MissingFileIsDamaged) {
    EXPECT_EQ(LOAD_WORKPIECE_DB(folder()), kv::DB_DAMAGED);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ShapeDbFileTest, EndOfFileEndsTheList) {
    // Only the version: no electrodes.
    put("Electrode.dbs", rec(r8(kv::f32(10.8))));
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    EXPECT_EQ(ELECTRODE_COUNT, 0);
    // Cut inside the points of electrode 2: one electrode.
    const std::string full = binary_file(kv::f32(10.8), ShapeLayout::ObjectsCooled);
    put("Electrode.dbs", full.substr(0, full.size() - 32));
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    EXPECT_EQ(ELECTRODE_COUNT, 1);
    // Exactly 100 entries are fine.
    put("Electrode.dbs", binary_file(kv::f32(10.8), ShapeLayout::ObjectsCooled, many_entries(100)));
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    EXPECT_EQ(ELECTRODE_COUNT, 100);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShapeDbFileTest, TextReadThatMeetsTheEndOfTheFileEndsTheList) {
    // Cut after the first line of the split second point of electrode 2: its read of x, y, r runs into
    // the end of the file.
    const std::string full = text_file("3.0");
    put("Electrode.dbs", full.substr(0, full.find(",\r\n", full.find("Kappe")) + 3));
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    EXPECT_EQ(ELECTRODE_COUNT, 1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ShapeDbFileTest, SecondReadingOfAVersion8FileKeepsTheCoolingWordsOfTheFirst) {
    // Electrode 1 in the current layout, electrode 2 with 4-byte object records: the first reading
    // stores electrode 1 with its cooling word and fails at electrode 2; the second reading takes the
    // whole file in the older layout into the same table.
    const std::string rec_of_version = rec(r8(8.0));
    const std::string file =
        binary_file(8.0, ShapeLayout::ObjectsCooled, {kEntries[0]}) +
        binary_file(8.0, ShapeLayout::Objects, {kEntries[1]}).substr(rec_of_version.size());
    put("Electrode.dbs", file);
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    ASSERT_EQ(ELECTRODE_COUNT, 2);
    EXPECT_EQ(ELECTRODE_DB.entry(1).cooling(1), kv::COOLING_WATER);
    EXPECT_EQ(ELECTRODE_DB.entry(1).point_count(1), 3);
    EXPECT_EQ(ELECTRODE_DB.entry(2).object_count, 2);
    EXPECT_EQ(ELECTRODE_DB.entry(2).cooling(1), kv::COOLING_NONE);
    EXPECT_EQ(ELECTRODE_DB.entry(2).points(1, 2).x, 7.0);
}

// A table with everything the file carries: full-length and Latin-1 names, an entry without objects,
// an object without points, cooling words and arcs.
void fill_table(kv::ShapeDb& db) {
    kv::reset_shape_db(db);
    db.count = 3;
    db.entry(1).name = std::string(127, 'n') + "\xC3\xA9"; // 128 Latin-1 characters
    db.entry(1).object_count = 2;
    db.entry(1).point_count(1) = 3;
    db.entry(1).cooling(1) = kv::COOLING_WATER;
    for (int p = 1; p <= 3; ++p)
        db.entry(1).points(p, 1) = {0.1 * p, -2.5 * p, p == 2 ? -8.25 : 0.0};
    db.entry(1).point_count(2) = 0;
    db.entry(1).cooling(2) = kv::COOLING_AIR;
    db.entry(2).name = "empty";
    db.entry(2).object_count = 0;
    db.entry(3).name = "  leading blanks kept";
    db.entry(3).point_count(1) = 50;
    for (int p = 1; p <= 50; ++p)
        db.entry(3).points(p, 1) = {1.0 / p, p * 1e-7, 1e300};
}

void expect_same(const kv::ShapeDb& a, const kv::ShapeDb& b, bool cooled) {
    ASSERT_EQ(a.count, b.count);
    for (int e = 1; e <= a.count; ++e) {
        EXPECT_EQ(a.entry(e).name, b.entry(e).name);
        ASSERT_EQ(a.entry(e).object_count, b.entry(e).object_count);
        for (int o = 1; o <= a.entry(e).object_count; ++o) {
            ASSERT_EQ(a.entry(e).point_count(o), b.entry(e).point_count(o));
            if (cooled) {
                EXPECT_EQ(a.entry(e).cooling(o), b.entry(e).cooling(o));
            }
            for (int p = 1; p <= a.entry(e).point_count(o); ++p) {
                EXPECT_EQ(a.entry(e).points(p, o).x, b.entry(e).points(p, o).x);
                EXPECT_EQ(a.entry(e).points(p, o).y, b.entry(e).points(p, o).y);
                EXPECT_EQ(a.entry(e).points(p, o).r, b.entry(e).points(p, o).r);
            }
        }
    }
}

TEST_F(ShapeDbFileTest, WrittenTablesLoadTheSame) {
    auto heap = std::make_unique<kv::ShapeDb>(); // 12 MB: not on the stack
    kv::ShapeDb& written = *heap;
    fill_table(written);
    ELECTRODE_DB = written;
    WORKPIECE_DB = written;
    int status = 0;
    WRITE_ELECTRODE_DB(folder(), status);
    ASSERT_EQ(status, 1);
    WRITE_WORKPIECE_DB(folder(), status);
    ASSERT_EQ(status, 1);
    // Version 10.8 in single precision, then the first name record.
    EXPECT_EQ(get("Electrode.dbs").substr(0, 20),
              std::string("\x08\0\0\0\0\0\0\xA0\x99\x99\x25\x40\x08\0\0\0\x80\0\0\0", 20));
    // The workpiece object records hold the point count alone: 4 bytes less for each of 3 objects.
    EXPECT_EQ(get("Workpiece.dbs").size() + 3 * 4, get("Electrode.dbs").size());
    kv::reset_shape_db(ELECTRODE_DB);
    kv::reset_shape_db(WORKPIECE_DB);
    ELECTRODE_DB.current = WORKPIECE_DB.current_object = 5;
    ASSERT_EQ(LOAD_ELECTRODE_DB(folder()), kv::DB_LOADED);
    ASSERT_EQ(LOAD_WORKPIECE_DB(folder()), kv::DB_LOADED);
    expect_same(written, ELECTRODE_DB, true);
    expect_same(written, WORKPIECE_DB, false);
    EXPECT_EQ(CURRENT_ELECTRODE, 1);
    EXPECT_EQ(CURRENT_WORKPIECE_OBJECT, 1);
}

TEST_F(ShapeDbFileTest, FailedWriteKeepsTheOldFile) {
    fill_table(ELECTRODE_DB);
    int status = 0;
    WRITE_ELECTRODE_DB(folder(), status);
    ASSERT_EQ(status, 1);
    const std::string before = get("Electrode.dbs");
    ELECTRODE_DB.entry(1).name = "changed";
    kv::set_write_failure_after(100); // the disk fills up in the middle of the write
    WRITE_ELECTRODE_DB(folder(), status);
    kv::set_write_failure_after(-1);
    EXPECT_EQ(status, kv::DB_WRITE_FAILED);
    EXPECT_EQ(get("Electrode.dbs"), before);
    EXPECT_EQ(ELECTRODE_DB.entry(1).name, "changed");

    WRITE_WORKPIECE_DB(path("no_such_folder"), status);
    EXPECT_EQ(status, kv::DB_WRITE_FAILED);
}

} // namespace
