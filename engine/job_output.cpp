#include "engine/job_output.h"

#include "app/status_table.h"
#include "model/program_state.h"
#include "results/results_list.h"
#include "workspace/job_files.h"

namespace kv {

namespace {

constexpr StepQuantity WRITTEN[] = {StepQuantity::Temperature, StepQuantity::CurrentDensity,
                                    StepQuantity::Potential, StepQuantity::TemperatureRate,
                                    StepQuantity::Positions};

} // namespace

int JobOutput::begin(const RunTask&) {
    version_ = VERSION_TABLE(VERSION_OPEN_FILE);
    steps_.clear();
    for (StepQuantity q : WRITTEN)
        steps_.emplace_back(q, version_);
    return 0;
}

int JobOutput::write_list(const RunState& s) const {
    std::string path;
    if (!new_job_file("lst", path)) return STATUS_RESULT_FILES_WRITE;
    ResultsList list;
    size_results_list(list, current_list_shape());
    list.head[0] = s.time;
    for (std::size_t n = 0; n < list.node_values.size() && n < s.temperature.size(); ++n)
        list.node_values[n] = s.temperature[n];
    return write_results_list(path, version_, list) == IO_OK ? 0 : STATUS_RESULT_FILES_WRITE;
}

int JobOutput::save_step(const RunTask&, const RunState& s) {
    StepTime time;
    time.time = s.time;
    time.weld_number = 1;
    steps_[0].add_step(time, s.temperature);
    steps_[1].add_step(time, s.current_density);
    steps_[2].add_step(time, s.potential);
    steps_[3].add_step(time, s.heating_rate);
    std::vector<double> xy;
    xy.reserve(2 * s.x.size());
    for (std::size_t n = 0; n < s.x.size(); ++n) {
        xy.push_back(s.x[n]);
        xy.push_back(s.y[n]);
    }
    steps_[4].add_step(time, xy);
    return write_list(s);
}

int JobOutput::finish(const RunTask&, const RunState& s, int) {
    int status = write_list(s);
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        std::string path;
        if (!new_job_file(step_extension(WRITTEN[k]), path) || steps_[k].write(path) != IO_OK)
            status = STATUS_RESULT_FILES_WRITE;
    }
    return status;
}

} // namespace kv
