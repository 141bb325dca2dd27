#include "forming/step_limit.h"

#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

struct Point {
    double x, y;
};

Point position(int n, double t) {
    return {st.NODE_COORDS(1, n) + t * st.NODE_VELOCITY(1, n),
            st.NODE_COORDS(2, n) + t * st.NODE_VELOCITY(2, n)};
}

// P lies between S and Q (all on one line): the two projections on S - Q have opposite signs or vanish.
bool between(Point P, Point S, Point Q) {
    const double ux = S.x - Q.x, uy = S.y - Q.y;
    return ((P.x - S.x) * ux + (P.y - S.y) * uy) * ((P.x - Q.x) * ux + (P.y - Q.y) * uy) <= 0.0;
}

bool on_partner_edge(int n) {
    const int code = st.CONTACT_CODES(2, n);
    return code == 2 || code == 7;
}

struct Box {
    double x0, y0, x1, y1;
};

// The box a node sweeps over [0, step], padded so that rounding in the root tests cannot reach past it.
Box swept(int n, double step) {
    const Point a = position(n, 0.0), b = position(n, step);
    Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const double pad =
        1e-9 * (1.0 + std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1), std::fabs(box.y1)}));
    box.x0 -= pad;
    box.y0 -= pad;
    box.x1 += pad;
    box.y1 += pad;
    return box;
}

Box merge(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool meet(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

} // namespace

void limit_by_edge(int n, int m, double step, double& tmin) {
    const int s = st.BOUNDARY_EDGES(1, m), q = st.BOUNDARY_EDGES(2, m);
    if (s == n || q == n) return;
    const double px = st.NODE_COORDS(1, n), py = st.NODE_COORDS(2, n);
    const double vx = st.NODE_VELOCITY(1, n), vy = st.NODE_VELOCITY(2, n);
    const double sx = st.NODE_COORDS(1, s), sy = st.NODE_COORDS(2, s);
    const double svx = st.NODE_VELOCITY(1, s), svy = st.NODE_VELOCITY(2, s);
    const double qx = st.NODE_COORDS(1, q), qy = st.NODE_COORDS(2, q);
    const double qvx = st.NODE_VELOCITY(1, q), qvy = st.NODE_VELOCITY(2, q);
    // cross(Q(t) - S(t), P(t) - S(t)) = a t^2 + b t + c.
    const double ex = qx - sx, ey = qy - sy, dex = qvx - svx, dey = qvy - svy;
    const double fx = px - sx, fy = py - sy, dfx = vx - svx, dfy = vy - svy;
    const double a = dex * dfy - dey * dfx;
    const double b = ex * dfy + dex * fy - ey * dfx - dey * fx;
    const double c = ex * fy - ey * fx;
    double candidate[2];
    int count = 0;
    if (std::fabs(a) < 1e-10) {
        if (std::fabs(b) < 1e-10) return;
        const double t = -c / b;
        if (t >= 0.0 && t < step) candidate[count++] = t;
    } else {
        const double disc = b * b - 4.0 * a * c;
        if (disc < 0.0) return;
        const double root = std::sqrt(disc);
        const double t1 = (-b - root) / (2.0 * a), t2 = (root - b) / (2.0 * a);
        if (t1 >= 0.0 && t1 < step) candidate[count++] = t1;
        if (t2 >= 0.0 && t2 < step) candidate[count++] = t2;
    }
    for (int k = 0; k < count; ++k) {
        const double t = candidate[k];
        if (!between(position(n, t), position(s, t), position(q, t))) continue;
        if (t > 1e-10 && t < tmin) tmin = t;
        return;
    }
}

void LIMIT_BY_OBJECT_EDGES(int n, double step, double& tmin) {
    if (on_partner_edge(n)) return;
    for (int m = 1; m <= st.BOUNDARY_EDGE_COUNT; ++m)
        limit_by_edge(n, m, step, tmin);
}

void LIMIT_BY_TOOLS(int n, double& tmin) {
    if (st.CONTACT_TOOL(n) > 0) return;
    const double px = st.NODE_COORDS(1, n), py = st.NODE_COORDS(2, n);
    for (int t = 1; t <= st.TOOL_COUNT; ++t) {
        const int kind = st.TOOL_LOADING(t);
        const int points = std::min(st.TOOL_POINT_COUNT(t), TOOL_POINT_CAPACITY);
        if (kind >= 7 && kind <= 10) continue;
        const double wx = st.NODE_VELOCITY(1, n) - st.TOOL_VELOCITY(1, t);
        const double wy = st.NODE_VELOCITY(2, n) - st.TOOL_VELOCITY(2, t);
        for (int j = 1; j <= points; ++j) {
            const int k = j == points ? 1 : j + 1;
            const double ax = st.TOOL_CONTOUR_X(j, t), ay = st.TOOL_CONTOUR_Y(j, t);
            const double bx = st.TOOL_CONTOUR_X(k, t), by = st.TOOL_CONTOUR_Y(k, t);
            const double sx = bx - ax, sy = by - ay;
            const double den = wy * sx - wx * sy;
            if (std::fabs(den) < 1e-11) continue;
            const double tau = -((py - ay) * sx - (px - ax) * sy) / den;
            if (tau < 0.0 || tau >= tmin) continue;
            // The node at tau and the segment's ends moved with the tool, relative to the tool.
            const Point P{px + tau * wx, py + tau * wy};
            if (between(P, {ax, ay}, {bx, by}) && tau > 1e-10) tmin = tau;
        }
    }
}

double earliest_edge_hit(double step) {
    const int E = st.BOUNDARY_EDGE_COUNT;
    double tmin = step;
    if (E < 1) return tmin;
    std::vector<Box> edge_box(static_cast<std::size_t>(E) + 1);
    Box all{1e300, 1e300, -1e300, -1e300};
    for (int m = 1; m <= E; ++m) {
        const Box b = merge(swept(st.BOUNDARY_EDGES(1, m), step), swept(st.BOUNDARY_EDGES(2, m), step));
        edge_box[static_cast<std::size_t>(m)] = b;
        all = merge(all, b);
    }
    if (!std::isfinite(all.x0) || !std::isfinite(all.y0) || !std::isfinite(all.x1) ||
        !std::isfinite(all.y1)) {
        for (int i = 1; i <= E; ++i)
            LIMIT_BY_OBJECT_EDGES(st.BOUNDARY_EDGES(1, i), step, tmin);
        return tmin;
    }
    // About one edge per cell.
    const int cells = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(E))), 1, 512);
    const double size_x = std::max((all.x1 - all.x0) / cells, 1e-300);
    const double size_y = std::max((all.y1 - all.y0) / cells, 1e-300);
    auto cell_x = [&](double x) { return std::clamp(static_cast<int>((x - all.x0) / size_x), 0, cells - 1); };
    auto cell_y = [&](double y) { return std::clamp(static_cast<int>((y - all.y0) / size_y), 0, cells - 1); };
    auto for_cells = [&](const Box& b, auto&& visit) {
        for (int cy = cell_y(b.y0); cy <= cell_y(b.y1); ++cy)
            for (int cx = cell_x(b.x0); cx <= cell_x(b.x1); ++cx)
                visit(static_cast<std::size_t>(cy) * static_cast<std::size_t>(cells) +
                      static_cast<std::size_t>(cx));
    };
    // The edges of each cell: first[c] .. first[c + 1] - 1 of `listed`.
    std::vector<int> first(static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells) + 1, 0);
    for (int m = 1; m <= E; ++m)
        for_cells(edge_box[static_cast<std::size_t>(m)], [&](std::size_t c) { ++first[c + 1]; });
    for (std::size_t c = 1; c < first.size(); ++c)
        first[c] += first[c - 1];
    std::vector<int> listed(static_cast<std::size_t>(first.back()));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int m = 1; m <= E; ++m)
        for_cells(edge_box[static_cast<std::size_t>(m)],
                  [&](std::size_t c) { listed[static_cast<std::size_t>(fill[c]++)] = m; });

    std::vector<int> tested(static_cast<std::size_t>(E) + 1, 0); // the last node tested per edge
    for (int i = 1; i <= E; ++i) {
        const int n = st.BOUNDARY_EDGES(1, i);
        if (on_partner_edge(n)) continue;
        const Box nb = swept(n, step);
        if (!meet(nb, all)) continue;
        for_cells(nb, [&](std::size_t c) {
            for (int k = first[c]; k < first[c + 1]; ++k) {
                const int m = listed[static_cast<std::size_t>(k)];
                if (tested[static_cast<std::size_t>(m)] == i) continue;
                tested[static_cast<std::size_t>(m)] = i;
                if (meet(nb, edge_box[static_cast<std::size_t>(m)])) limit_by_edge(n, m, step, tmin);
            }
        });
    }
    return tmin;
}

void LIMIT_STEP_SIZE() {
    const double step = st.TIME_STEP;
    double tmin = earliest_edge_hit(step);
    for (int i = 1; i <= st.BOUNDARY_EDGE_COUNT; ++i)
        LIMIT_BY_TOOLS(st.BOUNDARY_EDGES(1, i), tmin);
    st.TIME_STEP = std::max(0.01 * st.BASE_TIME_STEP, tmin);
}

} // namespace kv::forming
