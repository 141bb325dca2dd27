#pragma once
// The deformation solver's in-process hand-over for a coupled run on the job's files. The solver keeps
// its state and restart files in memory between its saved steps (writing them at every saved step and
// when the hand-over ends, the bytes the file road writes), and the engine hands it the results list's
// time, node temperatures and splash time and the peak temperatures in memory in place of .lst and .tpk
// before every increment, the values the files would give. The state the engine reads back after an
// increment is the one the solver holds (read_state_file() takes it).
#include "engine/run_output.h"
#include "engine/run_task.h"

namespace kv {

// The road the following runs take: the hand-over (true, the default) or the files for every call
// (false), for the tests that compare the two.
void set_solver_hand_over(bool on);
bool solver_hand_over_enabled();

class SolverHandOver {
  public:
    SolverHandOver() = default;
    ~SolverHandOver(); // ends a hand-over still on (its files written as far as they can be)
    SolverHandOver(const SolverHandOver&) = delete;
    SolverHandOver& operator=(const SolverHandOver&) = delete;

    // Starts it for the current job (JOB_BASE_NAME) when the road is enabled; a second start after
    // end() goes on with it. The calls that run the residual-stress solver need the files: their run
    // never starts it.
    void start();
    // Ends it: the solver's files written. 0, or STATUS_RESULT_FILES_WRITE.
    int end();
    bool active() const { return on_; }
    // The solver's inputs of the next call: in memory while on, else the files written by `output`
    // (`metallurgy`: the node fields as well). 0, or the status of the output.
    int give_inputs(RunOutput& output, const RunTask& task, const RunState& s, bool metallurgy);

  private:
    bool on_ = false;
};

} // namespace kv
