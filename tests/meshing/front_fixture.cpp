// Hand-built boundaries for the paving and clean-up tests.
#include "front_fixture.h"

#include <cmath>

#include "meshing/geo_objects.h"
#include "meshing/mesh_tables.h"
#include "meshing/paving.h"

namespace kv::mesher::testing {

namespace {

int add_loop(const std::vector<Pt>& points, int link, int count, std::vector<BoundarySide>& sides) {
    // The loop is taken to be the run of edges from first to the last one in the table, so its
    // sides have to be appended together, with no other loop's edges between them.
    const int first = MESHER_EDGES.count() + 1;
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        const Pt a = points[static_cast<std::size_t>(i)];
        // The modulus closes the outline: with 4 points the last side runs from point 3 back to
        // point 0, and the points need not repeat the first one.
        const Pt b = points[static_cast<std::size_t>((i + 1) % n)];
        int created = 0;
        const int from = FIND_OR_ADD_NODE(a.x, a.y);
        const int to = FIND_OR_ADD_NODE(b.x, b.y);
        FIND_OR_ADD_EDGE(from, to, 1, created);
        sides.push_back({a.x, a.y, b.x, b.y});
    }
    const int last = MESHER_EDGES.count();
    // The ring is closed by hand, since the first edge was added before the last one existed.
    MESHER_EDGES(last).next = first;
    MESHER_EDGES(first).prev = last;
    return MESHER_LOOPS.append(MeshLoop{link, first, count, 0});
}

} // namespace

std::vector<BoundarySide> build_front(const std::vector<FrontRegion>& regions, double size) {
    RESET_MESH_TABLES();
    clear_geo_objects();
    SIZE_POINTS.clear();
    SIZE_POINTS.append(SizePoint{0.0, 0.0, size, 0.0});
    std::vector<BoundarySide> sides;
    int loop = 1;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const FrontRegion& layout = regions[r];
        const int loops = 1 + static_cast<int>(layout.holes.size());
        // An outer loop links to the outer loop of the next region, past its own holes, or to 0 in
        // the last region. With one hole in region 0, loop is 1 and loops is 2, so the link is 3.
        // Holes carry a count of -1 and link to the number after their own.
        const int next = r + 1 < regions.size() ? loop + loops : 0;
        const int outer = add_loop(layout.outer, next, loops, sides);
        for (std::size_t h = 0; h < layout.holes.size(); ++h)
            add_loop(layout.holes[h], outer + 1 + int(h) + 1, -1, sides);
        if (layout.thin_layer) {
            const Pt a = layout.outer[static_cast<std::size_t>(layout.start_first)];
            const Pt b = layout.outer[static_cast<std::size_t>(layout.start_second)];
            // The table must reach this loop's number before the record is written, and the resize
            // to loop_count further down relies on keeping what is set here. The start nodes are
            // looked up by coordinates, which finds the ones add_loop created.
            THIN_LAYERS.resize(outer);
            LAYER_START_NODES.resize(outer);
            THIN_LAYERS(outer).flag = 1;
            LAYER_START_NODES(outer) = {FIND_OR_ADD_NODE(a.x, a.y), FIND_OR_ADD_NODE(b.x, b.y)};
        }
        loop += loops;
    }
    const int loop_count = MESHER_LOOPS.count();
    GEO_OBJECTS.resize(loop_count);
    THIN_LAYERS.resize(loop_count);
    LAYER_START_NODES.resize(loop_count);
    for (int k = 1; k <= loop_count; ++k) {
        GEO_OBJECTS(k).number = k;
        GEO_OBJECTS(k).bulk_thickness = 0.5 * k;
    }
    // The count is taken while the table holds boundary nodes alone. mark_boundary_nodes depends
    // on this, as it tells fixed from free by number.
    BOUNDARY_NODE_COUNT = MESHER_NODES.count();
    for (int k = 1; k <= loop_count; ++k) {
        double length = 0.0;
        PICK_LOOP_START(k, length);
    }
    return sides;
}

std::vector<Pt> divided_line(Pt a, Pt b, double size) {
    std::vector<Pt> out;
    // The 1e-9 absorbs rounding in the quotient, so 3.0000000000000004 gives 3 pieces and not 4.
    // Two equal points still give one piece, hence one output point.
    const int pieces =
        std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / size - 1e-9)));
    for (int k = 0; k < pieces; ++k)
        out.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    return out;
}

std::vector<Pt> divided_polygon(const std::vector<Pt>& corners, double size) {
    std::vector<Pt> out;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Each side leaves out its end point, which the next side supplies as its start, so no
        // corner appears twice. A 4 by 2 rectangle at size 1 gives 4 + 2 + 4 + 2 = 12 points.
        const std::vector<Pt> side = divided_line(corners[i], corners[(i + 1) % corners.size()], size);
        out.insert(out.end(), side.begin(), side.end());
    }
    return out;
}

std::vector<Pt> arc(Pt centre, double radius, double a0, double a1, int steps) {
    std::vector<Pt> out;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < steps; ++k) {
        // From 0 to 90 degrees in 3 steps the points lie at 0, 30 and 60. An a1 below a0 runs
        // clockwise, the direction a hole needs.
        const double a = (a0 + (a1 - a0) * k / steps) * pi / 180.0;
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return out;
}

void mark_boundary_nodes() {
    for (int k = 1; k <= MESHER_NODES.count(); ++k)
        MESHER_NODES(k).fixed = k <= BOUNDARY_NODE_COUNT ? 1.0 : -1.0;
}

} // namespace kv::mesher::testing
