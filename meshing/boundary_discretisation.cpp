// Reading the segment file back and building the boundary: shared segments reused run the other way,
// one closed front loop per object, loops grouped into regions with their front-edge counts.
#include "meshing/boundary.h"

#include "meshing/mesher_status.h"
#include "platform/records/text_io.h"

#include <cmath>

namespace kv::mesher {

MeshTable<BoundarySegment, BOUNDARY_SEGMENT_CAPACITY> BOUNDARY_SEGMENTS{"BOUNDARY_SEGMENTS"};
MeshTable<RegionFront, LOOP_CAPACITY> REGION_FRONTS{"REGION_FRONTS"};

bool region_fronts_even() {
    for (int k = 1; k <= REGION_FRONTS.count(); ++k)
        if (REGION_FRONTS(k).edge_count % 2 != 0) return false;
    return true;
}

bool runs_reversed(const BoundarySegment& g, const BoundarySegment& r) {
    auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-5; };
    return g.kind == r.kind && same(g.end_x, r.start_x) && same(g.end_y, r.start_y) &&
           same(g.middle_x, r.middle_x) && same(g.middle_y, r.middle_y) && same(g.start_x, r.end_x) &&
           same(g.start_y, r.end_y);
}

namespace {

// The first divided record before s that is record s run the other way; 0 none.
int shared_record(int s) {
    const BoundarySegment& r = BOUNDARY_SEGMENTS(s);
    for (int i = 1; i < s; ++i) {
        const BoundarySegment& g = BOUNDARY_SEGMENTS(i);
        if (g.first_edge > 0 && runs_reversed(g, r)) return i;
    }
    return 0;
}

// Record s as the edges of record g run backwards. 0, or -100 when an edge exists already.
int reuse_record(int s, int g) {
    const int first_edge = MESHER_EDGES.count() + 1;
    const BoundarySegment shared = BOUNDARY_SEGMENTS(g);
    for (int e = shared.last_edge; e >= shared.first_edge; --e) {
        const MeshEdge edge = MESHER_EDGES(e);
        int created = 0;
        if (FIND_OR_ADD_EDGE(edge.to_node, edge.from_node, 1, created) == 0) return MESHER_OK;
        if (created != 1) return MESHER_INVALID_INPUT;
    }
    BOUNDARY_SEGMENTS(s).first_edge = first_edge;
    BOUNDARY_SEGMENTS(s).last_edge = MESHER_EDGES.count();
    return MESHER_OK;
}

int divide_record(int s, int m, int object) {
    const BoundarySegment r = BOUNDARY_SEGMENTS(s);
    if (r.kind == 1) return DIVIDE_LINE_SEGMENT(s, r.start_x, r.start_y, r.end_x, r.end_y, m, object);
    const double start[2] = {r.start_x, r.start_y};
    const double middle[2] = {r.middle_x, r.middle_y};
    const double end[2] = {r.end_x, r.end_y};
    return DIVIDE_ARC_SEGMENT(s, start, middle, end, m, object);
}

// Reads the n segment lines of one object into new records; false when a line is damaged or the records
// would pass their capacity.
bool read_segments(TextReader& in, int n) {
    for (int m = 1; m <= n; ++m) {
        double kind = 0.0;
        BoundarySegment r;
        if (in.read({kind, r.start_x, r.start_y, r.middle_x, r.middle_y, r.end_x, r.end_y}) != IO_OK)
            return false;
        if (!std::isfinite(r.start_x + r.start_y + r.middle_x + r.middle_y + r.end_x + r.end_y)) return false;
        if (kind != 1.0 && kind != 2.0) return false;
        r.kind = static_cast<int32_t>(kind);
        if (BOUNDARY_SEGMENTS.append(r) == 0) return false;
    }
    return true;
}

// Groups the loops into regions: a loop of flag 1 or more opens a region, the loops of negative flag that
// follow it are its holes. Lists every region's front.
void build_regions() {
    const int loops = MESHER_LOOPS.count();
    int first = 0;
    for (int l = 1; l <= loops + 1; ++l) {
        const bool opens = l <= loops && MESHER_LOOPS(l).count >= 1;
        const bool hole = l <= loops && MESHER_LOOPS(l).count < 0 && first != 0;
        if (hole) continue;
        if (first != 0) {
            // Close the region that runs from `first` to l - 1.
            MeshLoop& head = MESHER_LOOPS(first);
            head.count = l - first;
            head.link = opens ? l : 0;
            const int listed = LIST_REGION_EDGES(first);
            REGION_EDGE_COUNT = listed;
            REGION_FRONTS.append(RegionFront{first, listed});
            first = 0;
        }
        if (opens) first = l;
    }
    // A later region that follows a loop of flag 0 keeps the chain of first loops whole.
    int previous = 0;
    for (int k = 1; k <= REGION_FRONTS.count(); ++k) {
        const int head = REGION_FRONTS(k).first_loop;
        if (previous != 0) MESHER_LOOPS(previous).link = head;
        previous = head;
    }
    if (previous != 0) MESHER_LOOPS(previous).link = 0;
}

} // namespace

void RECORD_LAYER_START_NODES() {
    LAYER_START_NODES.clear();
    LAYER_START_NODES.resize(GEO_OBJECTS.count());
    for (int i = 1; i <= GEO_OBJECTS.count(); ++i) {
        const ThinLayer& l = THIN_LAYERS(i);
        const GeoObject& o = GEO_OBJECTS(i);
        const int n = o.point_count();
        if (l.flag != 1 || n < 1 || l.a < 1 || l.a > n) continue;
        const ContourPoint& p = o.contour(l.a == 1 ? n : l.a - 1);
        const ContourPoint& q = o.contour(l.a);
        // The nodes stand where the segment file put the points.
        LAYER_START_NODES(i).first = FIND_OR_ADD_NODE(segment_file_value(p.x), segment_file_value(p.y));
        LAYER_START_NODES(i).second = FIND_OR_ADD_NODE(segment_file_value(q.x), segment_file_value(q.y));
    }
}

int DISCRETISE_BOUNDARIES(const std::string& path) {
    BOUNDARY_SEGMENTS.clear();
    MESHER_LOOPS.clear();
    REGION_FRONTS.clear();
    REGION_EDGE_COUNT = 0;
    TextReader in;
    int objects = 0;
    if (in.open(path) != IO_OK || in.read({objects}) != IO_OK) return MESHER_INVALID_INPUT;
    if (objects != GEO_OBJECTS.count()) return MESHER_INVALID_INPUT;
    for (int l = 1; l <= objects; ++l) {
        int solid = 0, n = 0;
        if (in.read({solid, n}) != IO_OK || n < 0 || n > OBJECT_SEGMENT_CAPACITY) return MESHER_INVALID_INPUT;
        const int first_record = BOUNDARY_SEGMENTS.count() + 1;
        if (!read_segments(in, n)) return MESHER_INVALID_INPUT;
        // A side shared with an earlier object runs that object's edges the other way.
        const int status = build_object_loop(first_record, n, l, solid, [](int s, int& result) {
            const int shared = shared_record(s);
            if (shared == 0) return false;
            result = reuse_record(s, shared);
            return true;
        });
        if (status != MESHER_OK || MESHER_OVERFLOW != 0) return status;
    }
    finish_boundary_loops();
    return MESHER_OK;
}

int build_object_loop(int first_record, int n, int object, int solid, const SharedRecordBuilder& reuse) {
    const int loop =
        MESHER_LOOPS.append(MeshLoop{MESHER_LOOPS.count() + 2, MESHER_EDGES.count() + 1, solid, 0});
    if (loop == 0) {
        MESHER_OVERFLOW = 1;
        return MESHER_OK;
    }
    for (int m = 1; m <= n; ++m) {
        const int s = first_record + m - 1;
        int status = MESHER_OK;
        if (!reuse(s, status)) status = divide_record(s, m, object);
        if (status != MESHER_OK) return status;
        if (MESHER_OVERFLOW != 0) return MESHER_OK;
    }
    MeshLoop& made = MESHER_LOOPS(loop);
    const int last_edge = MESHER_EDGES.count();
    if (last_edge < made.start_edge) {
        made.start_edge = 0; // an object without segments has an empty loop
    } else {
        MESHER_EDGES(made.start_edge).prev = last_edge;
        MESHER_EDGES(last_edge).next = made.start_edge;
    }
    return MESHER_OK;
}

void finish_boundary_loops() {
    BOUNDARY_NODE_COUNT = MESHER_NODES.count();
    if (MESHER_LOOPS.count() > 0) MESHER_LOOPS(MESHER_LOOPS.count()).link = 0;
    build_regions();
    if (MESHER_OVERFLOW != 0) return;
    RECORD_LAYER_START_NODES();
}

} // namespace kv::mesher
