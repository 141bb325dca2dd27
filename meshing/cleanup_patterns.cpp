// The three repair passes of the clean-up: two-element nodes, valence-3 diagonals and valence-3 pairs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

#include "meshing/cleanup.h"

namespace kv::mesher {

namespace {

bool element_has(const MeshElement& el, int node) {
    for (int n : el.node)
        if (n == node) return true;
    return false;
}

bool live(int k) {
    return MESHER_ELEMENTS(k).node[0] > 0;
}

// Quality of the quadrilateral q (sum of the shape measures of the four triangles around the crossing of
// its diagonals), 9999 when the diagonals do not cross.
double quad_quality(const int q[4]) {
    const MeshNode &a = MESHER_NODES(q[0]), &b = MESHER_NODES(q[1]);
    const MeshNode &c = MESHER_NODES(q[2]), &d = MESHER_NODES(q[3]);
    double xi = 0.0, yi = 0.0;
    int hit = -1;
    SEGMENT_INTERSECTION(a.x, a.y, c.x, c.y, b.x, b.y, d.x, d.y, xi, yi, hit);
    if (hit != 1) return 9999.0;
    double total = 0.0, area = 0.0, shape = 0.0;
    const MeshNode* corner[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        TRIANGLE_SHAPE(corner[i]->x, corner[i]->y, corner[(i + 1) % 4]->x, corner[(i + 1) % 4]->y, xi, yi,
                       area, shape);
        total += shape;
    }
    return total;
}

// The ring of the six sides of the four elements that touch neither h nor p, chained end to start from
// the first kept side; false when the sides do not form one ring of six nodes.
bool hexagon_ring(const int elements[4], int h, int p, int ring[6]) {
    std::vector<std::pair<int, int>> kept;
    for (int i = 0; i < 4; ++i) {
        const MeshElement& el = MESHER_ELEMENTS(elements[i]);
        for (int j = 0; j < 4; ++j) {
            const int a = el.node[j], b = el.node[(j + 1) % 4];
            if (a != h && a != p && b != h && b != p) kept.emplace_back(a, b);
        }
    }
    if (kept.size() != 6) return false;
    ring[0] = kept[0].first;
    int at = kept[0].second;
    for (int i = 1; i < 6; ++i) {
        ring[i] = at;
        bool found = false;
        for (const auto& s : kept)
            if (s.first == at) {
                at = s.second;
                found = true;
                break;
            }
        if (!found) return false;
    }
    if (at != ring[0]) return false;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (ring[i] == ring[j]) return false;
    return true;
}

// The diagonal of element el that collapses, (a, b): two opposite free corners of three elements each,
// the other two fixed or both free as well, the diagonal (1, 3) tried first. False when neither does.
bool collapsing_diagonal(const MeshElement& el, int& a, int& b) {
    bool f[4];
    for (int i = 0; i < 4; ++i)
        f[i] = is_free_node(el.node[i]);
    const bool candidate = (f[0] && f[2] && !f[1] && !f[3]) || (f[1] && f[3] && !f[0] && !f[2]) ||
                           (f[0] && f[1] && f[2] && f[3]);
    if (!candidate) return false;
    auto three = [&](int i) { return MESHER_NODES(el.node[i]).tag == 3.0; };
    if (f[0] && f[2] && three(0) && three(2)) {
        a = el.node[0];
        b = el.node[2];
    } else if (f[1] && f[3] && three(1) && three(3)) {
        a = el.node[1];
        b = el.node[3];
    } else {
        return false;
    }
    return true;
}

// The midpoint node of a and b (a free node when it is new), with a and b mapped to it through their u
// field, and element k removed. 0 when the node table is full.
int collapse_element(int k, int a, int b) {
    const MeshElement& el = MESHER_ELEMENTS(k);
    const int before = MESHER_NODES.count();
    const int m = FIND_OR_ADD_NODE((MESHER_NODES(a).x + MESHER_NODES(b).x) / 2.0,
                                   (MESHER_NODES(a).y + MESHER_NODES(b).y) / 2.0);
    if (m == 0) return 0;
    // A new midpoint is a free node: its entry holds nothing of this mesh.
    if (m > before) MESHER_NODES(m).fixed = -1.0;
    MESHER_NODES(a).u = m;
    MESHER_NODES(b).u = m;
    FILL_OBJECT = el.object;
    FILL_ELEMENT_VALUE = el.value;
    remove_element(k);
    return m;
}

// Lists of entries by node: from a node's first entry in `listed` to the next node's, then those added
// since in `added`, both in ascending order.
class NodeLists {
  public:
    // Lists entry k under every node that nodes_of(k) gives for k = 1 .. count.
    template <class Nodes> void build(int nodes, int count, Nodes nodes_of) {
        first_.assign(static_cast<std::size_t>(nodes) + 2, 0);
        added_.clear();
        for (int k = 1; k <= count; ++k)
            nodes_of(k, [&](int n) { ++first_[static_cast<std::size_t>(n) + 1]; });
        for (std::size_t i = 1; i < first_.size(); ++i)
            first_[i] += first_[i - 1];
        listed_.resize(static_cast<std::size_t>(first_.back()));
        std::vector<int> at(first_.begin(), first_.end() - 1);
        for (int k = 1; k <= count; ++k)
            nodes_of(
                k, [&](int n) { listed_[static_cast<std::size_t>(at[static_cast<std::size_t>(n)]++)] = k; });
    }
    void add(int node, int k) { added_[node].push_back(k); }
    void drop_added(int node) { added_.erase(node); }
    template <class F> void for_each(int node, F f) const {
        const std::size_t n = static_cast<std::size_t>(node);
        if (node >= 0 && n + 1 < first_.size())
            for (int i = first_[n]; i < first_[n + 1]; ++i)
                f(listed_[static_cast<std::size_t>(i)]);
        const auto it = added_.find(node);
        if (it != added_.end())
            for (int k : it->second)
                f(k);
    }

  private:
    std::vector<int> first_, listed_;
    std::unordered_map<int, std::vector<int>> added_;
};

// The order of a scan over the entries 1 .. count that takes passed entries up again: the lowest entry
// taken up that lies before the scan's position, else the next one on; 0 at the end.
class RevisitingScan {
  public:
    int next(int count) {
        if (!again_.empty() && again_.front() < at_) {
            std::pop_heap(again_.begin(), again_.end(), std::greater<>());
            const int k = again_.back();
            again_.pop_back();
            return k;
        }
        return at_ <= count ? at_++ : 0;
    }
    // Entry k once more, if the scan has passed it.
    void again(int k) {
        if (k >= at_) return;
        again_.push_back(k);
        std::push_heap(again_.begin(), again_.end(), std::greater<>());
    }

  private:
    std::vector<int> again_; // a heap, the lowest first
    int at_ = 1;
};

// Lists every live element under each node it holds.
void list_live_elements(NodeLists& lists) {
    lists.build(MESHER_NODES.count(), MESHER_ELEMENTS.count(), [](int k, auto put) {
        if (!live(k)) return;
        for (int n : MESHER_ELEMENTS(k).node)
            if (MESHER_NODES.in_use(n)) put(n);
    });
}

// Whether every element is live and stamped with a region: then the stamps move with their elements
// through any number of compactions, and one at the end leaves them as a compaction after each collapse.
bool stamps_plain() {
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
        if (!live(k) || MESHER_ELEMENTS(k).region <= 0) return false;
    return true;
}

// The collapse as a scan from the first element after every collapse, with the table compacted and the
// elements of every node counted again each time: the pass where the stamps are not plain, and the test
// build's check of the one scan.
void collapse_restarting(int& changed) {
    changed = -1;
    while (true) {
        count_node_elements();
        bool collapsed = false;
        for (int k = 1; k <= MESHER_ELEMENTS.count() && !collapsed; ++k) {
            int a = 0, b = 0;
            if (!live(k) || !collapsing_diagonal(MESHER_ELEMENTS(k), a, b)) continue;
            if (collapse_element(k, a, b) == 0) return;
            changed = 1;
            collapsed = true;
        }
        if (!collapsed) return;
        compact_live_elements(true);
    }
}

#ifndef NDEBUG
// The tables and the figures that the collapse reads and writes, taken and put back for the test build's
// check of the one scan against the restarting one.
struct CleanupTables {
    decltype(MESHER_NODES) nodes;
    decltype(MESHER_ELEMENTS) elements;
    int object, overflow;
    double value;
    static CleanupTables taken() {
        return {MESHER_NODES, MESHER_ELEMENTS, FILL_OBJECT, MESHER_OVERFLOW, FILL_ELEMENT_VALUE};
    }
    void put_back() const {
        MESHER_NODES = nodes;
        MESHER_ELEMENTS = elements;
        FILL_OBJECT = object;
        MESHER_OVERFLOW = overflow;
        FILL_ELEMENT_VALUE = value;
    }
    bool same_as(const CleanupTables& o) const {
        if (nodes.count() != o.nodes.count() || elements.count() != o.elements.count()) return false;
        if (object != o.object || overflow != o.overflow || value != o.value) return false;
        for (int k = 1; k <= nodes.count(); ++k) {
            const MeshNode &p = nodes(k), &q = o.nodes(k);
            if (p.x != q.x || p.y != q.y || p.fixed != q.fixed || p.u != q.u || p.tag != q.tag) return false;
        }
        for (int k = 1; k <= elements.count(); ++k) {
            const MeshElement &p = elements(k), &q = o.elements(k);
            if (p.object != q.object || p.value != q.value || p.region != q.region) return false;
            for (int i = 0; i < 4; ++i)
                if (p.node[i] != q.node[i]) return false;
        }
        return true;
    }
};
#endif

} // namespace

void REMOVE_TWO_ELEMENT_NODES(int& changed) {
    changed = -1;
    // Nodes whose two elements do not share the two sides at the node cannot be merged; they are passed
    // over instead of being found again and again.
    std::vector<char> passed(static_cast<std::size_t>(MESHER_NODES.count()) + 1, 0);
    while (true) {
        count_node_elements();
        int s = 0;
        for (int k = 1; k <= MESHER_NODES.count() && s == 0; ++k)
            if (!passed[static_cast<std::size_t>(k)] && is_free_node(k) && MESHER_NODES(k).tag == 2.0) s = k;
        if (s == 0) return;
        int e1 = 0, e2 = 0;
        for (int k = 1; k <= MESHER_ELEMENTS.count() && e2 == 0; ++k) {
            if (!live(k) || !element_has(MESHER_ELEMENTS(k), s)) continue;
            (e1 == 0 ? e1 : e2) = k;
        }
        int other = 0, outside = 0;
        if (e2 != 0)
            for (int n : MESHER_ELEMENTS(e2).node)
                if (!element_has(MESHER_ELEMENTS(e1), n)) {
                    if (other == 0) other = n;
                    ++outside;
                }
        if (outside != 1 || !repair_has_room(1)) {
            passed[static_cast<std::size_t>(s)] = 1;
            continue;
        }
        const MeshElement second = MESHER_ELEMENTS(e2);
        FILL_OBJECT = second.object;
        FILL_ELEMENT_VALUE = second.value;
        FILL_REGION = second.region;
        int merged[4];
        for (int i = 0; i < 4; ++i) {
            const int n = MESHER_ELEMENTS(e1).node[i];
            merged[i] = n == s ? other : n;
        }
        // The replacement is written before the two are removed, so the pair is never lost.
        if (append_repaired_element(merged[0], merged[1], merged[2], merged[3]) == 0) return;
        remove_element(e1);
        remove_element(e2);
        compact_live_elements(true);
        changed = 1;
    }
}

namespace {

// One scan of the elements in their order, with each node's elements listed and counted as the collapses
// change them and the table compacted once at the end. A collapse changes what decides only for the
// elements at its corners and its midpoint: those that the scan has passed are taken up again, lowest
// first, before it goes on, so the collapses are those (and in the order) of a scan that starts again
// from the first element after each one.
void collapse_in_one_scan(int& changed) {
    changed = -1;
    count_node_elements();
    // Each node's elements, listed at the first collapse (most calls make none). An entry whose element
    // no longer holds the node only makes the scan look at the element again.
    NodeLists elements_at;
    auto list_elements = [&] { list_live_elements(elements_at); };
    auto take_up = [&](RevisitingScan& scan, int node) {
        elements_at.for_each(node, [&](int e) {
            if (live(e)) scan.again(e);
        });
    };
    RevisitingScan scan;
    bool any = false;
    while (true) {
        const int k = scan.next(MESHER_ELEMENTS.count());
        if (k == 0) break;
        int a = 0, b = 0;
        if (!live(k) || !collapsing_diagonal(MESHER_ELEMENTS(k), a, b)) continue;
        const MeshElement el = MESHER_ELEMENTS(k);
        const int m = collapse_element(k, a, b);
        if (m == 0) break;
        if (!any) list_elements();
        any = true;
        changed = 1;
        for (int n : el.node)
            if (MESHER_NODES.in_use(n)) MESHER_NODES(n).tag -= 1.0;
        // The elements of a and b take the midpoint in their place.
        for (const int x : {a, b}) {
            if (x == m) continue;
            std::vector<int> moved;
            elements_at.for_each(x, [&](int e) {
                if (!live(e)) return;
                bool held = false;
                for (int& n : MESHER_ELEMENTS(e).node)
                    if (n == x) {
                        n = m;
                        held = true;
                        MESHER_NODES(x).tag -= 1.0;
                        MESHER_NODES(m).tag += 1.0;
                    }
                if (held) moved.push_back(e);
            });
            elements_at.drop_added(x);
            for (int e : moved)
                elements_at.add(m, e);
        }
        for (int n : el.node)
            if (n != a && n != b) take_up(scan, n);
        take_up(scan, m);
    }
    // The table compacted once, the nodes numbered and counted as the restarting scan leaves them.
    if (!any) return;
    compact_live_elements(false);
    count_node_elements();
}

} // namespace

// By the one scan where the stamps are plain, by the restarting scan otherwise. The test build runs both
// from the same tables and stops where they leave different ones.
void COLLAPSE_VALENCE3_DIAGONALS(int& changed) {
    if (!stamps_plain()) {
        collapse_restarting(changed);
        return;
    }
#ifndef NDEBUG
    const CleanupTables entry = CleanupTables::taken();
    int restarting_changed = 0;
    collapse_restarting(restarting_changed);
    const CleanupTables restarted = CleanupTables::taken();
    entry.put_back();
#endif
    collapse_in_one_scan(changed);
#ifndef NDEBUG
    if (changed != restarting_changed || !CleanupTables::taken().same_as(restarted)) {
        std::fprintf(stderr, "COLLAPSE_VALENCE3_DIAGONALS: the one scan differs from the restarting one\n");
        std::abort();
    }
#endif
}

void REPAIR_VALENCE3_NODES(int& changed) {
    changed = -1;
    while (true) {
        count_node_elements();
        bool repaired = false;
        for (int e = 1; e <= MESHER_EDGES.count() && !repaired; ++e) {
            MeshEdge& g = MESHER_EDGES(e);
            const int h = g.from_node, p = g.to_node;
            if (h < 0 || p < 0 || !MESHER_NODES.in_use(h) || !MESHER_NODES.in_use(p)) continue;
            if (!is_free_node(h) || !is_free_node(p) || MESHER_NODES(h).tag != 3.0 ||
                MESHER_NODES(p).tag != 3.0)
                continue;
            int four[4], found = 0;
            for (int k = 1; k <= MESHER_ELEMENTS.count() && found < 4; ++k)
                if (live(k) && (element_has(MESHER_ELEMENTS(k), h) || element_has(MESHER_ELEMENTS(k), p)))
                    four[found++] = k;
            if (found < 4) return;
            const MeshElement& last = MESHER_ELEMENTS(four[3]);
            FILL_OBJECT = last.object;
            FILL_ELEMENT_VALUE = last.value;
            FILL_REGION = last.region;
            int ring[6];
            bool fixed_on_ring = false;
            const bool ring_ok = hexagon_ring(four, h, p, ring);
            for (int i = 0; i < 6 && ring_ok; ++i)
                fixed_on_ring = fixed_on_ring || !is_free_node(ring[i]);
            int split = -1;
            int q1[4], q2[4];
            for (int d = 0; d < 3 && ring_ok && !fixed_on_ring && split < 0; ++d) {
                for (int i = 0; i < 4; ++i) {
                    q1[i] = ring[(d + i) % 6];
                    q2[i] = ring[(d + 3 + i) % 6];
                }
                if (MESHER_NODES(q1[0]).tag < 6.0 && MESHER_NODES(q2[0]).tag < 6.0 &&
                    quad_quality(q1) + quad_quality(q2) < 500.0)
                    split = d;
            }
            if (split < 0 || !repair_has_room(2)) {
                g.from_node = -g.from_node; // tried
                edge_ends_changed();
                continue;
            }
            // The two new elements are written before the four are removed.
            if (append_repaired_element(q1[0], q1[1], q1[2], q1[3]) == 0) return;
            if (append_repaired_element(q2[0], q2[1], q2[2], q2[3]) == 0) return;
            FIND_OR_ADD_SIDE(q1[0], q2[0], -1);
            FIND_OR_ADD_SIDE(q2[0], q1[0], -1);
            for (int i = 0; i < 4; ++i)
                remove_element(four[i]);
            for (int k = 1; k <= MESHER_EDGES.count(); ++k) {
                MeshEdge& t = MESHER_EDGES(k);
                if (t.from_node == h || t.from_node == p || t.to_node == h || t.to_node == p) {
                    t.from_node = -std::abs(t.from_node);
                    t.to_node = -std::abs(t.to_node);
                }
            }
            edge_ends_changed();
            compact_live_elements(true);
            changed = 1;
            repaired = true;
        }
        if (!repaired) return;
    }
}

void clean_up_connections() {
    BUILD_ADJACENCY();
    int removed = 1, collapsed = 1, repaired = 1;
    while ((removed > 0 || collapsed > 0 || repaired > 0) && MESHER_OVERFLOW == 0) {
        REBUILD_EDGE_TABLES();
        REMOVE_TWO_ELEMENT_NODES(removed);
        COLLAPSE_VALENCE3_DIAGONALS(collapsed);
        REPAIR_VALENCE3_NODES(repaired);
        BUILD_ADJACENCY();
    }
    // The passes above never bring a straight corner back once it is split (the ring of any repair
    // around the new node holds the fixed straight node), so the split runs once, after them.
    int split = -1;
    if (MESHER_OVERFLOW == 0) split_straight_corners(split);
    if (split > 0) BUILD_ADJACENCY();
}

int clean_up_mesh() {
    clean_up_connections();
    return SMOOTH_NODES();
}

} // namespace kv::mesher
