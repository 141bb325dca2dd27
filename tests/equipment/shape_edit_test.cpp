// The electrode and workpiece editors' operations on a store of three entries: a two-object cap with
// arcs and a water channel, a one-point entry as Add New makes it, and a clockwise rectangle.
#include "equipment/equipment_db.h"
#include "equipment/shape_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv;

// Points and objects count from 1 and the point index comes first, so pts[0] lands in points(1,
// k). The count is set to the list's size, and slots beyond it are not written here.
void set_points(ShapeEntry& e, int k, std::vector<OutlinePoint> pts) {
    e.point_count(k) = static_cast<int32_t>(pts.size());
    for (std::size_t j = 0; j < pts.size(); ++j)
        e.points(static_cast<int>(j) + 1, k) = pts[j];
}

class ShapeEdit : public ::testing::Test {
  protected:
    // Several tests call this again in their middle to return to the same three entries. The reset
    // comes first so that what an earlier part of the test changed does not carry over.
    void SetUp() override {
        reset_shape_db(db);
        db.count = 3;
        ShapeEntry& cap = db.entry(1);
        cap.name = "Cap A";
        cap.object_count = 2;
        // The third number of a point is the arc radius of the side that starts there: {8, 15, 5}
        // makes the side to (3, 20) an arc of radius 5. The outline spans y 0 to 20, from which
        // the insert tests take their expected places.
        set_points(cap, 1, {{0, 0, 0}, {8, 0, 0}, {8, 15, 5}, {3, 20, 0}, {0, 20, 0}});
        set_points(cap, 2, {{0, 5, 0}, {3, 5, 0}, {3, 12, 0}, {0, 12, 0}});
        cap.cooling(2) = COOLING_WATER;
        db.entry(2).name = "";
        db.entry(2).object_count = 1;
        set_points(db.entry(2), 1, {{0, 0, 0}});
        ShapeEntry& cw = db.entry(3);
        cw.name = "Clockwise";
        cw.object_count = 1;
        // The points run against the other outlines' direction, so the signed area is -4 and not
        // 4.
        set_points(cw, 1, {{0, 1, 0}, {4, 1, 0}, {4, 0, 0}, {0, 0, 0}});
        db.current = 1;
        db.current_object = 1;
    }
    ShapeEntry& cap() { return db.entry(1); }
    ShapeDb db;
};

TEST_F(ShapeEdit, PointListTextsKeepTheirFieldsAndThePickTextHasFourDecimals) {
    // Each number of a list item is set right in 12 columns with three decimals. The text on the
    // next line is the same without the leading blanks.
    EXPECT_EQ(shape_point_item({1.5, -0.25, 0}), "       1.500      -0.250       0.000");
    EXPECT_EQ(shape_point_text({1.5, -0.25, 0}), "1.500      -0.250       0.000");
    EXPECT_EQ(picked_point_text(1.5, -0.25), "1.5000   -0.2500    0.0000");
    EXPECT_EQ(pick_label(1.5, -0.25), "1.5000  -0.2500");
}

TEST_F(ShapeEdit, AddingAPoint) {
    struct Case {
        const char* what;
        OutlinePoint p;
        int selected;
        ShapePointEdit result;
        int count;       // points of object 1 after
        int at;          // the index that holds p after, 0 none
        int selected_to; // SELECTED point of the store after
    };
    // Object 1 starts with five points. {8, 15, 2} has the x and y of point 3, so the count stays
    // 5 and its radius goes from 5 to 2.
    const Case cases[] = {
        {"equal x and y: only r", {8, 15, 2}, 0, ShapePointEdit::RChanged, 5, 3, 0},
        {"no selection: appended", {1, 21, 0}, 0, ShapePointEdit::Added, 6, 6, 6},
        {"point 2 selected: after it", {9, 1, 0}, 2, ShapePointEdit::Added, 6, 3, 3},
        {"selection out of the list: appended", {9, 1, 0}, 9, ShapePointEdit::Added, 6, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Starting from 0 lets the first case show that a changed radius leaves the selection
        // alone, while the other cases must set it to the new point.
        db.selected_point = 0;
        EXPECT_EQ(add_shape_point(db, c.p, c.selected), c.result);
        EXPECT_EQ(cap().point_count(1), c.count);
        EXPECT_EQ(cap().points(c.at, 1).x, c.p.x);
        EXPECT_EQ(cap().points(c.at, 1).r, c.p.r);
        EXPECT_EQ(db.selected_point, c.selected_to);
    }
    SetUp();
    // The new point takes index 3, so the old point 3 (8, 15) is found at 4 and the old last point
    // (0, 20) at 6.
    add_shape_point(db, {9, 1, 0}, 2); // the points after the place moved up by one
    EXPECT_EQ(cap().points(4, 1).x, 8.0);
    EXPECT_EQ(cap().points(4, 1).y, 15.0);
    EXPECT_EQ(cap().points(6, 1).x, 0.0);
    EXPECT_EQ(cap().points(6, 1).y, 20.0);
}

TEST_F(ShapeEdit, AFullObjectTakesNoPoint) {
    ShapeEntry& e = cap();
    // Raising the count is enough to make the object full. The position 99, 99 matches no point of
    // the outline, so the case that only changes a radius does not apply.
    e.point_count(1) = SHAPE_POINT_CAPACITY;
    EXPECT_EQ(add_shape_point(db, {99, 99, 0}, 0), ShapePointEdit::ListFull);
    EXPECT_EQ(e.point_count(1), SHAPE_POINT_CAPACITY);
}

TEST_F(ShapeEdit, ReplacingAndRemovingPoints) {
    // Index 0 means that nothing is selected, and both replacing and removing refuse it.
    EXPECT_FALSE(replace_shape_point(db, {1, 1, 1}, 0));
    EXPECT_TRUE(replace_shape_point(db, {1, 1, 1}, 4));
    EXPECT_EQ(cap().points(4, 1).x, 1.0);
    EXPECT_EQ(remove_shape_point(db, 0), ShapePointRemoval::Unchanged);
    EXPECT_EQ(remove_shape_point(db, 2), ShapePointRemoval::Removed);
    EXPECT_EQ(cap().point_count(1), 4);
    // Removing point 2 closes the gap: the old point 3 with y = 15 moves down to index 2.
    EXPECT_EQ(cap().points(2, 1).y, 15.0);

    db.current = 2; // one point: reset, count kept
    // Values other than zero make the reset visible, as the fixture's own point is already at the
    // origin.
    db.entry(2).points(1, 1) = {3, 4, 5};
    EXPECT_EQ(remove_shape_point(db, 1), ShapePointRemoval::Reset);
    EXPECT_EQ(db.entry(2).point_count(1), 1);
    EXPECT_EQ(db.entry(2).points(1, 1).x, 0.0);
    EXPECT_EQ(db.entry(2).points(1, 1).r, 0.0);
}

TEST_F(ShapeEdit, ObjectsAndEntriesAtTheirLimits) {
    db.current = 2;
    EXPECT_FALSE(delete_shape_object(db)); // one object
    db.current = 1;
    db.current_object = 2;
    EXPECT_TRUE(delete_shape_object(db));
    EXPECT_EQ(cap().object_count, 1);
    // The current object was the one deleted, so the index must fall back to an object that still
    // exists.
    EXPECT_EQ(db.current_object, 1);

    // a store is too large for the stack
    auto one = std::make_unique<ShapeDb>();
    reset_shape_db(*one);
    // A reset store holds one entry, and the last entry cannot be removed.
    EXPECT_FALSE(remove_shape_entry(*one));
    EXPECT_EQ(one->count, 1);
    ShapeDb& none = *one;
    none.count = 0; // a database of its version record alone
    EXPECT_FALSE(remove_shape_entry(none));
    EXPECT_FALSE(duplicate_shape_entry(none));
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(add_new_shape_entry(none));
    EXPECT_EQ(none.count, 1);
    EXPECT_EQ(none.current, 1);

    // Only the count is raised, as both operations must refuse before they touch an entry.
    db.count = SHAPE_ENTRY_CAPACITY;
    EXPECT_FALSE(add_new_shape_entry(db));
    EXPECT_FALSE(duplicate_shape_entry(db));
    EXPECT_EQ(db.count, SHAPE_ENTRY_CAPACITY);
}

TEST_F(ShapeEdit, RemovingAnEntryLeavesTheOneBeforeOrTheNextFirstCurrent) {
    // Entry 3 is the last, so the current index steps back to 2. Removing entry 1 below leaves the
    // index at 1, which then holds the former entry 2 with its empty name.
    db.current = 3;
    ASSERT_TRUE(remove_shape_entry(db));
    EXPECT_EQ(db.count, 2);
    EXPECT_EQ(db.current, 2);
    SetUp();
    db.current = 1;
    ASSERT_TRUE(remove_shape_entry(db));
    EXPECT_EQ(db.current, 1);
    EXPECT_EQ(db.entry(1).name, "");
    EXPECT_EQ(db.entry(2).name, "Clockwise");
}

TEST_F(ShapeEdit, AddNewAndDuplicate) {
    // The first suffix is taken, so the copy of "Cap A" must go on to "_2". The copy is placed at
    // the end of the store, not beside its original.
    db.entry(2).name = "Cap A_1";
    ASSERT_TRUE(duplicate_shape_entry(db));
    EXPECT_EQ(db.count, 4);
    EXPECT_EQ(db.current, 4);
    EXPECT_EQ(db.entry(4).name, "Cap A_2");
    EXPECT_EQ(db.entry(4).object_count, 2);
    EXPECT_EQ(db.entry(4).cooling(2), COOLING_WATER);
    EXPECT_EQ(db.entry(4).points(3, 1).r, 5.0);

    ASSERT_TRUE(add_new_shape_entry(db));
    const ShapeEntry& e = db.entry(5);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.object_count, 1);
    EXPECT_EQ(e.point_count(1), 1);
    EXPECT_EQ(e.points(1, 1).x, 0.0);
    EXPECT_EQ(e.cooling(1), COOLING_NONE);
}

TEST_F(ShapeEdit, ObjectOneNeverCarriesCoolingAndCountsAreHeld) {
    cap().cooling(1) = COOLING_AIR;
    // Both the count and the current object lie above the capacity and are held at it. A negative
    // count is raised to 1 further down, so an entry keeps at least one object.
    cap().object_count = 140;
    db.current_object = 150;
    EXPECT_EQ(clamp_shape_objects(db, true), SHAPE_OBJECT_CAPACITY);
    EXPECT_EQ(cap().object_count, SHAPE_OBJECT_CAPACITY);
    EXPECT_EQ(db.current_object, SHAPE_OBJECT_CAPACITY);
    EXPECT_EQ(cap().cooling(1), COOLING_NONE);
    cap().object_count = -3;
    EXPECT_EQ(clamp_shape_objects(db, false), 1);
}

// Signed areas of the fixture's objects as the editor hands them over.
std::vector<double> areas_of(const ShapeEntry& e) {
    std::vector<double> a;
    for (int k = 1; k <= e.object_count; ++k) {
        const int n = e.point_count(k);
        // The sum adds twice the signed area of each triangle from a side to the mean of the
        // points. Arcs count as their chords, and a clockwise outline comes out negative. With no
        // points neither loop runs, so nothing is divided by zero.
        double xm = 0, ym = 0;
        for (int j = 1; j <= n; ++j) {
            xm += e.points(j, k).x / n;
            ym += e.points(j, k).y / n;
        }
        double s = 0;
        for (int j = 1; j <= n; ++j) {
            const OutlinePoint& p = e.points(j, k);
            // The remainder leads the last point back to the first: with n = 4, j = 4 gives index
            // 1.
            const OutlinePoint& q = e.points(j % n + 1, k);
            s += p.x * (q.y - ym) + q.x * (ym - p.y) + xm * (p.y - q.y);
        }
        // Fewer than three points give exactly 0, free of rounding, which marks the object as one
        // to fill. Object k has its area at index k - 1.
        a.push_back(n < 3 ? 0.0 : 0.5 * s);
    }
    return a;
}

ShapeInsertRequest sheet_on_top() {
    ShapeInsertRequest r;
    r.kind = 1;
    // Position 1 is on top of the entry, 2 is under it and 3 is at the point given by at_x and
    // at_y.
    r.position = 1;
    r.sheet_width = 12;
    r.sheet_height = 1;
    return r;
}

TEST_F(ShapeEdit, InsertFillsAnObjectWithoutAreaAndElseAddsOneAfterTheCurrent) {
    // only counter-clockwise objects: a new object after the current one, the channel moved up
    ASSERT_TRUE(insert_shape_object(db, 1, sheet_on_top(), areas_of(cap()), true));
    EXPECT_EQ(cap().object_count, 3);
    EXPECT_EQ(db.current_object, 2);
    // The cap ends at y = 20, so a sheet 1 high reaches from 20 to 21. Its points start at the
    // upper left and run counter-clockwise.
    const OutlinePoint want[4] = {{0, 21, 0}, {0, 20, 0}, {12, 20, 0}, {12, 21, 0}};
    ASSERT_EQ(cap().point_count(2), 4);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(cap().points(j, 2).x, want[j - 1].x) << j;
        EXPECT_EQ(cap().points(j, 2).y, want[j - 1].y) << j;
    }
    // Cooling has to move up together with the channel's points; otherwise the new sheet would
    // carry the water.
    EXPECT_EQ(cap().cooling(2), COOLING_NONE);
    EXPECT_EQ(cap().cooling(3), COOLING_WATER);
    EXPECT_EQ(cap().points(1, 3).y, 5.0);

    // a one-point object is the target
    db.current = 2;
    db.current_object = 1;
    ASSERT_TRUE(insert_shape_object(db, 1, sheet_on_top(), areas_of(db.entry(2)), true));
    EXPECT_EQ(db.entry(2).object_count, 1);
    EXPECT_EQ(db.entry(2).point_count(1), 4);

    // a clockwise outline is a real object: kept, the sheet added after it
    db.current = 3;
    db.current_object = 1;
    const std::vector<double> a = areas_of(db.entry(3));
    // The area is -4. A test for a positive area alone would take this outline for an empty object
    // and overwrite it.
    ASSERT_LT(a[0], -1.0);
    ASSERT_TRUE(insert_shape_object(db, 1, sheet_on_top(), a, true));
    EXPECT_EQ(db.entry(3).object_count, 2);
    // Point 2 of the rectangle has x = 4, while point 2 of a sheet would have x = 0, so this shows
    // that the outline was kept.
    EXPECT_EQ(db.entry(3).points(2, 1).x, 4.0);
    EXPECT_EQ(db.current_object, 2);
}

TEST_F(ShapeEdit, InsertPlacesByTheTargetsOwnExtent) {
    ShapeEntry& e = db.entry(2);
    db.current = 2;
    e.point_count(1) = 0; // an entry without points: extent 0, 0, 0
    ShapeInsertRequest under = sheet_on_top();
    under.position = 2;
    ASSERT_TRUE(insert_shape_object(db, 1, under, areas_of(e), false));
    EXPECT_EQ(e.points(1, 1).y, 0.0);
    // With the extent at 0 the sheet hangs from y = 0 down to -1, its upper left point first.
    EXPECT_EQ(e.points(2, 1).y, -1.0);

    SetUp();
    ShapeInsertRequest at;
    at.kind = 5;
    at.position = 3;
    at.layer_width = 2;
    at.layer_height = 0.05;
    at.at_x = 3;
    at.at_y = -4;
    // The second argument names the object to insert after: db.current_object is 1 here, yet the
    // new object becomes 3. The given point becomes point 2, and point 4 lies one layer width to
    // the right, 3 + 2 = 5.
    ASSERT_TRUE(insert_shape_object(db, 2, at, areas_of(cap()), true));
    EXPECT_EQ(db.current_object, 3);
    EXPECT_EQ(cap().points(2, 3).x, 3.0);
    EXPECT_EQ(cap().points(2, 3).y, -4.0);
    EXPECT_EQ(cap().points(4, 3).x, 5.0);

    SetUp(); // a copy of the current object under the entry
    ShapeInsertRequest copy;
    copy.kind = 6;
    copy.position = 2;
    ASSERT_TRUE(insert_shape_object(db, 2, copy, areas_of(cap()), true));
    EXPECT_EQ(cap().point_count(3), 4);
    EXPECT_EQ(cap().cooling(3), COOLING_WATER);
    // The channel's top at 12 is moved to the entry's bottom at 0, a shift of -12, so its first
    // point goes from y = 5 to -7. The x values stay.
    EXPECT_EQ(cap().points(1, 3).y, 0.0 - 12.0 + 5.0);
    EXPECT_EQ(cap().points(1, 3).x, 0.0);
}

TEST_F(ShapeEdit, InsertIntoAFullEntryChangesNothing) {
    cap().object_count = SHAPE_OBJECT_CAPACITY;
    // Every object is given a real area, so there is none to fill and the insert would need a new
    // one.
    std::vector<double> a(SHAPE_OBJECT_CAPACITY, 10.0);
    EXPECT_FALSE(insert_shape_object(db, 1, sheet_on_top(), a, true));
    EXPECT_EQ(cap().object_count, SHAPE_OBJECT_CAPACITY);
    EXPECT_EQ(db.current_object, 1);
}

TEST_F(ShapeEdit, NearPointsAreFoundInOrderAndTheSkippedObjectIsLeftOut) {
    int k = 0, j = 0;
    ASSERT_TRUE(find_near_shape_point(db, 0.05, 5.05, 0.1, 0, k, j));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(j, 1);
    ASSERT_TRUE(find_near_shape_point(db, 0.05, 0.05, 0.1, 0, k, j)); // object 1 before object 2
    EXPECT_EQ(k, 1);
    EXPECT_EQ(j, 1);
    // The last number before the outputs is the object to skip. Objects count from 1, so 0 skips
    // none. A search without a hit sets k to 0.
    EXPECT_FALSE(find_near_shape_point(db, 0.05, 5.05, 0.1, 2, k, j));
    EXPECT_EQ(k, 0);
    EXPECT_FALSE(find_near_shape_point(db, 0.1, 5.0, 0.1, 0, k, j)); // less than, not equal
}

TEST_F(ShapeEdit, TipFaceHeight) {
    // A circle of radius 5 rises 5 - sqrt(25 - 9) = 1 over a chord of half-width 3. In the next
    // case the radius is smaller than the half-width, the root would be of a negative number, and
    // the height is 0.
    EXPECT_DOUBLE_EQ(tip_face_height(5, 3), 1.0);
    EXPECT_DOUBLE_EQ(tip_face_height(3, 5), 0.0);
    EXPECT_DOUBLE_EQ(tip_face_height(0, 0), 0.0);
}

} // namespace
