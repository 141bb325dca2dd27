#pragma once
// The editing operations of the electrode and workpiece database editors on a store: entries removed,
// added and duplicated, objects deleted and inserted, the points of the current object, and the texts
// of the point list. Qt-free; the editor dialog reads and rounds what the user typed, calls these on
// ELECTRODE_DB or WORKPIECE_DB and refreshes itself afterwards. Cooling words are kept only when
// `cooled` is true (the electrode store).
#include "equipment/equipment_db.h"

#include <span>
#include <string>

namespace kv {

// The entry the editor shows: the count held to 0 .. 100 and the current entry to 1 .. count; 0 when
// the store holds no entry.
int shown_shape_entry(ShapeDb& db);

// The object count of the current entry held to 1 .. 100 and stored back, the current object held to
// 1 .. that count; object 1 of an electrode never carries cooling. Returns the object count (0 without
// an entry).
int clamp_shape_objects(ShapeDb& db, bool cooled);

// The points in use of object k of the current entry, held to 0 .. 50 (0 without an entry).
int shape_point_count(const ShapeDb& db, int k);

// A point list item: x, y and r as F12.3 each, trailing blanks removed.
std::string shape_point_item(const OutlinePoint& p);
// The point shown in the point entry: the same fields with leading and trailing blanks removed.
std::string shape_point_text(const OutlinePoint& p);
// The position a pick hands to the point entry: x, y and 0 as F10.4 each, leading and trailing blanks
// removed.
std::string picked_point_text(double x, double y);
// The label of a "Move P" mark: x and y as F10.4 each, trimmed, joined with two blanks.
std::string pick_label(double x, double y);

enum class ShapePointEdit {
    Unchanged,
    Added,    // a new point after the selected one (or appended)
    RChanged, // a point at the same x and y (within 1e-6) took the new r
    ListFull, // the object holds 50 points
};

// ">>": `p` (already rounded) added to the current object after list entry `selected` (0 none: after
// the last point). A point of equal x and y takes the new r instead. An added point becomes the
// selected point of the store.
ShapePointEdit add_shape_point(ShapeDb& db, const OutlinePoint& p, int selected);
// "==": list entry `selected` of the current object takes `p`; false without a valid selection.
bool replace_shape_point(ShapeDb& db, const OutlinePoint& p, int selected);

enum class ShapePointRemoval { Unchanged, Removed, Reset };
// "<<": list entry `selected` removed; the only point of an object (or an object without points) is
// reset to (0, 0, 0) instead (Reset), its count kept.
ShapePointRemoval remove_shape_point(ShapeDb& db, int selected);

// "Delete": the current object removed; false with one object left.
bool delete_shape_object(ShapeDb& db);

// Entries: Remove (false with one entry or none), Add New (a blank-named entry of one object with one
// point at the origin; false with 100), Duplicate (a copy named "<name>_k", k the smallest free number
// up to the count before the copy, else the name unchanged; false with 100 or none). The entry made
// becomes current.
bool remove_shape_entry(ShapeDb& db);
bool add_new_shape_entry(ShapeDb& db);
bool duplicate_shape_entry(ShapeDb& db);

// What the Inserting dialog asks for: the object kind (1 sheet or rectangle, 4 a new one-point object,
// 5 thin layer, 6 a copy of the current object, 8 the outline read from a text file; 0 cancelled), the
// position (1 on top, 2 under the bottom, 3 lower left corner at `at`; 0 cancelled), the sizes (mm)
// and the outline of a text file.
struct ShapeInsertRequest {
    int kind = 0;
    int position = 0;
    double sheet_width = 12.0, sheet_height = 1.0;
    double layer_width = 12.0, layer_height = 0.05;
    double at_x = 0.0, at_y = 0.0;
    int outline_count = 0; // 0 .. 50
    Array1<OutlinePoint, SHAPE_POINT_CAPACITY> outline{"ShapeInsertRequest.outline"};
};

// The lowest x and y and the highest y over every point of the current entry; 0 for a value that no
// point set (an entry without points gives 0, 0, 0).
struct ShapeExtent {
    double xmin = 0.0, ymin = 0.0, ymax = 0.0;
};
ShapeExtent shape_entry_extent(const ShapeEntry& e, int objects);

// "Insert" with a request that was not cancelled, after the dialog: `kept` is the current object
// before it, `areas` the signed area of each object of the current entry (index 0 for object 1). The
// target is the first object without area (|A| < 1e-6: fewer than three points or points on a line),
// which is filled; otherwise a new object after `kept`. The target becomes the current object, takes
// the shape of the request and is placed by its own extent. False (nothing changed) when a new object
// is needed and the entry holds 100, or without an entry.
bool insert_shape_object(ShapeDb& db, int kept, const ShapeInsertRequest& request,
                         std::span<const double> areas, bool cooled);

// The first point of the current entry, objects in order and points in order, whose x and y both
// differ from (x, y) by less than `d`, leaving out the points of object `skip` (0 none). False when
// none is that near; k and j are then 0.
bool find_near_shape_point(const ShapeDb& db, double x, double y, double d, int skip, int& k, int& j);

// The cut height of a circular tip face: max(0, R - sqrt(|R^2 - r^2|)).
double tip_face_height(double curvature, double radius);

} // namespace kv
