#pragma once
// The meshing of one QMESHING call after its input stage: the size iteration on the working tables, the
// clean-up and widths of the accepted mesh, and the mesh file.
#include "meshing/mesher_input.h"
#include "meshing/size_iteration.h"

#include <vector>

namespace kv::mesher {

// Runs the size iteration over the segment file files.bry towards MESH_TARGET elements, cleans up the
// accepted mesh, gives it its widths (plane models), remeshes object REFINE_OBJECT by itself when it is
// above 0 (remesh.h), then writes files.msh. 0 written; -103 no acceptable mesh (nothing written), or the
// wanted remesh of one object failed (the accepted mesh of all objects is written); -101 / -102 the
// remeshed mesh is beyond the program reader's capacities (nothing written); -108 the mesh file could not
// be written (an older one kept); -100 the segment file could not be read. report and remesh, when given,
// receive the figures of the size iteration and of the remesh.
int mesh_and_write(const MesherFiles& files, SizeIterationReport* report = nullptr,
                   SizeIterationReport* remesh = nullptr);

// The attempts of the size iteration and of the remesh on the working tables: sizes scaled from the sizes
// SIZE_POINTS holds at construction, loop starts and paving of the discretised regions, the clean-up of
// a filled attempt and the finishing of an accepted one (smoothing; sound
// when every element is counter-clockwise with positive area). Only the discretisation differs.
class PavingAttempts : public SizeAttempts {
  public:
    PavingAttempts();
    void scale_sizes(double factor) override;
    void save_best_sizes() override;
    void restore_best_sizes() override;
    AttemptOutcome fill() override;
    bool clean(AttemptOutcome& out) override;
    bool finish() override;

  protected:
    // Called before the clean-up renumbers the nodes.
    virtual void keep_boundary() {}

  private:
    std::vector<double> base_, best_;
    bool cleaned_ = false;
};

} // namespace kv::mesher
