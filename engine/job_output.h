#pragma once
// The files a run leaves in the job's folder, written through the result-data writers for the data
// version of the open job: the results list .lst after every saved step (both solvers and the views
// read it while the run goes on; a writer thread writes it, the newest state it has been handed,
// while the run goes on), and at the end the step files .tem, .cud, .vol, .trt and .frm and
// the process parameters .par with every saved step, and the peak temperatures .tpk. After the initial
// state it writes .tpk and has the deformation solver write the state file .lsg (FORMING mode 0). Each
// file is written whole and renamed into place.
#include "engine/latest_file_writer.h"
#include "engine/run_output.h"
#include "results/process_parameters.h"
#include "results/step_files.h"

#include <string>
#include <vector>

namespace kv {

class JobOutput : public RunOutput {
  public:
    int begin(const RunTask& task) override;
    int save_step(const RunTask& task, const RunState& state) override;
    int finish(const RunTask& task, const RunState& state, int run_status) override;

  private:
    int write_list(const RunState& state) const;
    int write_peaks(const RunTask& task, const RunState& state) const;
    void add_process_row(const RunTask& task, const RunState& state);
    double version_ = 0.0;
    std::string list_path_;
    LatestFileWriter list_writer_;
    std::vector<StepFileWriter> steps_;
    ProcessTable process_;
};

} // namespace kv
