// The single-object remesh on the working tables: the accepted mesh kept aside, the object's loops built
// again with the accepted nodes on its shared sides, the remesh iteration, and the merge of the surviving
// old elements with the new ones.
#include "meshing/boundary.h"
#include "meshing/cleanup.h"
#include "meshing/element_widths.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_output.h"
#include "meshing/paving_attempts.h"
#include "meshing/mesher_status.h"
#include "meshing/remesh.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace kv::mesher {

MeshTable<SavedEdge, EDGE_CAPACITY> SAVED_BOUNDARY_EDGES;
MeshTable<SavedNode, NODE_CAPACITY> SAVED_BOUNDARY_NODES;

void save_boundary_copies() {
    SAVED_BOUNDARY_EDGES.clear();
    SAVED_BOUNDARY_NODES.clear();
    int last = 0;
    for (int s = 1; s <= BOUNDARY_SEGMENTS.count(); ++s)
        last = std::max(last, BOUNDARY_SEGMENTS(s).last_edge);
    for (int e = 1; e <= std::min(last, MESHER_EDGES.count()); ++e)
        SAVED_BOUNDARY_EDGES.append({MESHER_EDGES(e).from_node, MESHER_EDGES(e).to_node});
    for (int k = 1; k <= std::min(BOUNDARY_NODE_COUNT, MESHER_NODES.count()); ++k)
        SAVED_BOUNDARY_NODES.append({MESHER_NODES(k).x, MESHER_NODES(k).y});
}

namespace {

// The objects of the remeshed region: the object and its holes, with the range of their records in
// BOUNDARY_SEGMENTS (records first + 1 .. first + count, in the order of the segment file).
struct RegionRecords {
    int object = 0, holes = 0;
    std::vector<int> first, count, solid;
    int lowest = 0, highest = 0; // records of the region: lowest < s <= highest
};

RegionRecords region_records(int k) {
    RegionRecords r;
    r.object = k;
    while (GEO_OBJECTS.in_use(k + r.holes + 1) && GEO_OBJECTS(k + r.holes + 1).solid < 0)
        ++r.holes;
    int before = 0;
    for (int i = 1; i < k; ++i)
        before += GEO_OBJECTS(i).point_count();
    r.lowest = before;
    for (int i = k; i <= k + r.holes; ++i) {
        r.first.push_back(before);
        r.count.push_back(GEO_OBJECTS(i).point_count());
        r.solid.push_back(GEO_OBJECTS(i).solid);
        before += GEO_OBJECTS(i).point_count();
    }
    r.highest = before;
    return r;
}

// The first record outside the region that is record s run the other way; 0 none.
int shared_outside(int s, const RegionRecords& region) {
    const BoundarySegment& r = BOUNDARY_SEGMENTS(s);
    for (int j = 1; j <= BOUNDARY_SEGMENTS.count(); ++j) {
        if (j > region.lowest && j <= region.highest) continue;
        const BoundarySegment& g = BOUNDARY_SEGMENTS(j);
        if (runs_reversed(g, r))
            return j;
    }
    return 0;
}

// Record s rebuilt from the accepted nodes of record g, run backwards; false when g's edges are not in
// the saved boundary (the record is then divided anew).
bool reuse_saved(int s, int g, int& status) {
    const BoundarySegment shared = BOUNDARY_SEGMENTS(g);
    if (shared.first_edge < 1 || shared.last_edge < shared.first_edge ||
        !SAVED_BOUNDARY_EDGES.in_use(shared.last_edge))
        return false;
    for (int e = shared.first_edge; e <= shared.last_edge; ++e) {
        const SavedEdge& edge = SAVED_BOUNDARY_EDGES(e);
        if (!SAVED_BOUNDARY_NODES.in_use(edge.from_node) || !SAVED_BOUNDARY_NODES.in_use(edge.to_node))
            return false;
    }
    const int first_edge = MESHER_EDGES.count() + 1;
    status = MESHER_OK;
    for (int e = shared.last_edge; e >= shared.first_edge; --e) {
        const SavedEdge& edge = SAVED_BOUNDARY_EDGES(e);
        const SavedNode& a = SAVED_BOUNDARY_NODES(edge.from_node);
        const SavedNode& b = SAVED_BOUNDARY_NODES(edge.to_node);
        const int na = FIND_OR_ADD_NODE(a.x, a.y);
        const int nb = FIND_OR_ADD_NODE(b.x, b.y);
        if (na == 0 || nb == 0) return true; // MESHER_OVERFLOW is set
        int created = 0;
        if (FIND_OR_ADD_EDGE(nb, na, 1, created) == 0) return true;
        if (created != 1) {
            status = MESHER_INVALID_INPUT;
            return true;
        }
    }
    BOUNDARY_SEGMENTS(s).first_edge = first_edge;
    BOUNDARY_SEGMENTS(s).last_edge = MESHER_EDGES.count();
    return true;
}

// The attempts of the remesh: the region's loops from the segment records, uniform sizes 1 / F.
class RemeshAttempts final : public PavingAttempts {
  public:
    explicit RemeshAttempts(const RegionRecords& region) : region_(region) {}
    int discretise(bool& even) override {
        RESET_MESH_TABLES();
        REGION_FRONTS.clear();
        REGION_EDGE_COUNT = 0;
        for (std::size_t i = 0; i < region_.first.size() && MESHER_OVERFLOW == 0; ++i) {
            const int object = static_cast<int>(i) + 1; // its position in the single-object table
            const int status = build_object_loop(
                region_.first[i] + 1, region_.count[i], object, region_.solid[i], [&](int s, int& result) {
                    const int shared = shared_outside(s, region_);
                    return shared != 0 && reuse_saved(s, shared, result);
                });
            if (status != MESHER_OK) return status;
        }
        if (MESHER_OVERFLOW == 0) finish_boundary_loops();
        even = MESHER_OVERFLOW != 0 || region_fronts_even();
        return MESHER_OK;
    }

  private:
    const RegionRecords& region_;
};

// The accepted mesh as it stood before the remesh.
struct AcceptedMesh {
    std::vector<MeshNode> nodes;
    std::vector<MeshElement> elements;
};

AcceptedMesh keep_accepted() {
    AcceptedMesh a;
    for (int k = 1; k <= MESHER_NODES.count(); ++k)
        a.nodes.push_back(MESHER_NODES(k));
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e)
        a.elements.push_back(MESHER_ELEMENTS(e));
    return a;
}

void put_back(const AcceptedMesh& a) {
    MESHER_NODES.clear();
    for (const MeshNode& n : a.nodes)
        MESHER_NODES.append(n);
    MESHER_ELEMENTS.clear();
    for (const MeshElement& el : a.elements)
        MESHER_ELEMENTS.append(el);
    BUILD_ADJACENCY();
}

// The geometry the remesh replaces, put back when it fails.
struct GeometryState {
    MeshTable<GeoObject, OBJECT_CAPACITY> objects;
    MeshTable<ThinLayer, OBJECT_CAPACITY> layers;
    SizePointTable sizes;
    int target = 0, method = 0, problem = 0, symmetry = 0;
};

GeometryState keep_geometry() {
    return GeometryState{GEO_OBJECTS,     THIN_LAYERS,      SIZE_POINTS,       MESH_TARGET,
                         GEO_METHOD_WORD, GEO_PROBLEM_TYPE, GEO_SYMMETRY_LINES};
}

void put_back(const GeometryState& g) {
    GEO_OBJECTS = g.objects;
    THIN_LAYERS = g.layers;
    LAYER_START_NODES.clear();
    LAYER_START_NODES.resize(GEO_OBJECTS.count());
    SIZE_POINTS = g.sizes;
    MESH_TARGET = g.target;
    GEO_METHOD_WORD = g.method;
    GEO_PROBLEM_TYPE = g.problem;
    GEO_SYMMETRY_LINES = g.symmetry;
}

// The surviving old elements (not of region k), then the new ones stamped with region k, merged into one
// mesh: positions within 1e-6 become one node (the old node's flag stays), numbered by first use.
// Refused with -101 / -102 beyond the capacity; the caller then puts the accepted mesh back.
int merge(const AcceptedMesh& old, int k, MergeCapacity capacity) {
    std::vector<MeshElement> merged;
    const int offset = MESHER_NODES.count();
    for (MeshElement el : old.elements) {
        if (el.region == k) continue;
        for (int& n : el.node)
            n += offset;
        merged.push_back(el);
    }
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        MeshElement el = MESHER_ELEMENTS(e);
        el.region = k;
        merged.push_back(el);
    }
    if (static_cast<int>(merged.size()) > capacity.elements) return MESHER_ELEMENT_LIMIT;
    // The new nodes first and the old ones after them, so that both element sets find theirs.
    std::vector<MeshNode> nodes;
    for (int n = 1; n <= MESHER_NODES.count(); ++n)
        nodes.push_back(MESHER_NODES(n));
    nodes.insert(nodes.end(), old.nodes.begin(), old.nodes.end());
    if (static_cast<int>(nodes.size()) > NODE_CAPACITY) return MESHER_NODE_LIMIT;
    MESHER_NODES.clear();
    for (const MeshNode& n : nodes)
        MESHER_NODES.append(n);
    MESHER_ELEMENTS.clear();
    for (const MeshElement& el : merged)
        MESHER_ELEMENTS.append(el);
    MESHER_OVERFLOW = 0;
    BUILD_ADJACENCY();
    if (MESHER_OVERFLOW != 0 || MESHER_NODES.count() > capacity.nodes) return MESHER_NODE_LIMIT;
    return MESHER_OK;
}

} // namespace

int REMESH_OBJECT(const MesherFiles& files, SizeIterationReport* report, MergeCapacity capacity) {
    const int k = REFINE_OBJECT;
    int status = MESHER_MESH_FAILED;
    if (!GEO_OBJECTS.in_use(k) || GEO_OBJECTS(k).solid < 1 || REFINE_TARGET < 1) return status;
    const RegionRecords region = region_records(k);
    if (region.highest > BOUNDARY_SEGMENTS.count()) return status;
    const AcceptedMesh accepted = keep_accepted();
    const GeometryState geometry = keep_geometry();

    if (write_yaf_file(files.yaf, k, region.holes) == MESHER_OK && READ_YAF_FILE(files.yaf) == MESHER_OK &&
        GEO_OBJECTS.count() == region.holes + 1) {
        bool same_contours = true;
        for (int i = 1; i <= GEO_OBJECTS.count(); ++i)
            same_contours = same_contours && GEO_OBJECTS(i).point_count() ==
                                                 region.count[static_cast<std::size_t>(i - 1)];
        if (same_contours) {
            MESHER_OVERFLOW = 0;
            RemeshAttempts attempts(region);
            status = run_remesh_iteration(attempts, MESH_TARGET, report);
        }
    }
    std::remove(files.yaf.c_str());
    if (status == MESHER_OK) {
        if (GEO_PROBLEM_TYPE == 0) COMPUTE_ELEMENT_WIDTHS();
        status = merge(accepted, k, capacity);
    }
    if (status != MESHER_OK) {
        put_back(geometry);
        put_back(accepted);
    }
    return status;
}

} // namespace kv::mesher
