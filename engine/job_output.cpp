#include "engine/job_output.h"

#include "app/status_table.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/node_fields.h"
#include "results/results_list.h"
#include "workspace/job_files.h"

#include <algorithm>

namespace kv {

namespace {

constexpr StepQuantity WRITTEN[] = {StepQuantity::Temperature, StepQuantity::CurrentDensity,
                                    StepQuantity::Potential, StepQuantity::TemperatureRate,
                                    StepQuantity::Positions};

} // namespace

int JobOutput::begin(const RunTask&) {
    version_ = VERSION_TABLE(VERSION_OPEN_FILE);
    process_ = make_process_table(version_, current_process_shape());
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

// One record of the process parameters: the process values, the peak temperature of each material of
// the task, the contact resistance of each interface and the peak temperature of each work piece.
void JobOutput::add_process_row(const RunTask& task, const RunState& s) {
    const ProcessShape shape = current_process_shape();
    const int p = process_.process_values;
    std::vector<double> row(static_cast<std::size_t>(p + shape.materials + shape.interfaces), 0.0);
    row[0] = s.time;
    row[1] = s.voltage;
    row[2] = s.current;
    row[3] = s.power;
    row[4] = s.resistance * 1e6;
    row[p - 4] = s.force; // both tools carry the electrode force
    row[p - 3] = s.force;
    std::vector<double> workpieces(static_cast<std::size_t>(shape.workpieces), 0.0);
    for (std::size_t o = 0; o < task.object_slot.size(); ++o) {
        const int slot = task.object_slot[o];
        if (task.object_kind[o] >= 0 && slot >= 1 && slot <= shape.materials) {
            double& peak = row[static_cast<std::size_t>(p + slot - 1)];
            peak = std::max(peak, s.peak_by_object[o]);
        } else if (task.object_kind[o] < 0 && -slot >= 1 && -slot <= shape.interfaces) {
            row[static_cast<std::size_t>(p + shape.materials - slot - 1)] += s.contact_resistance[o] * 1e6;
        }
        for (int w = 1; w <= shape.workpieces; ++w)
            if (WELD_TASK_INPUT.WORKPIECE_LIST(w) == task.object_number[o])
                workpieces[static_cast<std::size_t>(w - 1)] = s.peak_by_object[o];
    }
    kv::add_process_row(process_, row, workpieces);
}

int JobOutput::save_step(const RunTask& task, const RunState& s) {
    add_process_row(task, s);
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
    std::string path;
    if (!new_job_file("par", path) || write_process_file(path, process_) != IO_OK)
        status = STATUS_RESULT_FILES_WRITE;
    const MetallurgyFields& m = s.metallurgy;
    const std::pair<NodeField, const std::vector<double>*> fields[] = {
        {NodeField::PeakTemperature, &s.peak}, {NodeField::CoolingRate700, &m.cr7},
        {NodeField::CoolingTime85, &m.t85},    {NodeField::Austenite, &m.aus},
        {NodeField::Martensite, &m.mar},       {NodeField::Bainite, &m.bai},
        {NodeField::Pearlite, &m.pel},         {NodeField::Hardness, &m.hdv}};
    for (const auto& [field, values] : fields)
        if (!new_job_file(node_field_extension(field), path) || write_node_field(path, *values) != IO_OK)
            status = STATUS_RESULT_FILES_WRITE;
    return status;
}

} // namespace kv
