// Node grid, cell elements and node merge of the block mesher.
#include "gridlet/block_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv::gridlet {

namespace {

using Index = std::size_t;

// Twice the signed area of an element from its generated corner nodes: positive counter-clockwise.
double doubled_area(const Tables& t, const int32_t* corner) {
    double sum = 0.0;
    for (int p = 0; p < 4; ++p) {
        const Index a = static_cast<Index>(corner[p] - 1);
        const Index b = static_cast<Index>(corner[(p + 1) % 4] - 1);
        sum += t.generated_xy[2 * a] * t.generated_xy[2 * b + 1] -
               t.generated_xy[2 * b] * t.generated_xy[2 * a + 1];
    }
    return sum;
}

// A uniform grid of cells over the generated nodes that finds the first kept node within the merge
// tolerance without comparing against every kept node. Cells are at least twice the tolerance wide, so
// a node within the tolerance of a point lies in the point's cell or in one next to it.
class MergeGrid {
  public:
    static constexpr int SIDE = 150;

    // Fits the cells to the generated nodes and empties them.
    void reset(const Tables& t) {
        x0_ = y0_ = INFINITY;
        double x1 = -INFINITY, y1 = -INFINITY;
        for (int32_t i = 0; i < t.generated; ++i) {
            x0_ = std::min(x0_, t.generated_xy[2 * Index(i)]);
            x1 = std::max(x1, t.generated_xy[2 * Index(i)]);
            y0_ = std::min(y0_, t.generated_xy[2 * Index(i) + 1]);
            y1 = std::max(y1, t.generated_xy[2 * Index(i) + 1]);
        }
        const int side = std::clamp(static_cast<int>(std::sqrt(double(t.generated))), 1, SIDE);
        side_ = side;
        wx_ = std::max((x1 - x0_) / side, 2 * MERGE_TOLERANCE);
        wy_ = std::max((y1 - y0_) / side, 2 * MERGE_TOLERANCE);
        head_.fill(0);
    }

    // The first kept node (1-based) within the tolerance of (x, y), or 0.
    int32_t find(const Tables& t, double x, double y) const {
        const int cx = cell(x, x0_, wx_);
        const int cy = cell(y, y0_, wy_);
        int32_t found = 0;
        for (int j = std::max(cy - 1, 0); j <= std::min(cy + 1, side_ - 1); ++j)
            for (int i = std::max(cx - 1, 0); i <= std::min(cx + 1, side_ - 1); ++i)
                for (int32_t k = head_[Index(j * SIDE + i)]; k != 0; k = next_[Index(k - 1)]) {
                    if (found != 0 && k >= found) continue;
                    if (std::fabs(t.kept_xy[2 * Index(k - 1)] - x) < MERGE_TOLERANCE &&
                        std::fabs(t.kept_xy[2 * Index(k - 1) + 1] - y) < MERGE_TOLERANCE)
                        found = k;
                }
        return found;
    }

    void add(int32_t kept, double x, double y) {
        const Index c = Index(cell(y, y0_, wy_) * SIDE + cell(x, x0_, wx_));
        next_[Index(kept - 1)] = head_[c];
        head_[c] = kept;
    }

  private:
    int cell(double v, double origin, double width) const {
        const double c = std::floor((v - origin) / width);
        if (!(c >= 0.0)) return 0;
        return c >= side_ - 1 ? side_ - 1 : static_cast<int>(c);
    }

    double x0_ = 0, y0_ = 0, wx_ = 1, wy_ = 1;
    int side_ = 1;
    std::array<int32_t, SIDE * SIDE> head_{}; // (cell): the last kept node added to it, 0 for none
    std::array<int32_t, NODE_LIMIT> next_{};  // (kept node): the kept node added to its cell before it
};

} // namespace

bool generate_grid(const Block* blocks, int32_t block_count, Tables& t) {
    t.generated = 0;
    for (int32_t j = 0; j < block_count; ++j) {
        const Block& b = blocks[j];
        for (int32_t k = 0; k <= b.rows; ++k) {
            t.row_start[Index(j)][Index(k)] = t.generated + 1;
            for (int32_t l = 0; l <= b.columns; ++l) {
                const double xi = 1.0 - k * 2.0 / b.rows;
                const double eta = l * 2.0 / b.columns - 1.0;
                const double n1 = (1.0 + eta) / 4.0 * (1.0 - xi);
                const double n2 = (1.0 + eta) / 4.0 * (1.0 + xi);
                const double n3 = (1.0 - eta) / 4.0 * (1.0 + xi);
                const double n4 = (1.0 - eta) / 4.0 * (1.0 - xi);
                const Index g = Index(t.generated);
                t.generated_xy[2 * g] = n1 * b.x[0] + n2 * b.x[1] + n3 * b.x[2] + n4 * b.x[3];
                t.generated_xy[2 * g + 1] = n1 * b.y[0] + n2 * b.y[1] + n3 * b.y[2] + n4 * b.y[3];
                ++t.generated;
            }
        }
    }
    t.element_count = 0;
    for (int32_t j = 0; j < block_count; ++j) {
        const Block& b = blocks[j];
        for (int32_t m = 1; m <= b.rows; ++m) {
            const int32_t below = t.row_start[Index(j)][Index(m - 1)];
            const int32_t above = t.row_start[Index(j)][Index(m)];
            for (int32_t d = 1; d <= b.columns; ++d) {
                int32_t* e = t.elements.data() + Index(t.element_count) * MESH_ELEMENT_WORDS;
                e[0] = above + d - 1;
                e[1] = above + d;
                e[2] = below + d;
                e[3] = below + d - 1;
                e[4] = j + 1;
                if (!(doubled_area(t, e) > 0.0)) return false;
                t.values[Index(t.element_count)] = b.value;
                ++t.element_count;
            }
        }
    }
    return true;
}

bool merge_nodes(Tables& t) {
    static MergeGrid grid; // large, so it is static like the other working tables
    grid.reset(t);
    t.kept = 0;
    for (int32_t g = 0; g < t.generated; ++g) {
        const double x = t.generated_xy[2 * Index(g)];
        const double y = t.generated_xy[2 * Index(g) + 1];
        int32_t k = grid.find(t, x, y);
        if (k == 0) {
            if (t.kept == NODE_LIMIT) return false;
            k = ++t.kept;
            t.kept_xy[2 * Index(k - 1)] = x;
            t.kept_xy[2 * Index(k - 1) + 1] = y;
            grid.add(k, x, y);
        }
        t.kept_of[Index(g)] = k;
    }
    for (int32_t e = 0; e < t.element_count; ++e)
        for (int p = 0; p < 4; ++p) {
            int32_t& corner = t.elements[Index(e) * MESH_ELEMENT_WORDS + Index(p)];
            corner = t.kept_of[Index(corner - 1)];
        }
    return true;
}

} // namespace kv::gridlet
