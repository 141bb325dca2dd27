#pragma once
// The melted zone and splash of a run, after every step: the system's nugget routine (results/
// weld_nugget.h) on the temperatures and peak temperatures of the step, through the result areas, so
// that the side records, molten volumes and sheet sizes of the results list are those the result
// views derive. The side records and volumes only grow: the areas keep the largest molten zone of the
// run. Splash is expulsion of weld metal: it is recorded the first time liquid work-piece metal (a node
// of a work piece's elements past that material's solidus; not an electrode, a coating or a layer by
// its other side) reaches a free surface (flag 2), or such liquid in an interface layer reaches beyond
// the contact that presses it (flag 1), with the time (ms); its
// value, the largest overshoot of the molten zone beyond the pressed contact or along the free
// surface in mm, grades its severity.
#include "engine/contact_state.h"
#include "engine/run_task.h"

#include <vector>

namespace kv {

struct RunState;

class WeldNuggetTracker {
  public:
    // Clears the nugget tables, side records, molten volumes and the splash record of the result areas.
    void begin(const RunTask& task);
    // Evaluates the state after a step (time s.time, temperatures, peaks) with the contact `contact`;
    // sets s.nugget (mm) and s.splash from the areas.
    void update(const RunTask& task, const ContactState& contact, RunState& s);

  private:
    // False when the evaluation of s would leave the areas as they are.
    bool changes(const RunTask& task, const RunState& s);
    std::vector<double> evaluated_peak_; // the peak temperatures of the last evaluation, °C
    std::vector<char> surface_;      // per mesh node: on a free boundary of a work piece, coating or layer
    std::vector<double> solidus_;    // per mesh node: solidus of its material, °C (inf none)
    std::vector<double> melt_limit_; // per mesh node: the lowest temperature at which it melts, °C
    // per mesh node: the lowest solidus of the work pieces whose elements hold it, °C (inf none)
    std::vector<double> splash_solidus_;
    double lowest_solidus_ = 0.0;
};

} // namespace kv
