// The element check of a finished mesh and the local smoothing that repairs or improves its worst
// elements.
#include "meshing/element_check.h"

#include "geometry/mesh_numbering.h"
#include "meshing/mesh_tables.h"

#include <algorithm>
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

// The quality of quad_quality; of a quadrilateral that is not convex, as soon as one corner shows that
// it lies below `bound`, that corner's figure, which lies below it as well.
double quality_below(const double x[4], const double y[4], double bound) {
    constexpr double degrees = 180.0 / std::numbers::pi;
    // Four left turns of less than 180 degrees each (positive cross products) close once around a
    // convex, simple quadrilateral, and the figure of a corner, the least of its turn and 180 degrees
    // less it, grows with the sine of the turn: only the corner of the least sine needs its angle.
    double cross[4], dot[4], sine[4];
    bool left = true;
    for (int c = 0; c < 4; ++c) {
        const int p = (c + 3) % 4, r = (c + 1) % 4;
        const double ax = x[c] - x[p], ay = y[c] - y[p], bx = x[r] - x[c], by = y[r] - y[c];
        if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return -180.0;
        const double lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
        cross[c] = ax * by - ay * bx;
        dot[c] = ax * bx + ay * by;
        sine[c] = lengths > 0.0 ? cross[c] / lengths : 0.0;
        left = left && cross[c] > 0.0 && lengths > 0.0;
    }
    if (left) {
        int least = 0;
        for (int c = 1; c < 4; ++c)
            if (sine[c] < sine[least]) least = c;
        const double turn = std::atan2(cross[least], dot[least]) * degrees;
        return std::min(turn, 180.0 - turn);
    }
    double worst = 180.0, turning = 0.0;
    for (int c = 0; c < 4; ++c) {
        const int p = (c + 3) % 4, r = (c + 1) % 4;
        const double ax = x[c] - x[p], ay = y[c] - y[p], bx = x[r] - x[c], by = y[r] - y[c];
        if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return -180.0;
        // The turn at the corner: 180 degrees less its inside angle, positive to the left.
        const double turn = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * degrees;
        turning += turn;
        worst = std::min(worst, std::min(turn, 180.0 - turn));
        if (worst < bound) return worst;
    }
    // Four left turns of less than 180 degrees each close once around a convex, simple quadrilateral.
    if (std::fabs(turning - 360.0) > 1e-6) return std::min(worst, -1.0);
    return worst;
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

// The quality of element e with node `moved` placed at (x, y); with a bound, as quality_below answers.
double element_quality(const MeshElement& el, int moved, double x, double y,
                       double bound = -std::numeric_limits<double>::infinity()) {
    double px[4], py[4];
    for (int c = 0; c < 4; ++c) {
        const MeshNode& n = MESHER_NODES(el.node[c]);
        px[c] = el.node[c] == moved ? x : n.x;
        py[c] = el.node[c] == moved ? y : n.y;
    }
    return quality_below(px, py, bound);
}

double element_quality(const MeshElement& el) {
    return element_quality(el, 0, 0.0, 0.0);
}

// The worst quality of the elements, or a figure below `bound` once one of them lies below it.
double patch_quality(const std::vector<int>& elements, int moved, double x, double y,
                     double bound = -std::numeric_limits<double>::infinity()) {
    double worst = 180.0;
    for (const int e : elements) {
        worst = std::min(worst, element_quality(MESHER_ELEMENTS(e), moved, x, y, bound));
        if (worst < bound) return worst;
    }
    return worst;
}

// The least figure above `v`: a bound below which a quality is at most v.
double above(double v) {
    return std::nextafter(v, std::numeric_limits<double>::infinity());
}

// The corner figures of the elements around a node with node `moved` at (x, y): the smallest and the
// largest inside angle (degrees) and the elements with a corner outside 45 to 135 degrees.
struct PatchAngles {
    double smallest = 180.0, largest = 0.0;
    int outside = 0;
};

PatchAngles patch_angles(const std::vector<int>& elements, int moved, double x, double y) {
    constexpr double degrees = 180.0 / std::numbers::pi;
    PatchAngles a;
    for (const int e : elements) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        double px[4], py[4];
        for (int c = 0; c < 4; ++c) {
            const MeshNode& n = MESHER_NODES(el.node[c]);
            px[c] = el.node[c] == moved ? x : n.x;
            py[c] = el.node[c] == moved ? y : n.y;
        }
        bool outside = false;
        for (int c = 0; c < 4; ++c) {
            const int p = (c + 3) % 4, r = (c + 1) % 4;
            const double ax = px[p] - px[c], ay = py[p] - py[c], bx = px[r] - px[c], by = py[r] - py[c];
            const double angle = std::fabs(std::atan2(ax * by - ay * bx, ax * bx + ay * by)) * degrees;
            a.smallest = std::min(a.smallest, angle);
            a.largest = std::max(a.largest, angle);
            outside = outside || angle < 45.0 || angle > 135.0;
        }
        a.outside += outside ? 1 : 0;
    }
    return a;
}

// A move of a sound patch is better when it lowers no figure of its corners and raises the smallest
// or lowers the largest angle.
bool angles_better(const PatchAngles& moved, const PatchAngles& now) {
    constexpr double tiny = 1e-6;
    if (moved.smallest < now.smallest || moved.largest > now.largest || moved.outside > now.outside)
        return false;
    return moved.smallest > now.smallest + tiny || moved.largest < now.largest - tiny;
}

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

// Moves free node k to the best of a few places: the mean of its neighbours, the mean of the centres of
// its elements, points part of the way towards either, and from the best of those a compass search. An
// unsound patch takes the place that raises its quality most; a sound one the place that raises its
// quality most among those that leave no angle figure worse (angles_better). No place brings the node
// nearer to another node of its elements than half its clearance as the improvement found it. True
// when it moved.
bool improve_node(const Patches& p, int k) {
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
    const double now = patch_quality(around, 0, 0.0, 0.0);
    const bool sound = now >= MIN_CORNER_DEGREES;
    const PatchAngles angles = sound ? patch_angles(around, 0, 0.0, 0.0) : PatchAngles{};
    // The corner figures do not see a side shrinking to nothing (a node slid onto its neighbour leaves
    // the angles of a triangle). The bound is the node's clearance before the first pass, not its
    // shortest side as it stands: a bound taken afresh at every move let the passes halve a side again
    // and again, down to nodes a micrometre apart that the mesh file writes as one.
    const double keep = 0.5 * p.clearance[static_cast<std::size_t>(k)];
    auto crowded = [&](double x, double y) {
        for (const int e : around)
            for (const int j : MESHER_ELEMENTS(e).node)
                if (j != k && nearer_than(MESHER_NODES(j).x - x, MESHER_NODES(j).y - y, keep)) return true;
        return false;
    };
    double best = now, bx = node.x, by = node.y;
    for (const auto& [tx, ty] : {std::pair{mx, my}, std::pair{cx, cy}})
        for (const double t : {1.0, 0.5, 0.25, 1.5}) {
            const double x = node.x + t * (tx - node.x), y = node.y + t * (ty - node.y);
            if (crowded(x, y)) continue;
            const double q = patch_quality(around, k, x, y, above(best));
            if (q <= best) continue;
            if (sound && !angles_better(patch_angles(around, k, x, y), angles)) continue;
            best = q, bx = x, by = y;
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
    for (double step = 0.25 * shortest; step >= shortest / 64.0 && step > 0.0;) {
        bool found = false;
        for (const auto& d : directions) {
            const double x = bx + step * d[0], y = by + step * d[1];
            if (crowded(x, y)) continue;
            const double q = patch_quality(around, k, x, y, above(best + 1e-9));
            if (q <= best + 1e-9) continue;
            if (sound && !angles_better(patch_angles(around, k, x, y), angles)) continue;
            best = q, bx = x, by = y, found = true;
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
    return quality_below(x, y, -std::numeric_limits<double>::infinity());
}

bool quad_sound(const double x[4], const double y[4]) {
    return quad_quality(x, y) >= MIN_CORNER_DEGREES;
}

int count_unsound_elements() {
    int bad = 0;
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        if (el.node[0] <= 0) continue;
        if (!element_nodes_in_use(el) || element_quality(el) < MIN_CORNER_DEGREES) ++bad;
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
    bool any = false;
    for (int e = 1; e <= MESHER_ELEMENTS.count() && !any; ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        any = el.node[0] > 0 && element_quality(el, 0, 0.0, 0.0, quality) < quality;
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
            if (el.node[0] <= 0 || element_quality(el, 0, 0.0, 0.0, quality) >= quality) continue;
            const MeshElement copy = el;
            for (const int k : copy.node) {
                const std::size_t at = static_cast<std::size_t>(k);
                if (nothing_moved_since_tried(at)) continue;
                if (improve_node(p, k)) {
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
