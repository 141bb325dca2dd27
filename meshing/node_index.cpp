// The grid of the node positions that FIND_OR_ADD_NODE uses while a fill paves.
#include "meshing/node_index.h"

#include "meshing/mesh_tables.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv::mesher {

namespace {

// The tolerance of the lookup, and the side of a grid cell: the cells a query must read are those that
// (x ± TOLERANCE, y ± TOLERANCE) touches, widened by as much again against rounding, so two cells in
// either direction at most.
constexpr double TOLERANCE = 1e-5;
constexpr double CELL = 1e-4;
// Positions beyond this (or not finite) are left to the scan.
constexpr double REACH = 1e9;

class NodeGrid {
  public:
    void open() {
        cells_.clear();
        indexed_ = 0;
        open_ = true;
    }
    void close() {
        cells_.clear();
        indexed_ = 0;
        open_ = false;
    }
    int find(double x, double y) {
        if (!open_ || !inside(x, y)) return -1;
        if (!sync()) return -1;
        const int64_t i0 = cell(x - 2.0 * TOLERANCE), i1 = cell(x + 2.0 * TOLERANCE);
        const int64_t j0 = cell(y - 2.0 * TOLERANCE), j1 = cell(y + 2.0 * TOLERANCE);
        int first = 0;
        for (int64_t i = i0; i <= i1; ++i)
            for (int64_t j = j0; j <= j1; ++j) {
                const auto it = cells_.find(key(i, j));
                if (it == cells_.end()) continue;
                // Each cell lists its nodes in ascending order: the first that matches is the cell's
                // candidate.
                for (const int k : it->second) {
                    if (first != 0 && k >= first) break;
                    const MeshNode& n = MESHER_NODES(k);
                    if (std::fabs(x - n.x) < TOLERANCE && std::fabs(y - n.y) < TOLERANCE) {
                        first = k;
                        break;
                    }
                }
            }
        return first;
    }

  private:
    static bool inside(double x, double y) { return std::fabs(x) < REACH && std::fabs(y) < REACH; }
    static int64_t cell(double v) { return static_cast<int64_t>(std::floor(v / CELL)); }
    static uint64_t key(int64_t i, int64_t j) {
        return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(j);
    }
    // Indexes the nodes appended since the last lookup; false (the caller scans) when one of them lies
    // outside the grid's reach.
    bool sync() {
        if (indexed_ > MESHER_NODES.count()) {
            cells_.clear();
            indexed_ = 0;
        }
        for (; indexed_ < MESHER_NODES.count(); ++indexed_) {
            const MeshNode& n = MESHER_NODES(indexed_ + 1);
            if (!inside(n.x, n.y)) {
                close();
                return false;
            }
            cells_[key(cell(n.x), cell(n.y))].push_back(indexed_ + 1);
        }
        return true;
    }
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    int indexed_ = 0;
    bool open_ = false;
};

NodeGrid grid;

} // namespace

NodeGridScope::NodeGridScope() {
    grid.open();
}

NodeGridScope::~NodeGridScope() {
    grid.close();
}

int find_node_in_grid(double x, double y) {
    return grid.find(x, y);
}

} // namespace kv::mesher
