#include "engine/solver_hand_over.h"

#include "forming/forming.h"
#include "model/program_state.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace kv {

namespace {

std::atomic<bool> hand_over_enabled{true};

} // namespace

void set_solver_hand_over(bool on) {
    hand_over_enabled = on;
}

bool solver_hand_over_enabled() {
    return hand_over_enabled;
}

SolverHandOver::~SolverHandOver() {
    end();
}

void SolverHandOver::start() {
    if (on_ || !hand_over_enabled) return;
    const std::string base = text_field(JOB_BASE_NAME);
    on_ = FORMING_HAND_OVER(base.c_str(), 1) == FORMING_DONE;
}

int SolverHandOver::end() {
    if (!on_) return 0;
    on_ = false;
    return FORMING_HAND_OVER(nullptr, 0) == FORMING_DONE ? 0 : STATUS_RESULT_FILES_WRITE;
}

int SolverHandOver::give_inputs(RunOutput& output, const RunTask& task, const RunState& s, bool metallurgy) {
    if (!on_) return output.write_solver_inputs(task, s, metallurgy);
    // What the solver reads of the results list and the peak temperatures: the time and the splash
    // time (ms), and one value per node of the job's mesh.
    const int nodes = current_list_shape().nodes;
    std::vector<double> temperature(static_cast<std::size_t>(nodes)), peak(temperature.size(), 0.0);
    for (int i = 1; i <= nodes; ++i)
        temperature[static_cast<std::size_t>(i - 1)] = RESULT_NODE_VALUES(i);
    const std::size_t known =
        std::min({s.peak.size(), peak.size(), static_cast<std::size_t>(task.file_nodes)});
    std::copy_n(s.peak.begin(), known, peak.begin());
    const int32_t st = FORMING_HAND_INPUTS(STEP_TIME, temperature.data(), peak.data(),
                                           static_cast<int32_t>(nodes), SPLASH_RESULT.time);
    return st == FORMING_DONE ? 0 : STATUS_RESULT_FILES_WRITE;
}

} // namespace kv
