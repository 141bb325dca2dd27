// RUN_SIMULATION: the engine on a worker thread, its output read line by line as it comes, and the
// progress window served modal on the frame's window thread until the last run has ended.
#include "app/simulation_commands.h"

#include "app/event_log.h"

#include "app/menu_enabling.h"
#include "app/run_exit_guard.h"
#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/records/paths.h"
#include "platform/records/stop_file.h"
#include "platform/system/run_program.h"
#include "platform/system/threads.h"
#include "results/results_list.h"
#include "wizard/pulse_profiles.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The engine's line naming a file it could not write and the system's reason.
constexpr std::string_view WRITE_FAILURE_PREFIX = "Cannot write ";

constexpr const char* STOP_NOT_WRITTEN_TEXT =
    "The simulation could not be asked to stop: the stop file Status.tmp in the job's run folder cannot be "
    "written.        \n\nPlease make the folder writable and press Stop again.";

std::string absolute_folder(const std::string& folder) {
    std::error_code ec;
    const fs::path p = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    return ec ? folder : p.lexically_normal().string();
}

// The batch entry whose .lst was written last; 1 when none has one.
int latest_simulated_entry() {
    int latest = 1;
    fs::file_time_type newest = fs::file_time_type::min();
    for (int i = 1; i <= std::min<int>(BATCH_COUNT, BATCH_CAPACITY); ++i) {
        std::error_code ec;
        const auto t = fs::last_write_time(std::string(trim_right(BATCH_LIST(i))) + ".lst", ec);
        if (!ec && t > newest) {
            newest = t;
            latest = i;
        }
    }
    return latest;
}

std::string text_of(double value, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The whole process time of the open job's schedule, ms (0 when it has none).
double schedule_length() {
    double total = 0.0;
    for (int phase = 1; phase <= 5; ++phase)
        total += std::max(0.0, MACHINE_MODEL.PROCESS_TIMES(phase));
    return total;
}

// The half-wave of the open job's alternating supply, ms; 0 for direct current or a capacitor discharge.
double supply_half_wave() {
    const double frequency = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
    return MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_AC && frequency > 1e-6 ? 500.0 / frequency
                                                                                        : 0.0;
}

// The current the window shows: the engine reports each step's instantaneous current, which under an
// alternating supply swings between its peaks and zero. As the process values of a saved step do, the
// window shows the RMS value over the steps since the value shown before, or over the last half-wave
// where that is longer.
class ShownCurrent {
  public:
    explicit ShownCurrent(double half_wave) : half_wave_(half_wave) {}
    void start() {
        steps_.clear();
        last_time_ = shown_at_ = NAN;
    }
    // A step line: the step ends at `time` (ms) and carried `current` since the step before.
    void add(double time, double current) {
        if (time > last_time_) steps_.push_back({last_time_, time, current * current});
        if (std::isnan(shown_at_)) shown_at_ = time;
        last_time_ = time;
        latest_ = current;
    }
    double take() {
        if (steps_.empty()) return std::fabs(latest_);
        const double now = steps_.back().to;
        const double from = std::min(shown_at_, now - half_wave_);
        double sum = 0.0, span = 0.0;
        for (const Step& s : steps_) {
            const double w = s.to - std::max(s.from, from);
            if (w <= 0.0) continue;
            sum += s.i2 * w;
            span += w;
        }
        shown_at_ = now;
        while (!steps_.empty() && steps_.front().to <= now - half_wave_)
            steps_.pop_front();
        return span > 0.0 ? std::sqrt(sum / span) : std::fabs(latest_);
    }

  private:
    struct Step {
        double from, to, i2;
    };
    double half_wave_;
    std::deque<Step> steps_;
    double last_time_ = NAN, shown_at_ = NAN, latest_ = 0.0;
};

// The currents of the entries under way: up to three listed, more as the range from the first to the
// last, so the field holds them.
std::string running_currents(const std::vector<double>& running) {
    std::string out;
    if (running.size() > 3)
        return text_of(running.front(), "%.3f") + " \u2026 " + text_of(running.back(), "%.3f");
    for (const double i : running)
        out += (out.empty() ? "" : ", ") + text_of(i, "%.3f");
    return out;
}

// What the window shows of the runs: the batch position and the latest progress.
class ProgressWindow {
  public:
    ProgressWindow(dialogs::Dialog* dialog, int jobs, double run_length)
        : dialog_(dialog), jobs_(jobs), run_length_(run_length), current_(supply_half_wave()) {}

    void start_job(int job, const std::string& label) {
        job_ = job;
        label_ = label;
        current_.start();
        if (!dialog_) return;
        dialog_->set_text(PROGRESS_DATA_FILE, jobs_ > 1 ? label + "  (" + std::to_string(job + 1) + " of " +
                                                              std::to_string(jobs_) + ")"
                                                        : label);
        show({}, true);
    }

    // Shows a progress line; lines that come faster than the screen needs are only kept.
    void show(const EngineProgress& p, bool now = false) {
        if (!dialog_) return;
        if (p.has_step && !now) current_.add(p.time, p.current);
        const auto t = std::chrono::steady_clock::now();
        if (!now && t - last_ < std::chrono::milliseconds(50)) return;
        last_ = t;
        dialog_->set_text(PROGRESS_TIME, p.has_step ? text_of(p.time, "%.2f ms") : "");
        dialog_->set_text(PROGRESS_PHASE, p.has_step ? phase_name(p.phase) : "");
        dialog_->set_text(PROGRESS_CURRENT, p.has_step ? text_of(current_.take(), "%.3f kA") : "");
        dialog_->set_text(PROGRESS_PEAK, p.has_step ? text_of(p.peak, "%.1f \u00b0C") : "");
        dialog_->set_text(PROGRESS_NUGGET, p.has_nugget ? text_of(p.nugget, "%.2f mm") : "-");
        double run = run_length_ > 0.0 ? std::clamp(p.time / run_length_, 0.0, 1.0) : 0.0;
        const double done = (job_ + run) / std::max(1, jobs_);
        show_bar(done);
    }

    // Shows a series line of a procedure run: the entries finished of all on the bar, the currents of
    // the entries under way and the nugget of the entry finished last.
    void show_series(const SeriesProgress& p) {
        if (!dialog_) return;
        dialog_->set_text(PROGRESS_DATA_FILE, label_ + "  (" + std::to_string(p.finished) + " of " +
                                                  std::to_string(p.count) + ")");
        const std::string currents = running_currents(p.running);
        dialog_->set_text(PROGRESS_TIME, "");
        dialog_->set_text(PROGRESS_PHASE, "");
        dialog_->set_text(PROGRESS_PEAK, "");
        dialog_->set_text(PROGRESS_CURRENT, currents.empty() ? "" : currents + " kA");
        dialog_->set_text(PROGRESS_NUGGET, p.finished > 0 ? text_of(p.nugget, "%.2f mm") : "-");
        const double done = p.count > 0 ? static_cast<double>(p.finished) / p.count : 0.0;
        show_bar(done);
    }

  private:
    // The bar and its percentage for the share `done` (0 .. 1) of the work.
    void show_bar(double done) {
        const int cells = static_cast<int>(done * PROGRESS_BAR_CELLS + 0.5);
        std::string bar;
        for (int i = 0; i < cells; ++i)
            bar += "\u2588";
        dialog_->set_text(PROGRESS_BAR, bar);
        dialog_->set_text(PROGRESS_PERCENT, std::to_string(static_cast<int>(done * 100.0 + 0.5)) + " %");
    }

    dialogs::Dialog* dialog_;
    std::string label_;
    int jobs_;
    double run_length_;
    int job_ = 0;
    std::chrono::steady_clock::time_point last_{};
    ShownCurrent current_;
};

// The engine reads the mesh file beside the data file; without one it could only call the mesh too old.
bool has_mesh_file(const EngineJob& job) {
    if (job.args.empty()) return false;
    const fs::path folder = job.folder.empty() ? fs::path(".") : fs::path(job.folder);
    std::error_code ec;
    return fs::is_regular_file(folder / (job.args[0] + ".msh"), ec);
}

// Runs the jobs one after the other; ends at the first that does not finish or once Stop was pressed.
// `running` is the job under way, for Stop.
int run_jobs(const std::vector<EngineJob>& jobs, ProgressWindow& window, const std::atomic<bool>& stopped,
             std::atomic<int>& running) {
    const std::string program = engine_program();
    int status = STATUS_INVALID_INPUT;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (stopped) return STATUS_STOPPED_BY_USER;
        running = static_cast<int>(j);
        if (!has_mesh_file(jobs[j])) return STATUS_MESH_MISSING;
        window.start_job(static_cast<int>(j), jobs[j].label);
        EngineProgress progress;
        SeriesProgress series;
        std::string last, write_failure;
        bool first = true;
        const int rc = stream_program(program, jobs[j].args, jobs[j].folder, [&](const std::string& line) {
            if (line.find_first_not_of(" \t") == std::string::npos) return;
            // The engine empties the stop file when it starts: a Stop pressed before its first line is
            // written again, or it would be lost.
            if (first && stopped) request_engine_stop(jobs[j]);
            first = false;
            last = line;
            if (line.starts_with(WRITE_FAILURE_PREFIX)) write_failure = line;
            if (read_progress_line(line, progress))
                window.show(progress);
            else if (read_series_line(line, series))
                window.show_series(series);
        });
        // A procedure run reports its series, whose entries' steps it does not pass on.
        if (series.count > 0)
            window.show_series(series);
        else
            window.show(progress, true);
        status = engine_run_status(rc, last);
        // The file the engine could not write, and why, go into the job's log before the status.
        if (status < 0 && !write_failure.empty()) append_event_line(write_failure);
        if (status <= 0) return status;
    }
    return status;
}

} // namespace

std::string engine_program() {
    return (fs::path(absolute_folder(PROGRAM_FOLDER)) / "KavronEngine").string();
}

bool request_engine_stop(const EngineJob& job) {
    if (job.args.empty()) return false;
    return kv::request_stop(job_run_folder((fs::path(absolute_folder(job.folder)) / job.args[0]).string()));
}

std::vector<EngineJob> simulation_jobs(int kind, int resume) {
    std::vector<EngineJob> jobs;
    const std::string program_folder = absolute_folder(PROGRAM_FOLDER);
    const std::string scope = std::to_string(BATCH_SCOPE);
    const std::string batch_name(trim_right(BATCH_LIST(0)));
    const std::string batch_file = batch_name.empty() ? "" : batch_name + ".fil";
    if (kind == 1 || kind == 2) {
        const int count = std::clamp<int>(BATCH_COUNT, 0, BATCH_CAPACITY);
        int first = 1;
        if (BATCH_SCOPE == 1) first = std::max<int>(1, BATCH_INDEX);
        if (BATCH_SCOPE == 2) first = latest_simulated_entry();
        for (int i = first; i <= count; ++i) {
            const std::string name(trim_right(BATCH_LIST(i)));
            if (name.empty()) continue;
            jobs.push_back({"", {name, program_folder, "0", std::to_string(resume), scope}, name});
        }
        return jobs;
    }
    const std::string job(trim_right(JOB_BASE_NAME));
    if (job.empty()) return jobs;
    const fs::path path(job);
    EngineJob run{
        path.parent_path().string(),
        {path.filename().string(), program_folder, std::to_string(kind), std::to_string(resume), scope},
        path.filename().string()};
    if (kind != 0 && !batch_file.empty()) run.args.push_back(batch_file);
    jobs.push_back(std::move(run));
    return jobs;
}

} // namespace kv

void RUN_SIMULATION(int& kind, int& resume) {
    using namespace kv;
    const std::vector<EngineJob> jobs = simulation_jobs(kind, resume);
    if (jobs.empty()) {
        SHOW_STATUS(STATUS_INVALID_INPUT);
        return;
    }
    if (find_program(engine_program()).empty()) {
        SHOW_STATUS(STATUS_ENGINE_MISSING);
        return;
    }
    ++BUSY_LEVEL;
    ENABLE_MENUS();
    // Only the open job's schedule is known here, so a batch's bar counts its data files.
    const double run_length = kind == 0 || kind == 8 ? schedule_length() : 0.0;
    std::atomic<bool> stopped{false};
    std::atomic<int> running{0};
    int status = STATUS_ENGINE_FAILED;
    std::unique_ptr<dialogs::Dialog> dialog = dialogs::load_dialog(PROGRESS_DIALOG);
    ProgressWindow window(dialog.get(), static_cast<int>(jobs.size()), run_length);
    if (!dialog) {
        status = run_jobs(jobs, window, stopped, running);
    } else {
        ThreadId worker = 0;
        std::atomic<bool> ended{false};
        const auto ask_stop = [&stopped, &running, &jobs](dialogs::Dialog& d, int, dialogs::DialogEvent) {
            stopped = true;
            // A stop file that cannot be written cannot stop the engine: say so, and leave Stop to be
            // pressed again.
            if (!request_engine_stop(jobs[static_cast<std::size_t>(running.load())])) {
                message_box("Simulation", STOP_NOT_WRITTEN_TEXT, BoxButtons::Ok, BoxIcon::Warning);
                return;
            }
            d.set_enabled(PROGRESS_STOP, false);
        };
        dialog->set_callback(PROGRESS_STOP, ask_stop);
        // Escape and the close box ask the engine to stop as well; the window closes when it has.
        dialog->set_callback(dialogs::kCancelCommand, ask_stop);
        dialog->set_callback(dialogs::kOkCommand, [](dialogs::Dialog&, int, dialogs::DialogEvent) {});
        // The worker starts once the window is open, so that its closing call always finds it open.
        dialog->set_callback(dialogs::kThisDialog, dialogs::DialogEvent::Init,
                             [&](dialogs::Dialog& d, int, dialogs::DialogEvent) {
                                 if (worker) return;
                                 worker = start_thread([&] {
                                     status = run_jobs(jobs, window, stopped, running);
                                     ended = true;
                                     d.close(status);
                                 });
                                 if (!worker) d.close(status);
                             });
        // The window does not block the frame, so that the frame's close box reaches the guard; the
        // menus are greyed while BUSY_LEVEL is raised.
        RunExitGuard exit_guard([&] {
            if (!ended) ask_stop(*dialog, PROGRESS_STOP, dialogs::DialogEvent::Click);
        });
        dialog->run_modeless();
        // The worker may still hand calls to this thread (a window closed by other means): serve them
        // until it has ended.
        if (worker) {
            while (!dialogs::dialog_host().serve_until([&] { return !thread_running(worker); },
                                                       std::chrono::milliseconds(50))) {
            }
            join_thread(worker);
        }
        if (!ended) status = STATUS_ENGINE_FAILED;
        if (exit_guard.quit_asked()) {
            --BUSY_LEVEL;
            exit_guard.finish(); // the user asked to quit: no status box holds the program up
            return;
        }
    }
    --BUSY_LEVEL;
    // The splash of the results the run leaves (none when it leaves none): the process curves mark it.
    take_list_splash();
    SHOW_STATUS(status);
}
