// Boundary sides of a quadrilateral mesh and their closed loops.
#include "geometry/mesh_numbering.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace {

using Index = std::size_t;

uint64_t side_key(int32_t from, int32_t to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Every element side, directed, sorted so that the sides from one node to another can be looked up.
struct SideTable {
    struct Side {
        uint64_t key;
        int32_t element; // 1-based
        int32_t side;    // 1 .. 4
    };
    std::vector<Side> sides;

    // The first element, in element order, with a side from `from` to `to`, or nullptr.
    const Side* find(int32_t from, int32_t to) const {
        const uint64_t key = side_key(from, to);
        auto it = std::lower_bound(sides.begin(), sides.end(), key,
                                   [](const Side& s, uint64_t k) { return s.key < k; });
        return it != sides.end() && it->key == key ? &*it : nullptr;
    }
};

// One boundary side in the order found (element, then side).
struct BoundarySide {
    int32_t from;
    int32_t to;
    int32_t element;
    int32_t side;
};

class Chainer {
  public:
    Chainer(int32_t element_count, std::span<const int32_t> elements, int words)
        : count_(element_count), elements_(elements), words_(words) {}

    void find_boundary() {
        table_.sides.reserve(static_cast<Index>(count_) * 4);
        for (int32_t e = 1; e <= count_; ++e)
            for (int32_t k = 1; k <= 4; ++k)
                table_.sides.push_back({side_key(corner(e, k), corner(e, k % 4 + 1)), e, k});
        std::sort(table_.sides.begin(), table_.sides.end(),
                  [](const SideTable::Side& a, const SideTable::Side& b) {
                      return a.key != b.key ? a.key < b.key : a.element < b.element;
                  });
        index_of_.assign(static_cast<Index>(count_) * 4, -1);
        for (int32_t e = 1; e <= count_; ++e)
            for (int32_t k = 1; k <= 4; ++k) {
                const int32_t a = corner(e, k);
                const int32_t b = corner(e, k % 4 + 1);
                if (table_.find(b, a) != nullptr) continue;
                index_of_[slot(e, k)] = static_cast<int32_t>(list_.size());
                list_.push_back({a, b, e, k});
            }
        // The boundary sides by start node, for the fallback of an inconsistent boundary.
        by_start_.resize(list_.size());
        for (Index i = 0; i < list_.size(); ++i)
            by_start_[i] = static_cast<int32_t>(i);
        std::stable_sort(by_start_.begin(), by_start_.end(), [this](int32_t a, int32_t b) {
            return list_[Index(a)].from < list_[Index(b)].from;
        });
    }

    Index size() const { return list_.size(); }

    // Writes every boundary side once, loop after loop.
    void chain(std::span<int32_t> boundary) {
        std::vector<char> used(list_.size(), 0);
        Index next_unused = 0;
        Index written = 0;
        int32_t current = -1;
        int32_t loop_start = -1;
        while (written < list_.size()) {
            int32_t next = current < 0 ? -1 : follow(current, loop_start, used);
            if (next < 0) {
                while (used[next_unused])
                    ++next_unused;
                next = static_cast<int32_t>(next_unused);
                loop_start = next;
            }
            used[Index(next)] = 1;
            const BoundarySide& s = list_[Index(next)];
            boundary[written * kv::MESH_BOUNDARY_WORDS] = s.from;
            boundary[written * kv::MESH_BOUNDARY_WORDS + 1] = s.to;
            boundary[written * kv::MESH_BOUNDARY_WORDS + 2] = s.element;
            ++written;
            current = next;
        }
    }

  private:
    int32_t corner(int32_t e, int32_t k) const {
        return elements_[static_cast<Index>(e - 1) * static_cast<Index>(words_) + static_cast<Index>(k - 1)];
    }
    Index slot(int32_t e, int32_t k) const {
        return static_cast<Index>(e - 1) * 4 + static_cast<Index>(k - 1);
    }

    // The boundary side that continues the loop after side `from`, or -1 when the loop is closed or
    // cannot go on. Turns round the end node through the elements that share sides there until a
    // boundary side leaves the node: on a consistent mesh the one boundary side that leaves the node
    // on the same side of the material, even where several loops meet in that node.
    int32_t follow(int32_t from, int32_t loop_start, const std::vector<char>& used) const {
        const BoundarySide& in = list_[Index(from)];
        const int32_t node = in.to;
        int32_t e = in.element;
        int32_t k = in.side; // side k of element e ends at node
        for (int32_t step = 0; step <= count_; ++step) {
            const int32_t out = k % 4 + 1;
            const int32_t far = corner(e, out % 4 + 1);
            const int32_t index = index_of_[slot(e, out)];
            if (index >= 0) {
                if (!used[Index(index)]) return index;
                if (index == loop_start) return -1;
                break;
            }
            const SideTable::Side* across = table_.find(far, node);
            if (across == nullptr) break;
            e = across->element;
            k = across->side;
        }
        // An inconsistent boundary: any unused boundary side that starts at the node.
        auto it = std::lower_bound(by_start_.begin(), by_start_.end(), node,
                                   [this](int32_t i, int32_t n) { return list_[Index(i)].from < n; });
        for (; it != by_start_.end() && list_[Index(*it)].from == node; ++it)
            if (!used[Index(*it)]) return *it;
        return -1;
    }

    int32_t count_;
    std::span<const int32_t> elements_;
    int words_;
    SideTable table_;
    std::vector<BoundarySide> list_;
    std::vector<int32_t> index_of_; // (element, side) -> position in list_, -1 for an inner side
    std::vector<int32_t> by_start_;
};

} // namespace

namespace kv {

int chain_boundary(int32_t element_count, std::span<const int32_t> elements, int words,
                   int32_t& boundary_count, std::span<int32_t> boundary) {
    boundary_count = 0;
    if (element_count < 0 || words < 4) return NUMBERING_BAD_INPUT;
    if (elements.size() / static_cast<Index>(words) < static_cast<Index>(element_count))
        return NUMBERING_BAD_INPUT;
    for (int32_t e = 0; e < element_count; ++e)
        for (int p = 0; p < 4; ++p)
            if (elements[static_cast<Index>(e) * static_cast<Index>(words) + static_cast<Index>(p)] < 1)
                return NUMBERING_BAD_INPUT;
    try {
        Chainer chainer(element_count, elements, words);
        chainer.find_boundary();
        if (chainer.size() > boundary.size() / MESH_BOUNDARY_WORDS) return NUMBERING_NO_ROOM;
        chainer.chain(boundary);
        boundary_count = static_cast<int32_t>(chainer.size());
        return NUMBERING_DONE;
    } catch (const std::bad_alloc&) {
        return NUMBERING_NO_MEMORY;
    }
}

} // namespace kv

int CHAIN_BOUNDARY_EDGES(int32_t element_count, std::span<const int32_t> elements, int32_t& boundary_count,
                         std::span<int32_t> boundary) {
    return kv::chain_boundary(element_count, elements, kv::MESH_ELEMENT_WORDS, boundary_count, boundary);
}
