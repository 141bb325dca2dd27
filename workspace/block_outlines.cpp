// The contour-line object model of a block task: one object per material, whose outline is the
// boundary of the union of that material's blocks, and one further object per further separate region.
#include "workspace/block_outlines.h"
#include "model/weld_task_model.h"
#include "workspace/density_points.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double POINT_TOLERANCE = 1e-6;

struct Edge {
    int from = 0; // kept point numbers, 0-based into the object's point list
    int to = 0;
};

// Everything one material object collects from its blocks. Sized by need: a material may own every
// block of the model, and its boundary then has up to four edges per block.
struct MaterialRegion {
    int32_t material = 0;
    double thickness = 0.0;
    int32_t kind = 0;
    std::vector<kv::PlanePoint> points;    // kept corner points after merging
    std::vector<std::array<int, 4>> quads; // per block of the material: its four kept point numbers
};

bool same_point(const kv::PlanePoint& a, const kv::PlanePoint& b) {
    return std::fabs(a.x - b.x) < POINT_TOLERANCE && std::fabs(a.y - b.y) < POINT_TOLERANCE;
}

// The kept point that matches p, appending p when none does.
int merged_point(std::vector<kv::PlanePoint>& points, const kv::PlanePoint& p) {
    for (std::size_t k = 0; k < points.size(); ++k)
        if (same_point(points[k], p)) return static_cast<int>(k);
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
}

// Edges of the region's blocks without a reversed twin in the region, in block and edge order.
std::vector<Edge> boundary_edges(const MaterialRegion& region) {
    std::vector<Edge> edges;
    for (const auto& quad : region.quads) {
        for (int c = 0; c < 4; ++c) {
            const Edge e{quad[c], quad[(c + 1) % 4]};
            bool shared = false;
            for (const auto& other : region.quads)
                for (int d = 0; d < 4 && !shared; ++d)
                    shared = other[d] == e.to && other[(d + 1) % 4] == e.from;
            if (!shared) edges.push_back(e);
        }
    }
    return edges;
}

// True when the chain positions first .. last (inclusive) already close on themselves.
bool loop_closed(const std::vector<Edge>& chain, std::size_t first, std::size_t last) {
    for (std::size_t a = first; a <= last; ++a)
        for (std::size_t b = first; b <= last; ++b) {
            const std::size_t gap = a > b ? a - b : b - a;
            if (gap > 1 && chain[a].from == chain[b].to) return true;
        }
    return false;
}

// Chains the boundary edges into loops; returns the chain and the first position of every loop. The
// chain ends early when no edge can start a new loop, so no position is ever left unset.
std::vector<Edge> chain_edges(const std::vector<Edge>& edges, std::vector<std::size_t>& loop_starts) {
    std::vector<Edge> chain;
    loop_starts.clear();
    if (edges.empty()) return chain;
    chain.push_back(edges[0]);
    loop_starts.push_back(0);
    for (std::size_t p = 1; p < edges.size(); ++p) {
        bool placed = false;
        if (!loop_closed(chain, loop_starts.back(), p - 1)) {
            for (std::size_t k = 1; k < edges.size() && !placed; ++k)
                if (edges[k].from == chain[p - 1].to) {
                    chain.push_back(edges[k]);
                    placed = true;
                }
        }
        if (placed) continue;
        for (std::size_t k = 0; k < edges.size() && !placed; ++k) {
            bool is_end = false;
            for (const Edge& c : chain)
                is_end = is_end || c.to == edges[k].from;
            if (!is_end) {
                chain.push_back(edges[k]);
                loop_starts.push_back(p);
                placed = true;
            }
        }
        if (!placed) break;
    }
    return chain;
}

// Makes object i an object of the region with the loop's start points as its straight outline.
void set_object(int i, const MaterialRegion& region, const std::vector<Edge>& chain, std::size_t first,
                std::size_t end) {
    kv::ObjectModel& o = OBJECT_MODEL;
    o.OBJECT_MATERIAL(i) = region.material;
    o.OBJECT_END_FACE(i, 1) = region.thickness;
    o.OBJECT_KIND(i) = region.kind;
    int count = 0;
    for (std::size_t c = first; c < end && count < kv::OUTLINE_POINT_CAPACITY; ++c) {
        ++count;
        o.OBJECT_OUTLINES(count, i) = {region.points[chain[c].from].x, region.points[chain[c].from].y, 0.0};
    }
    o.OUTLINE_POINT_COUNT(i) = count;
}

} // namespace

void BUILD_BLOCK_OUTLINES() {
    const kv::BlockModel& b = BLOCK_MODEL;
    const int blocks = std::clamp(b.BLOCK_COUNT, 0, kv::BLOCK_CAPACITY);
    std::vector<MaterialRegion> regions;
    for (int k = 1; k <= blocks; ++k) {
        const int32_t id = b.BLOCK_ATTRIBUTES.material(k);
        MaterialRegion* region = nullptr;
        for (auto& r : regions)
            if (r.material == id) region = &r;
        if (!region) {
            regions.push_back({id, b.BLOCK_ATTRIBUTES.thickness(k), b.BLOCK_ATTRIBUTES.kind(k), {}, {}});
            region = &regions.back();
        }
        std::array<int, 4> quad{};
        for (int c = 1; c <= 4; ++c)
            quad[c - 1] = merged_point(region->points, b.BLOCK_CORNERS(c, k));
        region->quads.push_back(quad);
    }

    const int n = static_cast<int>(regions.size());
    int further = n;
    for (int j = 1; j <= n; ++j) {
        const MaterialRegion& region = regions[j - 1];
        std::vector<std::size_t> starts;
        const std::vector<Edge> chain = chain_edges(boundary_edges(region), starts);
        starts.push_back(chain.size());
        set_object(j, region, chain, starts[0], starts.size() > 1 ? starts[1] : starts[0]);
        for (std::size_t l = 1; l + 1 < starts.size() && further < kv::OBJECT_CAPACITY; ++l)
            set_object(++further, region, chain, starts[l], starts[l + 1]);
    }
    OBJECT_MODEL.OBJECT_COUNT = further;
    CLEAN_OUTLINES(1);
    PLACE_DENSITY_POINTS();
}
