// The mesher's working tables, their reset, the size field and the find-or-add routines.
#include "meshing/mesh_tables.h"

#include "meshing/node_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::mesher {

namespace {

// The first edge of every (from, to) pair of MESHER_EDGES, so that FIND_OR_ADD_EDGE finds what its scan
// from edge 1 finds without the scan. It follows the edges appended since it was built by their count;
// a change of end nodes in place, a reset or a rebuild makes it stale (edge_ends_changed) and it is built
// again at the next lookup.
class EdgeIndex {
  public:
    int find(int a, int b) {
        sync();
        const int found = lookup(key(a, b));
        if (found == 0) return 0;
        const MeshEdge& e = MESHER_EDGES(found);
        if (e.from_node == a && e.to_node == b) return found;
        // Changed behind the index's back: build it again from the table.
        stale();
        sync();
        return lookup(key(a, b));
    }
    void stale() {
        if (indexed_ > 0) std::fill(edges_.begin(), edges_.end(), 0);
        indexed_ = 0;
    }

  private:
    static uint64_t key(int a, int b) {
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
    }
    // Open addressing with linear probing: slot s holds an edge number (0 for none) and its key. The
    // index is rebuilt after every change of end nodes in place, so it keeps its storage and never
    // frees a slot on its own.
    std::size_t slot(uint64_t k) const {
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 20) & (edges_.size() - 1);
    }
    int lookup(uint64_t k) const {
        if (edges_.empty()) return 0;
        for (std::size_t s = slot(k);; s = (s + 1) & (edges_.size() - 1)) {
            if (edges_[s] == 0) return 0;
            if (keys_[s] == k) return edges_[s];
        }
    }
    // Keeps the first edge of every pair, as a scan from edge 1 finds it.
    void insert(uint64_t k, int edge) {
        for (std::size_t s = slot(k);; s = (s + 1) & (edges_.size() - 1)) {
            if (edges_[s] == 0) {
                edges_[s] = edge;
                keys_[s] = k;
                return;
            }
            if (keys_[s] == k) return;
        }
    }
    void sync() {
        if (indexed_ > MESHER_EDGES.count()) stale();
        if (indexed_ == MESHER_EDGES.count()) return;
        // At most half full: room for every edge of the table twice over.
        const std::size_t wanted = 2 * static_cast<std::size_t>(MESHER_EDGES.count());
        if (edges_.size() < wanted) {
            std::size_t size = 1024;
            while (size < wanted)
                size *= 2;
            edges_.assign(size, 0);
            keys_.assign(size, 0);
            indexed_ = 0;
        }
        for (; indexed_ < MESHER_EDGES.count(); ++indexed_) {
            const MeshEdge& e = MESHER_EDGES(indexed_ + 1);
            insert(key(e.from_node, e.to_node), indexed_ + 1);
        }
    }
    std::vector<int> edges_;
    std::vector<uint64_t> keys_;
    int indexed_ = 0;
};

EdgeIndex edge_index;

// The wanted element size at nodes already asked for. It depends only on the node's position and on the
// size points, so an entry stands while the node is where it was and the entries are forgotten whenever
// the size points may have changed (a reset of the tables, the start of a fill).
struct NodeSize {
    double x = 0.0, y = 0.0, size = 0.0;
    bool known = false;
};
std::vector<NodeSize> node_sizes;

} // namespace

void forget_node_sizes() {
    node_sizes.clear();
}

double node_element_size(int node) {
    const MeshNode& n = MESHER_NODES(node);
    if (!MESHER_NODES.in_use(node)) return GET_ELEMENT_SIZE(n.x, n.y);
    if (node_sizes.size() <= static_cast<std::size_t>(node))
        node_sizes.resize(static_cast<std::size_t>(node) + 1);
    NodeSize& c = node_sizes[static_cast<std::size_t>(node)];
    if (!c.known || c.x != n.x || c.y != n.y) c = NodeSize{n.x, n.y, GET_ELEMENT_SIZE(n.x, n.y), true};
    return c.size;
}

namespace {
unsigned long front_changes = 0;
} // namespace

void front_changed() {
    ++front_changes;
}

unsigned long front_change_count() {
    return front_changes;
}

void edge_ends_changed() {
    edge_index.stale();
    front_changed();
}

int MESHER_OVERFLOW = 0;
NodeTable MESHER_NODES{"MESHER_NODES"};
EdgeTable MESHER_EDGES{"MESHER_EDGES"};
LoopTable MESHER_LOOPS{"MESHER_LOOPS"};
ElementTable MESHER_ELEMENTS{"MESHER_ELEMENTS"};
int BOUNDARY_NODE_COUNT = 0;
MeshTable<int32_t, REGION_EDGE_CAPACITY> REGION_EDGE_LIST{"REGION_EDGE_LIST"};
int REGION_EDGE_COUNT = 0;
int FILL_OBJECT = 0;
double FILL_ELEMENT_VALUE = 0.0;
int FILL_REGION = 0;
int LIVE_ELEMENT_COUNT = 0;
SizePointTable SIZE_POINTS{"SIZE_POINTS"};
MeshTable<int32_t, NEAR_CAPACITY> NEAR_NODES{"NEAR_NODES"};
MeshTable<int32_t, NEAR_CAPACITY> NEAR_EDGES{"NEAR_EDGES"};
MeshTable<CompactNode, COMPACT_NODE_CAPACITY> COMPACT_NODES{"COMPACT_NODES"};
MeshTable<ElementSide, ELEMENT_SIDE_CAPACITY> ELEMENT_SIDES{"ELEMENT_SIDES"};

void RESET_MESH_TABLES() {
    edge_ends_changed();
    forget_node_sizes();
    MESHER_LOOPS.clear();
    MESHER_NODES.clear();
    MESHER_EDGES.clear();
    MESHER_ELEMENTS.clear();
    REGION_EDGE_LIST.clear();
    NEAR_NODES.clear();
    NEAR_EDGES.clear();
    COMPACT_NODES.clear();
    ELEMENT_SIDES.clear();
    BOUNDARY_NODE_COUNT = 0;
    REGION_EDGE_COUNT = 0;
    LIVE_ELEMENT_COUNT = 0;
    FILL_REGION = 0;
    MESHER_OVERFLOW = 0;
}

double GET_ELEMENT_SIZE(double x, double y) {
    double sum_ws = 0.0;
    double sum_w = 0.0;
    int at_point = 0; // the first point the query lies exactly on (its weight would be infinite)
    int nearest = 0;
    double nearest_d2 = 0.0;
    // Every size point is read, so the loop reads the storage directly.
    const int count = SIZE_POINTS.count();
    const SizePoint* const points = count > 0 ? &SIZE_POINTS(1) : nullptr;
    for (int i = 1; i <= count; ++i) {
        const SizePoint& p = points[i - 1];
        const double dx = x - p.x;
        const double dy = y - p.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= 0.25 * p.r) return p.s;
        if (nearest == 0 || d2 < nearest_d2) {
            nearest = i;
            nearest_d2 = d2;
        }
        if (d2 == 0.0) {
            if (at_point == 0) at_point = i;
            continue;
        }
        const double w = 1.0 / ((p.r + 1.0) * d2);
        sum_w += w;
        sum_ws += w * p.s;
    }
    double size = 0.0;
    if (at_point != 0) {
        size = SIZE_POINTS(at_point).s;
    } else if (nearest != 0) {
        size = sum_w != 0.0 && std::isfinite(sum_w) ? sum_ws / sum_w : SIZE_POINTS(nearest).s;
    }
    if (!(std::fabs(size) >= 1e-6)) return 1e-6;
    return size;
}

void element_sizes(const double* x, const double* y, int n, double* size) {
    const int count = SIZE_POINTS.count();
    int i = 0;
#if defined(__SSE2__)
    // Two positions at a time, each lane summing its weights in the order GET_ELEMENT_SIZE sums them,
    // so that each gives the same double. A lane that meets a point exactly, or whose weights sum to 0
    // or beyond the doubles, is left to GET_ELEMENT_SIZE itself.
    const SizePoint* const points = count > 0 ? &SIZE_POINTS(1) : nullptr;
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    for (; count > 0 && i + 1 < n; i += 2) {
        const __m128d qx = _mm_loadu_pd(x + i), qy = _mm_loadu_pd(y + i);
        __m128d sum_w = zero, sum_ws = zero, taken = zero;
        __m128d done = zero, at_point = zero; // lanes as masks
        for (int j = 0; j < count; ++j) {
            const SizePoint& p = points[j];
            const __m128d dx = _mm_sub_pd(qx, _mm_set1_pd(p.x));
            const __m128d dy = _mm_sub_pd(qy, _mm_set1_pd(p.y));
            const __m128d d2 = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
            // The first point within a quarter of its influence gives the lane its size.
            const __m128d inside = _mm_andnot_pd(done, _mm_cmple_pd(d2, _mm_set1_pd(0.25 * p.r)));
            taken = _mm_or_pd(_mm_andnot_pd(inside, taken), _mm_and_pd(inside, _mm_set1_pd(p.s)));
            done = _mm_or_pd(done, inside);
            if (_mm_movemask_pd(done) == 3) break;
            const __m128d on_point = _mm_cmpeq_pd(d2, zero);
            at_point = _mm_or_pd(at_point, _mm_andnot_pd(done, on_point));
            // A lane on the point divides by 1 instead of 0; it is answered by GET_ELEMENT_SIZE.
            const __m128d d2_safe = _mm_or_pd(_mm_andnot_pd(on_point, d2), _mm_and_pd(on_point, one));
            const __m128d w = _mm_div_pd(one, _mm_mul_pd(_mm_add_pd(_mm_set1_pd(p.r), one), d2_safe));
            sum_w = _mm_add_pd(sum_w, w);
            sum_ws = _mm_add_pd(sum_ws, _mm_mul_pd(w, _mm_set1_pd(p.s)));
        }
        double lane_w[2], lane_ws[2], lane_taken[2];
        _mm_storeu_pd(lane_w, sum_w);
        _mm_storeu_pd(lane_ws, sum_ws);
        _mm_storeu_pd(lane_taken, taken);
        const int done_bits = _mm_movemask_pd(done), point_bits = _mm_movemask_pd(at_point);
        for (int l = 0; l < 2; ++l) {
            double& out = size[i + l];
            if ((done_bits >> l) & 1) {
                out = lane_taken[l];
            } else if (((point_bits >> l) & 1) || !(lane_w[l] != 0.0 && std::isfinite(lane_w[l]))) {
                out = GET_ELEMENT_SIZE(x[i + l], y[i + l]);
            } else {
                const double v = lane_ws[l] / lane_w[l];
                out = std::fabs(v) >= 1e-6 ? v : 1e-6;
            }
        }
    }
#endif
    for (; i < n; ++i)
        size[i] = GET_ELEMENT_SIZE(x[i], y[i]);
}

int FIND_OR_ADD_NODE(double x, double y) {
    const int indexed = find_node_in_grid(x, y);
    if (indexed > 0) return indexed;
    if (indexed < 0) {
        // Every node is compared, so the scan reads the storage directly.
        const int n = MESHER_NODES.count();
        const MeshNode* const nodes = n > 0 ? &MESHER_NODES(1) : nullptr;
        for (int k = 1; k <= n; ++k) {
            const MeshNode& node = nodes[k - 1];
            if (std::fabs(x - node.x) < 1e-5 && std::fabs(y - node.y) < 1e-5) return k;
        }
    }
    MeshNode fresh;
    fresh.x = x;
    fresh.y = y;
    const int k = MESHER_NODES.append(fresh);
    if (k == 0) MESHER_OVERFLOW = 1;
    return k;
}

int FIND_OR_ADD_EDGE(int a, int b, int tag, int& created) {
    created = -1;
    const int found = edge_index.find(a, b);
    if (found != 0) return found;
    const int k = MESHER_EDGES.append_fresh();
    if (k == 0) {
        MESHER_OVERFLOW = 1;
        return 0;
    }
    MeshEdge& e = MESHER_EDGES(k);
    e.from_node = a;
    e.to_node = b;
    e.state = tag;
    created = 1;
    return k;
}

int append_element(int node1, int node2, int node3, int node4, int object, double value, int element_limit,
                   int node_limit) {
    if (MESHER_ELEMENTS.count() > element_limit || MESHER_NODES.count() > node_limit) {
        MESHER_OVERFLOW = 1;
        return 0;
    }
    MeshElement e;
    e.node[0] = node1;
    e.node[1] = node2;
    e.node[2] = node3;
    e.node[3] = node4;
    e.object = object;
    e.value = value;
    e.region = FILL_REGION;
    const int k = MESHER_ELEMENTS.append(e);
    if (k == 0) {
        MESHER_OVERFLOW = 1;
        return 0;
    }
    ++LIVE_ELEMENT_COUNT;
    return k;
}

int ADD_ELEMENT(int node1, int node2, int node3, int node4, int object, double value) {
    const int k = append_element(node1, node2, node3, node4, object, value, ELEMENT_LIMIT, NODE_LIMIT);
    return k != 0 ? k : MESHER_ELEMENTS.count();
}

int LIST_REGION_EDGES(int first_loop) {
    REGION_EDGE_LIST.clear();
    if (!MESHER_LOOPS.in_use(first_loop)) return 0;
    const int loops = MESHER_LOOPS(first_loop).count;
    for (int l = first_loop; l < first_loop + loops; ++l) {
        if (!MESHER_LOOPS.in_use(l)) break;
        const int start = MESHER_LOOPS(l).start_edge;
        if (start <= 0) continue;
        const int complete = REGION_EDGE_LIST.count();
        int e = start;
        bool closed = false;
        // A sound loop returns to its start edge within the edge count; a chain that leaves the table or
        // runs longer never closes.
        for (int steps = 0; steps < MESHER_EDGES.count() && MESHER_EDGES.in_use(e); ++steps) {
            if (REGION_EDGE_LIST.append(e) == 0) break;
            MESHER_EDGES(e).loop = l;
            MESHER_EDGES(e).state = 0;
            e = MESHER_EDGES(e).next;
            if (e == start) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            MESHER_OVERFLOW = 1;
            REGION_EDGE_LIST.resize(complete);
            return complete;
        }
    }
    return REGION_EDGE_LIST.count();
}

int ADD_NEAR_NODE(int node) {
    for (int k = 1; k <= NEAR_NODES.count(); ++k)
        if (std::abs(NEAR_NODES(k)) == node) return k;
    const int k = NEAR_NODES.append(node);
    if (k == 0) MESHER_OVERFLOW = 1;
    return k;
}

int ADD_NEAR_EDGE(int edge) {
    for (int k = 1; k <= NEAR_EDGES.count(); ++k)
        if (NEAR_EDGES(k) == edge) return k;
    const int k = NEAR_EDGES.append(edge);
    if (k == 0) MESHER_OVERFLOW = 1;
    return k;
}

int FIND_OR_ADD_POINT(double x, double y, double flag) {
    for (int k = 1; k <= COMPACT_NODES.count(); ++k) {
        const CompactNode& p = COMPACT_NODES(k);
        if (std::fabs(x - p.x) < 1e-6 && std::fabs(y - p.y) < 1e-6) return k;
    }
    const int k = COMPACT_NODES.append(CompactNode{x, y, flag});
    if (k == 0) MESHER_OVERFLOW = 1;
    return k;
}

int FIND_OR_ADD_SIDE(int a, int b, int flag) {
    for (int k = 1; k <= ELEMENT_SIDES.count(); ++k) {
        const ElementSide& s = ELEMENT_SIDES(k);
        if (s.from_node == a && s.to_node == b) return k;
    }
    const int k = ELEMENT_SIDES.append(ElementSide{a, b, flag});
    if (k == 0) MESHER_OVERFLOW = 1;
    return k;
}

} // namespace kv::mesher
