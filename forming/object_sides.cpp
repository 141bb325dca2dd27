// Coating hosts and the electrode body each object and tool belongs to, from the object outlines.
#include "forming/object_sides.h"

#include "forming/solver_state.h"
#include "geometry/plane_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

constexpr double PI = 3.141592653589793;
constexpr int END_CANDIDATES = 8; // end-segment candidates kept per coating
constexpr int LINK_DEPTH = 5;     // objects examined up to this many host links away

int object_limit() {
    return std::clamp(st.OBJECT_COUNT, 0, OBJECT_CAPACITY);
}

int points_of(int o) {
    return std::clamp(st.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
}

double px(int o, int j) {
    return st.OBJECT_OUTLINES(j, o, 1);
}
double py(int o, int j) {
    return st.OBJECT_OUTLINES(j, o, 2);
}

// Cyclic successor and predecessor of point j of n.
int next_of(int j, int n) {
    return j == n ? 1 : j + 1;
}
int prev_of(int j, int n) {
    return j == 1 ? n : j - 1;
}

double direction(int o, int a, int b) {
    double x1 = px(o, a), y1 = py(o, a), x2 = px(o, b), y2 = py(o, b), angle = 0.0;
    GET_SEGMENT_ANGLE(x1, y1, x2, y2, angle);
    return angle;
}

bool coincide(int o1, int j1, int o2, int j2) {
    return std::fabs(px(o1, j1) - px(o2, j2)) <= 1e-6 && std::fabs(py(o1, j1) - py(o2, j2)) <= 1e-6;
}

int kind_of(int o) {
    return st.OBJECT_KIND.in_range(o) && o <= object_limit() ? st.OBJECT_KIND(o) : 0;
}

double solidus_of_object(int o) {
    const int m = st.OBJECT_MATERIAL_INDEX(o);
    return st.SOLIDUS_TEMPERATURE.in_range(m) ? st.SOLIDUS_TEMPERATURE(m) : 0.0;
}

// Whether A stands before B as first host.
bool a_first(int a, int b) {
    const int ka = kind_of(a), kb = kind_of(b);
    const int ra = ka == 2 ? 0 : ka == 1 ? 1 : 2; // workpiece, electrode, other
    const int rb = kb == 2 ? 0 : kb == 1 ? 1 : 2;
    if (ra != rb) return ra < rb;
    return solidus_of_object(a) > solidus_of_object(b);
}

// Whether object o runs along segment i -> i+1 of coating k in the opposite sense.
bool touches(int k, int i, int n, int o) {
    const int m = points_of(o);
    for (int p = 1; p <= m; ++p)
        if (coincide(o, p, k, next_of(i, n)) && coincide(o, next_of(p, m), k, i)) return true;
    return false;
}

void find_hosts_of(int k) {
    const int n = points_of(k);
    if (n < 1) return;
    // End-segment candidates: segments between two left turns of about a half turn together.
    std::array<double, 64> turn{};
    for (int i = 1; i <= n; ++i) {
        double t = direction(k, i, next_of(i, n)) - direction(k, prev_of(i, n), i);
        if (t < 0.0) t += 2.0 * PI;
        turn[static_cast<std::size_t>(i)] = t;
    }
    std::array<int, END_CANDIDATES> start{};
    std::array<double, END_CANDIDATES> length{};
    int candidates = 0;
    for (int i = 1; i <= n && candidates < END_CANDIDATES; ++i) {
        const double sum = turn[static_cast<std::size_t>(i)] + turn[static_cast<std::size_t>(next_of(i, n))];
        if (std::fabs(sum - PI) <= PI / 6.0) {
            const int j = next_of(i, n);
            start[static_cast<std::size_t>(candidates)] = i;
            length[static_cast<std::size_t>(candidates)] =
                std::hypot(px(k, j) - px(k, i), py(k, j) - py(k, i));
            ++candidates;
        }
    }
    // With more than two candidates the two shortest are the ends (the first of equal lengths).
    int end1 = 0, end2 = 0;
    if (candidates > 2) {
        const auto shortest_except = [&](int skip) {
            int best = 0;
            double shortest = 1e10;
            for (int c = 0; c < candidates; ++c) {
                const double len = length[static_cast<std::size_t>(c)];
                if (start[static_cast<std::size_t>(c)] != skip && len < shortest) {
                    shortest = len;
                    best = start[static_cast<std::size_t>(c)];
                }
            }
            return best;
        };
        end1 = shortest_except(0);
        end2 = shortest_except(end1);
    } else {
        if (candidates >= 1) end1 = start[0];
        if (candidates >= 2) end2 = start[1];
    }
    int first = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == end1 || i == end2) continue;
        for (int o = 1; o <= object_limit(); ++o) {
            if (o == k || o == first || st.OBJECT_KIND(o) < 0) continue;
            if (!touches(k, i, n, o)) continue;
            if (first == 0) {
                first = o;
                continue;
            }
            const bool keep = a_first(first, o);
            st.COATING_HOST(k, 1) = keep ? first : o;
            st.COATING_HOST(k, 2) = keep ? o : first;
            return;
        }
    }
    st.COATING_HOST(k, 1) = first;
}

// Depth-first walk of the host links from object o (reached at link `depth`), first host before second;
// only coatings lead further, and not beyond LINK_DEPTH. `visit` returns true to end the walk.
template <class Visit> bool walk_hosts(int o, int depth, const Visit& visit) {
    if (o < 1 || o > object_limit()) return false;
    if (visit(o)) return true;
    if (kind_of(o) != 3 || depth >= LINK_DEPTH) return false;
    for (int h = 1; h <= 2; ++h)
        if (walk_hosts(st.COATING_HOST(o, h), depth + 1, visit)) return true;
    return false;
}

// Mark of an electrode body: 1 when the object belongs to one.
int electrode_mark(int o) {
    const int kind = kind_of(o);
    if (kind == 1) return 1;
    if (kind == 3) {
        bool found = false;
        for (int h = 1; h <= 2 && !found; ++h)
            found = walk_hosts(st.COATING_HOST(o, h), 1, [](int q) { return kind_of(q) == 1; });
        return found ? 1 : 0;
    }
    if (kind < 0) {
        int mark = 0;
        for (int side = 1; side <= 2; ++side) {
            int met = 0; // 1 electrode, 2 workpiece
            walk_hosts(st.INTERFACE_SIDES(side, o), 1, [&met](int q) {
                const int kq = kind_of(q);
                if (kq == 1 || kq == 2) met = kq;
                return met != 0;
            });
            if (met == 2) return 0;
            if (met == 1) mark = 1;
        }
        return mark;
    }
    return 0;
}

} // namespace

void FIND_COATING_HOSTS() {
    st.COATING_HOST.fill(0);
    for (int k = 1; k <= object_limit(); ++k)
        if (st.OBJECT_KIND(k) == 3) find_hosts_of(k);
}

void CLASSIFY_SOLVER_OBJECTS() {
    FIND_COATING_HOSTS();
    st.OBJECT_SIDE.fill(0);
    double ymin = 1e10, ymax = -1e10;
    for (int o = 1; o <= object_limit(); ++o) {
        if (st.OBJECT_KIND(o) != 2) continue;
        for (int j = 1; j <= points_of(o); ++j) {
            ymin = std::min(ymin, py(o, j));
            ymax = std::max(ymax, py(o, j));
        }
    }
    if (std::fabs(ymin - 1e10) < 1e-6) ymin = 0.0;
    if (std::fabs(ymax + 1e10) < 1e-6) ymax = 0.0;
    const double mid = (ymin + ymax) / 2.0;
    for (int o = 1; o <= object_limit(); ++o) {
        const int n = points_of(o);
        if (electrode_mark(o) != 1 || n < 1) continue;
        double sum = 0.0;
        for (int j = 1; j <= n; ++j)
            sum += py(o, j);
        st.OBJECT_SIDE(o) = sum / n >= mid ? 1 : -1;
    }
    for (int t = 1; t <= std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY); ++t) {
        if (st.TOOL_LOADING(t) == 8 || (t >= 3 && st.TOOL_LOADING(t) != 1)) continue;
        const int n = std::clamp(st.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
        if (n < 1) continue;
        double sum = 0.0;
        for (int j = 1; j <= n; ++j)
            sum += st.TOOL_CONTOUR_Y(j, t);
        st.TOOL_SIDE(t) = sum / n >= mid ? 1 : -1;
    }
}

} // namespace kv::forming
