// One element on a base edge of the row: the corner closure or a new node beside one or both ends.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {

// Single-precision values of pi, 2 pi, 120, 210 and 45 degrees in radians.
constexpr double PI_S = 3.1415927410125732;
constexpr double TWO_PI_S = 6.2831854820251465;
constexpr double RAD_120 = 2.094395086169243;
constexpr double RAD_210 = 3.665191400796175;
constexpr double RAD_45 = 0.7853981852531433;

struct Pt {
    double u = 0.0, v = 0.0;
};

Pt local_of(int node) {
    return Pt{MESHER_NODES(node).u, MESHER_NODES(node).v};
}
bool same_point(Pt a, Pt b) {
    return std::fabs(a.u - b.u) < 1e-6 && std::fabs(a.v - b.v) < 1e-6;
}

double tri_area(Pt a, Pt b, Pt c) {
    double area = 0.0, shape = 0.0;
    TRIANGLE_SHAPE(a.u, a.v, b.u, b.v, c.u, c.v, area, shape);
    return area;
}

// The node at a candidate position (converted to world coordinates); 0 when the table is full.
int node_at(Pt p, const double to_world[3][3]) {
    const double x = to_world[0][0] * p.u + to_world[0][1] * p.v + to_world[0][2];
    const double y = to_world[1][0] * p.u + to_world[1][1] * p.v + to_world[1][2];
    return FIND_OR_ADD_NODE(x, y);
}

// The six candidates around the base position b at the corner with local u coordinate ux and size s.
void candidates(Pt b, double ux, double s, Pt out[6]) {
    out[0] = {b.u, b.v};
    out[1] = {b.u, b.v - s / 4.0};
    out[2] = {b.u - ux / 4.0, b.v};
    out[3] = {b.u - ux / 4.0, b.v - s / 4.0};
    out[4] = {b.u + ux / 4.0, b.v};
    out[5] = {b.u + ux / 4.0, b.v - s / 4.0};
}

bool point_clear(Pt p, double size) {
    int r = -1;
    LOCAL_POINT_IS_CLEAR(1, p.u, p.v, size, r);
    return r == 1;
}
bool segment_clear(int mode, Pt a, Pt b) {
    int r = -1;
    LOCAL_SEGMENT_IS_CLEAR(mode, a.u, a.v, b.u, b.v, r);
    return r == 1;
}

// Kind 1: the element (A, B, C, D) when A-D is clear and no near node lies inside it.
bool close_corner(const FrontCorner& f, Pt a, Pt b, Pt c, Pt d) {
    if (!segment_clear(0, a, d)) return false;
    const double t1 = tri_area(a, b, c), t2 = tri_area(a, c, d);
    for (int i = 1; i <= NEAR_NODES.count(); ++i) {
        const Pt n = local_of(std::abs(NEAR_NODES(i)));
        if (same_point(n, a) || same_point(n, b) || same_point(n, c) || same_point(n, d)) continue;
        const double sum = tri_area(n, a, b) + tri_area(n, b, c) + tri_area(n, c, d) + tri_area(n, d, a);
        if (t1 + t2 + 0.001 > sum) return false;
    }
    if (!form_element(f.A, f.B, f.C, f.D)) return true;
    FRONT_UPDATE(1, f.e, 0, 0);
    return true;
}

// Kinds 2 and 3: the first candidate at the corner that is clear and whose segments to the two nodes of
// the element are clear; the index of the candidate or -1.
int first_clear_candidate(const Pt cand[6], double size, Pt to1, Pt to2) {
    for (int i = 0; i < 6; ++i)
        if (point_clear(cand[i], size) && segment_clear(1, cand[i], to1) && segment_clear(1, cand[i], to2))
            return i;
    return -1;
}

} // namespace

void PLACE_FRONT_NODE(double x1, double y1, double s1, double x2, double y2, double s2, double x3, double y3,
                      double s3, int& count, double& xs, double& ys) {
    double theta = (DIRECTION_ANGLE(x2, y2, x1, y1) - DIRECTION_ANGLE(x2, y2, x3, y3)) * 57.2957763671875;
    if (theta <= 0.0) theta += 360.0;
    count = 1;
    if (theta <= 120.0) {
        const double dx = (x1 - x2) + (x3 - x2), dy = (y1 - y2) + (y3 - y2);
        const double k = theta <= 5.0    ? 0.05
                         : theta <= 15.0 ? 0.25
                         : theta <= 30.0 ? 0.5
                         : theta <= 45.0 ? 0.75
                                         : theta / 90.0;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double dist = 0.5 * len * (1.0 + k);
        xs = x2 + (len > 0.0 ? dx / len * dist : 0.0);
        ys = y2 + (len > 0.0 ? dy / len * dist : 0.0);
        return;
    }
    const double f = std::fmin(s2, (s1 + s2 + s3) / 3.0);
    double dx = 0.0, dy = 0.0;
    if (theta < 179.9999 || theta > 180.0001) {
        const double l1 = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
        const double l3 = std::sqrt((x3 - x2) * (x3 - x2) + (y3 - y2) * (y3 - y2));
        dx = (l1 > 0.0 ? (x1 - x2) / l1 : 0.0) + (l3 > 0.0 ? (x3 - x2) / l3 : 0.0);
        dy = (l1 > 0.0 ? (y1 - y2) / l1 : 0.0) + (l3 > 0.0 ? (y3 - y2) / l3 : 0.0);
        if (theta > 180.0001) {
            dx = -dx;
            dy = -dy;
        }
    } else {
        dx = -(y3 - y2);
        dy = x3 - x2;
    }
    const double len = std::sqrt(dx * dx + dy * dy);
    xs = x2 + (len > 0.0 ? dx / len * f : 0.0);
    ys = y2 + (len > 0.0 ? dy / len * f : 0.0);
}

namespace {

// The corner of the base edge as the element on it sees it: the kind it takes (1 to 4) and the
// candidates of its new nodes, in the frame of the edge.
struct EdgeCorner {
    FrontCorner f;
    Pt a, b, c, d;
    double sb = 0.0, sc = 0.0;
    int kind = 0;
    Pt cand_b[6], cand_c[6];
};

// Everything the corner of a base edge is worked out from.
struct CornerInputs {
    FrontCorner f;
    double length = 0.0, size = 0.0, sa = 0.0, sd = 0.0, sb = 0.0, sc = 0.0;
    Pt a, d;
};

CornerInputs corner_inputs(int edge, double length, double size) {
    CornerInputs in;
    in.f = front_corner(edge);
    in.length = length;
    in.size = size;
    in.sa = note_node_size(in.f.A);
    in.sd = note_node_size(in.f.D);
    in.sb = MESHER_NODES(in.f.B).fixed;
    in.sc = MESHER_NODES(in.f.C).fixed;
    in.a = local_of(in.f.A);
    in.d = local_of(in.f.D);
    return in;
}

bool same_bits(double x, double y) {
    return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
}
bool same_inputs(const CornerInputs& x, const CornerInputs& y) {
    const FrontCorner &f = x.f, &g = y.f;
    return f.P == g.P && f.e == g.e && f.N == g.N && f.PP == g.PP && f.NN == g.NN && f.A == g.A &&
           f.B == g.B && f.C == g.C && f.D == g.D && same_bits(x.length, y.length) &&
           same_bits(x.size, y.size) && same_bits(x.sa, y.sa) && same_bits(x.sd, y.sd) &&
           same_bits(x.sb, y.sb) && same_bits(x.sc, y.sc) && same_bits(x.a.u, y.a.u) &&
           same_bits(x.a.v, y.a.v) && same_bits(x.d.u, y.d.u) && same_bits(x.d.v, y.d.v);
}

EdgeCorner corner_of(const CornerInputs& in);

// The row asks whether an element may form on a base edge and then forms it, and both work out the
// corner from the same inputs: the last corner is kept with its inputs, to the bit.
struct CornerMemo {
    bool known = false;
    CornerInputs in;
    EdgeCorner corner;
};
CornerMemo corner_memo;

EdgeCorner edge_corner(int edge, double length, double size) {
    const CornerInputs in = corner_inputs(edge, length, size);
    if (!corner_memo.known || !same_inputs(in, corner_memo.in)) {
        corner_memo.corner = corner_of(in);
        corner_memo.in = in;
        corner_memo.known = true;
    }
    return corner_memo.corner;
}

EdgeCorner corner_of(const CornerInputs& in) {
    EdgeCorner k;
    const FrontCorner& f = in.f;
    const double length = in.length, size = in.size, sa = in.sa, sd = in.sd, sb = in.sb, sc = in.sc;
    k.f = f;
    k.sb = sb;
    k.sc = sc;
    const double h = length / 2.0;
    const Pt a = in.a, b{-h, 0.0}, c{h, 0.0}, d = in.d;
    k.a = a;
    k.b = b;
    k.c = c;
    k.d = d;

    double alpha_b = DIRECTION_ANGLE(b.u, b.v, a.u, a.v);
    double dir_cd = DIRECTION_ANGLE(c.u, c.v, d.u, d.v);
    // A direction a rounding below the u axis comes back as 0 instead of just under 2 pi.
    if (d.v < c.v && dir_cd < PI_S) dir_cd = TWO_PI_S;
    double alpha_c = d.v > c.v ? PI_S - dir_cd : d.v < c.v ? 3.0 * PI_S - dir_cd : PI_S;
    if (same_point(a, c)) alpha_b = TWO_PI_S;
    if (same_point(b, d)) alpha_c = TWO_PI_S;

    // Base positions of the new nodes beside B and C, where a node is needed.
    const bool node_b = alpha_b >= RAD_120, node_c = alpha_c >= RAD_120;
    Pt base_b, base_c;
    int count = 0;
    if (node_b && alpha_b <= RAD_210) {
        PLACE_FRONT_NODE(a.u, a.v, sa, b.u, b.v, sb, c.u, c.v, sc, count, base_b.u, base_b.v);
    } else if (node_b) {
        base_b = {b.u, std::fmin(std::fmin(sb, (sa + sb + sc) / 3.0), (length + size) / 2.0)};
    }
    if (node_c && alpha_c <= RAD_210) {
        PLACE_FRONT_NODE(b.u, b.v, sb, c.u, c.v, sc, d.u, d.v, sd, count, base_c.u, base_c.v);
    } else if (node_c) {
        base_c = {c.u, std::fmin(std::fmin(sc, (sb + sc + sd) / 3.0), (length + size) / 2.0)};
    }
    candidates(base_b, b.u, sb, k.cand_b);
    candidates(base_c, c.u, sc, k.cand_c);
    k.kind = (!node_b && !node_c) || alpha_b + alpha_c < RAD_210 ? 1 : !node_b ? 2 : !node_c ? 3 : 4;
    return k;
}

// The tests of a pair of new nodes (p1 beside B, p2 beside C) that read no near list: the new sides
// do not cross, and the new top side is long enough and not steeper than 45 degrees.
bool pair_shape_fits(const EdgeCorner& k, Pt p1, Pt p2, double length, double size) {
    if (segments_cross(k.b.u, k.b.v, p1.u, p1.v, p2.u, p2.v, k.c.u, k.c.v)) return false;
    const double du = std::fabs(p1.u - p2.u), dv = std::fabs(p1.v - p2.v);
    const double dd = std::sqrt(du * du + dv * dv);
    return !(dd < 0.4 * size || dd < 0.5 * length || du < 1e-4 || std::atan(dv / du) > RAD_45);
}

} // namespace

bool EDGE_ELEMENT_MAY_FORM(int edge, double length, double size) {
    const EdgeCorner k = edge_corner(edge, length, size);
    if (k.kind != 4) return true;
    for (const Pt& p1 : k.cand_b)
        for (const Pt& p2 : k.cand_c)
            if (pair_shape_fits(k, p1, p2, length, size)) return true;
    return false;
}

void FORM_EDGE_ELEMENT(int edge, double length, double size, const double to_world[3][3], int& formed,
                       int& kind) {
    formed = 1;
    kind = 0;
    const EdgeCorner k = edge_corner(edge, length, size);
    const FrontCorner& f = k.f;
    const Pt &a = k.a, &b = k.b, &c = k.c, &d = k.d;
    const double sb = k.sb, sc = k.sc;
    const Pt(&cand_b)[6] = k.cand_b;
    const Pt(&cand_c)[6] = k.cand_c;

    if (k.kind == 1) {
        kind = 1;
        if (close_corner(f, a, b, c, d)) formed = -1;
    } else if (k.kind == 2) {
        kind = 2;
        const int i = first_clear_candidate(cand_c, sc, a, c);
        if (i >= 0) {
            const int n2 = node_at(cand_c[i], to_world);
            if (n2 != 0 && form_element(f.A, f.B, f.C, n2)) FRONT_UPDATE(2, edge, 0, n2);
            formed = -1;
        }
    } else if (k.kind == 3) {
        kind = 3;
        const int i = first_clear_candidate(cand_b, sb, b, d);
        if (i >= 0) {
            const int n1 = node_at(cand_b[i], to_world);
            if (n1 != 0 && form_element(n1, f.B, f.C, f.D)) FRONT_UPDATE(3, edge, n1, 0);
            formed = -1;
        }
    } else {
        kind = 4;
        for (int i = 0; i < 6 && formed == 1; ++i) {
            const Pt p1 = cand_b[i];
            if (!point_clear(p1, sb)) continue;
            for (int j = 0; j < 6; ++j) {
                const Pt p2 = cand_c[j];
                if (!point_clear(p2, sc)) continue;
                if (!segment_clear(1, b, p1) || !segment_clear(1, p1, p2) || !segment_clear(1, p2, c))
                    continue;
                if (!pair_shape_fits(k, p1, p2, length, size)) continue;
                const int n1 = node_at(p1, to_world);
                const int n2 = n1 != 0 ? node_at(p2, to_world) : 0;
                if (n2 != 0 && form_element(n1, f.B, f.C, n2)) FRONT_UPDATE(4, edge, n1, n2);
                formed = -1;
                break;
            }
        }
    }
    if (formed == 1) kind = -kind;
}

} // namespace kv::mesher
