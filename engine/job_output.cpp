#include "engine/job_output.h"

#include "engine/deformation_coupling.h"
#include "forming/forming.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/job_results.h"
#include "platform/records/stop_file.h"
#include "results/node_fields.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <system_error>

namespace kv {

namespace {

// The values of the job's own nodes (the run appends copies of touching points after them).
std::vector<double> job_nodes(const RunTask& task, const std::vector<double>& v, int per_node = 1) {
    const std::size_t n = std::min(v.size(), static_cast<std::size_t>(task.file_nodes * per_node));
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Runs the writes at once, each on a thread of its own, and waits for them: 0, or the status of a
// failed one. A write whose thread cannot be started runs here.
int write_all(const std::vector<std::function<int()>>& writes) {
    std::vector<std::future<int>> running;
    int status = 0;
    for (const auto& write : writes) {
        try {
            running.push_back(std::async(std::launch::async, write));
        } catch (const std::system_error&) {
            if (const int st = write(); st != 0) status = st;
        }
    }
    for (auto& r : running)
        if (const int st = r.get(); st != 0) status = st;
    return status;
}

constexpr StepQuantity WRITTEN[] = {StepQuantity::Temperature, StepQuantity::CurrentDensity,
                                    StepQuantity::Potential, StepQuantity::TemperatureRate,
                                    StepQuantity::Positions};

} // namespace

int JobOutput::begin(const RunTask& task) {
    version_ = VERSION_TABLE(VERSION_OPEN_FILE);
    saved_ = 0;
    started_ = std::chrono::steady_clock::now();
    if (procedure_start_)
        earlier_seconds_ = std::floor(std::chrono::duration<double>(started_ - *procedure_start_).count());
    list_writer_.wait();
    if (!new_job_file("lst", list_path_) ||
        !new_job_file(node_field_extension(NodeField::PeakTemperature), peak_path_))
        return STATUS_RESULT_FILES_WRITE;
    process_ = make_process_table(version_, current_process_shape());
    steps_.clear();
    std::string path;
    for (StepQuantity q : WRITTEN) {
        if (!new_job_file(step_extension(q), path)) return STATUS_RESULT_FILES_WRITE;
        steps_.push_back(std::make_unique<StepFileStream>(q, version_, path));
    }
    if (!new_job_file("par", path)) return STATUS_RESULT_FILES_WRITE;
    process_file_ = std::make_unique<RecordWriter>(path, RESULT_LOCK_WAIT_MS);
    return continued_ > 0 ? copy_earlier_steps(task) : 0;
}

int JobOutput::copy_earlier_steps(const RunTask& task) {
    const int nodes = task.file_nodes;
    std::vector<double> values;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const StepQuantity q = WRITTEN[i];
        ResultFile file;
        if (open_step_file(file, q, version_) != IO_OK) return STATUS_RESULTS_TOO_OLD;
        values.assign(static_cast<std::size_t>(nodes) * static_cast<std::size_t>(step_values_per_node(q)),
                      0.0);
        for (int k = 0; k < continued_; ++k) {
            StepTime time;
            const int rc = q == StepQuantity::Positions
                               ? read_step_positions(file, nodes, values)
                               : read_step(file, q, version_, nodes, -1, time, values);
            if (rc != READ_DONE) return STATUS_RESULTS_TOO_OLD;
            steps_[i]->add_step(time, values);
        }
    }
    ProcessTable earlier;
    std::string path;
    if (!existing_job_file("par", path) ||
        read_process_file(path, version_, current_process_shape(), earlier) == READ_END ||
        earlier.rows() < continued_ || earlier.width != process_.width ||
        earlier.workpieces != process_.workpieces)
        return STATUS_RESULTS_TOO_OLD;
    const auto rows = static_cast<std::size_t>(continued_);
    earlier.values.resize(rows * static_cast<std::size_t>(earlier.width));
    earlier.workpiece_values.resize(rows * static_cast<std::size_t>(earlier.workpieces));
    append_process_records(*process_file_, earlier);
    saved_ = continued_;
    return 0;
}

int JobOutput::write_peaks(const RunTask& task, const RunState& s, SafeOutputFile::Mode mode) const {
    return write_node_field(peak_path_, job_nodes(task, s.peak), mode) == IO_OK ? 0
                                                                                : STATUS_RESULT_FILES_WRITE;
}

// One record of the process parameters: the process values, the peak temperature of each material of
// the task, the contact resistance of each interface and the peak temperature of each work piece.
void JobOutput::add_process_row(const RunTask& task, const RunState& s) {
    const ProcessShape shape = current_process_shape();
    const int p = process_.process_values;
    std::vector<double> row(static_cast<std::size_t>(p + shape.materials + shape.interfaces), 0.0);
    row[0] = s.time + s.weld_start; // the process curves run on over a sequence of welds
    row[1] = s.saved_voltage;
    row[2] = s.saved_current;
    row[3] = s.saved_power;
    row[4] = s.saved_resistance * 1e6;
    row[5] = s.molten_volume;
    if (p >= 11) row[6] = s.nugget;
    row[p - 4] = s.electrode_forces[0];
    row[p - 3] = s.electrode_forces[1];
    row[p - 2] = s.tool_travels[0];
    row[p - 1] = s.tool_travels[1];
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

ResultsList JobOutput::timed_results_list() const {
    ResultsList list = results_list_from_areas();
    // Position 14 of the header: the seconds this run has taken so far; 12 the seconds of the earlier
    // runs it carries on (a continue, or the runs of a procedure before the job's own).
    list.middle[2] = earlier_seconds_;
    list.middle[4] =
        std::floor(std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count());
    return list;
}

int JobOutput::save_step(const RunTask& task, const RunState& s) {
    ++saved_;
    add_process_row(task, s);
    append_process_records(*process_file_, process_);
    process_.values.clear();
    process_.workpiece_values.clear();
    StepTime time = step_time_from_areas();
    time.time = s.time;
    time.weld_number = std::max(time.weld_number, 1);
    steps_[0]->add_step(time, job_nodes(task, s.temperature));
    steps_[1]->add_step(time, job_nodes(task, s.current_density));
    steps_[2]->add_step(time, job_nodes(task, s.potential));
    steps_[3]->add_step(time, job_nodes(task, s.heating_rate));
    std::vector<double> xy;
    xy.reserve(2 * s.x.size());
    for (std::size_t n = 0; n < s.x.size() && n < static_cast<std::size_t>(task.file_nodes); ++n) {
        xy.push_back(s.x[n]);
        xy.push_back(s.y[n]);
    }
    steps_[4]->add_step(time, xy);
    if (!process_file_->ok()) return STATUS_RESULT_FILES_WRITE;
    for (const auto& stream : steps_)
        if (!stream->ok()) return STATUS_RESULT_FILES_WRITE;
    peak_ = job_nodes(task, s.peak);
    metallurgy_ = s.metallurgy;
    // The initial state: the list, the peak temperatures and the deformation solver's state file,
    // which the result commands and the final results need; the solver reads the list, so it is
    // written here and now.
    ResultsList list = timed_results_list();
    if (saved_ == 1) {
        if (write_results_list(list_path_, version_, list) != IO_OK) return STATUS_RESULT_FILES_WRITE;
        if (const int st = write_peaks(task, s); st != 0) return st;
        return forming_status(call_forming(FORMING_CONTACT_WITH_STATE, 0, nullptr));
    }
    // Later steps: the list and the peaks of the state as it stands go to the writer thread.
    if (list_writer_.failure() != 0) return STATUS_RESULT_FILES_WRITE;
    list_writer_.post([list_path = list_path_, peak_path = peak_path_, version = version_,
                       list = std::move(list), peak = peak_]() -> int {
        if (write_results_list(list_path, version, list) != IO_OK) return STATUS_RESULT_FILES_WRITE;
        return write_node_field(peak_path, peak) == IO_OK ? 0 : STATUS_RESULT_FILES_WRITE;
    });
    return 0;
}

int JobOutput::write_solver_inputs(const RunTask& task, const RunState& s, bool metallurgy) {
    // The writer thread may still hold a saved step's list: this newer one replaces it, so only a
    // write already under way is waited for.
    if (list_writer_.drop_waiting() != 0) return STATUS_RESULT_FILES_WRITE;
    // Rewritten at every increment: whole and renamed, not forced to disk.
    constexpr auto unsynced = SafeOutputFile::Mode::ReplaceUnsynced;
    if (write_results_list(list_path_, version_, timed_results_list(), unsynced) != IO_OK)
        return STATUS_RESULT_FILES_WRITE;
    if (const int st = write_peaks(task, s, unsynced); st != 0) return st;
    if (!metallurgy) return 0;
    std::vector<std::function<int()>> writes;
    if (!metallurgy_writes(task, s.metallurgy, unsynced, writes)) return STATUS_RESULT_FILES_WRITE;
    for (const auto& write : writes)
        if (const int st = write(); st != 0) return st;
    return 0;
}

bool JobOutput::metallurgy_writes(const RunTask& task, const MetallurgyFields& m, SafeOutputFile::Mode mode,
                                  std::vector<std::function<int()>>& writes) const {
    const std::pair<NodeField, const std::vector<double>*> fields[] = {
        {NodeField::CoolingRate700, &m.cr7}, {NodeField::CoolingTime85, &m.t85},
        {NodeField::Austenite, &m.aus},      {NodeField::Martensite, &m.mar},
        {NodeField::Bainite, &m.bai},        {NodeField::Pearlite, &m.pel},
        {NodeField::Hardness, &m.hdv}};
    std::string path;
    for (const auto& [field, values] : fields) {
        if (!new_job_file(node_field_extension(field), path)) return false;
        writes.push_back([path, mode, v = job_nodes(task, *values)] {
            return write_node_field(path, v, mode) == IO_OK ? 0 : STATUS_RESULT_FILES_WRITE;
        });
    }
    return true;
}

int JobOutput::discard_all() {
    list_writer_.wait();
    for (const auto& stream : steps_)
        stream->discard();
    if (process_file_) process_file_->discard();
    steps_.clear();
    process_file_.reset();
    // The run writes in its run folder: what it leaves there is not switched to, and the job keeps the
    // results it had (those a continued run went on from among them).
    return remove_job_results(JOB_BASE_NAME) ? 0 : STATUS_RESULT_FILES_WRITE;
}

int JobOutput::finish(const RunTask& task, const RunState&, int run_status) {
    // Only a run that got past its first saved step after the initial state has results to keep,
    // and only when every file of them can be written.
    if (!process_file_ || (run_status <= 0 && (saved_ < std::max(2, continued_ + 1) ||
                                               run_status == STATUS_RESULT_FILES_WRITE))) {
        discard_all();
        return 0;
    }
    // The list and peaks follow whatever the writer thread still had to write: the last saved step.
    if (list_writer_.wait() != 0) {
        discard_all();
        return STATUS_RESULT_FILES_WRITE;
    }
    // The files of the end are independent of each other: they are committed and written at once,
    // each by a thread of its own, so that their waits for the disk overlap.
    std::vector<std::function<int()>> writes;
    auto written = [](int outcome) { return outcome == IO_OK ? 0 : STATUS_RESULT_FILES_WRITE; };
    for (const auto& stream : steps_)
        writes.push_back([written, stream = stream.get()] { return written(stream->commit()); });
    writes.push_back([this, written] { return written(process_file_->commit()); });
    if (!metallurgy_writes(task, metallurgy_, SafeOutputFile::Mode::Replace, writes) ||
        write_all(writes) != 0) {
        discard_all();
        return STATUS_RESULT_FILES_WRITE;
    }
    steps_.clear();
    process_file_.reset();
    return 0;
}

} // namespace kv
