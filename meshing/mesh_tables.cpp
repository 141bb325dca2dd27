// The mesher's working tables, their reset, the size field and the find-or-add routines.
#include "meshing/mesh_tables.h"

#include "meshing/node_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::mesher {

namespace {

// The first edge of every (from, to) pair of MESHER_EDGES, so that FIND_OR_ADD_EDGE finds what its scan
// from edge 1 finds without the scan. It follows the edges appended since it was built by their count,
// and an edge whose ends a seam renames by edge_ends_renamed; any other change of end nodes in place, a
// reset or a rebuild makes it stale (edge_ends_changed) and it is built again at the next lookup.
class EdgeIndex {
  public:
    int find(int a, int b) {
        sync();
#ifndef NDEBUG
        if (renamed_) check_against_rebuild();
#endif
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
    // Edge `edge` ran from_node -> to_node and now runs as the table holds it. An edge the index has not
    // reached yet is taken as it stands when it is.
    void renamed(int edge, int from_node, int to_node) {
        if (edge > indexed_) return;
        remove(key(from_node, to_node), edge);
        const MeshEdge& e = MESHER_EDGES(edge);
        insert(key(e.from_node, e.to_node), edge);
#ifndef NDEBUG
        renamed_ = true;
#endif
    }

  private:
    static uint64_t key(int a, int b) {
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
    }
    // Open addressing with linear probing: slot s holds the first edge of its pair (0 for none), the
    // pair and the number of edges that run it.
    std::size_t mask() const {
        return edges_.size() - 1;
    }
    std::size_t slot(uint64_t k) const {
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 20) & mask();
    }
    std::size_t find_slot(uint64_t k) const {
        for (std::size_t s = slot(k);; s = (s + 1) & mask())
            if (edges_[s] == 0 || keys_[s] == k) return s;
    }
    int lookup(uint64_t k) const {
        if (edges_.empty()) return 0;
        const std::size_t s = find_slot(k);
        return edges_[s];
    }
    // Counts one more edge of pair k and keeps the first of them, as a scan from edge 1 finds it.
    void insert(uint64_t k, int edge) {
        const std::size_t s = find_slot(k);
        if (edges_[s] == 0) {
            edges_[s] = edge;
            keys_[s] = k;
            counts_[s] = 1;
            return;
        }
        ++counts_[s];
        edges_[s] = std::min(edges_[s], edge);
    }
    // Edge `edge` no longer runs pair k: the pair's next edge becomes its first, or the pair goes, its
    // slot refilled from the probe run behind it.
    void remove(uint64_t k, int edge) {
        std::size_t s = find_slot(k);
        if (edges_[s] == 0) return;
        if (--counts_[s] > 0) {
            if (edges_[s] == edge) {
                int next = edge + 1;
                while (next <= indexed_ && key(MESHER_EDGES(next).from_node, MESHER_EDGES(next).to_node) != k)
                    ++next;
                edges_[s] = next;
            }
            return;
        }
        for (std::size_t t = (s + 1) & mask(); edges_[t] != 0; t = (t + 1) & mask()) {
            const std::size_t home = slot(keys_[t]);
            // The entry at t stays where its home lies cyclically in (s, t].
            const bool stays = s < t ? (home > s && home <= t) : (home > s || home <= t);
            if (stays) continue;
            edges_[s] = edges_[t];
            keys_[s] = keys_[t];
            counts_[s] = counts_[t];
            s = t;
        }
        edges_[s] = 0;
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
            counts_.assign(size, 0);
            indexed_ = 0;
        }
        for (; indexed_ < MESHER_EDGES.count(); ++indexed_) {
            const MeshEdge& e = MESHER_EDGES(indexed_ + 1);
            insert(key(e.from_node, e.to_node), indexed_ + 1);
        }
    }
#ifndef NDEBUG
    // The test build compares the index after renames with one built afresh and stops where they differ.
    void check_against_rebuild() {
        renamed_ = false;
        struct Pair {
            int first = 0, count = 0;
        };
        std::unordered_map<uint64_t, Pair> table;
        for (int k = 1; k <= indexed_; ++k) {
            Pair& p = table[key(MESHER_EDGES(k).from_node, MESHER_EDGES(k).to_node)];
            if (p.first == 0) p.first = k;
            ++p.count;
        }
        std::size_t held = 0;
        for (std::size_t s = 0; s < edges_.size(); ++s) {
            if (edges_[s] == 0) continue;
            ++held;
            const auto it = table.find(keys_[s]);
            const bool same = it != table.end() && it->second.first == edges_[s] &&
                              it->second.count == counts_[s] && find_slot(keys_[s]) == s;
            if (!same) {
                std::fprintf(stderr, "EdgeIndex: slot %zu holds edge %d of %d that the table does not\n", s,
                             edges_[s], counts_[s]);
                std::abort();
            }
        }
        if (held != table.size()) {
            std::fprintf(stderr, "EdgeIndex: %zu pairs held, %zu in the table\n", held, table.size());
            std::abort();
        }
    }
    bool renamed_ = false;
#endif
    std::vector<int> edges_;
    std::vector<uint64_t> keys_;
    std::vector<int> counts_;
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

namespace {
unsigned long edge_ends_changes = 0;
} // namespace

void edge_ends_changed() {
    edge_index.stale();
    ++edge_ends_changes;
    front_changed();
}

unsigned long edge_ends_change_count() {
    return edge_ends_changes;
}

void edge_ends_renamed(int edge, int from_node, int to_node) {
    edge_index.renamed(edge, from_node, to_node);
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

namespace {

#if defined(__SSE2__)
// The sizes of two positions (x[0], y[0]) and (x[1], y[1]), each lane summing its weights in the order
// GET_ELEMENT_SIZE sums them, so that each gives the same double. A lane that meets a point exactly, or
// whose weights sum to 0 or beyond the doubles, is left to GET_ELEMENT_SIZE itself. With Keep, also
// the weight of every point read (weights[2 j + lane]), each lane's sum of them and its kind: the number
// (from 1) of the point whose size it took, 0 for the weighted mean, -1 for GET_ELEMENT_SIZE's answer.
template <bool Keep>
inline void size_pair(const SizePoint* points, int count, const double* x, const double* y, double* size,
                      double* weights, double* lane_sum, int32_t* kind) {
    const __m128d qx = _mm_loadu_pd(x), qy = _mm_loadu_pd(y);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    __m128d sum_w = zero, sum_ws = zero, taken = zero;
    __m128d done = zero, at_point = zero; // lanes as masks
    int taken_from[2] = {0, 0};
    for (int j = 0; j < count; ++j) {
        const SizePoint& p = points[j];
        const __m128d dx = _mm_sub_pd(qx, _mm_set1_pd(p.x));
        const __m128d dy = _mm_sub_pd(qy, _mm_set1_pd(p.y));
        const __m128d d2 = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        // The first point within a quarter of its influence gives the lane its size.
        const __m128d inside = _mm_andnot_pd(done, _mm_cmple_pd(d2, _mm_set1_pd(0.25 * p.r)));
        taken = _mm_or_pd(_mm_andnot_pd(inside, taken), _mm_and_pd(inside, _mm_set1_pd(p.s)));
        done = _mm_or_pd(done, inside);
        if constexpr (Keep) {
            const int bits = _mm_movemask_pd(inside);
            if (bits & 1) taken_from[0] = j + 1;
            if (bits & 2) taken_from[1] = j + 1;
        }
        if (_mm_movemask_pd(done) == 3) break;
        const __m128d on_point = _mm_cmpeq_pd(d2, zero);
        at_point = _mm_or_pd(at_point, _mm_andnot_pd(done, on_point));
        // A lane on the point divides by 1 instead of 0; it is answered by GET_ELEMENT_SIZE.
        const __m128d d2_safe = _mm_or_pd(_mm_andnot_pd(on_point, d2), _mm_and_pd(on_point, one));
        const __m128d w = _mm_div_pd(one, _mm_mul_pd(_mm_add_pd(_mm_set1_pd(p.r), one), d2_safe));
        if constexpr (Keep) _mm_storeu_pd(weights + 2 * j, w);
        sum_w = _mm_add_pd(sum_w, w);
        sum_ws = _mm_add_pd(sum_ws, _mm_mul_pd(w, _mm_set1_pd(p.s)));
    }
    double lane_w[2], lane_ws[2], lane_taken[2];
    _mm_storeu_pd(lane_w, sum_w);
    _mm_storeu_pd(lane_ws, sum_ws);
    _mm_storeu_pd(lane_taken, taken);
    const int done_bits = _mm_movemask_pd(done), point_bits = _mm_movemask_pd(at_point);
    for (int l = 0; l < 2; ++l) {
        int32_t k = 0;
        if ((done_bits >> l) & 1) {
            size[l] = lane_taken[l];
            k = taken_from[l];
        } else if (((point_bits >> l) & 1) || !(lane_w[l] != 0.0 && std::isfinite(lane_w[l]))) {
            size[l] = GET_ELEMENT_SIZE(x[l], y[l]);
            k = -1;
        } else {
            const double v = lane_ws[l] / lane_w[l];
            size[l] = std::fabs(v) >= 1e-6 ? v : 1e-6;
        }
        if constexpr (Keep) {
            lane_sum[l] = lane_w[l];
            kind[l] = k;
        }
    }
}
#endif

// The weights the size points give the samples of each boundary segment. A weight depends on the
// sample's position and the point's position and influence, not on the point's size, and the size
// iteration changes only the sizes from one attempt to the next: so the weights of a segment's samples
// are kept, and its division in a later attempt sums them with that attempt's sizes in the order
// GET_ELEMENT_SIZE sums them, which gives the same doubles without the divisions. An entry stands for the
// inputs its caller made the positions from and for the positions and influences of the size points; a
// change of either makes it again. What is held is bounded (WEIGHT_LIMIT doubles, 48 MB: the weights, the
// samples' sums and kinds): past that, a segment's sizes are worked out afresh in every attempt.
// The entries share one block, reserved once and kept from call to call: it is not filled with zeros
// (every weight, sum and kind that is read was written by the attempt that made its entry), and its pages
// are touched only as far as the entries reach, once per process rather than once per call.
class KeptWeights {
  public:
    void sizes(int slot, const double inputs[6], const double* x, const double* y, int n, double* size) {
        const int count = SIZE_POINTS.count();
#if defined(__SSE2__)
        if (count > 0 && slot >= 0 && n >= 2) {
            check_points(count);
            if (static_cast<std::size_t>(slot) >= entries_.size())
                entries_.resize(static_cast<std::size_t>(slot) + 1);
            Entry& e = entries_[static_cast<std::size_t>(slot)];
            if (e.n == n && std::equal(inputs, inputs + 6, e.inputs, same_bits)) {
                sum_kept(e, count, x, y, size);
#ifndef NDEBUG
                // The test build asks for every position afresh as well and stops where the two differ.
                for (int i = 0; i < n; ++i) {
                    const double single = GET_ELEMENT_SIZE(x[i], y[i]);
                    if (!same_bits(single, size[i])) {
                        std::fprintf(stderr, "kept_element_sizes: slot %d, sample %d: %.17g against %.17g\n",
                                     slot, i, size[i], single);
                        std::abort();
                    }
                }
#endif
                return;
            }
            if (make(e, inputs, count, x, y, n, size)) return;
        }
#endif
        element_sizes(x, y, n, size);
    }
    void forget() {
        entries_ = {};
        points_ = {};
        held_ = doubles_held_ = kinds_held_ = 0;
    }

  private:
    static constexpr std::size_t WEIGHT_LIMIT = 6'000'000;
    // An entry's weights (pair p, point j, lane l at (p count + j) 2 + l) and its samples' sums lie in
    // the block's doubles from `at`, its samples' kinds (as size_pair gives them) in its integers from
    // `kinds_at`; `room` is the number of samples its place was made for.
    struct Entry {
        double inputs[6] = {};
        int n = 0; // 0: nothing kept
        int room = 0;
        std::size_t at = 0, kinds_at = 0;
    };
    static bool same_bits(double a, double b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // The doubles an entry of n samples and `count` points takes: its weights and the samples' sums.
    static std::size_t doubles_for(int n, int count) {
        return static_cast<std::size_t>(n / 2) * 2 * static_cast<std::size_t>(count) +
               static_cast<std::size_t>(n);
    }
    double* weights(const Entry& e) const {
        return block_.get() + e.at;
    }
    double* sums(const Entry& e, int count) const {
        return block_.get() + e.at + static_cast<std::size_t>(e.n / 2) * 2 * static_cast<std::size_t>(count);
    }
    int32_t* kinds(const Entry& e) const {
        return kinds_.get() + e.kinds_at;
    }
    // The weights hold while every size point keeps its position and influence.
    void check_points(int count) {
        const SizePoint* const points = &SIZE_POINTS(1);
        bool same = points_.size() == 3 * static_cast<std::size_t>(count);
        for (int j = 0; same && j < count; ++j)
            same = same_bits(points_[3 * j], points[j].x) && same_bits(points_[3 * j + 1], points[j].y) &&
                   same_bits(points_[3 * j + 2], points[j].r);
        if (same) return;
        forget();
        for (int j = 0; j < count; ++j)
            points_.insert(points_.end(), {points[j].x, points[j].y, points[j].r});
    }
#if defined(__SSE2__)
    bool make(Entry& e, const double inputs[6], int count, const double* x, const double* y, int n,
              double* size) {
        e.n = 0;
        // The place of an entry made before serves again while it is large enough: within one set of
        // points every entry holds weights of the same count.
        if (e.room < n) {
            const std::size_t need = doubles_for(n, count), kinds = static_cast<std::size_t>(n);
            if (held_ + need + kinds / 2 > WEIGHT_LIMIT || kinds_held_ + kinds > WEIGHT_LIMIT) return false;
            if (!block_) {
                block_ = std::make_unique_for_overwrite<double[]>(WEIGHT_LIMIT);
                kinds_ = std::make_unique_for_overwrite<int32_t[]>(WEIGHT_LIMIT);
            }
            e.at = doubles_held_;
            e.kinds_at = kinds_held_;
            e.room = n;
            doubles_held_ += need;
            kinds_held_ += kinds;
            held_ += need + kinds / 2;
        }
        e.n = n;
        const std::size_t pairs = static_cast<std::size_t>(n / 2),
                          stride = 2 * static_cast<std::size_t>(count);
        double* const w = weights(e);
        double* const sum_w = sums(e, count);
        int32_t* const kind = kinds(e);
        const SizePoint* const points = &SIZE_POINTS(1);
        for (std::size_t p = 0; p < pairs; ++p) {
            const std::size_t i = 2 * p;
            size_pair<true>(points, count, x + i, y + i, size + i, w + p * stride, sum_w + i, kind + i);
        }
        if (n % 2 != 0) {
            size[n - 1] = GET_ELEMENT_SIZE(x[n - 1], y[n - 1]);
            kind[n - 1] = -1;
        }
        std::copy(inputs, inputs + 6, e.inputs);
        return true;
    }
    void sum_kept(const Entry& e, int count, const double* x, const double* y, double* size) const {
        const SizePoint* const points = &SIZE_POINTS(1);
        const std::size_t pairs = static_cast<std::size_t>(e.n / 2),
                          stride = 2 * static_cast<std::size_t>(count);
        const double* const weight = weights(e);
        const double* const sum_w = sums(e, count);
        const int32_t* const kind = kinds(e);
        // The weighted mean of one lane, as size_pair's lane sums it.
        auto lane_mean = [&](const double* w, std::size_t i, int l) {
            double sum_ws = 0.0;
            for (int j = 0; j < count; ++j)
                sum_ws += w[2 * j + l] * points[j].s;
            const double v = sum_ws / sum_w[i];
            return std::fabs(v) >= 1e-6 ? v : 1e-6;
        };
        // The mean of a pair, or 1e-6 where its magnitude is below that or it is not a number.
        const __m128d least = _mm_set1_pd(1e-6), sign = _mm_set1_pd(-0.0);
        auto store_mean = [&](std::size_t i, __m128d sum_ws) {
            const __m128d v = _mm_div_pd(sum_ws, _mm_loadu_pd(sum_w + i));
            const __m128d keep = _mm_cmpge_pd(_mm_andnot_pd(sign, v), least);
            _mm_storeu_pd(size + i, _mm_or_pd(_mm_and_pd(keep, v), _mm_andnot_pd(keep, least)));
        };
        // A pair whose lanes do not both take the weighted mean: each lane as its kind says.
        auto each_lane = [&](std::size_t i, const double* w) {
            for (int l = 0; l < 2; ++l) {
                const int32_t k = kind[i + l];
                size[i + l] = k > 0   ? points[k - 1].s
                              : k < 0 ? GET_ELEMENT_SIZE(x[i + l], y[i + l])
                                      : lane_mean(w, i + l, l);
            }
        };
        // The loop is made twice: with a single point (0 + w s is w s, or 0 where w s is -0, which the
        // mean's floor makes 1e-6 alike) and its size held in a register, and for any count.
        auto sum_pairs = [&]<bool Single>() {
            const __m128d first_size = _mm_set1_pd(points[0].s);
            for (std::size_t p = 0; p < pairs; ++p) {
                const std::size_t i = 2 * p;
                const double* const w = weight + p * stride;
                if ((kind[i] | kind[i + 1]) != 0) {
                    each_lane(i, w);
                    continue;
                }
                if constexpr (Single) {
                    store_mean(i, _mm_mul_pd(_mm_loadu_pd(w), first_size));
                } else {
                    __m128d sum_ws = _mm_setzero_pd();
                    for (int j = 0; j < count; ++j)
                        sum_ws =
                            _mm_add_pd(sum_ws, _mm_mul_pd(_mm_loadu_pd(w + 2 * j), _mm_set1_pd(points[j].s)));
                    store_mean(i, sum_ws);
                }
            }
        };
        if (count == 1)
            sum_pairs.template operator()<true>();
        else
            sum_pairs.template operator()<false>();
        if (e.n % 2 != 0) size[e.n - 1] = GET_ELEMENT_SIZE(x[e.n - 1], y[e.n - 1]);
    }
#endif
    std::vector<Entry> entries_;
    std::vector<double> points_; // x, y, r of every size point the weights were made with
    std::size_t held_ = 0;       // doubles, a kind counted as half of one
    std::size_t doubles_held_ = 0, kinds_held_ = 0;
    std::unique_ptr<double[]> block_;
    std::unique_ptr<int32_t[]> kinds_;
};

KeptWeights kept_weights;

} // namespace

void element_sizes(const double* x, const double* y, int n, double* size) {
    int i = 0;
#if defined(__SSE2__)
    const int count = SIZE_POINTS.count();
    const SizePoint* const points = count > 0 ? &SIZE_POINTS(1) : nullptr;
    for (; count > 0 && i + 1 < n; i += 2)
        size_pair<false>(points, count, x + i, y + i, size + i, nullptr, nullptr, nullptr);
#endif
    for (; i < n; ++i)
        size[i] = GET_ELEMENT_SIZE(x[i], y[i]);
}

void kept_element_sizes(int slot, const double inputs[6], const double* x, const double* y, int n,
                        double* size) {
    kept_weights.sizes(slot, inputs, x, y, n, size);
}

void forget_kept_weights() {
    kept_weights.forget();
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
