// Entries, objects and points of the electrode and workpiece editors.
#include "equipment/shape_edit.h"

#include "materials/import/import_loads.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

// The tolerance serves three uses: two coordinates being equal, an area being zero, and an extent
// still at its start value.
constexpr double kSame = 1e-6;

// Calls shown_shape_entry first, so asking for the entry also brings db.count and db.current into
// range. Null means an empty database.
ShapeEntry* current_entry(ShapeDb& db) {
    return shown_shape_entry(db) == 0 ? nullptr : &db.entry(db.current);
}

int object_count(const ShapeEntry& e) {
    // Clamps a copy only, so it can be used on a const entry; shown_shape_entry and
    // clamp_shape_objects are the ones that correct the stored numbers.
    return std::clamp<int32_t>(e.object_count, 0, SHAPE_OBJECT_CAPACITY);
}

int point_count(const ShapeEntry& e, int k) {
    return std::clamp<int32_t>(e.point_count(k), 0, SHAPE_POINT_CAPACITY);
}

// Object `from` of an entry copied to place `to` (point count, cooling word and every point place).
void copy_object(ShapeEntry& e, int from, int to) {
    e.point_count(to) = e.point_count(from);
    e.cooling(to) = e.cooling(from);
    // All 50 places are copied, not just those in use, so nothing of the object formerly at `to`
    // remains behind the count.
    for (int j = 1; j <= SHAPE_POINT_CAPACITY; ++j)
        e.points(j, to) = e.points(j, from);
}

void clear_object(ShapeEntry& e, int k) {
    // An empty object still has one point, at the origin with r = 0, because the editor functions
    // keep at least one point in an object.
    e.point_count(k) = 1;
    e.cooling(k) = COOLING_NONE;
    for (int j = 1; j <= SHAPE_POINT_CAPACITY; ++j)
        e.points(j, k) = {};
}

void set_rectangle(ShapeEntry& e, int k, double w, double h) {
    // The corners run from the upper left down, across and up again, and the first is not repeated
    // at the end. Width 10 and height 4 give (0, 4), (0, 0), (10, 0), (10, 4).
    clear_object(e, k);
    e.point_count(k) = 4;
    e.points(1, k) = {0.0, h, 0.0};
    e.points(2, k) = {0.0, 0.0, 0.0};
    e.points(3, k) = {w, 0.0, 0.0};
    e.points(4, k) = {w, h, 0.0};
}

std::string fields(const OutlinePoint& p, int width, int decimals) {
    return edit_f(p.x, width, decimals) + edit_f(p.y, width, decimals) + edit_f(p.r, width, decimals);
}

std::string trimmed_f(double v) {
    return std::string(trim_blanks(edit_f(v, 10, 4)));
}

} // namespace

// Corrects the stored count and current entry and does not just report them: with 3 entries a
// current of 7 becomes 3. In an empty database current is left alone, so callers must test for 0
// before using it.
int shown_shape_entry(ShapeDb& db) {
    db.count = std::clamp<int32_t>(db.count, 0, SHAPE_ENTRY_CAPACITY);
    if (db.count == 0) return 0;
    db.current = std::clamp<int32_t>(db.current, 1, db.count);
    return db.current;
}

int clamp_shape_objects(ShapeDb& db, bool cooled) {
    ShapeEntry* e = current_entry(db);
    if (!e) return 0;
    // The lower limit is 1, so an entry without objects gains one here, and db.current_object has
    // a valid range to be clamped to.
    e->object_count = std::clamp<int32_t>(e->object_count, 1, SHAPE_OBJECT_CAPACITY);
    db.current_object = std::clamp<int32_t>(db.current_object, 1, e->object_count);
    // The first object of a cooled shape never keeps a cooling word, whatever was loaded or moved
    // into its place.
    if (cooled) e->cooling(1) = COOLING_NONE;
    return e->object_count;
}

int shape_point_count(const ShapeDb& db, int k) {
    // The table is const and cannot be corrected here, so numbers out of range give 0, where
    // shown_shape_entry would clamp them.
    if (db.count < 1 || db.count > SHAPE_ENTRY_CAPACITY || db.current < 1 || db.current > db.count) return 0;
    const ShapeEntry& e = db.entry(db.current);
    if (k < 1 || k > object_count(e)) return 0;
    return point_count(e, k);
}

std::string shape_point_item(const OutlinePoint& p) {
    // Only the right end is trimmed: the leading blanks keep the columns of the list aligned.
    // shape_point_text trims both ends for a single field.
    return std::string(trim_right(fields(p, 12, 3)));
}

std::string shape_point_text(const OutlinePoint& p) {
    return std::string(trim_blanks(fields(p, 12, 3)));
}

std::string picked_point_text(double x, double y) {
    return std::string(trim_blanks(fields({x, y, 0.0}, 10, 4)));
}

std::string pick_label(double x, double y) {
    return trimmed_f(x) + "  " + trimmed_f(y);
}

// A point at the x and y of an existing one replaces it, which in effect changes its r, so this
// function never adds a second point at the same position. Otherwise the point goes in behind the
// selected one, or at the end without a valid selection, and becomes the selected point.
ShapePointEdit add_shape_point(ShapeDb& db, const OutlinePoint& p, int selected) {
    ShapeEntry* e = current_entry(db);
    if (!e) return ShapePointEdit::Unchanged;
    clamp_shape_objects(db, false);
    const int k = db.current_object;
    const int n = point_count(*e, k);
    if (n >= SHAPE_POINT_CAPACITY) return ShapePointEdit::ListFull;
    for (int j = 1; j <= n; ++j) {
        OutlinePoint& q = e->points(j, k);
        if (std::fabs(p.x - q.x) < kSame && std::fabs(p.y - q.y) < kSame) {
            q = p;
            return ShapePointEdit::RChanged;
        }
    }
    const int place = selected >= 1 && selected <= n ? selected : n;
    // Moves from the end downwards so that no point is overwritten before it is copied. With 4
    // points and 2 selected, points 4 and 3 go to places 5 and 4, and the new point takes place 3.
    for (int j = n; j > place; --j)
        e->points(j + 1, k) = e->points(j, k);
    e->points(place + 1, k) = p;
    e->point_count(k) = n + 1;
    db.selected_point = place + 1;
    return ShapePointEdit::Added;
}

bool replace_shape_point(ShapeDb& db, const OutlinePoint& p, int selected) {
    ShapeEntry* e = current_entry(db);
    if (!e) return false;
    clamp_shape_objects(db, false);
    const int k = db.current_object;
    if (selected < 1 || selected > point_count(*e, k)) return false;
    // Other points are not compared, so a replacement may coincide with a neighbour; only
    // add_shape_point looks for equal positions.
    e->points(selected, k) = p;
    return true;
}

ShapePointRemoval remove_shape_point(ShapeDb& db, int selected) {
    ShapeEntry* e = current_entry(db);
    if (!e) return ShapePointRemoval::Unchanged;
    clamp_shape_objects(db, false);
    const int k = db.current_object;
    const int n = point_count(*e, k);
    // The last point is set to zero and not removed, whatever `selected` is, so that the object
    // does not become empty. The caller learns of this from Reset.
    if (n <= 1) {
        e->points(1, k) = {};
        return ShapePointRemoval::Reset;
    }
    if (selected < 1 || selected > n) return ShapePointRemoval::Unchanged;
    for (int j = selected; j < n; ++j)
        e->points(j, k) = e->points(j + 1, k);
    e->point_count(k) = n - 1;
    return ShapePointRemoval::Removed;
}

bool delete_shape_object(ShapeDb& db) {
    ShapeEntry* e = current_entry(db);
    if (!e) return false;
    const int count = clamp_shape_objects(db, false);
    if (count <= 1) return false;
    // Each later object moves down one place, lowest first, and takes its cooling word along.
    // Deleting object 3 of 3 copies nothing; the count becomes 2 and the current object 2.
    for (int k = db.current_object; k < count; ++k)
        copy_object(*e, k + 1, k);
    e->object_count = count - 1;
    db.current_object = std::min(db.current_object, e->object_count);
    return true;
}

bool remove_shape_entry(ShapeDb& db) {
    // The last remaining entry cannot be removed, so this function never empties the database.
    if (shown_shape_entry(db) == 0 || db.count <= 1) return false;
    for (int i = db.current; i < db.count; ++i)
        db.entry(i) = db.entry(i + 1);
    --db.count;
    // The entry before the removed one becomes current; when the first was removed, current stays
    // 1 and shows its successor.
    if (db.current > 1) --db.current;
    return true;
}

bool add_new_shape_entry(ShapeDb& db) {
    // Called for its correction of db.count, on which the capacity test and the new place depend.
    shown_shape_entry(db);
    if (db.count >= SHAPE_ENTRY_CAPACITY) return false;
    const int n = db.count + 1;
    ShapeEntry& e = db.entry(n);
    e.name.clear();
    e.object_count = 1;
    // Only object 1 is cleared. The slot may still hold older objects, which object_count = 1
    // hides until their places are filled again.
    clear_object(e, 1);
    db.count = n;
    db.current = n;
    return true;
}

bool duplicate_shape_entry(ShapeDb& db) {
    if (shown_shape_entry(db) == 0 || db.count >= SHAPE_ENTRY_CAPACITY) return false;
    const int n = db.count + 1;
    // The names are gathered before the copy, so suffixed_name sees the existing entries and not
    // the duplicate itself.
    std::vector<std::string> names;
    for (int i = 1; i <= db.count; ++i)
        names.push_back(db.entry(i).name);
    db.entry(n) = db.entry(db.current);
    db.entry(n).name = suffixed_name(db.entry(db.current).name, names);
    db.count = n;
    db.current = n;
    return true;
}

// Takes the extent over objects 1 to `objects`, a number that is held to the capacity but not
// compared with the entry's own object count. There is no xmax because placing needs only the left
// edge, the bottom and the top.
ShapeExtent shape_entry_extent(const ShapeEntry& e, int objects) {
    double xmin = 1e10, ymin = 1e10, ymax = -1e10;
    for (int k = 1; k <= std::clamp(objects, 0, SHAPE_OBJECT_CAPACITY); ++k)
        for (int j = 1; j <= point_count(e, k); ++j) {
            const OutlinePoint& p = e.points(j, k);
            xmin = std::min(xmin, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    // A value still at its start means that no point was seen; it becomes 0, so an entry without
    // points has the extent 0, 0, 0.
    auto unset = [](double v, double start) { return std::fabs(v - start) < kSame ? 0.0 : v; };
    return {unset(xmin, 1e10), unset(ymin, 1e10), unset(ymax, -1e10)};
}

// Puts an object into the current entry in three steps: find a place, fill it according to r.kind,
// and shift it to the requested position. The first object with zero area is overwritten where it
// stands; only if there is none is a new place opened behind `kept`. The object filled becomes the
// current one.
bool insert_shape_object(ShapeDb& db, int kept, const ShapeInsertRequest& r, std::span<const double> areas,
                         bool cooled) {
    ShapeEntry* e = current_entry(db);
    if (!e) return false;
    const int count = clamp_shape_objects(db, false);
    kept = std::clamp(kept, 1, count);
    // Measured before anything moves, so the new object is placed against the old outline and not
    // against itself.
    const ShapeExtent whole = shape_entry_extent(*e, count);

    int target = 0;
    // areas counts from 0 and objects from 1. Objects beyond the end of areas are not considered
    // for reuse.
    for (int k = 1; k <= count && target == 0; ++k)
        if (static_cast<std::size_t>(k) <= areas.size() && std::fabs(areas[k - 1]) < kSame) target = k;
    if (target == 0) {
        if (count >= SHAPE_OBJECT_CAPACITY) return false;
        // Runs from the top down so that no object is overwritten before it has moved. With 4
        // objects and kept = 2, objects 4 and 3 go to 5 and 4, and place 3 is free for the new
        // one.
        for (int k = count; k > kept; --k)
            copy_object(*e, k, k + 1);
        e->object_count = count + 1;
        target = kept + 1;
    }
    db.current_object = target;

    switch (r.kind) {
    case 1:
        set_rectangle(*e, target, r.sheet_width, r.sheet_height);
        break;
    case 5:
        set_rectangle(*e, target, r.layer_width, r.layer_height);
        break;
    case 6:
        // after a shift the kept object still stands at its place
        if (target != kept) copy_object(*e, kept, target);
        break;
    case 8:
        clear_object(*e, target);
        e->point_count(target) = std::clamp(r.outline_count, 0, SHAPE_POINT_CAPACITY);
        for (int j = 1; j <= SHAPE_POINT_CAPACITY; ++j)
            e->points(j, target) = r.outline(j);
        break;
    default: // 4, a new object of one point
        clear_object(*e, target);
        break;
    }
    // Comes after the switch because a copied object brings its cooling word along.
    if (!cooled) e->cooling(target) = COOLING_NONE;

    // The target's own extent; its single-point or empty form counts as 0, 0, 0.
    double xmin = 1e10, ymin = 1e10, ymax = -1e10;
    for (int j = 1; j <= point_count(*e, target); ++j) {
        const OutlinePoint& p = e->points(j, target);
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    if (point_count(*e, target) == 0) xmin = ymin = ymax = 0.0;
    double dx = 0.0, dy = 0.0;
    // Position 1 sets the object on top of the old outline and position 2 below it, both flush
    // with its left edge. For an outline from y = 0 to 10, a rectangle of height 4 moves by 10 to
    // 10 .. 14, or by -4 to -4 .. 0. Any other position puts the lower left corner of the object's
    // extent at (at_x, at_y).
    if (r.position == 1) {
        dx = whole.xmin - xmin;
        dy = whole.ymax - ymin;
    } else if (r.position == 2) {
        dx = whole.xmin - xmin;
        dy = whole.ymin - ymax;
    } else {
        dx = r.at_x - xmin;
        dy = r.at_y - ymin;
    }
    for (int j = 1; j <= point_count(*e, target); ++j) {
        e->points(j, target).x += dx;
        e->points(j, target).y += dy;
    }
    return true;
}

// Tests a square of half width d around (x, y), its border excluded, and returns the first hit in
// object and point order, which need not be the nearest. Objects count from 1, so skip = 0 leaves
// none out. Without a hit k and j are 0.
bool find_near_shape_point(const ShapeDb& db, double x, double y, double d, int skip, int& k, int& j) {
    k = j = 0;
    if (db.count < 1 || db.count > SHAPE_ENTRY_CAPACITY || db.current < 1 || db.current > db.count)
        return false;
    const ShapeEntry& e = db.entry(db.current);
    for (int o = 1; o <= object_count(e); ++o) {
        if (o == skip) continue;
        for (int p = 1; p <= point_count(e, o); ++p) {
            const OutlinePoint& q = e.points(p, o);
            if (std::fabs(x - q.x) < d && std::fabs(y - q.y) < d) {
                k = o;
                j = p;
                return true;
            }
        }
    }
    return false;
}

double tip_face_height(double curvature, double radius) {
    // This is the height of a spherical cap: curvature 50 and radius 30 give 50 - sqrt(1600) = 10.
    // A radius larger than the curvature would make the root's argument negative, so its absolute
    // value is taken, and a negative result becomes 0: 3 and 5 give 3 - 4, hence 0.
    return std::max(0.0, curvature - std::sqrt(std::fabs(curvature * curvature - radius * radius)));
}

} // namespace kv
