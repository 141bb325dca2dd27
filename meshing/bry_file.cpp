// The segment file: every prepared contour as a list of straight and arc segments, each by its start,
// middle and end point, rounded to 4 decimals.
#include "meshing/boundary.h"

#include "meshing/geo_input.h"
#include "meshing/mesher_status.h"
#include "platform/records/text_io.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kv::mesher {

double segment_file_value(double v) {
    static const Format format("(F12.4)");
    const FortranValue value(v);
    const std::vector<std::string> text = format.records(std::span<const FortranValue>(&value, 1));
    double read = 0.0;
    if (text.empty()) return std::nan("");
    std::string_view digits(text.front());
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    if (!parse_real(digits, read)) return std::nan("");
    return read;
}

namespace {

struct Segment {
    double kind, sx, sy, mx, my, ex, ey;
};

// The middle of the arc from s to e with signed radius r: right of the chord for r > 0, left otherwise.
int arc_segment(const ContourPoint& s, const ContourPoint& e, double r, Segment& out) {
    const double h = std::hypot(e.x - s.x, e.y - s.y) / 2.0;
    if (r * r - h * h < 0.0) return MESHER_ARC_NOT_BUILT;
    double xa = 0, ya = 0, xb = 0, yb = 0;
    int status = 0;
    FIND_ARC_MIDPOINT(s.x, s.y, e.x, e.y, std::fabs(r), xa, ya, xb, yb, status);
    if (status != 0) return status;
    const double pi = std::numbers::pi;
    const double a0 = DIRECTION_ANGLE(s.x, s.y, e.x, e.y);
    const double d1 = DIRECTION_ANGLE(s.x, s.y, xa, ya) - a0;
    const double d2 = DIRECTION_ANGLE(s.x, s.y, xb, yb) - a0;
    bool take_a = false, take_b = false;
    if (r > 0.0) {
        take_a = d1 < 0.0 || d1 > pi;
        take_b = !take_a && (d2 < 0.0 || d2 > pi);
    } else {
        take_a = d1 > 0.0 || d1 < -pi;
        take_b = !take_a && d2 > 0.0;
    }
    if (!take_a && !take_b) return MESHER_ARC_NOT_BUILT;
    out = Segment{2.0, s.x, s.y, take_a ? xa : xb, take_a ? ya : yb, e.x, e.y};
    return MESHER_OK;
}

// The segments of object i in contour order; 0, or the status that refuses the object.
int object_segments(const GeoObject& o, std::vector<Segment>& out) {
    out.clear();
    const int n = o.point_count();
    for (int k = 1; k <= n; ++k) {
        const ContourPoint& s = o.contour(k);
        const ContourPoint& e = o.contour(k % n + 1);
        const double sx = segment_file_value(s.x), sy = segment_file_value(s.y);
        const double ex = segment_file_value(e.x), ey = segment_file_value(e.y);
        if (!std::isfinite(sx + sy + ex + ey)) return MESHER_INVALID_INPUT;
        // A segment whose ends the file holds as one point has no direction to divide along.
        if (sx == ex && sy == ey) return MESHER_INVALID_INPUT;
        Segment seg{1.0, s.x, s.y, 0.0, 0.0, e.x, e.y};
        if (std::fabs(s.r) >= 1e-5) {
            const int status = arc_segment(s, e, s.r, seg);
            if (status != MESHER_OK) return status;
        }
        out.push_back(seg);
    }
    return MESHER_OK;
}

} // namespace

void WRITE_BRY_FILE(const std::string& path, int& status) {
    int total = 0;
    for (int i = 1; i <= GEO_OBJECTS.count(); ++i) {
        const int n = GEO_OBJECTS(i).point_count();
        if (n > OBJECT_SEGMENT_CAPACITY) {
            status = MESHER_INVALID_INPUT;
            return;
        }
        total += n;
    }
    if (total > BOUNDARY_SEGMENT_CAPACITY) {
        status = MESHER_INVALID_INPUT;
        return;
    }
    TextWriter out(path);
    static const Format count_line("(I6,',')");
    static const Format object_line("(2(I6,','))");
    static const Format segment_line("(7(F12.4,','))");
    out.write(count_line, {GEO_OBJECTS.count()});
    std::vector<Segment> segments;
    for (int i = 1; i <= GEO_OBJECTS.count(); ++i) {
        const GeoObject& o = GEO_OBJECTS(i);
        const int result = object_segments(o, segments);
        if (result != MESHER_OK) {
            out.discard();
            status = result;
            return;
        }
        out.write(object_line, {o.solid, o.point_count()});
        const bool forward = o.solid >= 1;
        const int n = static_cast<int>(segments.size());
        for (int k = 0; k < n; ++k) {
            const Segment& s = segments[static_cast<std::size_t>(forward ? k : n - 1 - k)];
            if (forward)
                out.write(segment_line, {s.kind, s.sx, s.sy, s.mx, s.my, s.ex, s.ey});
            else
                out.write(segment_line, {s.kind, s.ex, s.ey, s.mx, s.my, s.sx, s.sy});
        }
    }
    if (out.commit() != IO_OK) status = MESHER_MESH_FILE_WRITE;
}

} // namespace kv::mesher
