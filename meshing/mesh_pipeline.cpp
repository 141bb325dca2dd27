// The size iteration run on the mesher's tables, and the pipeline of the accepted mesh.
#include "meshing/mesh_pipeline.h"

#include "meshing/boundary.h"
#include "meshing/element_check.h"
#include "meshing/element_widths.h"
#include "meshing/geo_objects.h"
#include "meshing/mesh_output.h"
#include "meshing/mesher_state.h"
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "meshing/paving_attempts.h"
#include "meshing/remesh.h"

#include <cstdio>
#include <mutex>

namespace kv::mesher {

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
    // No element leaves the mesher unsound, at the positions as the file carries them.
    if (!output_elements_sound(out)) return MESHER_MESH_FAILED;
    if (watch.missed()) return MESHER_INTERNAL_ERROR;
    status = write_mesh_file(files.msh, out);
    return status != MESHER_OK ? status : remeshed;
}

int mesh_job(const char* base, SizeIterationReport* report) {
    // The state is static: a second caller waits until the call under way has returned.
    const std::lock_guard<std::mutex> lock(mesher_call_lock());
    reset_mesher_state();
    const MesherFiles files = mesher_files(base);
    int status = prepare_mesher_input(files);
    if (status == MESHER_OK) status = mesh_and_write(files, report);
    forget_kept_weights();
    // The temporary files go whatever the outcome.
    std::remove(files.bry.c_str());
    std::remove(files.yaf.c_str());
    return status;
}

} // namespace kv::mesher
