// The size iteration run on the mesher's tables, and the pipeline of the accepted mesh.
#include "meshing/mesh_pipeline.h"

#include "meshing/boundary.h"
#include "meshing/cleanup.h"
#include "meshing/element_widths.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_output.h"
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "meshing/remesh.h"

#include <vector>

namespace kv::mesher {

namespace {

// Boundary nodes stay where the discretisation put them; every later node may be smoothed.
void set_node_flags() {
    for (int k = 1; k <= MESHER_NODES.count(); ++k)
        MESHER_NODES(k).fixed = k <= BOUNDARY_NODE_COUNT ? 1.0 : -1.0;
}

double twice_area(const MeshNode& a, const MeshNode& b, const MeshNode& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// Every element is counter-clockwise with positive area: one of its diagonals splits it into two
// triangles of positive area.
bool elements_sound() {
    for (int e = 1; e <= MESHER_ELEMENTS.count(); ++e) {
        const MeshElement& el = MESHER_ELEMENTS(e);
        for (int c = 0; c < 4; ++c)
            if (!MESHER_NODES.in_use(el.node[c])) return false;
        const MeshNode &a = MESHER_NODES(el.node[0]), &b = MESHER_NODES(el.node[1]);
        const MeshNode &c = MESHER_NODES(el.node[2]), &d = MESHER_NODES(el.node[3]);
        const bool first = twice_area(a, b, c) > 0.0 && twice_area(a, c, d) > 0.0;
        const bool second = twice_area(b, c, d) > 0.0 && twice_area(b, d, a) > 0.0;
        if (!first && !second) return false;
    }
    return true;
}

} // namespace

PavingAttempts::PavingAttempts() {
    base_.resize(static_cast<std::size_t>(SIZE_POINTS.count()));
    for (int i = 1; i <= SIZE_POINTS.count(); ++i)
        base_[static_cast<std::size_t>(i - 1)] = SIZE_POINTS(i).s;
    best_ = base_;
}

void PavingAttempts::scale_sizes(double factor) {
    for (int i = 1; i <= SIZE_POINTS.count(); ++i)
        SIZE_POINTS(i).s = base_[static_cast<std::size_t>(i - 1)] / factor;
}

void PavingAttempts::save_best_sizes() {
    for (int i = 1; i <= SIZE_POINTS.count(); ++i)
        best_[static_cast<std::size_t>(i - 1)] = SIZE_POINTS(i).s;
}

void PavingAttempts::restore_best_sizes() {
    for (int i = 1; i <= SIZE_POINTS.count(); ++i)
        SIZE_POINTS(i).s = best_[static_cast<std::size_t>(i - 1)];
}

AttemptOutcome PavingAttempts::fill() {
    cleaned_ = false;
    AttemptOutcome out;
    if (MESHER_OVERFLOW == 0) {
        for (int l = 1; l <= MESHER_LOOPS.count(); ++l) {
            double length = 0.0;
            PICK_LOOP_START(l, length);
        }
        FILL_FRONT_LOOPS(out.fill_status);
    } else {
        out.fill_status = FILL_STOPPED;
    }
    out.overflow = MESHER_OVERFLOW;
    out.elements = MESHER_ELEMENTS.count();
    out.nodes = MESHER_NODES.count();
    return out;
}

bool PavingAttempts::clean(AttemptOutcome& out) {
    keep_boundary();
    set_node_flags();
    clean_up_connections();
    cleaned_ = true;
    out.elements = MESHER_ELEMENTS.count();
    out.nodes = MESHER_NODES.count();
    return MESHER_OVERFLOW == 0;
}

bool PavingAttempts::finish() {
    AttemptOutcome out;
    if (!cleaned_ && !clean(out)) return false;
    SMOOTH_NODES();
    return MESHER_OVERFLOW == 0 && elements_sound();
}

namespace {

// One attempt of the size iteration: the sizes of SIZE_POINTS scaled from the sizes the geometry file
// gave (BASE_SIZES), discretisation of the segment file and paving.
class TableAttempts final : public PavingAttempts {
  public:
    explicit TableAttempts(const std::string& bry) : bry_(bry) {}
    int discretise(bool& even) override {
        RESET_MESH_TABLES();
        const int status = DISCRETISE_BOUNDARIES(bry_);
        if (status < 0) return status;
        // A table that filled up ends the attempt as an overflow, whatever the fronts' parity.
        even = MESHER_OVERFLOW != 0 || region_fronts_even();
        return MESHER_OK;
    }

  private:
    // The remesh of one object rebuilds its shared sides from the boundary as discretised.
    void keep_boundary() override { save_boundary_copies(); }
    std::string bry_;
};

} // namespace

int mesh_and_write(const MesherFiles& files, SizeIterationReport* report, SizeIterationReport* remesh) {
    const int target = MESH_TARGET;
    const IndexMissWatch watch; // no mesh is written from tables that were indexed outside their entries
    TableAttempts attempts(files.bry);
    int status = run_size_iteration(attempts, target, iteration_limit(SIZE_POINTS.count()), report);
    if (status != MESHER_OK) return status;
    if (GEO_PROBLEM_TYPE == 0) COMPUTE_ELEMENT_WIDTHS();
    int remeshed = MESHER_OK;
    if (REFINE_OBJECT > 0) {
        remeshed = REMESH_OBJECT(files, remesh);
        // A merge beyond the reader's capacities is refused; any other failed remesh leaves the accepted
        // mesh of all objects, which is written, and its status is returned.
        if (remeshed == MESHER_ELEMENT_LIMIT || remeshed == MESHER_NODE_LIMIT) return remeshed;
    }
    MeshOutput out;
    status = build_mesh_output(out);
    if (status != MESHER_OK) return status;
    if (watch.missed()) return MESHER_INTERNAL_ERROR;
    status = write_mesh_file(files.msh, out);
    return status != MESHER_OK ? status : remeshed;
}

} // namespace kv::mesher
