// The geometry file as the mesher reads it: header, objects and contours, size-control points and the
// loading axis of the tools.
#include "meshing/geo_input.h"

#include "meshing/geo_objects.h"
#include "meshing/mesher_status.h"
#include "platform/records/f32.h"
#include "platform/records/text_io.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv::mesher {
namespace {

bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// One list-directed read; false when it fails for any reason.
bool read(TextReader& in, std::initializer_list<ListItem> items) {
    return in.read(items) == IO_OK;
}

// Skips n records of a list the reader does not keep (a negative count is an empty list).
bool skip_lines(TextReader& in, int n) {
    int dummy = 0;
    for (int k = 0; k < n; ++k)
        if (!read(in, {dummy})) return false;
    return true;
}

// Turns the contour so that the start point of its narrowest arc becomes point 1. An arc starts at the
// first point with |r| > 1e-9 and ends at the next straight point; an arc that does not end before the
// contour does is not considered, nor one whose chord exceeds its diameter.
void turn_to_narrowest_arc(Contour& c) {
    const int n = c.count();
    int best_start = 0;
    double best_angle = 0.0;
    int start = 0;
    double radius = 0.0;
    for (int k = 1; k <= n; ++k) {
        const double r = c(k).r;
        if (start == 0) {
            if (std::fabs(r) > 1e-9) {
                start = k;
                radius = std::fabs(r);
            }
            continue;
        }
        if (std::fabs(r) < 1e-9) {
            const double chord = std::hypot(c(k).x - c(start).x, c(k).y - c(start).y);
            if (chord <= 2.0 * radius) {
                const double angle = 2.0 * std::asin(chord / (2.0 * radius));
                if (best_start == 0 || angle < best_angle) {
                    best_start = start;
                    best_angle = angle;
                }
            }
            start = 0;
        }
    }
    if (best_start <= 1) return;
    Contour turned;
    for (int k = 1; k <= n; ++k)
        turned.append(c((k + best_start - 2) % n + 1));
    c = std::move(turned);
}

struct Box {
    double xmin = 1e10, xmax = -1e10, ymin = 1e10, ymax = -1e10;
    void add(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

bool read_objects(TextReader& in, int count, Box& box) {
    for (int i = 1; i <= count; ++i) {
        GeoObject o;
        int material = 0;
        if (!read(in, {material, o.kind})) return false;
        o.number = i;
        int points = 0;
        if (!read(in, {points, o.solid, o.given_ends[0], o.given_ends[1], o.end_face_type, o.half_in_z,
                       o.bulk_thickness, o.r1, o.r2, o.axis_x, o.axis_y, o.angle, o.bottom_length}))
            return false;
        if (points > CONTOUR_POINT_CAPACITY) return false;
        if (!finite({o.bulk_thickness, o.r1, o.r2, o.axis_x, o.axis_y, o.angle, o.bottom_length}))
            return false;
        for (int k = 1; k <= points; ++k) {
            ContourPoint p;
            if (!read(in, {p.x, p.y, p.r}) || !finite({p.x, p.y, p.r})) return false;
            box.add(p.x, p.y);
            o.contour.append(p);
        }
        turn_to_narrowest_arc(o.contour);
        if (GEO_OBJECTS.append(o) == 0) return false;
    }
    return true;
}

bool read_size_points(TextReader& in, const Box& box) {
    int count = 0;
    if (!read(in, {count})) return false;
    if (count < 1 || count > SIZE_POINT_CAPACITY) return false;
    double largest = 0.0;
    for (int j = 1; j <= count; ++j) {
        SizePoint p;
        double density = 0.0;
        if (!read(in, {p.x, p.y, density, p.r}) || !finite({p.x, p.y, density, p.r})) return false;
        // A density of 0 has no size; an influence of -1 gives the point an infinite weight.
        if (density <= 0.0 || p.r <= -1.0) return false;
        p.s = 1.0 / density;
        largest = std::max(largest, p.s);
        SIZE_POINTS.append(p);
    }
    const double dx = box.xmax - box.xmin;
    const double dy = box.ymax - box.ymin;
    if (!(dx > 0.0 && dy > 0.0)) return false;
    const double diagonal = std::sqrt(dx * dx + dy * dy);
    double scale = 3.0 * diagonal / (std::sqrt(static_cast<double>(MESH_TARGET)) * largest);
    const double longer = std::max(dx, dy);
    const double shorter = std::min(dx, dy);
    if (longer > f32(6.18) * shorter) scale *= longer / shorter;
    for (int j = 1; j <= SIZE_POINTS.count(); ++j)
        SIZE_POINTS(j).s *= scale;
    return finite({scale});
}

// The machine part: the tools' loading profiles give the loading axis; everything else is read past.
bool read_machine(TextReader& in) {
    int tools = 0;
    if (!read(in, {tools})) return false;
    if (tools > TOOL_CAPACITY) return false;
    double largest_first = -1.0;
    double largest_second = -1.0;
    for (int t = 1; t <= tools; ++t) {
        int number = 0, points = 0;
        if (!read(in, {number}) || !read(in, {points}) || !skip_lines(in, points)) return false;
        int friction = 0;
        if (!read(in, {friction})) return false;
        int loading = 0, profile = 0;
        if (!read(in, {loading, profile})) return false;
        if (profile > PROFILE_POINT_CAPACITY) return false;
        for (int k = 1; k <= profile; ++k) {
            int index = 0;
            double time = 0.0, first = 0.0, second = 0.0;
            if (!read(in, {index, time, first, second}) || !finite({time, first, second})) return false;
            largest_first = std::max(largest_first, std::fabs(first));
            largest_second = std::max(largest_second, std::fabs(second));
        }
        if (t == 1) {
            int control = 0, pulses = 0, kind = 0;
            if (!read(in, {control}) || !read(in, {pulses, kind})) return false;
            for (int p = 1; p <= pulses; ++p) {
                int lines = 0;
                if (!read(in, {lines}) || !skip_lines(in, lines)) return false;
            }
        }
    }
    LOAD_AXIS_FLAG = largest_first <= largest_second ? 1 : 0;
    return true;
}

bool read_geo(TextReader& in) {
    double version = 0.0;
    std::string id, note;
    if (!read(in, {version}) || in.read_line(id) != IO_OK || in.read_line(note) != IO_OK) return false;
    if (!read(in, {GEO_METHOD_WORD, GEO_PROBLEM_TYPE, GEO_SYMMETRY_LINES, GEO_SYMMETRY_DIVISIONS}))
        return false;
    int objects = 0;
    double threshold = 0.0;
    if (!read(in, {objects, MESH_TARGET, REFINE_OBJECT, REFINE_TARGET, threshold}) || !finite({threshold}))
        return false;
    THIN_LAYER_THRESHOLD = std::max(f32(0.001), std::min(f32(0.101), threshold));
    if (objects < 1 || objects > OBJECT_CAPACITY || MESH_TARGET <= 0) return false;
    Box box;
    if (!read_objects(in, objects, box)) return false;
    if (!read_size_points(in, box)) return false;
    return read_machine(in);
}

} // namespace

int READ_GEO_FILE(const std::string& path) {
    clear_geo_objects();
    SIZE_POINTS.clear();
    TextReader in;
    return end_geometry_read(in.open(path) == IO_OK && read_geo(in));
}

void REORDER_OBJECTS() {
    const int n = GEO_OBJECTS.count();
    for (int p = 1; p < n; ++p) {
        if (THIN_LAYERS(p).flag == 1) continue;
        int q = p + 1;
        while (q <= n && THIN_LAYERS(q).flag != 1)
            ++q;
        if (q > n) continue;
        GeoObject& a = GEO_OBJECTS(p);
        GeoObject& b = GEO_OBJECTS(q);
        std::swap(a, b);
        std::swap(a.given_ends, b.given_ends);
        std::swap(THIN_LAYERS(p), THIN_LAYERS(q));
        if (REFINE_OBJECT == p)
            REFINE_OBJECT = q;
        else if (REFINE_OBJECT == q)
            REFINE_OBJECT = p;
    }
}

void FIND_ARC_MIDPOINT(double x1, double y1, double x2, double y2, double r, double& xa, double& ya,
                       double& xb, double& yb, int& status) {
    const double xm = (x1 + x2) / 2.0;
    const double ym = (y1 + y2) / 2.0;
    const double dx = x2 - x1;
    const double dy = y1 - y2;
    const double h = std::sqrt(dx * dx + dy * dy) / 2.0;
    if (r * r - h * h < 0.0) {
        status = MESHER_ARC_NOT_BUILT;
        return;
    }
    const double e = r - std::sqrt(r * r - h * h);
    if (std::fabs(dy) > 1e-6) {
        const double m = dx / dy;
        const double w = std::sqrt(m * m + 1.0);
        xa = xm + e / w;
        ya = ym + e * m / w;
        xb = xm - e / w;
        yb = ym - e * m / w;
    } else {
        xa = xm;
        ya = ym + e;
        xb = xm;
        yb = ym - e;
    }
}

} // namespace kv::mesher
