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
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "meshing/cleanup.h"
#include "meshing/mesh_output.h"

namespace kv::mesher {

namespace {

// Local smoothing sweeps of a judged split; the patch settles well within them.
constexpr int LOCAL_SWEEPS = 30;
// The new node of a split, in the element lists of the judge.
constexpr int NEW_NODE = 0;

uint64_t side_key(int a, int b) {
    return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
}

bool straight_at(const MeshElement& el, int i) {
    const MeshNode& p = MESHER_NODES(el.node[(i + 3) % 4]);
    const MeshNode& s = MESHER_NODES(el.node[i]);
    const MeshNode& r = MESHER_NODES(el.node[(i + 1) % 4]);
    return !is_free_node(el.node[i]) && corner_angle(p.x, p.y, s.x, s.y, r.x, r.y) >= STRAIGHT_CORNER;
}

// One way of splitting: the hexagon h0..h5 (counter-clockwise, h0 the straight node) into (h0, h1, h2, X),
// (h2, h3, h4, X), (h4, h5, h0, X) in place of two elements; the positions that the new node X and the
// free nodes of the hexagon take (moved, with their x, y), and the worst corner of the elements that the
// split makes or whose nodes it moves.
struct Split {
    int hexagon[6] = {0, 0, 0, 0, 0, 0};
    int removed[2] = {0, 0};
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
                for (int across = 1; across <= 2; ++across) {
                    Split split;
                    double replaced = 0.0;
                    if (!hexagon_across(k, i, across, split)) continue;
                    judge(split, replaced);
                    if (split.worst < best.worst) {
                        best = split;
                        before = replaced;
                    }
                }
                // Taken when it is better than before and leaves every element it touches convex.
                if (best.worst < before && best.worst < 90.0 && apply(best)) return true;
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
                if (MESHER_NODES.in_use(el.node[i])) around_[static_cast<std::size_t>(el.node[i])].push_back(k);
            }
        }
    }

    // The hexagon of element k (straight corner at corner i: nodes s, b, c, d) with its neighbour across
    // the side b -> c (across 1) or c -> d (across 2), if that neighbour belongs to the same object (each
    // object is one region) and the node that loses an element keeps enough of them.
    bool hexagon_across(int k, int i, int across, Split& split) const {
        const MeshElement& el = MESHER_ELEMENTS(k);
        const int s = el.node[i], b = el.node[(i + 1) % 4], c = el.node[(i + 2) % 4], d = el.node[(i + 3) % 4];
        const int from = across == 1 ? b : c, to = across == 1 ? c : d;
        const auto found = sides_.find(side_key(to, from));
        if (found == sides_.end()) return false;
        const int q = found->second;
        const MeshElement& other = MESHER_ELEMENTS(q);
        if (other.object != el.object) return false;
        int j = 0;
        while (j < 4 && other.node[j] != to)
            ++j;
        if (j == 4 || other.node[(j + 1) % 4] != from) return false;
        // The neighbour read from `to`: (to, from, n1, n2).
        const int n1 = other.node[(j + 2) % 4], n2 = other.node[(j + 3) % 4];
        const int ring[2][6] = {{s, b, n1, n2, c, d}, {s, b, c, n1, n2, d}};
        for (int m = 0; m < 6; ++m) {
            split.hexagon[m] = ring[across - 1][m];
            for (int l = 0; l < m; ++l)
                if (split.hexagon[l] == split.hexagon[m]) return false;
        }
        split.removed[0] = k;
        split.removed[1] = q;
        // The end of the shared side that goes from two of the elements to one keeps three elements when
        // it is free, or it becomes a node the clean-up would have removed.
        const int loses = across == 1 ? b : d;
        return !is_free_node(loses) || MESHER_NODES(loses).tag >= 4.0;
    }

    // Smooths the new node and the free nodes of the hexagon within the elements around them (the other
    // nodes held), as smoothing will, and sets split.worst to the worst corner of those elements and
    // `replaced` to the worst corner of the elements they replace or were before.
    void judge(Split& split, double& replaced) const {
        // The elements after the split that the moved nodes touch: the three new ones and the others
        // around the free nodes of the hexagon.
        std::vector<std::array<int, 4>> after;
        const int* h = split.hexagon;
        for (int q = 0; q < 3; ++q)
            after.push_back({h[2 * q], h[2 * q + 1], h[(2 * q + 2) % 6], NEW_NODE});
        replaced = 0.0;
        std::vector<int> before_elements = {split.removed[0], split.removed[1]};
        split.moved = {NEW_NODE};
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
        for (std::size_t m = 1; m < n; ++m) {
            split.mx[m] = MESHER_NODES(split.moved[m]).x;
            split.my[m] = MESHER_NODES(split.moved[m]).y;
        }
        for (int m = 0; m < 6; m += 2) {
            split.mx[0] += MESHER_NODES(h[m]).x / 3.0;
            split.my[0] += MESHER_NODES(h[m]).y / 3.0;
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
        if (!repair_has_room(3) || MESHER_ELEMENTS.count() + 1 > READER_ELEMENT_CAPACITY ||
            MESHER_NODES.count() + 1 > READER_NODE_CAPACITY)
            return false;
        const int before = MESHER_NODES.count();
        const int x = FIND_OR_ADD_NODE(s.mx[0], s.my[0]);
        // The new node on a node already leaves no room for the split.
        if (x == 0 || x <= before) return false;
        MESHER_NODES(x).fixed = -1.0;
        for (std::size_t m = 1; m < s.moved.size(); ++m) {
            MESHER_NODES(s.moved[m]).x = s.mx[m];
            MESHER_NODES(s.moved[m]).y = s.my[m];
        }
        const MeshElement& first = MESHER_ELEMENTS(s.removed[0]);
        FILL_OBJECT = first.object;
        FILL_ELEMENT_VALUE = first.value;
        FILL_REGION = first.region;
        const int* h = s.hexagon;
        for (int q = 0; q < 3; ++q)
            if (append_repaired_element(h[2 * q], h[2 * q + 1], h[(2 * q + 2) % 6], x) == 0) return false;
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
