// The single-object file of the remesh: one object with its holes, its element count and the size field,
// written with full precision so that the object reads back as it was prepared.
#include "meshing/geo_objects.h"
#include "meshing/mesher_status.h"
#include "meshing/remesh.h"
#include "platform/records/text_io.h"

#include <cmath>
#include <new>

namespace kv::mesher {

// Writes the object and the holes that directly follow it in GEO_OBJECTS, in the order read_yaf
// takes them back: version, title, control words, counts, objects with their points, size points.
int write_yaf_file(const std::string& path, int object, int holes) {
    if (!GEO_OBJECTS.in_use(object) || holes < 0 || !GEO_OBJECTS.in_use(object + holes))
        return MESHER_MESH_FILE_WRITE;
    try {
        // The formats are built on the first call only, and inside the try, so running out of
        // memory while building them also ends as a write error.
        static const Format version("(F4.1)");
        static const Format words("(3I6)");
        static const Format counts("(2I6)");
        // One descriptor per value of the object record, 15 in all, so a new field needs a change
        // here, in the write below and in read_yaf. E26.17 carries 17 significant digits, enough
        // to restore a double exactly.
        static const Format head("(4I6,E26.17,2I6,6E26.17,2I6)");
        static const Format point("(3E26.17)");
        static const Format count("(I6)");
        static const Format size("(4E26.17)");
        TextWriter out(path);
        out.write(version, {0.0});
        out.line("Yaf file");
        out.write(words, {GEO_METHOD_WORD, GEO_PROBLEM_TYPE, GEO_SYMMETRY_LINES});
        // The object itself counts too: with 2 holes the file announces 3 objects. REFINE_TARGET
        // comes back as MESH_TARGET on reading.
        out.write(counts, {holes + 1, REFINE_TARGET});
        for (int i = object; i <= object + holes; ++i) {
            const GeoObject& o = GEO_OBJECTS(i);
            out.write(head, {o.point_count(), o.solid, o.number, o.kind, o.bulk_thickness, o.end_face_type,
                             o.half_in_z, o.r1, o.r2, o.axis_x, o.axis_y, o.angle, o.bottom_length,
                             o.given_ends[0], o.given_ends[1]});
            for (int k = 1; k <= o.point_count(); ++k)
                out.write(point, {o.contour(k).x, o.contour(k).y, o.contour(k).r});
        }
        out.write(count, {SIZE_POINTS.count()});
        for (int j = 1; j <= SIZE_POINTS.count(); ++j) {
            const SizePoint& p = SIZE_POINTS(j);
            out.write(size, {p.x, p.y, p.s, p.r});
        }
        return out.commit() == IO_OK ? MESHER_OK : MESHER_MESH_FILE_WRITE;
    } catch (const std::bad_alloc&) {
        return MESHER_MESH_FILE_WRITE;
    }
}

namespace {

bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Fills the global tables while reading, so a false return can leave them partly filled. The
// version and title must be readable, but their values are not compared with anything.
bool read_yaf(TextReader& in) {
    double version = 0.0;
    std::string text;
    if (in.read({version}) != IO_OK || in.read_line(text) != IO_OK) return false;
    if (in.read({GEO_METHOD_WORD, GEO_PROBLEM_TYPE, GEO_SYMMETRY_LINES}) != IO_OK) return false;
    int objects = 0, target = 0;
    if (in.read({objects, target}) != IO_OK) return false;
    if (objects < 1 || objects > OBJECT_CAPACITY || target < 1) return false;
    MESH_TARGET = target;
    for (int i = 1; i <= objects; ++i) {
        GeoObject o;
        int points = 0;
        if (in.read({points, o.solid, o.number, o.kind, o.bulk_thickness, o.end_face_type, o.half_in_z, o.r1,
                     o.r2, o.axis_x, o.axis_y, o.angle, o.bottom_length, o.given_ends[0], o.given_ends[1]}) !=
            IO_OK)
            return false;
        // Checked before the loop so that the appends below stay within the contour's capacity; 0
        // points is accepted.
        if (points < 0 || points > CONTOUR_POINT_CAPACITY) return false;
        if (!finite({o.bulk_thickness, o.r1, o.r2, o.axis_x, o.axis_y, o.angle, o.bottom_length}))
            return false;
        for (int k = 1; k <= points; ++k) {
            ContourPoint p;
            if (in.read({p.x, p.y, p.r}) != IO_OK || !finite({p.x, p.y, p.r})) return false;
            o.contour.append(p);
        }
        if (GEO_OBJECTS.append(o) == 0) return false;
    }
    int sizes = 0;
    // At least one size point is required, so a file with a count of 0 fails here.
    if (in.read({sizes}) != IO_OK || sizes < 1 || sizes > SIZE_POINT_CAPACITY) return false;
    for (int j = 1; j <= sizes; ++j) {
        SizePoint p;
        // The size in the file is replaced below, yet it must still be finite for the read to
        // succeed.
        if (in.read({p.x, p.y, p.s, p.r}) != IO_OK || !finite({p.x, p.y, p.s, p.r})) return false;
        // The remesh size is uniform: only its factor sets it.
        p.s = 1.0;
        SIZE_POINTS.append(p);
    }
    return true;
}

} // namespace

// Both tables are emptied before the file is opened, so the previous geometry is gone even when
// opening fails.
int READ_YAF_FILE(const std::string& path) {
    clear_geo_objects();
    SIZE_POINTS.clear();
    TextReader in;
    return end_geometry_read(in.open(path) == IO_OK && read_yaf(in));
}

} // namespace kv::mesher
