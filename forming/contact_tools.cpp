// Node-to-tool contact: the point-on-segment tests and the search of every boundary node against the
// tool contours.
#include "forming/contact.h"
#include "forming/contact_chain.h"
#include "forming/solver_state.h"

#include "geometry/plane_geometry.h"
#include "platform/records/f32.h"

#include <cmath>

namespace kv::forming {
namespace {

constexpr double TENTH = kv::f32(0.1); // the small end radius as a share of the end radius
constexpr double AXIS_LIMIT = 1e-6;    // mm: a contour point closer to a symmetry line lies on it

// Contour point k of tool j, counted cyclically (point 1 follows the last).
int cyclic(int k, int points) {
    return (k - 1) % points + 1;
}

double point_x(int j, int k) {
    return SOLVER_STATE.TOOL_CONTOUR_X(k, j);
}
double point_y(int j, int k) {
    return SOLVER_STATE.TOOL_CONTOUR_Y(k, j);
}

double segment_angle(int j, int a, int b) {
    double angle = 0.0;
    GET_SEGMENT_ANGLE(point_x(j, a), point_y(j, a), point_x(j, b), point_y(j, b), angle);
    return angle;
}

// A segment that lies on a symmetry line with both ends and is not searched.
bool on_symmetry_line(int j, int a, int b) {
    const int lines = SOLVER_STATE.SYMMETRY_LINES;
    const bool on_x = point_x(j, a) < AXIS_LIMIT && point_x(j, b) < AXIS_LIMIT;
    const bool on_y = point_y(j, a) < AXIS_LIMIT && point_y(j, b) < AXIS_LIMIT;
    return ((lines == 1 || lines == 3) && on_x) || ((lines == 2 || lines == 3) && on_y);
}

// The kinds of tool that only mark the node; returns true when the kind rule has decided.
bool apply_kind_rule(int n, int j) {
    SolverState& s = SOLVER_STATE;
    const int kind = s.TOOL_LOADING(j);
    if (kind == 8 || kind == 9 || kind == 10) {
        if (s.CONTACT_CODES(2, n) != 3) {
            s.CONTACT_CODES(2, n) = kind;
            s.CONTACT_TOOL(n) = j;
        }
        return true;
    }
    if ((kind == 7 && s.CONTACT_SWITCH == 0) || (kind == 6 && s.CONTACT_CODES(2, n) == 0)) {
        s.CONTACT_TOOL(n) = j;
        return true;
    }
    return false;
}

// Contact of node n with segment k of tool j (from point k to the next point).
void contact_with_segment(int n, int j, int k) {
    if (apply_kind_rule(n, j)) return;
    SolverState& s = SOLVER_STATE;
    s.CONTACT_CODES(2, n) = 3;
    s.CONTACT_TOOL(n) = j;
    s.CONTACT_PARTNER(3, n) = k;
    s.CONTACT_ANGLE(n) = segment_angle(j, k, cyclic(k + 1, s.TOOL_POINT_COUNT(j)));
}

// Contact of node n with segment a -> b or b -> c of tool j, chosen by the relative velocity.
void contact_at_corner(int n, int j, int a, int b, int c) {
    if (apply_kind_rule(n, j)) return;
    CHOOSE_TOOL_SEGMENT(n, a, b, c, j);
}

// Where node n lies near the end of its neighbour segment as well.
enum NeighbourRelation { ON, BEYOND, NEITHER };

// The relation of a point-on-segment code to the corner end: on the neighbour within its end radius,
// beyond it within the small radius, or neither.
NeighbourRelation relation(int code, int on_code, int beyond_code) {
    return code == on_code ? ON : code == beyond_code ? BEYOND : NEITHER;
}

struct CornerSegments {
    int own;       // the segment being tested
    int neighbour; // the segment that shares the corner point with it
    int marker;    // the last segment skipped as lying on a symmetry line
};

// Node n near the contour point where two segments of tool j meet (a -> b -> c in contour order): its
// projection lies on its own segment or beyond it (own_on), and the neighbour's relation decides; where
// both fit (or neither), a neighbour just skipped on the axis leaves the node to its own segment, else
// the relative velocity chooses. Any other relation leaves the node as it is.
void settle_corner(int n, int j, bool own_on, NeighbourRelation neighbour, CornerSegments seg, int a, int b,
                   int c) {
    if (neighbour == NEITHER) return;
    if (own_on && neighbour == BEYOND)
        contact_with_segment(n, j, seg.own);
    else if (!own_on && neighbour == ON)
        contact_with_segment(n, j, seg.neighbour);
    else if (seg.neighbour == seg.marker)
        contact_with_segment(n, j, seg.own);
    else
        contact_at_corner(n, j, a, b, c);
}

// Tests node n against every tool; returns when a segment has decided.
void search_tools(int n) {
    const SolverState& s = SOLVER_STATE;
    const double T = s.CONTACT_TOLERANCE;
    const double px = node_x(n), py = node_y(n);
    for (int j = 1; j <= s.TOOL_COUNT; ++j) {
        const int points = s.TOOL_POINT_COUNT(j);
        if (points < 1) continue;
        int axis_marker = 0; // the last segment skipped as lying on a symmetry line
        for (int k = 1; k <= points; ++k) {
            const int k1 = cyclic(k + 1, points);
            if (on_symmetry_line(j, k, k1)) {
                axis_marker = k;
                continue;
            }
            const int r =
                LOCATE_ON_SEGMENT(2, px, py, point_x(j, k), point_y(j, k), point_x(j, k1), point_y(j, k1));
            if (r == 4) continue;
            if (r == 1) {
                double d = 0.0;
                GET_LINE_DISTANCE(px, py, point_x(j, k), point_y(j, k), point_x(j, k1), point_y(j, k1), d);
                if (d < -10.0 * T || d > 50.0 * T) continue;
                contact_with_segment(n, j, k);
                return;
            }
            if (r == 2 || r == 5) {
                const int p = k == 1 ? points : k - 1;
                const int r2 =
                    LOCATE_ON_SEGMENT(2, px, py, point_x(j, p), point_y(j, p), point_x(j, k), point_y(j, k));
                settle_corner(n, j, r == 5, relation(r2, 6, 3), {k, p, axis_marker}, p, k, k1);
            } else { // r is 3 or 6: near the end of the segment
                const int k2 = cyclic(k + 2, points);
                const int r2 = LOCATE_ON_SEGMENT(2, px, py, point_x(j, k1), point_y(j, k1), point_x(j, k2),
                                                 point_y(j, k2));
                settle_corner(n, j, r == 6, relation(r2, 5, 2), {k, k1, axis_marker}, k, k1, k2);
            }
            return;
        }
    }
}

// Distances of P from the ends A and B, and the product of the projections (P - A).(A - B) and
// (A - B).(P - B), at most 0 when the projection of P falls on the segment (ends included).
struct SegmentMeasures {
    double da, db, s;
};

SegmentMeasures measure(double px, double py, double ax, double ay, double bx, double by) {
    return {std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay)),
            std::sqrt((px - bx) * (px - bx) + (py - by) * (py - by)),
            ((px - ax) * (ax - bx) + (py - ay) * (ay - by)) *
                ((ax - bx) * (px - bx) + (ay - by) * (py - by))};
}

// The codes of a projection on the segment: near A, near B, or away from both ends.
int on_segment_code(const SegmentMeasures& m, double r) {
    if (m.da <= r) return 5;
    if (m.db <= r) return 6;
    return 1;
}

} // namespace

int LOCATE_ON_SEGMENT(int mode, double px, double py, double ax, double ay, double bx, double by) {
    const double T = SOLVER_STATE.CONTACT_TOLERANCE;
    const SegmentMeasures m = measure(px, py, ax, ay, bx, by);
    const double length = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
    if (mode != 0 && m.da > 1.5 * length && m.db > 1.5 * length) return 4;
    const double r = mode == 2 ? 10.0 * T : 1.5 * T;
    if (m.s <= 0.0) return on_segment_code(m, r);
    // Beyond the segment, or a product that is not a number.
    const double small = r * TENTH;
    if (m.da <= small) return 2;
    if (m.db <= small) return 3;
    return 4;
}

int LOCATE_ON_SEGMENT_WIDE(int mode, double px, double py, double ax, double ay, double bx, double by) {
    const double T = SOLVER_STATE.CONTACT_TOLERANCE;
    const SegmentMeasures m = measure(px, py, ax, ay, bx, by);
    const double r = mode == 2 ? 30.0 * T : 10.0 * T;
    if (m.s <= 0.0) return on_segment_code(m, r);
    if (m.s <= r) return 0;
    if (m.da <= r) return 2;
    if (m.db <= r) return 3;
    return 4;
}

void CHOOSE_TOOL_SEGMENT(int n, int a, int b, int c, int j) {
    SolverState& s = SOLVER_STATE;
    const double vx = s.NODE_VELOCITY(1, n) - s.TOOL_VELOCITY(1, j);
    const double vy = s.NODE_VELOCITY(2, n) - s.TOOL_VELOCITY(2, j);
    const double t1 = segment_angle(j, a, b);
    const double t2 = segment_angle(j, b, c);
    const double s1 = std::fabs(std::cos(t1) * vy - std::sin(t1) * vx);
    const double s2 = std::fabs(std::cos(t2) * vy - std::sin(t2) * vx);
    if (s1 > s2) {
        s.CONTACT_ANGLE(n) = t1;
        s.CONTACT_PARTNER(3, n) = a;
    } else {
        s.CONTACT_ANGLE(n) = t2;
        s.CONTACT_PARTNER(3, n) = b;
    }
    s.CONTACT_TOOL(n) = j;
    s.CONTACT_CODES(2, n) = 3;
}

void DETECT_TOOL_CONTACT() {
    const SolverState& s = SOLVER_STATE;
    for (int i = 1; i <= s.BOUNDARY_EDGE_COUNT; ++i) {
        const int n = s.BOUNDARY_EDGES(1, i);
        if (!is_node(n)) continue;
        const int code = code2(n);
        if (code >= 6 && code <= 10) continue;
        search_tools(n);
    }
}

} // namespace kv::forming
