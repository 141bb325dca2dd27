#include "workspace/object_relations.h"

#include "model/weld_task_model.h"
#include "workspace/geometry_arcs.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kv {

int object_count() {
    return std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
}

bool is_object(int k) {
    return k >= 1 && k <= object_count();
}

int point_count(int k) {
    if (!is_object(k)) return 0;
    return std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(k), 0, OUTLINE_POINT_CAPACITY);
}

const OutlinePoint& outline_point(int k, int j) {
    return OBJECT_MODEL.OBJECT_OUTLINES(j, k);
}

int tool_count() {
    return std::clamp(MACHINE_MODEL.TOOL_COUNT, 0, TOOL_CAPACITY);
}

int tool_point_count(int t) {
    if (t < 1 || t > tool_count()) return 0;
    return std::clamp(MACHINE_MODEL.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
}

int interface_id_count() {
    return std::clamp(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
}

int interface_id_at(int n) {
    return interface_id(SIM_CONTROL, n);
}

double material_constant(int index, int c) {
    if (index < 1 || index > MATERIAL_CAPACITY) return 0.0;
    return MODEL_MATERIALS.MATERIAL_CONSTANTS(index, c);
}

bool points_coincide(const OutlinePoint& a, const OutlinePoint& b) {
    return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
}

bool shares_edge(int b, int a, int v) {
    const int na = point_count(a);
    const int nb = point_count(b);
    if (v < 1 || v > na) return false;
    const OutlinePoint& start = outline_point(a, v);
    const OutlinePoint& end = outline_point(a, next_point(v, na));
    for (int h = 1; h <= nb; ++h)
        if (points_coincide(outline_point(b, h), end) &&
            points_coincide(outline_point(b, next_point(h, nb)), start))
            return true;
    return false;
}

EndEdges find_end_edges(int k) {
    const int n = point_count(k);
    struct Candidate {
        int edge;
        double length;
    };
    std::vector<Candidate> found;
    const double two_pi = 2.0 * std::numbers::pi;
    for (int p = 1; p <= n; ++p) {
        const OutlinePoint& before = outline_point(k, prev_point(p, n));
        const OutlinePoint& here = outline_point(k, p);
        const OutlinePoint& after = outline_point(k, next_point(p, n));
        const OutlinePoint& beyond = outline_point(k, next_point(next_point(p, n), n));
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        GET_DIRECTION_ANGLE(before.x, before.y, here.x, here.y, a1);
        GET_DIRECTION_ANGLE(here.x, here.y, after.x, after.y, a2);
        GET_DIRECTION_ANGLE(after.x, after.y, beyond.x, beyond.y, a3);
        double d1 = a2 - a1;
        double d2 = a3 - a2;
        if (d1 < 0.0) d1 += two_pi;
        if (d2 < 0.0) d2 += two_pi;
        if (std::fabs(d1 + d2 - std::numbers::pi) <= std::numbers::pi / 6.0)
            found.push_back({p, std::hypot(after.x - here.x, after.y - here.y)});
    }
    EndEdges ends;
    if (found.size() <= 2) {
        if (!found.empty()) ends.first = found[0].edge;
        if (found.size() == 2) ends.second = found[1].edge;
        return ends;
    }
    // The shortest candidate, then the shortest of the others; the earliest wins a tie.
    std::size_t best = 0;
    for (std::size_t i = 1; i < found.size(); ++i)
        if (found[i].length < found[best].length) best = i;
    std::size_t second = best == 0 ? 1 : 0;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (i != best && found[i].length < found[second].length) second = i;
    ends.first = found[best].edge;
    ends.second = found[second].edge;
    return ends;
}

bool is_gap_tool(int t) {
    return t >= 1 && t <= tool_count() && MACHINE_MODEL.TOOL_LOADING.kind(t) == 7;
}

GapToolFaces gap_tool_faces(int t) {
    GapToolFaces f;
    for (int j = 1; j <= tool_point_count(t); ++j) {
        const PlanePoint& p = MACHINE_MODEL.TOOL_POINTS(j, t);
        f.xmin = std::min(f.xmin, p.x);
        f.xmax = std::max(f.xmax, p.x);
        f.ymin = std::min(f.ymin, p.y);
        f.ymax = std::max(f.ymax, p.y);
    }
    ROUND_DECIMALS(f.xmax, 4);
    ROUND_DECIMALS(f.ymax, 4);
    return f;
}

bool on_gap_faces(const GapToolFaces& f, double x, double y, double tol) {
    return f.xmin < x && x < f.xmax && (std::fabs(y - f.ymax) < tol || std::fabs(y - f.ymin) < tol);
}

bool is_body(int k) {
    return OBJECT_MODEL.OBJECT_MATERIAL(k) >= 0 && OBJECT_MODEL.OBJECT_FLAGS.SOLID(k) >= 0;
}

namespace {

bool any_point_on_faces(int k, const GapToolFaces& faces, double tol) {
    for (int j = 1; j <= point_count(k); ++j)
        if (on_gap_faces(faces, outline_point(k, j).x, outline_point(k, j).y, tol)) return true;
    return false;
}

} // namespace

Beside find_beside(int x, int (*map)(int), double gap_tolerance) {
    Beside b;
    const int objects = object_count();
    const int n = point_count(x);
    const EndEdges ends = find_end_edges(x);
    for (int v = 1; v <= n && b.found < 2; ++v) {
        if (ends.contains(v)) continue;
        for (int k = 1; k <= objects && b.found < 2; ++k) {
            if (k == x || !is_body(k)) continue;
            const int c = map(k);
            if (c == 0 || !shares_edge(k, x, v)) continue;
            if (b.found == 0) {
                b.first = c;
                b.found = 1;
            } else if (c != b.first) {
                b.second = c;
                b.found = 2;
            }
        }
    }
    for (int p = 1; p <= n && b.found == 1; ++p) {
        const OutlinePoint& point = outline_point(x, p);
        for (int t = 1; t <= tool_count() && b.found == 1; ++t) {
            if (!is_gap_tool(t)) continue;
            const GapToolFaces faces = gap_tool_faces(t);
            if (!on_gap_faces(faces, point.x, point.y, gap_tolerance)) continue;
            for (int k = 1; k <= objects && b.found == 1; ++k) {
                if (k == x || !is_body(k)) continue;
                const int c = map(k);
                if (c == 0 || c == b.first || !any_point_on_faces(k, faces, gap_tolerance)) continue;
                b.second = c;
                b.found = 2;
            }
        }
    }
    return b;
}

OuterSheets outer_sheets() {
    OuterSheets s;
    double highest = -1e10, lowest = 1e10;
    for (int k = 1; k <= object_count(); ++k) {
        if (OBJECT_MODEL.OBJECT_KIND(k) != 2 || point_count(k) < 1) continue;
        const double y1 = outline_point(k, 1).y;
        if (y1 > highest) {
            highest = y1;
            s.top = k;
        }
        if (y1 < lowest) {
            lowest = y1;
            s.bottom = k;
        }
    }
    return s;
}

std::optional<double> mean_y(int k) {
    const int n = point_count(k);
    if (n == 0) return std::nullopt;
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
        sum += outline_point(k, j).y;
    return sum / n;
}

char stack_letter(int k) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return letters[static_cast<std::size_t>(((k - 1) % 26 + 26) % 26)];
}

} // namespace kv
