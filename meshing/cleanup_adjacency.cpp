// The rebuild of the node and side tables from the elements, with the merge of coincident nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "meshing/cleanup.h"
#include "meshing/compact_regions.h"

namespace kv::mesher {

namespace {

// A grid of square cells over positions, so that the entries within a tolerance (below the cell size)
// of a point are found among the 3 x 3 cells around it instead of in the whole table. A cell key that two
// cells share only adds candidates; every candidate is tested against the tolerance itself. The cells are
// held in an open-addressed table of a power of two slots, at most half of them in use.
class PositionGrid {
  public:
    explicit PositionGrid(double cell, std::size_t entries = 0) : cell_(cell) {
        chain_.reserve(entries);
        std::size_t slots = 16;
        while (slots < 2 * entries)
            slots *= 2;
        resize(slots);
    }

    void add(double x, double y, int entry) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (2 * (used_ + 1) > heads_.size()) rehash(2 * heads_.size());
        const uint64_t k = key(cell_of(x), cell_of(y));
        std::size_t s = slot(k);
        while (heads_[s] >= 0 && keys_[s] != k)
            s = (s + 1) & mask_;
        if (heads_[s] < 0) {
            keys_[s] = k;
            ++used_;
        }
        chain_.push_back({entry, heads_[s]});
        heads_[s] = static_cast<int>(chain_.size()) - 1;
    }
    // Calls f(entry) for every entry in the cells around (x, y), in no particular order: those of the
    // cells that x ± reach and y ± reach touch (reach twice the tolerance, at most the cell size),
    // or of the 3 x 3 cells around it where a coordinate is so large that its rounding approaches the
    // tolerance. The cell of a position within the tolerance lies between those of the two ends, since
    // the division and the floor keep the order.
    template <class F> void around(double x, double y, double reach, F f) const {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const int64_t cx = cell_of(x), cy = cell_of(y);
        const bool ordinary = std::fabs(x) < 1e9 && std::fabs(y) < 1e9;
        const int64_t i0 = ordinary ? cell_of(x - reach) : cx - 1,
                      i1 = ordinary ? cell_of(x + reach) : cx + 1;
        const int64_t j0 = ordinary ? cell_of(y - reach) : cy - 1,
                      j1 = ordinary ? cell_of(y + reach) : cy + 1;
        for (int64_t i = i0; i <= i1; ++i)
            for (int64_t j = j0; j <= j1; ++j)
                for (int at = head(key(i, j)); at >= 0; at = chain_[static_cast<std::size_t>(at)].second)
                    f(chain_[static_cast<std::size_t>(at)].first);
    }

  private:
    int64_t cell_of(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
    static uint64_t key(int64_t i, int64_t j) {
        return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(j);
    }
    std::size_t slot(uint64_t k) const {
        return static_cast<std::size_t>((k * 0xD6E8FEB86659FD93ull) >> shift_);
    }
    // The last entry added to the cell of key k, -1 for none.
    int head(uint64_t k) const {
        for (std::size_t s = slot(k); heads_[s] >= 0; s = (s + 1) & mask_)
            if (keys_[s] == k) return heads_[s];
        return -1;
    }
    void resize(std::size_t slots) {
        keys_.assign(slots, 0);
        heads_.assign(slots, -1);
        mask_ = slots - 1;
        shift_ = 64;
        for (std::size_t n = slots; n > 1; n /= 2)
            --shift_;
    }
    void rehash(std::size_t slots) {
        const std::vector<uint64_t> keys = std::move(keys_);
        const std::vector<int> heads = std::move(heads_);
        resize(slots);
        for (std::size_t s = 0; s < heads.size(); ++s) {
            if (heads[s] < 0) continue;
            std::size_t t = slot(keys[s]);
            while (heads_[t] >= 0)
                t = (t + 1) & mask_;
            keys_[t] = keys[s];
            heads_[t] = heads[s];
        }
    }
    double cell_;
    // A cell's entries are chained from the last one added: (entry, the one added before it, -1 for none).
    std::vector<uint64_t> keys_;
    std::vector<int> heads_;
    std::size_t mask_ = 0, used_ = 0;
    int shift_ = 64;
    std::vector<std::pair<int, int>> chain_;
};

// COMPACT_NODES with an index: the first entry within 1e-6 in x and in y, as a scan from entry 1 finds it.
class PointIndex {
  public:
    explicit PointIndex(std::size_t entries) : grid_(1e-5, entries) {}
    int find_or_add(double x, double y, double flag) {
        int found = 0;
        grid_.around(x, y, 2e-6, [&](int k) {
            const CompactNode& p = COMPACT_NODES(k);
            if ((found == 0 || k < found) && std::fabs(x - p.x) < 1e-6 && std::fabs(y - p.y) < 1e-6)
                found = k;
        });
        if (found != 0) return found;
        const int k = COMPACT_NODES.append(CompactNode{x, y, flag});
        if (k == 0) {
            MESHER_OVERFLOW = 1;
            return 0;
        }
        grid_.add(x, y, k);
        return k;
    }

  private:
    PositionGrid grid_;
};

// ELEMENT_SIDES with an index by node pair: the first entry (a, b). a and b are entries of COMPACT_NODES
// (from 1); the sides from each node are chained, a node being at the start of a few sides only.
class SideIndex {
  public:
    int find_or_add(int a, int b, int flag) {
        const std::size_t from = static_cast<std::size_t>(a);
        if (head_.size() <= from) head_.resize(from + 1, 0);
        for (int k = head_[from]; k != 0; k = next_[static_cast<std::size_t>(k)])
            if (ELEMENT_SIDES(k).to_node == b) return k;
        const int k = ELEMENT_SIDES.append(ElementSide{a, b, flag});
        if (k == 0) {
            MESHER_OVERFLOW = 1;
            return 0;
        }
        if (next_.size() <= static_cast<std::size_t>(k)) next_.resize(static_cast<std::size_t>(k) + 1, 0);
        next_[static_cast<std::size_t>(k)] = head_[from];
        head_[from] = k;
        return k;
    }

  private:
    std::vector<int> head_, next_; // by node its last side, by side the one before it from the same node
};

bool repeats_a_node(const MeshElement& el) {
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (el.node[i] == el.node[j]) return true;
    return false;
}

bool has_parallel_diagonals(const MeshElement& el) {
    const MeshNode &p1 = MESHER_NODES(el.node[0]), &p2 = MESHER_NODES(el.node[1]);
    const MeshNode &p3 = MESHER_NODES(el.node[2]), &p4 = MESHER_NODES(el.node[3]);
    const double cross = (p1.x - p3.x) * (p2.y - p4.y) - (p1.y - p3.y) * (p2.x - p4.x);
    return std::fabs(cross) <= 1e-10;
}

// Replaces node k by node j in every element, for every pair j < k within 1e-5 in x and in y, pairs taken
// with j ascending and then k ascending. Each node keeps the list of element corners that hold it, so a
// replacement moves that list instead of scanning the elements. True when a corner changed.
bool merge_coincident_nodes() {
    const int n = MESHER_NODES.count();
    // Listed at the first pair found: most rebuilds find none.
    std::vector<std::vector<std::pair<int, int>>> holders;
    auto list_holders = [&] {
        holders.resize(static_cast<std::size_t>(n) + 1);
        for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k)
            for (int i = 0; i < 4; ++i) {
                const int node = MESHER_ELEMENTS(k).node[i];
                if (node >= 1 && node <= n) holders[static_cast<std::size_t>(node)].emplace_back(k, i);
            }
    };
    PositionGrid grid(2e-5, static_cast<std::size_t>(std::max(n, 0)));
    for (int k = 1; k <= n; ++k)
        grid.add(MESHER_NODES(k).x, MESHER_NODES(k).y, k);
    bool changed = false;
    std::vector<int> partners;
    for (int j = 1; j <= n; ++j) {
        const MeshNode& p = MESHER_NODES(j);
        partners.clear();
        grid.around(p.x, p.y, 2e-5, [&](int k) {
            const MeshNode& q = MESHER_NODES(k);
            if (k > j && std::fabs(p.x - q.x) <= 1e-5 && std::fabs(p.y - q.y) <= 1e-5) partners.push_back(k);
        });
        std::sort(partners.begin(), partners.end());
        if (!partners.empty() && holders.empty()) list_holders();
        for (int k : partners) {
            auto& from = holders[static_cast<std::size_t>(k)];
            auto& to = holders[static_cast<std::size_t>(j)];
            for (const auto& [element, corner] : from)
                MESHER_ELEMENTS(element).node[corner] = j;
            changed = changed || !from.empty();
            to.insert(to.end(), from.begin(), from.end());
            from.clear();
        }
    }
    return changed;
}

} // namespace

void BUILD_ADJACENCY() {
    COMPACT_NODES.clear();
    ELEMENT_SIDES.clear();
    const int node_count = MESHER_NODES.count();
    PointIndex points(static_cast<std::size_t>(node_count));
    SideIndex sides;
    // The compact entry a node's position found: entries are only appended, so a later search for the
    // same position finds the same first entry. Nodes inside the table at a finite position only.
    std::vector<int> compact_of(static_cast<std::size_t>(node_count) + 1, 0);
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        int corner[4];
        for (int i = 0; i < 4; ++i) {
            const int node = el.node[i];
            const bool known = node >= 1 && node <= node_count;
            if (known && compact_of[static_cast<std::size_t>(node)] != 0) {
                corner[i] = compact_of[static_cast<std::size_t>(node)];
                continue;
            }
            const MeshNode& n = MESHER_NODES(node);
            corner[i] = points.find_or_add(n.x, n.y, n.fixed);
            if (corner[i] == 0) return;
            if (known && std::isfinite(n.x) && std::isfinite(n.y))
                compact_of[static_cast<std::size_t>(node)] = corner[i];
        }
        for (int i = 0; i < 4; ++i)
            el.node[i] = corner[i];
        for (int i = 0; i < 4; ++i) {
            const int a = corner[i], b = corner[(i + 1) % 4];
            const int flag = COMPACT_NODES(a).fixed > 0.0 && COMPACT_NODES(b).fixed > 0.0 ? 1 : -1;
            if (sides.find_or_add(a, b, flag) == 0) return;
        }
    }
    MESHER_NODES.resize(COMPACT_NODES.count());
    for (int k = 1; k <= COMPACT_NODES.count(); ++k) {
        const CompactNode& c = COMPACT_NODES(k);
        MESHER_NODES(k) = MeshNode{c.x, c.y, c.fixed, 0.0, 0.0, 0.0};
    }
    MESHER_EDGES.resize(ELEMENT_SIDES.count());
    for (int k = 1; k <= ELEMENT_SIDES.count(); ++k) {
        const ElementSide& s = ELEMENT_SIDES(k);
        MESHER_EDGES(k) = MeshEdge{s.from_node, s.to_node, s.flag, 0, 0, 0};
    }
    edge_ends_changed();
}

void REBUILD_EDGE_TABLES() {
    bool changed = merge_coincident_nodes();
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        if (MESHER_ELEMENTS(k).node[0] > 0 && repeats_a_node(MESHER_ELEMENTS(k))) {
            remove_element(k);
            changed = true;
        }
    }
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        if (MESHER_ELEMENTS(k).node[0] > 0 && has_parallel_diagonals(MESHER_ELEMENTS(k))) {
            remove_element(k);
            changed = true;
        }
    }
    if (!changed) return;
    compact_live_elements(false);
    BUILD_ADJACENCY();
}

void remove_element(int k) {
    MeshElement& el = MESHER_ELEMENTS(k);
    el.node[0] = -std::abs(el.node[0]);
    el.region = -1;
}

void compact_live_elements(bool through_u) {
    auto mapped = [&](int node) {
        if (!through_u || !MESHER_NODES.in_use(node) || MESHER_NODES(node).u == 0.0) return node;
        return static_cast<int>(std::fabs(MESHER_NODES(node).u));
    };
    int live = 0;
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        MeshElement& to = MESHER_ELEMENTS(++live);
        for (int i = 0; i < 4; ++i)
            to.node[i] = mapped(el.node[i]);
        to.object = el.object;
        to.value = el.value;
    }
    COMPACT_ELEMENT_REGIONS(live);
    MESHER_ELEMENTS.resize(live);
}

bool repair_has_room(int elements) {
    return MESHER_ELEMENTS.count() + elements <= ELEMENT_CAPACITY;
}

int append_repaired_element(int n1, int n2, int n3, int n4) {
    constexpr int unbounded = std::numeric_limits<int>::max();
    return append_element(n1, n2, n3, n4, FILL_OBJECT, FILL_ELEMENT_VALUE, unbounded, unbounded);
}

void count_node_elements() {
    for (int k = 1; k <= MESHER_NODES.count(); ++k) {
        MESHER_NODES(k).u = -k;
        MESHER_NODES(k).tag = 0.0;
    }
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        if (el.node[0] <= 0) continue;
        for (int n : el.node)
            if (MESHER_NODES.in_use(n)) MESHER_NODES(n).tag += 1.0;
    }
}

} // namespace kv::mesher
