#pragma once
// The files a run leaves in the job's folder, written through the result-data writers for the data
// version of the open job. The results list .lst and the peak temperatures .tpk are kept current after
// every saved step (both solvers and the views read them while the run goes on; a writer thread writes
// the newest saved state it has been handed); after the initial state the deformation solver also
// writes the state file .lsg (FORMING mode 0). The step files .tem, .cud, .vol, .trt and .frm and the
// process parameters .par stream to new files as the steps are saved, so memory does not grow with
// the weld, and replace their names at the end; the node fields of the last saved step follow. Each
// file is written whole and renamed into place.
//
// A run leaves one run's files or none: a run that finishes, or that ends later than its first saved
// step after the initial state (stopped, electrode melting, a failure of the solution), keeps every
// step it saved, every file holding the same steps; a run that ends before that, or whose files could
// not all be written, leaves no result file of its own (it writes in the job's run folder, so the job
// keeps its earlier results: job_results.h).
#include "engine/latest_file_writer.h"
#include "engine/run_output.h"
#include "results/process_parameters.h"
#include "results/results_list.h"
#include "results/step_files.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class JobOutput : public RunOutput {
  public:
    int begin(const RunTask& task) override;
    int save_step(const RunTask& task, const RunState& state) override;
    int finish(const RunTask& task, const RunState& state, int run_status) override;
    bool keeps_job_files() const override { return true; }
    int write_solver_inputs(const RunTask& task, const RunState& state, bool metallurgy) override;

    // A continued run (before begin()): the first `steps` saved steps of the job's step files and
    // process values stay, the new ones follow, and every file is written again whole at the end; the
    // results of the job stay as they are when the run saves no step of its own. begin() is -998 when
    // a file holds fewer steps.
    void continue_after(int steps) { continued_ = steps; }
    // The computation time (s) of the runs this one carries on, position 12 of the results list.
    void set_earlier_seconds(double seconds) { earlier_seconds_ = seconds; }
    // The run is the job's own at the end of a procedure that began at `start`: the whole seconds from
    // there to the run's begin() are the earlier seconds.
    void set_procedure_start(std::chrono::steady_clock::time_point start) { procedure_start_ = start; }

  private:
    // The kept steps of the job's files into the new ones. status 0 or -998.
    int copy_earlier_steps(const RunTask& task);
    int write_peaks(const RunTask& task, const RunState& state,
                    SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace) const;
    // The writes of the metallurgy node fields `m` (each whole and renamed in `mode`), to run at once.
    bool metallurgy_writes(const RunTask& task, const MetallurgyFields& m, SafeOutputFile::Mode mode,
                           std::vector<std::function<int()>>& writes) const;
    void add_process_row(const RunTask& task, const RunState& state);
    // The results list of the model's areas with the computation time of the run so far in its
    // header, as every write of the list carries it (the deformation solver's inputs too, which are
    // the last list a coupled weld writes).
    ResultsList timed_results_list() const;
    int discard_all();
    double version_ = 0.0;
    int saved_ = 0;
    int continued_ = 0;
    double earlier_seconds_ = 0.0;
    std::optional<std::chrono::steady_clock::time_point> procedure_start_;
    std::string list_path_, peak_path_;
    LatestFileWriter list_writer_;
    std::vector<std::unique_ptr<StepFileStream>> steps_;
    std::unique_ptr<RecordWriter> process_file_;
    ProcessTable process_;                          // the row of the newest saved step
    std::chrono::steady_clock::time_point started_; // the start of the run, for its computation time
    // The node fields of the last saved step.
    std::vector<double> peak_;
    MetallurgyFields metallurgy_;
};

} // namespace kv
