// The element check of a finished mesh and the local smoothing that repairs or improves its worst
// elements.
#include "meshing/element_check.h"

#include "geometry/mesh_numbering.h"
#include "meshing/mesh_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace kv::mesher {

namespace {

constexpr int IMPROVE_PASSES = 12;

// A bound that a quality is compared against, with what the convex case needs to see on which side of
// it a figure lies without working the figure out.
struct QualityBound {
    double value;
    // A convex quadrilateral with a corner whose squared cross product lies below sine2 times the product
    // of the squared lengths of the corner's sides has a figure below `value`; one whose every corner
    // lies above sine2_above times it has a figure at or above `value`. Each is a bound no corner meets
    // where no figure is decided that way.
    double sine2 = -1.0, sine2_above = 2.0;
    // The figure answered for a quadrilateral decided below: the greatest figure below `value`.
    double below;

    explicit QualityBound(double v = -std::numeric_limits<double>::infinity())
        : value(v), below(std::nextafter(v, -std::numeric_limits<double>::infinity())) {
        // The figure of a convex corner, the least of its turn and 180 degrees less it, lies within
        // [0, 90] and grows with the sine of the turn, and that sine is the cross product over the
        // product of the side lengths to within a few units in the last place. A sine clearly below
        // sin(v) (by a relative margin far above the rounding of the sine, of the turn and of
        // 180 degrees less it) is a figure below v, one clearly above it a figure above v. Bounds near
        // 0 keep the exact figure: there the rounding of 180 degrees less the turn is not small beside
        // the margin.
        if (v >= 1e-3 && v <= 90.0) {
            const double sine = std::sin(v * (std::numbers::pi / 180.0));
            sine2 = sine * (1.0 - 1e-8) * sine * (1.0 - 1e-8);
            sine2_above = sine * (1.0 + 1e-8) * sine * (1.0 + 1e-8);
        } else if (v > 90.0) {
            sine2 = 2.0; // every convex figure lies below
        } else if (v <= -1e-6) {
            sine2_above = -1.0; // every convex figure lies at or above (within rounding of 0)
        }
    }
};

// The products at the corners of a quadrilateral that its quality reads: at corner c the cross and dot
// products of the side arriving and the side leaving, and the product of their squared lengths.
struct QuadCorners {
    double cross[4], dot[4], squares[4];
    bool degenerate = false; // two corners in a row at one point
    bool convex = true;      // four left turns, each of sides of some length
    bool plain = true;       // every product of squares far from overflow and underflow
};

QuadCorners measure_corners(const double x[4], const double y[4]) {
    QuadCorners q;
    for (int c = 0; c < 4; ++c) {
        const int p = (c + 3) % 4, r = (c + 1) % 4;
        const double ax = x[c] - x[p], ay = y[c] - y[p], bx = x[r] - x[c], by = y[r] - y[c];
        q.degenerate = q.degenerate || (ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0);
        q.squares[c] = (ax * ax + ay * ay) * (bx * bx + by * by);
        q.cross[c] = ax * by - ay * bx;
        q.dot[c] = ax * bx + ay * by;
        q.convex = q.convex && q.cross[c] > 0.0 && q.squares[c] > 0.0;
        q.plain = q.plain && q.squares[c] >= 1e-250 && q.squares[c] <= 1e250;
    }
    return q;
}

// Whether the sines of a convex quadrilateral show its figure below the bound (false: not decided).
bool sines_below(const QuadCorners& q, const QualityBound& bound) {
    if (!q.plain) return false;
    for (int c = 0; c < 4; ++c)
        if (q.cross[c] * q.cross[c] < bound.sine2 * q.squares[c]) return true;
    return false;
}

// Whether they show it at or above the bound (false: not decided).
bool sines_at_least(const QuadCorners& q, const QualityBound& bound) {
    if (!q.plain) return false;
    for (int c = 0; c < 4; ++c)
        if (!(q.cross[c] * q.cross[c] > bound.sine2_above * q.squares[c])) return false;
    return true;
}

// The corner of a convex quadrilateral with the least sine, the first of equal ones, and that sine. The
// figure of a corner, the least of its turn and 180 degrees less it, grows with the sine of the turn:
// that corner's figure is the quadrilateral's.
int least_sine_corner(const QuadCorners& q, double& sine) {
    int least = 0;
    sine = q.cross[0] / std::sqrt(q.squares[0]);
    for (int c = 1; c < 4; ++c) {
        const double s = q.cross[c] / std::sqrt(q.squares[c]);
        if (s < sine) least = c, sine = s;
    }
    return least;
}

constexpr double DEGREES = 180.0 / std::numbers::pi;

// The figure of a corner of a convex quadrilateral from the cross and dot products of its sides.
double corner_figure(double cross, double dot) {
    const double turn = std::atan2(cross, dot) * DEGREES;
    return std::min(turn, 180.0 - turn);
}

// The quality of a quadrilateral that is neither convex nor degenerate, or as soon as a corner shows it
// below `bound`, that corner's figure.
double other_figure(const QuadCorners& q, double bound) {
    double worst = 180.0, turning = 0.0;
    for (int c = 0; c < 4; ++c) {
        // The turn at the corner: 180 degrees less its inside angle, positive to the left.
        const double turn = std::atan2(q.cross[c], q.dot[c]) * DEGREES;
        turning += turn;
        worst = std::min(worst, std::min(turn, 180.0 - turn));
        if (worst < bound) return worst;
    }
    // Four left turns of less than 180 degrees each close once around a convex, simple quadrilateral.
    if (std::fabs(turning - 360.0) > 1e-6) return std::min(worst, -1.0);
    return worst;
}

// The quality of quad_quality; of a quadrilateral that lies below the bound, a figure below it that may
// not be its own: as soon as a corner of a quadrilateral that is not convex shows that it lies below,
// that corner's figure; of a convex one whose sines show it, bound.below.
double quality_below(const double x[4], const double y[4], const QualityBound& bound) {
    const QuadCorners q = measure_corners(x, y);
    if (q.degenerate) return -180.0;
    if (!q.convex) return other_figure(q, bound.value);
    if (sines_below(q, bound)) return bound.below;
    double sine;
    const int c = least_sine_corner(q, sine);
    return corner_figure(q.cross[c], q.dot[c]);
}

// Whether the quality of the quadrilateral lies below the bound.
bool quality_is_below(const double x[4], const double y[4], const QualityBound& bound) {
    const QuadCorners q = measure_corners(x, y);
    if (q.degenerate) return -180.0 < bound.value;
    if (!q.convex) return other_figure(q, bound.value) < bound.value;
    if (sines_below(q, bound)) return true;
    if (sines_at_least(q, bound)) return false;
    double sine;
    const int c = least_sine_corner(q, sine);
    return corner_figure(q.cross[c], q.dot[c]) < bound.value;
}

// The elements around every node, the nodes joined to it by an element side, and the node's distance
// from the nearest other node of its elements as the improvement found it.
struct Patches {
    std::vector<std::vector<int>> elements, neighbours;
    std::vector<double> clearance;
};

Patches build_patches() {
    Patches p;
    const std::size_t n = static_cast<std::size_t>(MESHER_NODES.count()) + 1;
    p.elements.resize(n);
    p.neighbours.resize(n);
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        if (el.node[0] <= 0) continue;
        for (int c = 0; c < 4; ++c) {
            const int k = el.node[c];
            if (k < 1 || static_cast<std::size_t>(k) >= n) continue;
            p.elements[static_cast<std::size_t>(k)].push_back(e);
            for (const int other : {el.node[(c + 1) % 4], el.node[(c + 3) % 4]}) {
                auto& list = p.neighbours[static_cast<std::size_t>(k)];
                if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
            }
        }
    }
    p.clearance.assign(n, 0.0);
    for (std::size_t k = 1; k < n; ++k) {
        double nearest = -1.0;
        for (const int e : p.elements[k])
            for (const int j : MESHER_ELEMENTS(e).node) {
                if (static_cast<std::size_t>(j) == k) continue;
                const double d = std::hypot(MESHER_NODES(j).x - MESHER_NODES(static_cast<int>(k)).x,
                                            MESHER_NODES(j).y - MESHER_NODES(static_cast<int>(k)).y);
                if (nearest < 0.0 || d < nearest) nearest = d;
            }
        p.clearance[k] = std::max(nearest, 0.0);
    }
    return p;
}

bool element_nodes_in_use(const MeshElement& el) {
    for (const int k : el.node)
        if (!MESHER_NODES.in_use(k)) return false;
    return true;
}

// Whether the quality of element el lies below the bound.
bool element_below(const MeshElement& el, const QualityBound& bound) {
    double px[4], py[4];
    for (int c = 0; c < 4; ++c) {
        const MeshNode& n = MESHER_NODES(el.node[c]);
        px[c] = n.x;
        py[c] = n.y;
    }
    return quality_is_below(px, py, bound);
}

// The least figure above `v`: a bound below which a quality is at most v.
double above(double v) {
    return std::nextafter(v, std::numeric_limits<double>::infinity());
}

// The corner figures of the elements around a node: the smallest and the largest inside angle (degrees)
// and the elements with a corner outside 45 to 135 degrees.
struct PatchAngles {
    double smallest = 180.0, largest = 0.0;
    int outside = 0;
};

// Whether std::hypot(dx, dy) < limit, as hypot answers it. The sum of squares, within a few units in the
// last place of the square of the distance, decides wherever it lies clearly on one side of the limit's
// square; hypot, which is far slower, answers the rest (and any figure that is not a normal number).
bool nearer_than(double dx, double dy, double limit) {
    const double d2 = dx * dx + dy * dy, l2 = limit * limit;
    if (limit > 0.0 && std::isnormal(d2) && std::isnormal(l2)) {
        if (d2 < l2 * (1.0 - 1e-9)) return true;
        if (d2 > l2 * (1.0 + 1e-9)) return false;
    }
    return std::hypot(dx, dy) < limit;
}

// The elements around one node with the positions of their corners read once, for the many places
// improve_node tries for the node: its own corners take the place tried, the others stay where they are.
// The sides and corners away from the node keep their products from one place to the next.
class NodePatch {
  public:
    void load(const std::vector<int>& elements, int k, double keep) {
        quads_.clear();
        other_x_.clear();
        other_y_.clear();
        others_.clear();
        first_ = 0;
        fixed_sine2_ = std::numeric_limits<double>::quiet_NaN();
        // The sine test of a place needs products of squares far from overflow and underflow. The
        // places lie within a box of ordinary coordinates (see quality), and a side at the node that is
        // shorter than `keep` is a crowded place, refused whatever its quality says.
        plain_ = keep >= 1e-50;
        for (const int e : elements) {
            const MeshElement& el = MESHER_ELEMENTS(e);
            Quad q{};
            for (int c = 0; c < 4; ++c) {
                const int j = el.node[c];
                q.x[c] = MESHER_NODES(j).x;
                q.y[c] = MESHER_NODES(j).y;
                plain_ = plain_ && std::fabs(q.x[c]) <= 1e40 && std::fabs(q.y[c]) <= 1e40;
                if (j == k) {
                    q.own |= 1u << c;
                } else if (std::find(others_.begin(), others_.end(), j) == others_.end()) {
                    others_.push_back(j);
                    other_x_.push_back(q.x[c]);
                    other_y_.push_back(q.y[c]);
                }
            }
            for (int i = 0; i < 4; ++i) {
                const int r = (i + 1) % 4;
                if (((q.own >> i) & 1u) != 0 || ((q.own >> r) & 1u) != 0) continue;
                q.fixed_sides |= 1u << i;
                side(q, i, q.x[i], q.y[i], q.x[r], q.y[r]);
                plain_ = plain_ && q.len2[i] >= 1e-100 && q.len2[i] <= 1e100;
            }
            for (int c = 0; c < 4; ++c) {
                const int p = (c + 3) % 4;
                if (((q.fixed_sides >> p) & 1u) == 0 || ((q.fixed_sides >> c) & 1u) == 0) continue;
                q.fixed_corners |= 1u << c;
                corner(q, c);
            }
            for (int c = 0; c < 4; ++c)
                if (q.own == 1u << c) q.single = c;
            quads_.push_back(q);
        }
    }

    // The worst quality of the elements with the node at (x, y), or a figure below the bound where one of
    // them lies below it. A corner away from the node that lies below the bound refuses every place; the
    // element that lay below it last time is tried next, since the places tried one after the other lie
    // close together. Only where none lies below are the figures worked out, and only of the elements
    // whose least sine is within a margin of the least (a figure grows with the sine by at least the
    // sine's own change, far above the rounding of either).
    double quality(double x, double y, const QualityBound& bound) {
        if (!(bound.sine2 > 0.0 && plain_ && std::fabs(x) <= 1e45 && std::fabs(y) <= 1e45))
            return generic_quality(x, y, bound);
        if (held_down(bound)) return bound.below;
        const std::size_t n = quads_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t e = first_ + i < n ? first_ + i : first_ + i - n;
            if (moved_corner_below(quads_[e], x, y, bound)) {
                first_ = e;
                return bound.below;
            }
        }
        // Every corner turns left, with sides of ordinary length: each element is convex.
        double least = std::numeric_limits<double>::infinity();
        for (Quad& q : quads_) {
            q.least = least_sine_corner(q.at, q.sine);
            least = std::min(least, q.sine);
        }
        double worst = 180.0;
        for (Quad& q : quads_) {
            if (!(q.sine <= least + 1e-9)) continue;
            const int c = q.least, p = (c + 3) % 4;
            q.at.dot[c] = q.dx[p] * q.dx[c] + q.dy[p] * q.dy[c];
            worst = std::min(worst, corner_figure(q.at.cross[c], q.at.dot[c]));
        }
        return worst;
    }

    // True when a corner away from the node lies below the bound: no place of the node raises the
    // patch's quality to it.
    bool held_down(const QualityBound& bound) {
        if (!(bound.sine2 > 0.0 && plain_)) return false;
        if (bound.sine2 != fixed_sine2_) {
            fixed_sine2_ = bound.sine2;
            fixed_below_ = false;
            for (const Quad& q : quads_)
                for (int c = 0; c < 4 && !fixed_below_; ++c)
                    fixed_below_ = ((q.fixed_corners >> c) & 1u) != 0 && corner_below(q, c, bound);
        }
        return fixed_below_;
    }

    // The corner figures with the node at (x, y). The inside angle falls as its cosine rises, by at
    // least the cosine's own change, far above the rounding of either: only the corners whose cosine
    // lies within a margin of the highest or the lowest, or of the cosine of 45 degrees, need their
    // angle worked out.
    PatchAngles angles(double x, double y) {
        constexpr double cos45 = 0.7071067811865476, margin = 1e-9;
        cosines_.resize(4 * quads_.size());
        double highest = -2.0, lowest = 2.0;
        bool plain = true;
        for (std::size_t e = 0; e < quads_.size(); ++e) {
            double px[4], py[4];
            corners(quads_[e], x, y, px, py);
            for (int c = 0; c < 4; ++c) {
                const int p = (c + 3) % 4, r = (c + 1) % 4;
                const double ax = px[p] - px[c], ay = py[p] - py[c], bx = px[r] - px[c], by = py[r] - py[c];
                const double squares = (ax * ax + ay * ay) * (bx * bx + by * by);
                plain = plain && squares >= 1e-250 && squares <= 1e250;
                const double cosine = (ax * bx + ay * by) / std::sqrt(squares);
                cosines_[4 * e + static_cast<std::size_t>(c)] = cosine;
                highest = std::max(highest, cosine);
                lowest = std::min(lowest, cosine);
            }
        }
        PatchAngles a;
        for (std::size_t e = 0; e < quads_.size(); ++e) {
            double px[4], py[4];
            corners(quads_[e], x, y, px, py);
            bool outside = false;
            for (int c = 0; c < 4; ++c) {
                const double cosine = cosines_[4 * e + static_cast<std::size_t>(c)];
                if (plain && cosine < highest - margin && cosine > lowest + margin &&
                    std::fabs(std::fabs(cosine) - cos45) > margin) {
                    outside = outside || std::fabs(cosine) > cos45;
                    continue;
                }
                const double angle = inside_angle(px, py, c);
                a.smallest = std::min(a.smallest, angle);
                a.largest = std::max(a.largest, angle);
                outside = outside || angle < 45.0 || angle > 135.0;
            }
            a.outside += outside ? 1 : 0;
        }
        return a;
    }

    // Whether the node at (x, y) lies nearer than `keep` to another node of its elements.
    bool crowded(double x, double y, double keep) const {
        for (std::size_t j = 0; j < other_x_.size(); ++j)
            if (nearer_than(other_x_[j] - x, other_y_[j] - y, keep)) return true;
        return false;
    }

  private:
    // An element's corners, its sides (side i from corner i to corner i + 1) and the products at its
    // corners, as QuadCorners holds them; those away from the node are worked out once.
    struct Quad {
        double x[4], y[4];
        double dx[4], dy[4], len2[4];
        QuadCorners at;
        unsigned own = 0, fixed_sides = 0, fixed_corners = 0; // bit i: corner / side i
        int single = -1;                                      // the node's corner where it holds one only
        int least = 0;
        double sine = 0.0;
    };

    static void side(Quad& q, int i, double x0, double y0, double x1, double y1) {
        q.dx[i] = x1 - x0;
        q.dy[i] = y1 - y0;
        q.len2[i] = q.dx[i] * q.dx[i] + q.dy[i] * q.dy[i];
    }

    static void corner(Quad& q, int c) {
        const int p = (c + 3) % 4;
        q.at.cross[c] = q.dx[p] * q.dy[c] - q.dy[p] * q.dx[c];
        q.at.dot[c] = q.dx[p] * q.dx[c] + q.dy[p] * q.dy[c];
        q.at.squares[c] = q.len2[p] * q.len2[c];
    }

    // Whether corner c shows its element below the bound (bound.sine2 positive, ordinary products): a
    // corner that does not turn left makes the element degenerate or not convex, of a figure of at most
    // 0; one whose sine lies clearly below the bound's makes its least sine lower still.
    static bool corner_below(const Quad& q, int c, const QualityBound& bound) {
        return q.at.cross[c] <= 0.0 || q.at.cross[c] * q.at.cross[c] < bound.sine2 * q.at.squares[c];
    }

    // The sides and corners at the node with the node at (x, y); true as soon as a corner shows the
    // element below the bound.
    static bool moved_corner_below(Quad& q, double x, double y, const QualityBound& bound) {
        if (q.single >= 0) {
            // The node at one corner only: the sides arriving there and leaving it move.
            const int o = q.single, p = (o + 3) % 4, r = (o + 1) % 4;
            side(q, p, q.x[p], q.y[p], x, y);
            side(q, o, x, y, q.x[r], q.y[r]);
        } else {
            for (int i = 0; i < 4; ++i) {
                if (((q.fixed_sides >> i) & 1u) != 0) continue;
                const int r = (i + 1) % 4;
                const bool at_i = ((q.own >> i) & 1u) != 0, at_r = ((q.own >> r) & 1u) != 0;
                side(q, i, at_i ? x : q.x[i], at_i ? y : q.y[i], at_r ? x : q.x[r], at_r ? y : q.y[r]);
            }
        }
        for (int c = 0; c < 4; ++c) {
            if (((q.fixed_corners >> c) & 1u) != 0) continue;
            const int p = (c + 3) % 4;
            q.at.cross[c] = q.dx[p] * q.dy[c] - q.dy[p] * q.dx[c];
            q.at.squares[c] = q.len2[p] * q.len2[c];
            if (corner_below(q, c, bound)) return true;
        }
        return false;
    }

    // The inside angle (degrees) of corner c of the quadrilateral.
    static double inside_angle(const double px[4], const double py[4], int c) {
        const int p = (c + 3) % 4, r = (c + 1) % 4;
        const double ax = px[p] - px[c], ay = py[p] - py[c], bx = px[r] - px[c], by = py[r] - py[c];
        return std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * DEGREES;
    }

    static void corners(const Quad& q, double x, double y, double px[4], double py[4]) {
        for (int c = 0; c < 4; ++c) {
            const bool moved = ((q.own >> c) & 1u) != 0;
            px[c] = moved ? x : q.x[c];
            py[c] = moved ? y : q.y[c];
        }
    }

    // The quality as quality_below answers it element by element.
    double generic_quality(double x, double y, const QualityBound& bound) {
        double worst = 180.0;
        const std::size_t n = quads_.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t e = first_ + i < n ? first_ + i : first_ + i - n;
            double px[4], py[4];
            corners(quads_[e], x, y, px, py);
            worst = std::min(worst, quality_below(px, py, bound));
            if (worst < bound.value) {
                first_ = e;
                return worst;
            }
        }
        return worst;
    }

    std::vector<Quad> quads_;
    std::vector<int> others_;
    std::vector<double> other_x_, other_y_;
    std::size_t first_ = 0;
    bool plain_ = false;
    std::vector<double> cosines_; // of the corners of angles, four by element
    // The bound the corners away from the node were last tested against, and whether one lay below it.
    double fixed_sine2_ = 0.0;
    bool fixed_below_ = false;
};

// A move of a sound patch is better when it lowers no figure of its corners and raises the smallest
// or lowers the largest angle.
bool angles_better(const PatchAngles& moved, const PatchAngles& now) {
    constexpr double tiny = 1e-6;
    if (moved.smallest < now.smallest || moved.largest > now.largest || moved.outside > now.outside)
        return false;
    return moved.smallest > now.smallest + tiny || moved.largest < now.largest - tiny;
}

// Moves free node k to the best of a few places: the mean of its neighbours, the mean of the centres of
// its elements, points part of the way towards either, and from the best of those a compass search. An
// unsound patch takes the place that raises its quality most; a sound one the place that raises its
// quality most among those that leave no angle figure worse (angles_better). No place brings the node
// nearer to another node of its elements than half its clearance as the improvement found it. True
// when it moved.
bool improve_node(const Patches& p, int k, NodePatch& patch) {
    MeshNode& node = MESHER_NODES(k);
    if (node.fixed > 0.0) return false;
    const auto& around = p.elements[static_cast<std::size_t>(k)];
    const auto& near = p.neighbours[static_cast<std::size_t>(k)];
    if (around.empty() || near.empty()) return false;
    double mx = 0.0, my = 0.0;
    for (const int j : near) {
        mx += MESHER_NODES(j).x;
        my += MESHER_NODES(j).y;
    }
    mx /= static_cast<double>(near.size());
    my /= static_cast<double>(near.size());
    double cx = 0.0, cy = 0.0;
    for (const int e : around) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        for (const int j : el.node) {
            cx += MESHER_NODES(j).x;
            cy += MESHER_NODES(j).y;
        }
    }
    cx /= 4.0 * static_cast<double>(around.size());
    cy /= 4.0 * static_cast<double>(around.size());
    // The corner figures do not see a side shrinking to nothing (a node slid onto its neighbour leaves
    // the angles of a triangle). The bound is the node's clearance before the first pass, not its
    // shortest side as it stands: a bound taken afresh at every move let the passes halve a side again
    // and again, down to nodes a micrometre apart that the mesh file writes as one.
    const double keep = 0.5 * p.clearance[static_cast<std::size_t>(k)];
    patch.load(around, k, keep);
    const double now = patch.quality(node.x, node.y, QualityBound{});
    double best = now, bx = node.x, by = node.y;
    QualityBound bound(above(best));
    // Every place is refused where a corner away from the node keeps the patch at its quality (the
    // bounds only rise from here).
    if (patch.held_down(bound)) return false;
    const bool sound = now >= MIN_CORNER_DEGREES;
    const PatchAngles angles = sound ? patch.angles(node.x, node.y) : PatchAngles{};
    for (const auto& [tx, ty] : {std::pair{mx, my}, std::pair{cx, cy}})
        for (const double t : {1.0, 0.5, 0.25, 1.5}) {
            const double x = node.x + t * (tx - node.x), y = node.y + t * (ty - node.y);
            const double q = patch.quality(x, y, bound);
            if (q <= best || patch.crowded(x, y, keep)) continue;
            if (sound && !angles_better(patch.angles(x, y), angles)) continue;
            best = q, bx = x, by = y;
            bound = QualityBound(above(best));
        }
    // A compass search from the best of those places: steps in eight directions, halved whenever none
    // of them is better, from a quarter of the node's shortest side down to a sixty-fourth. The smoothing
    // places above are averages and miss the best place where the patch is lopsided (a re-entrant corner
    // of the boundary, a change of size).
    double shortest = 0.0;
    for (const int j : near) {
        const double d = std::hypot(MESHER_NODES(j).x - node.x, MESHER_NODES(j).y - node.y);
        if (shortest == 0.0 || d < shortest) shortest = d;
    }
    constexpr double diagonal = 0.7071067811865476;
    constexpr double directions[8][2] = {{1, 0},  {diagonal, diagonal},   {0, 1},  {-diagonal, diagonal},
                                         {-1, 0}, {-diagonal, -diagonal}, {0, -1}, {diagonal, -diagonal}};
    bound = QualityBound(above(best + 1e-9));
    for (double step = 0.25 * shortest; step >= shortest / 64.0 && step > 0.0;) {
        bool found = false;
        for (const auto& d : directions) {
            const double x = bx + step * d[0], y = by + step * d[1];
            const double q = patch.quality(x, y, bound);
            if (q <= best + 1e-9 || patch.crowded(x, y, keep)) continue;
            if (sound && !angles_better(patch.angles(x, y), angles)) continue;
            best = q, bx = x, by = y, found = true;
            bound = QualityBound(above(best + 1e-9));
        }
        if (!found) step *= 0.5;
    }
    if (best <= now + 1e-9) return false;
    node.x = node.u = bx;
    node.y = node.v = by;
    return true;
}

double written(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5e", v);
    return std::strtod(text, nullptr);
}

} // namespace

double quad_quality(const double x[4], const double y[4]) {
    return quality_below(x, y, QualityBound{});
}

double quad_quality(const double x[4], const double y[4], double bound) {
    return quality_below(x, y, QualityBound(bound));
}

bool quad_quality_below(const double x[4], const double y[4], double bound) {
    return quality_is_below(x, y, QualityBound(bound));
}

bool quad_sound(const double x[4], const double y[4]) {
    return quad_quality(x, y) >= MIN_CORNER_DEGREES;
}

int count_unsound_elements() {
    const QualityBound sound(MIN_CORNER_DEGREES);
    int bad = 0;
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        if (el.node[0] <= 0) continue;
        if (!element_nodes_in_use(el) || element_below(el, sound)) ++bad;
    }
    return bad;
}

namespace {

// The inside angle (degrees) of corner c of element el.
double corner_angle(const MeshElement& el, int c) {
    constexpr double degrees = 180.0 / std::numbers::pi;
    const MeshNode &p = MESHER_NODES(el.node[(c + 3) % 4]), &q = MESHER_NODES(el.node[c]),
                   &r = MESHER_NODES(el.node[(c + 1) % 4]);
    const double ax = p.x - q.x, ay = p.y - q.y, bx = r.x - q.x, by = r.y - q.y;
    return std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * degrees;
}

// The wide corners (element, node) that are not the outline's own: the outline's own corner is a
// boundary node that no other element of the same object holds. Only corners that `counted` accepts.
template <class Counted> int wide_corners(Counted counted) {
    // The wide corners as (element, node); most meshes have none.
    std::vector<std::pair<int, int>> wide;
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        if (el.node[0] <= 0 || !element_nodes_in_use(el)) continue;
        for (int c = 0; c < 4; ++c)
            if (counted(el, c) && corner_angle(el, c) > WIDEST_CORNER_DEGREES)
                wide.emplace_back(e, el.node[c]);
    }
    int count = 0;
    for (const auto& [e, k] : wide) {
        bool own = MESHER_NODES(k).fixed > 0.0;
        for (int o = 1; o <= MESHER_ELEMENTS.count() && own; ++o) {
            const MeshElement& other = MESHER_ELEMENTS(o);
            if (o == e || other.node[0] <= 0 || other.object != MESHER_ELEMENTS(e).object) continue;
            own = std::find(std::begin(other.node), std::end(other.node), k) == std::end(other.node);
        }
        count += own ? 0 : 1;
    }
    return count;
}

} // namespace

bool corner_fixed(const MeshElement& el, int c) {
    for (const int i : {(c + 3) % 4, c, (c + 1) % 4})
        if (!(MESHER_NODES(el.node[i]).fixed > 0.0)) return false;
    return true;
}

int count_wide_corners() {
    return wide_corners([](const MeshElement&, int) { return true; });
}

bool refusal_certain() {
    constexpr double degrees = 180.0 / std::numbers::pi;
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        if (el.node[0] <= 0 || !element_nodes_in_use(el)) continue;
        for (int c = 0; c < 4; ++c) {
            if (!corner_fixed(el, c)) continue;
            // The turn at the corner as quality_below measures it: its figure bounds the element's.
            const MeshNode &p = MESHER_NODES(el.node[(c + 3) % 4]), &q = MESHER_NODES(el.node[c]),
                           &r = MESHER_NODES(el.node[(c + 1) % 4]);
            const double ax = q.x - p.x, ay = q.y - p.y, bx = r.x - q.x, by = r.y - q.y;
            if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return true;
            const double turn = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * degrees;
            if (std::min(turn, 180.0 - turn) < MIN_CORNER_DEGREES) return true;
        }
    }
    return wide_corners([](const MeshElement& el, int c) { return corner_fixed(el, c); }) > 0;
}

int improve_elements(double quality) {
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e)
        if (MESHER_ELEMENTS(e).node[0] > 0 && !element_nodes_in_use(MESHER_ELEMENTS(e)))
            return count_unsound_elements();
    // Most finished meshes have no element below the lowest bound: nothing would move.
    const QualityBound bound(quality);
    bool any = false;
    for (int e = 1; e <= MESHER_ELEMENTS.count() && !any; ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        any = el.node[0] > 0 && element_below(el, bound);
    }
    if (!any) return count_unsound_elements();
    const Patches p = build_patches();
    // Where a node goes depends only on the positions of the nodes of its elements, so a node whose
    // search found no better place is not searched again until one of them has moved: the search would
    // find the same. The moves are counted; a node remembers the count at its last move and at its last
    // search that found nothing.
    const std::size_t n = p.elements.size();
    std::vector<long> moved_at(n, 0), tried_at(n, -1);
    long moves = 0;
    NodePatch patch;
    auto nothing_moved_since_tried = [&](std::size_t k) {
        if (tried_at[k] < 0) return false;
        for (const int e : p.elements[k])
            for (const int j : MESHER_ELEMENTS(e).node)
                if (moved_at[static_cast<std::size_t>(j)] > tried_at[k]) return false;
        return true;
    };
    for (int pass = 0; pass < IMPROVE_PASSES; ++pass) {
        bool moved = false;
        for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
            const MeshElement& el = MESHER_ELEMENTS(e);
            if (el.node[0] <= 0 || !element_below(el, bound)) continue;
            const MeshElement copy = el;
            for (const int k : copy.node) {
                const std::size_t at = static_cast<std::size_t>(k);
                if (nothing_moved_since_tried(at)) continue;
                if (improve_node(p, k, patch)) {
                    moved_at[at] = ++moves;
                    moved = true;
                } else {
                    tried_at[at] = moves;
                }
            }
        }
        if (!moved) break;
    }
    return count_unsound_elements();
}

bool output_elements_sound(const MeshOutput& out) {
    // Every node's position as the file writes it, converted once (a node stands in up to four
    // elements, and the conversion through text is most of the check).
    std::vector<double> xy(static_cast<std::size_t>(std::max(out.nodes, 0)) * 2);
    if (out.xy.size() < xy.size()) return false;
    for (std::size_t i = 0; i < xy.size(); ++i)
        xy[i] = written(out.xy[i]);
    for (int e = 0; e < out.elements; ++e) {
        const int32_t* w = out.element_words.data() + static_cast<std::size_t>(e) * MESH_ELEMENT_WORDS;
        double x[4], y[4];
        for (int c = 0; c < 4; ++c) {
            if (w[c] < 1 || w[c] > out.nodes) return false;
            const std::size_t i = static_cast<std::size_t>(w[c] - 1) * 2;
            x[c] = xy[i];
            y[c] = xy[i + 1];
        }
        if (!quad_sound(x, y)) return false;
    }
    return true;
}

} // namespace kv::mesher
