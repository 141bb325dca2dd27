#pragma once
// Record layouts of the electrode and workpiece database files, shared by their readers and writer.
//
//   layout        versions         records after the version record, per entry
//   Text          3.0, 3.01        name line; point count; x, y, r per point (one object, text)
//   SingleObject  3.011 .. 5.51    C128 name; I4 point count; R8 x, y, r per point (one object)
//   Objects       E3 / W3          C128 name; I4 object count; per object I4 point count; points
//   ObjectsCooled E4 (current)     as Objects, the object record holding point count and cooling word
//
// No count of entries is stored: entries follow one another until the file ends.
#include "equipment/equipment_db.h"

#include <string>

namespace kv {

enum class ShapeLayout { Text, SingleObject, Objects, ObjectsCooled };

// Reads every entry of the file at `path` in `layout` into `db`, which the caller has reset.
// The end of the file ends the list: db.count becomes the number of complete entries and the
// records read of an incomplete entry stay in its slot. IO_OK; IO_OPEN when the file cannot be
// opened; IO_BAD or IO_SHORT for a damaged record; IO_CAPACITY for more than 100 entries, more than
// 100 objects in an entry or more than 50 points in an object (nothing is stored beyond the tables).
int read_shape_entries(const std::string& path, ShapeLayout layout, ShapeDb& db);

// Writes db entries 1 .. db.count in an unformatted layout with `version` as the first record, by
// replace-and-rename. IO_OK, or IO_WRITE with the old file left as it was.
int write_shape_entries(const std::string& path, ShapeLayout layout, const ShapeDb& db, double version);

} // namespace kv
