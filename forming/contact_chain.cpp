// Neighbours along the boundary chain and the geometry shared by the contact routines.
#include "forming/contact_chain.h"

#include "geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>

namespace kv::forming {
namespace {

constexpr double PI = 3.141592653589793;
constexpr double NEAR_PARALLEL = 0.5;                   // rad
constexpr double NEAR_ANTIPARALLEL = 2.641592653589793; // pi - 0.5
constexpr double SHARP_TURN = 2.356194490192345;        // 3 pi / 4

// The angle between two directions folded into [0, pi].
double folded_angle(double a, double b) {
    double t = a - b;
    if (t < 0.0) t += 2.0 * PI;
    if (t > 2.0 * PI) t -= 2.0 * PI;
    if (t > PI) t -= PI;
    return t;
}

// The turn from direction a to direction b in [0, 2 pi].
double turn(double a, double b) {
    double t = b - a;
    if (t < 0.0) t += 2.0 * PI;
    if (t > 2.0 * PI) t -= 2.0 * PI;
    return t;
}

} // namespace

BoundaryChain::BoundaryChain() : count_(SOLVER_STATE.BOUNDARY_EDGE_COUNT) {
    if (count_ < 0 || count_ > BOUNDARY_EDGE_CAPACITY) count_ = 0;
    const auto slots = static_cast<std::size_t>(count_) + 1;
    prev_.assign(slots, 0);
    next_.assign(slots, 0);
    from_.assign(static_cast<std::size_t>(NODE_CAPACITY) + 1, 0);
    from_two_.assign(from_.size(), 0);
    std::vector<int> to(static_cast<std::size_t>(NODE_CAPACITY) + 1, 0); // first edge ending at a node
    for (int i = count_; i >= 1; --i) {
        const int a = first(i), b = second(i);
        if (is_node(a)) {
            from_two_[static_cast<std::size_t>(a)] = from_[static_cast<std::size_t>(a)];
            from_[static_cast<std::size_t>(a)] = i;
        }
        if (is_node(b)) to[static_cast<std::size_t>(b)] = i;
    }
    // Loops: a chain ends at the edge that comes back to its first node (or at the last edge).
    int start = 1;
    for (int i = 1; i <= count_; ++i) {
        if (second(i) != first(start) && i < count_) continue;
        for (int k = start; k <= i; ++k) {
            prev_[static_cast<std::size_t>(k)] = k == start ? i : k - 1;
            next_[static_cast<std::size_t>(k)] = k == i ? start : k + 1;
        }
        start = i + 1;
    }
    // A loop that does not close (a damaged boundary): the edge that joins, wherever it is stored.
    for (int i = 1; i <= count_; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (second(prev_[k]) != first(i) && is_node(first(i)) && to[static_cast<std::size_t>(first(i))] != 0)
            prev_[k] = to[static_cast<std::size_t>(first(i))];
        if (first(next_[k]) != second(i) && is_node(second(i)) &&
            from_[static_cast<std::size_t>(second(i))] != 0)
            next_[k] = from_[static_cast<std::size_t>(second(i))];
    }
}

int BoundaryChain::edge_from(int n) const {
    return is_node(n) ? from_[static_cast<std::size_t>(n)] : 0;
}

int BoundaryChain::edge_between(int a, int b) const {
    if (!is_node(a)) return 0;
    for (int i : {from_[static_cast<std::size_t>(a)], from_two_[static_cast<std::size_t>(a)]})
        if (i != 0 && second(i) == b) return i;
    return 0;
}

int BoundaryChain::partner_predecessor(int a, int b) const {
    const int i = edge_between(a, b);
    return i != 0 ? predecessor(i) : node_predecessor(a);
}

int BoundaryChain::partner_successor(int a, int b) const {
    const int i = edge_between(a, b);
    return i != 0 ? successor(i) : node_successor(b);
}

int BoundaryChain::node_predecessor(int n) const {
    const int i = edge_from(n);
    return i == 0 ? 0 : predecessor(i);
}

int BoundaryChain::node_successor(int n) const {
    const int i = edge_from(n);
    return i == 0 ? 0 : second(i);
}

NearEdges::NearEdges(const BoundaryChain& chain) : count_(chain.count()) {
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes(static_cast<std::size_t>(count_) + 1);
    std::vector<char> listed(boxes.size(), 0);
    double gx0 = 0.0, gy0 = 0.0, gx1 = 0.0, gy1 = 0.0, lengths = 0.0;
    int finite = 0;
    for (int m = 1; m <= count_; ++m) {
        const int c = chain.first(m), d = chain.second(m);
        const double cx = node_x(c), cy = node_y(c), dx = node_x(d), dy = node_y(d);
        const double length = std::sqrt((cx - dx) * (cx - dx) + (cy - dy) * (cy - dy));
        // The reach of the far test, widened a little against rounding.
        const double reach = 1.5 * length * (1.0 + 1e-9) + 1e-12;
        const Box b{std::min(cx, dx) - reach, std::min(cy, dy) - reach, std::max(cx, dx) + reach,
                    std::max(cy, dy) + reach};
        if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1)) {
            always_.push_back(m);
            continue;
        }
        boxes[static_cast<std::size_t>(m)] = b;
        listed[static_cast<std::size_t>(m)] = 1;
        gx0 = finite == 0 ? b.x0 : std::min(gx0, b.x0);
        gy0 = finite == 0 ? b.y0 : std::min(gy0, b.y0);
        gx1 = finite == 0 ? b.x1 : std::max(gx1, b.x1);
        gy1 = finite == 0 ? b.y1 : std::max(gy1, b.y1);
        lengths += length;
        ++finite;
    }
    if (finite == 0) return;
    constexpr int MAX_CELLS_PER_SIDE = 512;
    constexpr int MAX_CELLS_PER_EDGE = 64;
    x0_ = gx0;
    y0_ = gy0;
    cell_ = std::max(
        {3.0 * lengths / finite, (gx1 - gx0) / MAX_CELLS_PER_SIDE, (gy1 - gy0) / MAX_CELLS_PER_SIDE, 1e-9});
    nx_ = static_cast<int>((gx1 - gx0) / cell_) + 1;
    ny_ = static_cast<int>((gy1 - gy0) / cell_) + 1;
    cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
    const auto column = [&](double x) { return std::clamp(static_cast<int>((x - x0_) / cell_), 0, nx_ - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>((y - y0_) / cell_), 0, ny_ - 1); };
    for (int m = 1; m <= count_; ++m) {
        if (!listed[static_cast<std::size_t>(m)]) continue;
        const Box& b = boxes[static_cast<std::size_t>(m)];
        const int i0 = column(b.x0), i1 = column(b.x1), j0 = row(b.y0), j1 = row(b.y1);
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > MAX_CELLS_PER_EDGE) {
            always_.insert(std::upper_bound(always_.begin(), always_.end(), m), m);
            continue;
        }
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx_) +
                       static_cast<std::size_t>(i)]
                    .push_back(m);
    }
}

void NearEdges::candidates(double x, double y, std::vector<int>& out) const {
    out.clear();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        for (int m = 1; m <= count_; ++m)
            out.push_back(m);
        return;
    }
    const double fx = (x - x0_) / cell_, fy = (y - y0_) / cell_;
    if (nx_ == 0 || fx < 0.0 || fy < 0.0 || fx >= nx_ || fy >= ny_) {
        out = always_;
        return;
    }
    const std::vector<int>& cell =
        cells_[static_cast<std::size_t>(fy) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(fx)];
    out.resize(cell.size() + always_.size());
    std::merge(cell.begin(), cell.end(), always_.begin(), always_.end(), out.begin());
}

int element_object(int e) {
    const SolverState& s = SOLVER_STATE;
    return e >= 1 && e <= s.ELEMENT_COUNT ? s.ELEMENT_NODES(5, e) : 0;
}

double node_distance(int a, int b) {
    const double dx = node_x(a) - node_x(b), dy = node_y(a) - node_y(b);
    return std::sqrt(dx * dx + dy * dy);
}

double node_line_distance(int n, int a, int b) {
    double d = 0.0;
    GET_LINE_DISTANCE(node_x(n), node_y(n), node_x(a), node_y(a), node_x(b), node_y(b), d);
    return d;
}

double node_direction(int a, int b) {
    double angle = 0.0;
    GET_SEGMENT_ANGLE(node_x(a), node_y(a), node_x(b), node_y(b), angle);
    return angle;
}

double projection_product(int n, int a, int b) {
    const double abx = node_x(a) - node_x(b), aby = node_y(a) - node_y(b);
    return ((node_x(n) - node_x(a)) * abx + (node_y(n) - node_y(a)) * aby) *
           (abx * (node_x(n) - node_x(b)) + aby * (node_y(n) - node_y(b)));
}

bool passes_angle_screen(bool on_axis, int p, int q, int pc, int c, int d, int sd) {
    const double chord = node_direction(p, q);
    const double edge = node_direction(c, d);
    const double alpha = folded_angle(edge, chord);
    if (on_axis || alpha <= NEAR_PARALLEL || alpha >= NEAR_ANTIPARALLEL) return true;
    const auto near_parallel = [&](double direction) {
        const double beta = folded_angle(direction, chord);
        return beta < NEAR_PARALLEL || beta > NEAR_ANTIPARALLEL;
    };
    const double before = node_direction(pc, c);
    if (near_parallel(before) && turn(before, edge) < SHARP_TURN) return false;
    const double after = node_direction(d, sd);
    if (near_parallel(after) && turn(edge, after) < SHARP_TURN) return false;
    return true;
}

void release_object_contact(int n) {
    SolverState& s = SOLVER_STATE;
    s.CONTACT_CODES(2, n) = 0;
    s.CONTACT_PARTNER(1, n) = 0;
    s.CONTACT_PARTNER(2, n) = 0;
}

} // namespace kv::forming
