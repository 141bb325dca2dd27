// Straight corners at boundary nodes: the repair of the elements that paving closes over a boundary node
// lying on one of their sides.
//
// A front that shrinks to four edges of which two run on in one line (a triangle with a boundary node on
// one side: where a strip one element wide ends on a side of two edges, or where a row meets a side with
// one node more than the row below it) is closed as one quadrilateral with a corner of about 180
// degrees. Smoothing cannot help, since the node is a boundary node. The element and its neighbour across
// a side away from that node form a hexagon; the hexagon is split into three quadrilaterals around one
// new free node so that the straight node becomes a corner of two of them (the six-edge closure of
// paving, turned to the straight node). The split is judged with the free nodes where smoothing takes
// them, and made only when its worst corner is better than the worst corner it replaces.
//
// Where the straight node's neighbour along the outline is straight too (a sheet's face whose boundary
// nodes the thin layer on it set, the element beside running along the same line), every turn of that
// split leaves one of the two a middle corner. The hexagon is then split into four quadrilaterals over two
// new free nodes instead: a row of three on the four boundary nodes in line and one below them.
//
// A sheet one element across, its two faces' nodes set by the thin layers on them, can be paved as a row
// of sheared elements, each joining a node of one face to the next but one of the other, with corners of
// 160 degrees and more at face nodes that two elements share. Such a corner has three boundary nodes and
// no split across a side away from the node mends it; the element is then split with its neighbour across
// the node's own inner side, the face node a corner of two of the three.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "meshing/cleanup.h"
#include "meshing/element_check.h"
#include "meshing/mesh_output.h"

namespace kv::mesher {

namespace {

// Local smoothing sweeps of a judged split; the patch settles well within them.
constexpr int LOCAL_SWEEPS = 30;
// The new nodes of a split, in the element lists of the judge.
constexpr int NEW_NODE = 0;
constexpr int SECOND_NEW_NODE = -1;

uint64_t side_key(int a, int b) {
    return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}

// The corner of element el at its node i, in degrees.
double corner_at(const MeshElement& el, int i) {
    const MeshNode& p = MESHER_NODES(el.node[(i + 3) % 4]);
    const MeshNode& s = MESHER_NODES(el.node[i]);
    const MeshNode& r = MESHER_NODES(el.node[(i + 1) % 4]);
    return corner_angle(p.x, p.y, s.x, s.y, r.x, r.y);
}

bool straight_at(const MeshElement& el, int i) {
    return !is_free_node(el.node[i]) && corner_at(el, i) >= STRAIGHT_CORNER;
}

// A straight corner the finished mesh is refused for: within MIN_CORNER_DEGREES of 180 degrees, or reflex.
bool refusing_straight(const MeshElement& el, int i) {
    return corner_at(el, i) >= 180.0 - MIN_CORNER_DEGREES;
}

// One way of splitting: the hexagon h0..h5 (counter-clockwise, h0 the straight node) into (h0, h1, h2, X),
// (h2, h3, h4, X), (h4, h5, h0, X) in place of two elements, or into the four of a row (made, with
// NEW_NODE and SECOND_NEW_NODE for the new nodes); the positions that the new nodes and the free nodes of
// the hexagon take (moved, the new ones first, with their x, y), and the worst corner of the elements that
// the split makes or whose nodes it moves.
struct Split {
    int hexagon[6] = {0, 0, 0, 0, 0, 0};
    int removed[2] = {0, 0};
    std::vector<std::array<int, 4>> made;
    int new_nodes = 1;
    int row_from = 0; // the row split: the hexagon's node where a0 lies
    std::vector<int> moved;
    std::vector<double> mx, my;
    double worst = 360.0;
};

class StraightCornerRepair {
  public:
    // The number of straight corners at boundary nodes.
    static int straight_corners() {
        int n = 0;
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
            for (int i = 0; i < 4 && MESHER_ELEMENTS(k).node[0] > 0; ++i)
                n += straight_at(MESHER_ELEMENTS(k), i) ? 1 : 0;
        return n;
    }

    // Splits the first element with a straight corner at a boundary node whose split is better than what
    // it replaces; true when one was split.
    bool split_one() {
        index_elements();
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
            if (MESHER_ELEMENTS(k).node[0] <= 0) continue;
            for (int i = 0; i < 4; ++i) {
                if (!straight_at(MESHER_ELEMENTS(k), i)) continue;
                Split best;
                double before = 0.0;
                // The best of the splits with the neighbours across the sides `sides`, as row splits when
                // `row` is set.
                auto consider = [&](std::initializer_list<int> sides, bool row) {
                    for (const int across : sides) {
                        Split split;
                        double replaced = 0.0;
                        if (!hexagon_across(k, i, across, split) || (row && !row_split(split))) continue;
                        judge(split, replaced);
                        if (split.worst < best.worst) {
                            best = split;
                            before = replaced;
                        }
                    }
                };
                auto mended = [&] { return best.worst < before && best.worst < 90.0; };
                consider({1, 2}, false);
                // The row of four only where the corner is one that refuses the mesh: a wide corner that
                // no split mends stays the outline's own.
                if (!mended() && refusing_straight(MESHER_ELEMENTS(k), i)) consider({1, 2}, true);
                // A wide corner whose three nodes are all boundary nodes stays as it is through smoothing.
                // Where no split above mends it and the straight node is shared across one of its own sides
                // (a row of sheared elements one element across a sheet, the faces' nodes set by the thin
                // layers on them), the element and that neighbour are split around it instead.
                if (!mended() && corner_fixed(MESHER_ELEMENTS(k), i)) consider({0, 3}, false);
                // Taken when it is better than before and leaves every element it touches convex.
                if (mended() && apply(best)) return true;
            }
        }
        return false;
    }

  private:
    void index_elements() {
        count_node_elements();
        sides_.clear();
        around_.assign(static_cast<std::size_t>(MESHER_NODES.count()) + 1, {});
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
            const MeshElement& el = MESHER_ELEMENTS(k);
            if (el.node[0] <= 0) continue;
            for (int i = 0; i < 4; ++i) {
                sides_[side_key(el.node[i], el.node[(i + 1) % 4])] = k;
                if (MESHER_NODES.in_use(el.node[i]))
                    around_[static_cast<std::size_t>(el.node[i])].push_back(k);
            }
        }
    }

    // The hexagon of element k (straight corner at corner i: nodes s, b, c, d) with its neighbour across
    // the side s -> b (across 0), b -> c (1), c -> d (2) or d -> s (3), if that neighbour belongs to the
    // same object (each object is one region) and the node that loses an element keeps enough of them.
    bool hexagon_across(int k, int i, int across, Split& split) const {
        const MeshElement& el = MESHER_ELEMENTS(k);
        const int ring_of_k[4] = {el.node[i], el.node[(i + 1) % 4], el.node[(i + 2) % 4],
                                  el.node[(i + 3) % 4]};
        const int from = ring_of_k[across], to = ring_of_k[(across + 1) % 4];
        const auto found = sides_.find(side_key(to, from));
        if (found == sides_.end()) return false;
        const int q = found->second;
        const MeshElement& other = MESHER_ELEMENTS(q);
        if (other.object != el.object) return false;
        int j = 0;
        while (j < 4 && other.node[j] != to)
            ++j;
        if (j == 4 || other.node[(j + 1) % 4] != from) return false;
        // The neighbour read from `to`: (to, from, n1, n2); the hexagon is k's nodes from s with n1, n2 put
        // in after `from`.
        const int n1 = other.node[(j + 2) % 4], n2 = other.node[(j + 3) % 4];
        for (int m = 0, at = 0; m < 4; ++m) {
            split.hexagon[at++] = ring_of_k[m];
            if (m == across) {
                split.hexagon[at++] = n1;
                split.hexagon[at++] = n2;
            }
        }
        for (int m = 0; m < 6; ++m) {
            for (int l = 0; l < m; ++l)
                if (split.hexagon[l] == split.hexagon[m]) return false;
        }
        split.removed[0] = k;
        split.removed[1] = q;
        const int* h = split.hexagon;
        for (int t = 0; t < 3; ++t)
            split.made.push_back({h[2 * t], h[2 * t + 1], h[(2 * t + 2) % 6], NEW_NODE});
        // The end of the shared side that goes from two of the elements to one keeps three elements when
        // it is free, or it becomes a node the clean-up would have removed.
        const int loses = across == 0 || across == 1 ? ring_of_k[1] : ring_of_k[3];
        return !is_free_node(loses) || MESHER_NODES(loses).tag >= 4.0;
    }

    // Turns the split into the row of four when the straight node h0 and a neighbour of it in the hexagon
    // are both straight boundary nodes (the hexagon a[0] .. a[5] from the node before the two, a[1] and
    // a[2] the straight ones): (a0, a1, N1, a5), (a1, a2, N2, N1), (a2, a3, a4, N2), (N1, N2, a4, a5).
    // False when there is no such neighbour, or a free node of the hexagon would keep fewer than three
    // elements.
    static bool row_split(Split& split) {
        const int* h = split.hexagon;
        auto straight = [&](int m) {
            const MeshNode &p = MESHER_NODES(h[(m + 5) % 6]), &q = MESHER_NODES(h[m]),
                           &r = MESHER_NODES(h[(m + 1) % 6]);
            return !is_free_node(h[m]) && corner_angle(p.x, p.y, q.x, q.y, r.x, r.y) >= STRAIGHT_CORNER;
        };
        const int from = straight(1) ? 5 : straight(5) ? 4 : -1;
        if (from < 0) return false;
        int a[6];
        for (int m = 0; m < 6; ++m)
            a[m] = h[(from + m) % 6];
        split.made = {{a[0], a[1], NEW_NODE, a[5]},
                      {a[1], a[2], SECOND_NEW_NODE, NEW_NODE},
                      {a[2], a[3], a[4], SECOND_NEW_NODE},
                      {NEW_NODE, SECOND_NEW_NODE, a[4], a[5]}};
        split.new_nodes = 2;
        split.row_from = from;
        for (int m = 0; m < 6; ++m) {
            if (!is_free_node(h[m])) continue;
            int change = 0;
            for (const int e : split.removed)
                for (int c = 0; c < 4; ++c)
                    change -= MESHER_ELEMENTS(e).node[c] == h[m] ? 1 : 0;
            for (const auto& el : split.made)
                for (int c = 0; c < 4; ++c)
                    change += el[static_cast<std::size_t>(c)] == h[m] ? 1 : 0;
            if (MESHER_NODES(h[m]).tag + change < 3.0) return false;
        }
        return true;
    }

    // Smooths the new node and the free nodes of the hexagon within the elements around them (the other
    // nodes held), as smoothing will, and sets split.worst to the worst corner of those elements and
    // `replaced` to the worst corner of the elements they replace or were before.
    void judge(Split& split, double& replaced) const {
        // The elements after the split that the moved nodes touch: the three new ones and the others
        // around the free nodes of the hexagon.
        std::vector<std::array<int, 4>> after = split.made;
        const int* h = split.hexagon;
        replaced = 0.0;
        std::vector<int> before_elements = {split.removed[0], split.removed[1]};
        split.moved = {NEW_NODE};
        if (split.new_nodes == 2) split.moved.push_back(SECOND_NEW_NODE);
        for (int m = 0; m < 6; ++m) {
            if (!is_free_node(h[m])) continue;
            split.moved.push_back(h[m]);
            for (int k : around_[static_cast<std::size_t>(h[m])]) {
                bool listed = false;
                for (int e : before_elements)
                    listed = listed || e == k;
                if (listed) continue;
                before_elements.push_back(k);
                const MeshElement& el = MESHER_ELEMENTS(k);
                after.push_back({el.node[0], el.node[1], el.node[2], el.node[3]});
            }
        }
        for (int k : before_elements)
            replaced = std::fmax(replaced, departure(MESHER_ELEMENTS(k).node, split, false));
        // Start: the new node at the mean of its three neighbours, the others where they are.
        const std::size_t n = split.moved.size();
        split.mx.assign(n, 0.0);
        split.my.assign(n, 0.0);
        const std::size_t first = static_cast<std::size_t>(split.new_nodes);
        for (std::size_t m = first; m < n; ++m) {
            split.mx[m] = MESHER_NODES(split.moved[m]).x;
            split.my[m] = MESHER_NODES(split.moved[m]).y;
        }
        if (split.new_nodes == 1) {
            for (int m = 0; m < 6; m += 2) {
                split.mx[0] += MESHER_NODES(h[m]).x / 3.0;
                split.my[0] += MESHER_NODES(h[m]).y / 3.0;
            }
        } else {
            // Each new node half-way between its straight node and the point at the same share of the far
            // side a5 -> a4 as that node has of the line a0 -> a3.
            int a[6];
            for (int m = 0; m < 6; ++m)
                a[m] = h[(split.row_from + m) % 6];
            const MeshNode &p = MESHER_NODES(a[0]), &q = MESHER_NODES(a[3]), &r = MESHER_NODES(a[4]),
                           &t = MESHER_NODES(a[5]);
            const double span = std::hypot(q.x - p.x, q.y - p.y);
            for (std::size_t k = 0; k < 2; ++k) {
                const MeshNode& b = MESHER_NODES(a[k + 1]);
                const double share = span > 0.0 ? std::hypot(b.x - p.x, b.y - p.y) / span : 0.5;
                split.mx[k] = 0.5 * (b.x + t.x + share * (r.x - t.x));
                split.my[k] = 0.5 * (b.y + t.y + share * (r.y - t.y));
            }
        }
        // Gauss-Seidel sweeps: a node moves to the mean of the other ends of its element sides, a side
        // inside the patch counted from both of its elements (as smoothing counts the two directed sides
        // of an inner side).
        for (int sweep = 0; sweep < LOCAL_SWEEPS; ++sweep) {
            for (std::size_t m = 0; m < n; ++m) {
                const int node = split.moved[m];
                double sx = 0.0, sy = 0.0;
                int count = 0;
                for (const auto& el : after)
                    for (int c = 0; c < 4; ++c) {
                        if (el[static_cast<std::size_t>(c)] != node) continue;
                        for (int side : {(c + 1) % 4, (c + 3) % 4}) {
                            double x = 0.0, y = 0.0;
                            position(el[static_cast<std::size_t>(side)], split, true, x, y);
                            sx += x;
                            sy += y;
                            ++count;
                        }
                    }
                if (count == 0) continue;
                split.mx[m] = sx / count;
                split.my[m] = sy / count;
            }
        }
        split.worst = 0.0;
        for (const auto& el : after)
            split.worst = std::fmax(split.worst, departure(el.data(), split, true));
    }

    // The position of a node, moved or as it stands.
    static void position(int node, const Split& split, bool moved, double& x, double& y) {
        if (moved)
            for (std::size_t m = 0; m < split.moved.size(); ++m)
                if (split.moved[m] == node) {
                    x = split.mx[m];
                    y = split.my[m];
                    return;
                }
        x = MESHER_NODES(node).x;
        y = MESHER_NODES(node).y;
    }

    static double departure(const int32_t* nodes, const Split& split, bool moved) {
        double x[4], y[4];
        for (int c = 0; c < 4; ++c)
            position(nodes[c], split, moved, x[c], y[c]);
        return worst_corner_departure(x, y);
    }

    // Makes the split, with the moved nodes where the judge left them (so that smoothing starts from
    // elements that are all proper).
    bool apply(const Split& s) {
        const int made = static_cast<int>(s.made.size());
        if (!repair_has_room(made) || MESHER_ELEMENTS.count() + made - 2 > READER_ELEMENT_CAPACITY ||
            MESHER_NODES.count() + s.new_nodes > READER_NODE_CAPACITY)
            return false;
        const int before = MESHER_NODES.count();
        int x[2] = {0, 0};
        for (int k = 0; k < s.new_nodes; ++k) {
            x[k] = FIND_OR_ADD_NODE(s.mx[static_cast<std::size_t>(k)], s.my[static_cast<std::size_t>(k)]);
            // A new node on a node already leaves no room for the split; the first new node, appended
            // last, goes again, or it would stay in the mesh without an element.
            if (x[k] == 0 || x[k] <= before + k) {
                MESHER_NODES.resize(before);
                return false;
            }
            MESHER_NODES(x[k]).fixed = -1.0;
        }
        for (std::size_t m = static_cast<std::size_t>(s.new_nodes); m < s.moved.size(); ++m) {
            MESHER_NODES(s.moved[m]).x = s.mx[m];
            MESHER_NODES(s.moved[m]).y = s.my[m];
        }
        const MeshElement& first = MESHER_ELEMENTS(s.removed[0]);
        FILL_OBJECT = first.object;
        FILL_ELEMENT_VALUE = first.value;
        FILL_REGION = first.region;
        auto id = [&](int n) { return n == NEW_NODE ? x[0] : n == SECOND_NEW_NODE ? x[1] : n; };
        for (const auto& el : s.made)
            if (append_repaired_element(id(el[0]), id(el[1]), id(el[2]), id(el[3])) == 0) return false;
        remove_element(s.removed[0]);
        remove_element(s.removed[1]);
        compact_live_elements(false);
        return true;
    }

    std::unordered_map<uint64_t, int> sides_;
    std::vector<std::vector<int>> around_;
};

} // namespace

void split_straight_corners(int& changed) {
    changed = -1;
    StraightCornerRepair repair;
    // Every split lowers the worst corner where it is made; at most as many splits as there were
    // straight corners (each split aims at one) bound the repeats.
    for (int left = StraightCornerRepair::straight_corners(); left > 0 && MESHER_OVERFLOW == 0; --left) {
        if (!repair.split_one()) break;
        changed = 1;
    }
}

} // namespace kv::mesher
