// The three repair passes of the clean-up: two-element nodes, valence-3 diagonals and valence-3 pairs.
#include <cmath>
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

void COLLAPSE_VALENCE3_DIAGONALS(int& changed) {
    changed = -1;
    while (true) {
        count_node_elements();
        bool collapsed = false;
        for (int k = 1; k <= MESHER_ELEMENTS.count() && !collapsed; ++k) {
            if (!live(k)) continue;
            const MeshElement el = MESHER_ELEMENTS(k);
            bool f[4];
            for (int i = 0; i < 4; ++i)
                f[i] = is_free_node(el.node[i]);
            const bool candidate = (f[0] && f[2] && !f[1] && !f[3]) || (f[1] && f[3] && !f[0] && !f[2]) ||
                                   (f[0] && f[1] && f[2] && f[3]);
            if (!candidate) continue;
            auto three = [&](int i) { return MESHER_NODES(el.node[i]).tag == 3.0; };
            int a = 0, b = 0;
            if (f[0] && f[2] && three(0) && three(2)) {
                a = el.node[0];
                b = el.node[2];
            } else if (f[1] && f[3] && three(1) && three(3)) {
                a = el.node[1];
                b = el.node[3];
            } else {
                continue;
            }
            const int before = MESHER_NODES.count();
            const int m = FIND_OR_ADD_NODE((MESHER_NODES(a).x + MESHER_NODES(b).x) / 2.0,
                                           (MESHER_NODES(a).y + MESHER_NODES(b).y) / 2.0);
            if (m == 0) return;
            // A new midpoint is a free node: its entry holds nothing of this mesh.
            if (m > before) MESHER_NODES(m).fixed = -1.0;
            MESHER_NODES(a).u = m;
            MESHER_NODES(b).u = m;
            FILL_OBJECT = el.object;
            FILL_ELEMENT_VALUE = el.value;
            remove_element(k);
            changed = 1;
            collapsed = true;
        }
        if (!collapsed) return;
        compact_live_elements(true);
    }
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
