#pragma once
// The attempts of the size iteration paved on the mesher's working tables.
#include "meshing/size_iteration.h"

#include <vector>

namespace kv::mesher {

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
