// Objects inserted from the Inserting dialog's request: where they go, what they are made of, the
// model's capacity, and outlines read from text files.
#include "geometry_test_support.h"

#include "equipment/equipment_db.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/object_import.h"
#include "workspace/object_insertion.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace geom_test;
using kv::InsertOutcome;

void request(int kind, int position) {
    GEOMETRY_EDIT_STATE = kv::GeometryEditState{};
    GEOMETRY_EDIT_STATE.INSERT_KIND = kind;
    GEOMETRY_EDIT_STATE.INSERT_POSITION = position;
}

// Entry 1 of a shape database: rectangles of the given cooling words, each 2 mm wide and 1 mm high,
// stacked one above the other from (5, 5).
void set_entry(kv::ShapeDb& db, const std::vector<int>& cooling) {
    db.count = 1;
    db.current = 1;
    kv::ShapeEntry& e = db.entry(1);
    e.object_count = static_cast<int>(cooling.size());
    for (int o = 1; o <= e.object_count; ++o) {
        const double y = 5.0 + o;
        e.cooling(o) = cooling[static_cast<size_t>(o - 1)];
        e.point_count(o) = 4;
        e.points(1, o) = {5, y, 0};
        e.points(2, o) = {7, y, 0};
        e.points(3, o) = {7, y + 1, 0};
        e.points(4, o) = {5, y + 1, 0.5};
    }
}

class Insertion : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        base = add_rect(SHEET, 5, 0, -2, 10, 0); // x 0 .. 10, y -2 .. 0
        OBJECT_MODEL.CURRENT_OBJECT = base;
    }
    int base = 0;
};

TEST_F(Insertion, ASheetGoesOnTopUnderTheBottomOrAtAPoint) {
    struct Case {
        int position;
        double at_x, at_y;
        std::vector<std::pair<double, double>> points;
    } cases[] = {
        {kv::INSERT_ON_TOP, 0, 0, {{0, 1}, {0, 0}, {12, 0}, {12, 1}}},
        {kv::INSERT_UNDER, 0, 0, {{0, -2}, {0, -3}, {12, -3}, {12, -2}}},
        {kv::INSERT_AT_POINT, 3, 4, {{3, 5}, {3, 4}, {15, 4}, {15, 5}}},
    };
    for (const Case& c : cases) {
        SetUp();
        request(kv::INSERT_SHEET, c.position);
        GEOMETRY_EDIT_STATE.INSERT_SHEET_SIZE = {1.0, 12.0};
        GEOMETRY_EDIT_STATE.INSERT_AT = {c.at_x, c.at_y};
        EXPECT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
        EXPECT_EQ(points_of(2), c.points) << c.position;
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(2), 2);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 1);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(2), 20.0);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE(2, 1), 1.0);
        EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(1, 2), -1.0);
    }
}

TEST_F(Insertion, NewObjectsFollowTheCurrentOneAndTheLaterOnesMoveUpWithTheRefinement) {
    const int top = add_rect(COATING, 7, 0, 0, 10, 0.1);
    OBJECT_MODEL.OBJECT_TEMPERATURE(top) = 55.0;
    OBJECT_MODEL.MESH_REFINEMENT.object = top;
    OBJECT_MODEL.CURRENT_OBJECT = base;
    request(kv::INSERT_DUPLICATE, kv::INSERT_UNDER);
    ASSERT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 3);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 5); // the copy of object 1
    EXPECT_EQ(points_of(2), (std::vector<std::pair<double, double>>{{0, -4}, {10, -4}, {10, -2}, {0, -2}}));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(3), COATING); // the old object 2, moved up
    EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(3), 55.0);
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, 3);
}

TEST_F(Insertion, AModelOfOneObjectWithoutAreaHasItReplaced) {
    OBJECT_MODEL = kv::ObjectModel{};
    add_object(SHEET, 5, {{0, 0, 0}});
    OBJECT_MODEL.CURRENT_OBJECT = 1;
    OBJECT_MODEL.MESH_REFINEMENT.object = 1;
    request(kv::INSERT_SHEET, kv::INSERT_ON_TOP);
    GEOMETRY_EDIT_STATE.INSERT_SHEET_SIZE = {1.0, 12.0};
    const kv::InsertResult r = kv::insert_requested_objects();
    EXPECT_EQ(r.outcome, InsertOutcome::Inserted);
    EXPECT_TRUE(r.relayout);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1);
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, 0);
    EXPECT_EQ(points_of(1), (std::vector<std::pair<double, double>>{{0, 1}, {0, 0}, {12, 0}, {12, 1}}));
}

TEST_F(Insertion, AChoiceBeyondTheModelsCapacityInsertsNothing) {
    set_entry(WORKPIECE_DB, {0, 0, 0, 0, 0});
    WORKPIECE_COUNT = 1;
    while (OBJECT_MODEL.OBJECT_COUNT < 98)
        add_rect(SHEET, 5, 0, OBJECT_MODEL.OBJECT_COUNT, 1, OBJECT_MODEL.OBJECT_COUNT + 1);
    request(kv::INSERT_WORKPIECE, kv::INSERT_ON_TOP);
    const kv::InsertResult r = kv::insert_requested_objects();
    EXPECT_EQ(r.outcome, InsertOutcome::TooMany);
    EXPECT_EQ(r.objects, 5);
    EXPECT_EQ(r.room, 2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 98);
    // Three more fit.
    set_entry(WORKPIECE_DB, {0, 0});
    EXPECT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 100);
    EXPECT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Nothing);
}

TEST_F(Insertion, AnElectrodeEntryGivesItsSolidObjectsOnly) {
    set_entry(ELECTRODE_DB, {0, kv::COOLING_WATER, 0, kv::COOLING_AIR});
    ELECTRODE_COUNT = 1;
    CURRENT_ELECTRODE = 1;
    request(kv::INSERT_ELECTRODE, kv::INSERT_ON_TOP);
    ASSERT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 3);
    for (int k : {2, 3}) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(k), 1);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(k), 1);
    }
    // Objects 1 and 3 of the entry (y 6 .. 7 and 8 .. 9), the lowest one on the model's top at x 0.
    EXPECT_EQ(points_of(2), (std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    EXPECT_EQ(points_of(3), (std::vector<std::pair<double, double>>{{0, 2}, {2, 2}, {2, 3}, {0, 3}}));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, 3).r, 0.5);
}

TEST_F(Insertion, NoRequestOrAnEmptySourceInsertsNothing) {
    for (int kind : {kv::INSERT_NOTHING, kv::INSERT_SHEET}) {
        request(kind, kind == kv::INSERT_NOTHING ? kv::INSERT_ON_TOP : 0);
        EXPECT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Nothing);
    }
    WORKPIECE_COUNT = 0;
    request(kv::INSERT_WORKPIECE, kv::INSERT_ON_TOP);
    EXPECT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Nothing);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1);
}

TEST_F(Insertion, ANewObjectIsOnePointAndAnImportedOutlineItsPoints) {
    request(kv::INSERT_NEW, kv::INSERT_AT_POINT);
    GEOMETRY_EDIT_STATE.INSERT_AT = {2, 3};
    ASSERT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
    EXPECT_EQ(points_of(2), (std::vector<std::pair<double, double>>{{2, 3}}));
    IMPORTED_POINT_COUNT = 3;
    IMPORTED_OUTLINE(1) = {1, 1, 0};
    IMPORTED_OUTLINE(2) = {4, 1, 0};
    IMPORTED_OUTLINE(3) = {4, 2, -1.5};
    request(kv::INSERT_TEXT_FILE, kv::INSERT_ON_TOP);
    ASSERT_EQ(kv::insert_requested_objects().outcome, InsertOutcome::Inserted);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 3);
    EXPECT_EQ(points_of(3), (std::vector<std::pair<double, double>>{{0, 3}, {3, 3}, {3, 4}}));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(3, 3).r, -1.5);
}

class ObjectDataFile : public GeometryTest {
  protected:
    std::string write(const std::string& name, const std::string& text) {
        const auto dir = std::filesystem::temp_directory_path() / "kv_object_data";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".txt")).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ObjectDataFile, ReadsUpToFiftyPointsAndRefusesWhatIsNoNumber) {
    std::string sixty;
    for (int j = 1; j <= 60; ++j)
        sixty += std::to_string(j) + ", 0.5 0\n";
    struct Case {
        const char* name;
        std::string text;
        int status, count;
    } cases[] = {
        {"sixty", sixty, kv::OBJECT_DATA_READ, 50},
        {"empty", "", kv::OBJECT_DATA_READ, 0},
        {"crlf_blank", "1 2 0\r\n\r\n3,4,0.5\r\n", kv::OBJECT_DATA_READ, 2},
        {"bad", "1 2 0\n1 x 0\n", kv::OBJECT_DATA_FAILED, 7},
        {"nan", "1 2 0\n1 nan 0\n", kv::OBJECT_DATA_FAILED, 7},
        {"short", "1 2\n", kv::OBJECT_DATA_FAILED, 7},
    };
    for (const Case& c : cases) {
        IMPORTED_POINT_COUNT = 7;
        EXPECT_EQ(kv::read_object_data_file(write(c.name, c.text)), c.status) << c.name;
        EXPECT_EQ(IMPORTED_POINT_COUNT, c.count) << c.name;
        if (c.count == 2) {
            EXPECT_EQ(IMPORTED_OUTLINE(2).r, 0.5);
        }
    }
    IMPORTED_POINT_COUNT = 7;
    EXPECT_EQ(kv::read_object_data_file(write("x", "") + ".missing"), kv::OBJECT_DATA_FAILED);
    EXPECT_EQ(IMPORTED_POINT_COUNT, 7);
}

} // namespace
