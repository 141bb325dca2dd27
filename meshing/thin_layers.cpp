// Thin layers: end detection, cancelling of ends shared with a neighbour, pairing of the long sides and
// the balancing passes that insert facing points.
#include "meshing/thin_layers.h"

#include "meshing/geo_input.h"
#include "platform/records/f32.h"

#include <cmath>

namespace kv::mesher {

MeshTable<MeshTable<int32_t, CONTOUR_POINT_CAPACITY>, OBJECT_CAPACITY> LAYER_PARTNERS{"LAYER_PARTNERS"};
double SHORTEST_LAYER_END = 9999.0;

namespace {

const double PI = f32(3.1415927);
const double TWO_PI = f32(6.2831855);
const double SIXTH_PI = f32(0.52359879);

// Point k of a closed contour of n points, k taken round into 1 .. n.
int wrap(int k, int n) {
    return ((k - 1) % n + n) % n + 1;
}

ContourPoint& point(GeoObject& o, int k) {
    return o.contour(wrap(k, o.point_count()));
}

double distance(const ContourPoint& p, const ContourPoint& q) {
    return std::hypot(q.x - p.x, q.y - p.y);
}

bool same_point(const ContourPoint& p, const ContourPoint& q) {
    return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6;
}

double angle(const ContourPoint& p, const ContourPoint& q) {
    return DIRECTION_ANGLE(p.x, p.y, q.x, q.y);
}

// The middle of the arc from p to q of signed radius r: right of the chord for r > 0, left for r <= 0.
// False when the arc cannot be built or neither candidate lies on that side.
bool arc_middle(const ContourPoint& p, const ContourPoint& q, double r, ContourPoint& middle) {
    double xa = 0, ya = 0, xb = 0, yb = 0;
    int status = 0;
    FIND_ARC_MIDPOINT(p.x, p.y, q.x, q.y, std::fabs(r), xa, ya, xb, yb, status);
    if (status != 0) return false;
    const double base = angle(p, q);
    const double da = DIRECTION_ANGLE(p.x, p.y, xa, ya) - base;
    const double db = DIRECTION_ANGLE(p.x, p.y, xb, yb) - base;
    const bool right = r > 0.0;
    if (right ? da < 0.0 : da > 0.0)
        middle = ContourPoint{xa, ya, 0.0};
    else if (right ? db < 0.0 : db > 0.0)
        middle = ContourPoint{xb, yb, 0.0};
    else
        return false;
    return true;
}

enum class Candidate { Rejected, Accepted, Stop };

// Tests the short segment M-1 to M as an end of a strip: a U-turn of the contour over it, or two arcs
// that run side by side.
Candidate test_end(GeoObject& o, int m) {
    const ContourPoint& a = point(o, m - 2);
    const ContourPoint& b = point(o, m - 1);
    const ContourPoint& c = point(o, m);
    const ContourPoint& d = point(o, m + 1);
    const double ra = a.r;
    const double rc = c.r;
    const double t = THIN_LAYER_THRESHOLD;
    if (std::fabs(rc) <= 1e-6) {
        if (std::fabs(ra) > 1e-4) return Candidate::Rejected;
        double t1 = angle(b, c) - angle(a, b);
        double t2 = angle(c, d) - angle(b, c);
        if (t1 < 0.0) t1 += TWO_PI;
        if (t2 < 0.0) t2 += TWO_PI;
        return std::fabs(t1 - PI + t2) <= SIXTH_PI ? Candidate::Accepted : Candidate::Rejected;
    }
    if (std::fabs(ra) < 1e-4 || distance(b, c) > 3.0 * t || distance(a, d) > 3.0 * t)
        return Candidate::Rejected;
    ContourPoint e, f;
    if (!arc_middle(a, b, ra, e) || !arc_middle(c, d, rc, f)) return Candidate::Stop;
    return distance(e, f) <= 5.0 * t ? Candidate::Accepted : Candidate::Rejected;
}

// Step 1 for one object; false when an arc of the detection stops the preparation.
bool find_ends(int i) {
    GeoObject& o = GEO_OBJECTS(i);
    ThinLayer& layer = THIN_LAYERS(i);
    const int n = o.point_count();
    if (o.given_ends[0] >= 1 && o.given_ends[1] >= 1) {
        int a = o.given_ends[0] + 1;
        int b = o.given_ends[1] + 1;
        if (a > n) a = 1;
        if (b > n) b = 1;
        layer = ThinLayer{1, std::min(a, b), std::max(a, b)};
        // Two ends on one point, or a contour too short for a strip, make no thin layer.
        if (a == b || n < 4) layer = ThinLayer{-1, -1, -1};
    } else {
        layer = ThinLayer{-1, -1, -1};
        if (n < 4) return true;
        int first = 0, second = 0; // the accepted ends, first the shorter
        double first_len = 0.0, second_len = 0.0;
        int accepted = 0;
        for (int k = 1; k <= n; ++k) {
            if (std::fabs(o.contour(k).r) > 1e-6) continue;
            const double len = distance(o.contour(k), point(o, k + 1));
            if (!(len < THIN_LAYER_THRESHOLD)) continue;
            const int m = wrap(k + 1, n);
            const Candidate c = test_end(o, m);
            if (c == Candidate::Stop) return false;
            if (c == Candidate::Rejected) continue;
            ++accepted;
            if (accepted == 1) {
                first = m;
                first_len = len;
            } else if (accepted == 2) {
                if (len < first_len) {
                    second = first;
                    second_len = first_len;
                    first = m;
                    first_len = len;
                } else {
                    second = m;
                    second_len = len;
                }
            } else if (len < first_len) {
                second = first;
                second_len = first_len;
                first = m;
                first_len = len;
            } else if (len < second_len) {
                second = m;
                second_len = len;
            }
        }
        if (accepted >= 2) layer = ThinLayer{1, std::min(first, second), std::max(first, second)};
    }
    if (layer.flag == 1) {
        const double end = distance(point(o, layer.a - 1), point(o, layer.a));
        if (end < SHORTEST_LAYER_END) SHORTEST_LAYER_END = end;
    }
    return true;
}

// Step 2: a thin layer whose end segment is a segment of another object run the other way is cancelled.
void cancel_shared_ends() {
    const int count = GEO_OBJECTS.count();
    bool cancelled = true;
    while (cancelled) {
        cancelled = false;
        for (int i = 1; i <= count; ++i) {
            if (THIN_LAYERS(i).flag != 1) continue;
            GeoObject& oi = GEO_OBJECTS(i);
            const ThinLayer li = THIN_LAYERS(i);
            bool shared = false;
            for (int j = 1; j <= count && !shared; ++j) {
                GeoObject& oj = GEO_OBJECTS(j);
                if (j == i || oj.point_count() == 0) continue;
                const ThinLayer& lj = THIN_LAYERS(j);
                for (int k = 1; k <= oj.point_count() && !shared; ++k) {
                    const int next = wrap(k + 1, oj.point_count());
                    if (lj.flag == 1 && (next == lj.a || next == lj.b)) continue;
                    const ContourPoint& pk = oj.contour(k);
                    const ContourPoint& pn = oj.contour(next);
                    shared = (same_point(point(oi, li.a - 1), pn) && same_point(point(oi, li.a), pk)) ||
                             (same_point(point(oi, li.b - 1), pn) && same_point(point(oi, li.b), pk));
                }
            }
            if (shared) {
                THIN_LAYERS(i) = ThinLayer{0, 0, 0};
                cancelled = true;
            }
        }
    }
}

bool on_side_23(const ThinLayer& l, int k) {
    return l.a < k && k < l.b - 1;
}

bool is_corner(const ThinLayer& l, int k, int n) {
    return k == wrap(l.a - 1, n) || k == l.a || k == l.b - 1 || k == l.b;
}

// Step 3: corners pair among themselves, every other point with the point of the other long side that is
// nearest to it, when each is the other's nearest.
void pair_sides(int i) {
    GeoObject& o = GEO_OBJECTS(i);
    const ThinLayer l = THIN_LAYERS(i);
    const int n = o.point_count();
    auto& partners = LAYER_PARTNERS(i);
    partners(wrap(l.a - 1, n)) = l.a;
    partners(l.a) = wrap(l.a - 1, n);
    partners(l.b - 1) = l.b;
    partners(l.b) = l.b - 1;
    std::vector<int> nearest(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        if (is_corner(l, k, n)) continue;
        double best = 9999.0;
        for (int j = 1; j <= n; ++j) {
            if (is_corner(l, j, n) || on_side_23(l, j) == on_side_23(l, k)) continue;
            const double d = distance(o.contour(k), o.contour(j));
            if (d < best) {
                best = d;
                nearest[static_cast<std::size_t>(k)] = j;
            }
        }
    }
    for (int k = 1; k <= n; ++k) {
        const int j = nearest[static_cast<std::size_t>(k)];
        if (j > 0 && nearest[static_cast<std::size_t>(j)] == k) partners(k) = j;
    }
}

bool balanced(int i) {
    GeoObject& o = GEO_OBJECTS(i);
    const ThinLayer& l = THIN_LAYERS(i);
    const int n = o.point_count();
    int c23 = (l.b - 1) - l.a;
    int c41 = (l.a - 1) - l.b;
    if (c23 < 1) c23 += n;
    if (c41 < 1) c41 += n;
    if (c23 != c41) return false;
    for (int e = 1; e <= c23 - 1; ++e) {
        const double d1 = distance(point(o, l.a + e), point(o, l.a - 1));
        const double d2 = distance(point(o, l.a - 1 - e), point(o, l.a));
        if (std::fabs(d1 - d2) > 3.0 * SHORTEST_LAYER_END) return false;
    }
    return true;
}

// Step 4: passes until one inserts nothing; layers still inserting after the pass limit are cancelled.
void balance() {
    for (int pass = 1;; ++pass) {
        bool any = false;
        for (int i = 1; i <= GEO_OBJECTS.count(); ++i) {
            if (THIN_LAYERS(i).flag != 1 || balanced(i)) continue;
            bool inserted = false;
            for (int k = 1; k <= GEO_OBJECTS(i).point_count() && THIN_LAYERS(i).flag == 1; ++k) {
                if (LAYER_PARTNERS(i)(k) > 0) continue;
                int position = -1;
                double x = 0, y = 0, r = 0;
                PROJECT_ACROSS_LAYER(i, k, position, x, y, r);
                if (position > 0) {
                    INSERT_CONTOUR_POINT(i, position, k, x, y, r);
                    inserted = true;
                }
            }
            if (inserted && pass >= BALANCE_PASS_LIMIT) THIN_LAYERS(i) = ThinLayer{0, 0, 0};
            any = any || inserted;
        }
        if (!any || pass >= BALANCE_PASS_LIMIT) return;
    }
}

// Direction of the line across the layer at point k.
void projection_direction(GeoObject& o, int k, double dir[3]) {
    const ContourPoint& p = point(o, k);
    const ContourPoint& before = point(o, k - 1);
    const ContourPoint& after = point(o, k + 1);
    const bool straight_before = std::fabs(before.r) <= 1e-4;
    const bool straight_after = std::fabs(p.r) <= 1e-4;
    if (straight_before && straight_after) {
        double u[3] = {before.x - p.x, before.y - p.y, 0.0};
        double w[3] = {after.x - p.x, after.y - p.y, 0.0};
        UNIT_VECTOR(u);
        UNIT_VECTOR(w);
        dir[0] = u[0] + w[0];
        dir[1] = u[1] + w[1];
        if (std::fabs(dir[0]) < 1e-6 && std::fabs(dir[1]) < 1e-6) {
            dir[0] = -u[1];
            dir[1] = u[0];
        }
    } else if (straight_after) {
        dir[0] = -(after.y - p.y);
        dir[1] = after.x - p.x;
        if (std::fabs(after.y - p.y) < 1e-6)
            dir[0] = 0.0, dir[1] = 1.0;
        else if (std::fabs(after.x - p.x) < 1e-6)
            dir[0] = 1.0, dir[1] = 0.0;
    } else if (straight_before) {
        dir[0] = p.y - before.y;
        dir[1] = before.x - p.x;
        if (std::fabs(before.y - p.y) < 1e-6)
            dir[0] = 0.0, dir[1] = 1.0;
        else if (std::fabs(before.x - p.x) < 1e-6)
            dir[0] = 1.0, dir[1] = 0.0;
    } else {
        // Between two arcs: the normal of the chord through the neighbours, across the contour there.
        dir[0] = -(after.y - before.y);
        dir[1] = after.x - before.x;
    }
    dir[2] = 0.0;
    UNIT_VECTOR(dir);
}

// The line through p along dir against the straight segment s-e: the meeting point, if the two meet on
// the segment (ends included).
bool meet_straight(const ContourPoint& p, const double dir[3], const ContourPoint& s, const ContourPoint& e,
                   double& qx, double& qy) {
    const bool line_vertical = std::fabs(dir[0]) < 1e-4;
    const bool segment_vertical = std::fabs(e.x - s.x) < 1e-4;
    if (line_vertical && segment_vertical) return false;
    if (line_vertical) {
        qx = p.x;
        qy = s.y + (e.y - s.y) / (e.x - s.x) * (p.x - s.x);
    } else if (segment_vertical) {
        qx = s.x;
        qy = p.y + dir[1] / dir[0] * (s.x - p.x);
    } else {
        const double mp = dir[1] / dir[0];
        const double ms = (e.y - s.y) / (e.x - s.x);
        if (std::fabs(mp - ms) < 1e-4) return false;
        qx = (s.y - p.y + mp * p.x - ms * s.x) / (mp - ms);
        qy = p.y + mp * (qx - p.x);
    }
    return (qx - s.x) * (qx - e.x) + (qy - s.y) * (qy - e.y) <= 0.0;
}

// The line against the arc from s to e of signed radius r: the root on the side towards which the arc
// bulges (the later one along the line first).
bool meet_arc(const ContourPoint& p, const double dir[3], const ContourPoint& s, const ContourPoint& e,
              double r, double& qx, double& qy) {
    const double cx = e.x - s.x, cy = e.y - s.y;
    const double chord = std::hypot(cx, cy);
    const double radius = std::fabs(r);
    const double h = chord / 2.0;
    if (!(chord > 0.0) || radius * radius - h * h < 0.0) return false;
    // The centre lies left of the chord for r > 0 (the arc then bulges to the right).
    const double off = std::sqrt(radius * radius - h * h) * (r > 0.0 ? 1.0 : -1.0);
    const double mx = (s.x + e.x) / 2.0 - off * cy / chord;
    const double my = (s.y + e.y) / 2.0 + off * cx / chord;
    // |p + t dir - m|² = radius², dir of unit length.
    const double fx = p.x - mx, fy = p.y - my;
    const double b = fx * dir[0] + fy * dir[1];
    const double c = fx * fx + fy * fy - radius * radius;
    const double disc = b * b - c;
    if (disc < 0.0) return false;
    const double roots[2] = {-b + std::sqrt(disc), -b - std::sqrt(disc)};
    for (double t : roots) {
        const double x = p.x + t * dir[0], y = p.y + t * dir[1];
        if ((cx * (y - s.y) - cy * (x - s.x)) * r <= 0.0) {
            qx = x;
            qy = y;
            return true;
        }
    }
    return false;
}

} // namespace

void PROJECT_ACROSS_LAYER(int object, int k, int& position, double& x, double& y, double& r) {
    position = -1;
    GeoObject& o = GEO_OBJECTS(object);
    const ThinLayer l = THIN_LAYERS(object);
    const int n = o.point_count();
    if (n < 3 || k < 1 || k > n) return;
    const bool side23 = on_side_23(l, k);
    double dir[3];
    projection_direction(o, k, dir);
    const ContourPoint p = o.contour(k);
    for (int i = 1; i <= n; ++i) {
        const int next = wrap(i + 1, n);
        if (next == l.a || next == l.b) continue; // the end segments
        const bool segment23 = l.a <= i && i <= l.b - 2;
        if (segment23 == side23) continue;
        const ContourPoint& s = o.contour(i);
        const ContourPoint& e = o.contour(next);
        double qx = 0, qy = 0;
        const bool straight = std::fabs(s.r) <= 1e-4;
        if (!(straight ? meet_straight(p, dir, s, e, qx, qy) : meet_arc(p, dir, s, e, s.r, qx, qy))) continue;
        auto& partners = LAYER_PARTNERS(object);
        if (std::hypot(qx - s.x, qy - s.y) <= 1e-4) {
            partners(k) = i;
            partners(i) = k;
            return;
        }
        if (std::hypot(qx - e.x, qy - e.y) <= 1e-4) {
            partners(k) = next;
            partners(next) = k;
            return;
        }
        position = next;
        x = qx;
        y = qy;
        r = straight ? 0.0 : s.r;
        return;
    }
}

namespace {

// Puts (x, y, r) into the contour of object j as point `at` (after the last point when at is 1) and
// raises the thin-layer ends above it. False when the contour is full.
bool insert_point(int j, int at, double x, double y, double r, int partner) {
    GeoObject& o = GEO_OBJECTS(j);
    auto& partners = LAYER_PARTNERS(j);
    const int n = o.point_count();
    if (o.contour.full() || at < 1 || at > CONTOUR_POINT_CAPACITY) return false;
    const int slot = at == 1 ? n + 1 : at;
    o.contour.insert(slot, ContourPoint{x, y, r});
    partners.resize(n);
    partners.insert(slot, partner);
    ThinLayer& l = THIN_LAYERS(j);
    if (slot == at && l.flag == 1) {
        if (l.a > at) ++l.a;
        if (l.b > at) ++l.b;
    }
    return true;
}

} // namespace

void INSERT_CONTOUR_POINT(int object, int position, int partner, double x, double y, double r) {
    GeoObject& o = GEO_OBJECTS(object);
    const int n = o.point_count();
    if (position < 1 || position > CONTOUR_POINT_CAPACITY || partner < 1 || n < 1) {
        THIN_LAYERS(object) = ThinLayer{0, 0, 0};
        return;
    }
    const ContourPoint a = point(o, position - 1);
    const ContourPoint b = point(o, position);
    if (!insert_point(object, position, x, y, r, partner)) {
        THIN_LAYERS(object) = ThinLayer{0, 0, 0};
        return;
    }
    for (int j = 1; j <= GEO_OBJECTS.count(); ++j) {
        if (j == object) continue;
        GeoObject& oj = GEO_OBJECTS(j);
        const int nj = oj.point_count();
        for (int m = 1; m <= nj; ++m) {
            const ContourPoint& pm = oj.contour(m);
            const ContourPoint& pn = oj.contour(wrap(m + 1, nj));
            if (!same_point(pn, a) || !same_point(pm, b) || std::fabs(pm.r + a.r) > 1e-6) continue;
            if (!insert_point(j, wrap(m + 1, nj), x, y, pm.r, 0)) THIN_LAYERS(j) = ThinLayer{0, 0, 0};
            return;
        }
    }
}

void PREPARE_CONTOURS() {
    const int count = GEO_OBJECTS.count();
    THIN_LAYERS.clear();
    THIN_LAYERS.resize(count);
    SHORTEST_LAYER_END = 9999.0;
    LAYER_PARTNERS.clear();
    LAYER_PARTNERS.resize(count);
    for (int i = 1; i <= count; ++i)
        if (!find_ends(i)) return;
    cancel_shared_ends();
    for (int i = 1; i <= count; ++i) {
        LAYER_PARTNERS(i).resize(GEO_OBJECTS(i).point_count());
        if (THIN_LAYERS(i).flag == 1) pair_sides(i);
    }
    balance();
}

} // namespace kv::mesher
