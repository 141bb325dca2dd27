// Widths of the elements of a plane model by the end-face type of their object.
#include "meshing/element_widths.h"

#include "geometry/plane_geometry.h"
#include "meshing/geo_objects.h"
#include "platform/records/f32.h"

#include <cmath>
#include <vector>

namespace kv::mesher {

namespace {

// Replaces the value of elements under a ball, cylinder, cone or wedge end face with bulk
// thickness plus the face's width at the element centroid, then scales all elements for symmetry.
// The geometry an object needs (its axis, a cone's end lines, a wedge's sides) is worked out when
// its first such element turns up and is reused for the rest. Cones and wedges interpolate between
// two lines by the centroid's distance to each. The scaling multiplies in place, so a second call
// would scale again the values that were not recomputed.
const double PI = f32(3.14159265358979);

// The round and wedge types must stay contiguous from BALL to WEDGE, because
// COMPUTE_ELEMENT_WIDTHS selects them with a range test.
enum EndFace { FLAT = 0, BALL = 1, CYLINDER = 2, CONE = 3, WEDGE = 4 };

// The axis as a line through a and b, 10 apart, with (c, s) as its unit direction.
struct Axis {
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0, c = 1.0, s = 0.0;
    bool along_y = false; // within 10 degrees of the y direction
};

Axis axis_of(const GeoObject& o) {
    const double theta = o.angle * PI / 180.0;
    Axis a;
    a.c = std::cos(theta);
    a.s = std::sin(theta);
    a.ax = o.axis_x;
    a.ay = o.axis_y;
    a.bx = o.axis_x + 10.0 * a.c;
    a.by = o.axis_y + 10.0 * a.s;
    // An angle of 85 or -95 differs from 90 by 5 and sets the flag; exactly 80 gives 10 and does
    // not.
    a.along_y = std::fabs(std::fabs(o.angle) - 90.0) < 10.0;
    return a;
}

// Callers take the absolute value or the square of the result, so its sign has no effect on a
// width.
double distance(double px, double py, double ax, double ay, double bx, double by) {
    double d = 0.0;
    GET_LINE_DISTANCE(px, py, ax, ay, bx, by, d);
    return d;
}

double axis_distance(const Axis& a, double x, double y) {
    return distance(x, y, a.ax, a.ay, a.bx, a.by);
}

// The width of a body of radius r about the axis at distance d from it.
double round_width(const Axis& a, double r, double d) {
    // Along y the width is half the circumference at radius d; otherwise it is the chord of the
    // circle, so r = 5 and d = 3 give 2 * sqrt(16) = 8. The inner fabs keeps the root real when
    // the centroid lies farther out than r.
    return a.along_y ? PI * std::fabs(d) : 2.0 * std::sqrt(std::fabs(r * r - d * d));
}

// Sides P (full length) and Q (zero length) of the wedge's bounding box: x1, y1, x2, y2 each.
void wedge_sides(const GeoObject& o, double p[4], double q[4]) {
    double xmin = 1e10, ymin = 1e10, xmax = -1e10, ymax = -1e10;
    for (int i = 1; i <= o.point_count(); ++i) {
        xmin = std::min(xmin, o.contour(i).x);
        xmax = std::max(xmax, o.contour(i).x);
        ymin = std::min(ymin, o.contour(i).y);
        ymax = std::max(ymax, o.contour(i).y);
    }
    const double left[4] = {xmin, ymax, xmin, ymin}, right[4] = {xmax, ymin, xmax, ymax};
    const double bottom[4] = {xmin, ymin, xmax, ymin}, top[4] = {xmax, ymax, xmin, ymax};
    const double* sp = left;
    const double* sq = right;
    // The limits belong to the lower range: 45 keeps left as P, 135 still takes bottom. At 90 the
    // wedge is thickest at the bottom and runs out at the top.
    if (o.angle > 45.0 && o.angle <= 135.0) {
        sp = bottom;
        sq = top;
    } else if (o.angle > 135.0 && o.angle <= 225.0) {
        sp = right;
        sq = left;
    } else if (o.angle > 225.0 && o.angle <= 315.0) {
        sp = top;
        sq = bottom;
    }
    for (int i = 0; i < 4; ++i) {
        p[i] = sp[i];
        q[i] = sq[i];
    }
}

// What one object needs for the widths of all its elements.
struct FaceSetup {
    Axis axis;
    bool usable = true; // false: the elements keep the bulk thickness
    double lines[4][2] = {};
    double p[4] = {}, q[4] = {};
};

FaceSetup setup_of(int k, const GeoObject& o) {
    FaceSetup f;
    f.axis = axis_of(o);
    if (o.end_face_type == CONE) f.usable = CONE_END_LINES(k, f.lines);
    if (o.end_face_type == WEDGE) wedge_sides(o, f.p, f.q);
    return f;
}

// The end-face width (without the bulk thickness) at the centroid (cx, cy); false to keep the bulk.
bool face_width(const GeoObject& o, const FaceSetup& f, double cx, double cy, double& w) {
    switch (o.end_face_type) {
    case BALL:
        w = PI * (LOAD_AXIS_FLAG == 0 ? std::fabs(cx - o.axis_x) : std::fabs(cy - o.axis_y));
        break;
    case CYLINDER:
        w = round_width(f.axis, o.r1, axis_distance(f.axis, cx, cy));
        break;
    case CONE: {
        const double d1 =
            std::fabs(distance(cx, cy, f.lines[0][0], f.lines[0][1], f.lines[1][0], f.lines[1][1]));
        const double d2 =
            std::fabs(distance(cx, cy, f.lines[2][0], f.lines[2][1], f.lines[3][0], f.lines[3][1]));
        if (!(d1 + d2 > 0.0)) return false;
        const double r = (o.r2 * d1 + o.r1 * d2) / (d1 + d2);
        w = round_width(f.axis, r, axis_distance(f.axis, cx, cy));
        break;
    }
    case WEDGE: {
        const double d1 = std::fabs(distance(cx, cy, f.p[0], f.p[1], f.p[2], f.p[3]));
        const double d2 = std::fabs(distance(cx, cy, f.q[0], f.q[1], f.q[2], f.q[3]));
        if (!(d1 + d2 > 0.0)) return false;
        // With a bottom length of 12, d1 = 1 and d2 = 3, t is 9: a width of 9 for a half model, 18
        // otherwise. Returning from this case keeps the halving after the switch from being
        // applied as well.
        const double t = o.bottom_length * d2 / (d1 + d2);
        w = o.half_in_z != 0 ? t : 2.0 * t;
        return true;
    }
    default:
        return false;
    }
    // Only the end-face part is halved; the caller adds the bulk thickness afterwards.
    if (o.half_in_z == 1) w /= 2.0;
    return true;
}

} // namespace

bool CONE_END_LINES(int object, double lines[4][2]) {
    if (!GEO_OBJECTS.in_use(object)) return false;
    const GeoObject& o = GEO_OBJECTS(object);
    const Axis a = axis_of(o);
    int n1 = 0, n2 = 0, p1 = 0, q1 = 0;
    for (int i = 1; i <= o.point_count(); ++i) {
        const double r = std::fabs(axis_distance(a, o.contour(i).x, o.contour(i).y));
        // Radius r1 is tested first, so when both radii agree within the tolerance every match
        // counts for r1, n2 stays 0 and the cone is rejected.
        if (std::fabs(r - o.r1) < 1e-6) {
            ++n1;
            p1 = i;
        } else if (std::fabs(r - o.r2) < 1e-6) {
            ++n2;
            q1 = i;
        }
    }
    if (n1 < 1 || n2 < 1 || n1 != n2 || n1 > 2) return false;
    // The first point other than the excluded ones on the line through point `from` across the axis.
    auto across = [&](int from, int skip1, int skip2, int skip3) {
        for (int i = 1; i <= o.point_count(); ++i) {
            if (i == skip1 || i == skip2 || i == skip3) continue;
            // With (c, s) a unit vector, this is the offset between the two points along the axis;
            // near zero means both lie on the same end line.
            const double dot =
                (o.contour(from).x - o.contour(i).x) * a.c + (o.contour(from).y - o.contour(i).y) * a.s;
            if (std::fabs(dot) <= 1e-5) return i;
        }
        return 0;
    };
    const int p2 = across(p1, p1, q1, 0);
    if (p2 == 0) return false;
    // Skipping p1 and p2 as well keeps the second line from reusing a point of the first.
    const int q2 = across(q1, q1, p1, p2);
    if (q2 == 0) return false;
    // The output is written only once all four points are known, which leaves it untouched on
    // every failure.
    const int points[4] = {p1, p2, q1, q2};
    for (int i = 0; i < 4; ++i) {
        lines[i][0] = o.contour(points[i]).x;
        lines[i][1] = o.contour(points[i]).y;
    }
    return true;
}

void COMPUTE_ELEMENT_WIDTHS() {
    const int count = GEO_OBJECTS.count();
    // Slot 0 stays unused so that the region number, counted from 1, indexes directly.
    std::vector<FaceSetup> setups(static_cast<std::size_t>(count) + 1);
    std::vector<char> ready(static_cast<std::size_t>(count) + 1, 0);
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        MeshElement& el = MESHER_ELEMENTS(e);
        const int k = el.region;
        if (k < 1 || k > count) continue;
        const GeoObject& o = GEO_OBJECTS(k);
        if (o.end_face_type < BALL || o.end_face_type > WEDGE) continue;
        FaceSetup& f = setups[static_cast<std::size_t>(k)];
        if (ready[static_cast<std::size_t>(k)] == 0) {
            f = setup_of(k, o);
            ready[static_cast<std::size_t>(k)] = 1;
        }
        if (!f.usable) continue;
        double cx = 0.0, cy = 0.0;
        for (int c = 0; c < 4; ++c) {
            cx += MESHER_NODES(el.node[c]).x;
            cy += MESHER_NODES(el.node[c]).y;
        }
        cx /= 4.0;
        cy /= 4.0;
        double w = 0.0;
        if (face_width(o, f, cx, cy, w)) el.value = w + o.bulk_thickness;
    }
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e)
        MESHER_ELEMENTS(e).value *= GEO_SYMMETRY_DIVISIONS;
}

} // namespace kv::mesher
