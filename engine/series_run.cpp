#include "engine/series_run.h"

#include "model/program_state.h"
#include "platform/records/job_results.h"
#include "platform/records/paths.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "platform/system/run_program.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "words/engine_progress.h"
#include "words/status_codes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <csignal>
#include <sys/types.h>

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr auto POLL = std::chrono::milliseconds(50); // the stop file and the pool's idle wait

// One entry's engine process, streamed on a thread of its own.
struct Child {
    int entry = 0;
    std::thread thread;
    std::mutex mutex;
    int pid = 0;
    bool ended = false;  // reaped: its id may no longer be signalled
    bool killed = false; // ended by the driver because its entry is skipped
    int exit_code = 0;
    std::string last_line;
    // The splash line of the entry, its plot's evaluation of the splash (entry_splash.h).
    bool has_splash = false;
    SplashReport splash;
};

// What the threads hand back: the entries whose process ended.
struct Finished {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> entries;
};

// The extension of `file` without its dot, in lower case.
std::string lower_extension(const fs::path& file) {
    std::string ext = file.extension().string();
    ext = ext.empty() ? ext : ext.substr(1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool is_result_name(const std::string& file, const std::string& entry) {
    const fs::path p(file);
    if (p.stem().string() != entry) return false;
    const std::string ext = lower_extension(p);
    if (ext.empty()) return false;
    const auto exts = job_result_extensions();
    return std::find_if(exts.begin(), exts.end(), [&](const char* e) { return ext == e; }) != exts.end();
}

bool is_step_file(const fs::path& file) {
    const std::string ext = lower_extension(file);
    for (StepQuantity q : {StepQuantity::Temperature, StepQuantity::CurrentDensity, StepQuantity::Potential,
                           StepQuantity::TemperatureRate, StepQuantity::Deformation, StepQuantity::Strain,
                           StepQuantity::StrainRate, StepQuantity::Stress, StepQuantity::Positions})
        if (ext == step_extension(q)) return true;
    return false;
}

// Moves the result files of a finished run into the series folder: the entry's stale ones removed
// first, the results list last, so the entry has its results list only once all its files are there.
// Without `step_files` the run's step files stay in its run folder, which is removed after.
bool commit_run(const fs::path& run, const std::string& entry_base, const std::string& entry,
                bool step_files) {
    if (!remove_job_results(entry_base)) return false;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(run, ec))
        if (f.is_regular_file() && is_result_name(f.path().filename().string(), entry) &&
            (step_files || !is_step_file(f.path())))
            files.push_back(f.path());
    std::stable_partition(files.begin(), files.end(),
                          [](const fs::path& f) { return lower_extension(f) != "lst"; });
    const fs::path target = fs::path(entry_base).parent_path();
    for (const fs::path& f : files) {
        fs::rename(f, target / f.filename(), ec);
        if (ec) return false;
    }
    return true;
}

void remove_run(const fs::path& run) {
    std::error_code ec;
    fs::remove_all(run, ec);
}

// The nugget of a run that ended positive, from its results list.
void read_outcome(const fs::path& list_file, const ListShape& shape, EntryOutcome& e) {
    TextReader in;
    ResultsList list;
    if (in.open(list_file.string()) != IO_OK ||
        read_results_list(in, PROGRAM_VERSION, shape, list) == READ_DAMAGED || list.body_items < 0) {
        e.state = EntryState::Failed;
        e.status = STATUS_RESULT_FILES_WRITE;
        return;
    }
    e.nugget = list.nugget_size();
}

std::string series_line(const SeriesPlan& plan, const std::vector<EntryOutcome>& outcomes,
                        const std::vector<int>& running, double last_nugget) {
    SeriesProgress p;
    p.count = plan.count();
    p.finished = static_cast<int>(
        std::count_if(outcomes.begin(), outcomes.end(), [](const EntryOutcome& e) { return e.known(); }));
    p.nugget = last_nugget;
    std::vector<int> entries = running;
    std::sort(entries.begin(), entries.end());
    for (int k : entries)
        p.running.push_back(plan.current(k));
    return series_progress_line(p);
}

} // namespace

int series_decision(const SeriesPlan& plan, const std::vector<EntryOutcome>& outcomes, int k) {
    if (!plan.skip_after_splash) return 1;
    // The skip rule runs over the entries of one current row: the whole curve of a growth series, one
    // level of the second variable of a lobe.
    int splashes = 0;
    const int first = k - plan.column(k) + 1;
    for (int e = first; e < k; ++e) {
        const EntryOutcome& o = outcomes[static_cast<std::size_t>(e - 1)];
        if (!o.known()) return -1;
        if (o.splashed() && ++splashes == 2) return 0;
    }
    return 1;
}

bool continue_keeps_entry(const SeriesPlan& plan, const EntryOutcome& o, int k, int from) {
    if (o.state == EntryState::Complete) return file_exists(plan.entry_base(k) + ".lst");
    return k < from && o.known();
}

namespace {

// One series run of run_series_entries(): the entries' processes, the runs held for their decision and
// the table as the entries end.
class SeriesDriver {
  public:
    SeriesDriver(const SeriesPlan& plan, const SeriesRunOptions& options, std::vector<EntryOutcome>& outcomes)
        : plan_(plan), options_(options), outcomes_(outcomes), n_(plan.count()), runs_(plan.runs_folder()),
          table_(runs_ / "series.txt") {}
    int run();

  private:
    int prepare();
    bool poll();
    void start(int k);
    bool launch(Child* c, const fs::path& folder, const std::string& entry);
    void end_child(int k);
    bool decide();
    void commit_held(int k);
    void collect(int k);
    void drop_held();
    int result();
    int write_table();

    EntryOutcome& outcome(int k) { return outcomes_[static_cast<std::size_t>(k - 1)]; }
    const std::string& entry(int k) const { return plan_.entries[static_cast<std::size_t>(k - 1)]; }
    fs::path run_folder(int k) const { return runs_ / entry(k); }
    void report() {
        if (options_.on_line) options_.on_line(series_line(plan_, outcomes_, running_, last_nugget_));
    }
    void record() {
        if (write_table() != IO_OK) table_failed_ = true;
    }

    const SeriesPlan& plan_;
    const SeriesRunOptions& options_;
    std::vector<EntryOutcome>& outcomes_;
    const int n_;
    const fs::path runs_;
    const fs::path table_;
    ListShape shape_;
    std::string program_folder_;
    int pool_ = 1;
    std::vector<std::unique_ptr<Child>> children_;
    std::vector<bool> held_;             // finished, waiting for its decision
    std::vector<SplashReport> splashes_; // of the held runs
    std::vector<int> running_;
    Finished finished_;
    bool stopping_ = false;
    bool table_failed_ = false;
    double last_nugget_ = 0.0;
    int next_ = 1;
};

int SeriesDriver::run() {
    if (const int st = prepare(); st != 0) return st;
    while (poll()) {
        std::unique_lock lock(finished_.mutex);
        finished_.changed.wait_for(lock, POLL, [&] { return !finished_.entries.empty(); });
    }
    return result();
}

// The table of the entries as they start, in a runs folder of its own; a status when it cannot be
// written.
int SeriesDriver::prepare() {
    if (outcomes_.size() != static_cast<std::size_t>(n_))
        outcomes_.assign(static_cast<std::size_t>(n_), EntryOutcome{});
    // An entry that a stopped run left unfinished runs again.
    for (EntryOutcome& o : outcomes_)
        if (!o.known()) o = EntryOutcome{};
    std::error_code ec;
    fs::create_directories(runs_, ec);
    if (ec || write_table() != IO_OK) return STATUS_RESULT_FILES_WRITE;
    shape_ = current_list_shape();
    program_folder_ = fs::absolute(options_.program_folder, ec).string();
    pool_ = std::max(1, options_.pool);
    children_.resize(static_cast<std::size_t>(n_ + 1));
    held_.assign(static_cast<std::size_t>(n_ + 1), false);
    splashes_.resize(static_cast<std::size_t>(n_ + 1));
    return 0;
}

// The table keeps the value a search ran each entry at, which its continue checks.
int SeriesDriver::write_table() {
    for (int k = 1; k <= n_; ++k)
        outcome(k).value = static_cast<std::size_t>(k) <= plan_.entry_values.size()
                               ? plan_.entry_values[static_cast<std::size_t>(k - 1)]
                               : 0.0;
    return write_series_table(table_.string(), outcomes_);
}

// One round of the driver: the stop file, the ended processes, the decisions and the entries started.
// False once the series is over.
bool SeriesDriver::poll() {
    if (!stopping_ && stop_requested(options_.stop_folder)) {
        stopping_ = true;
        for (int k : running_)
            request_stop(job_run_folder((run_folder(k) / entry(k)).string()));
    }
    std::vector<int> ended;
    {
        std::unique_lock lock(finished_.mutex);
        ended.swap(finished_.entries);
    }
    bool changed = !ended.empty();
    for (int k : ended)
        collect(k);
    changed = decide() || changed;
    // Start entries in entry order while the pool has room.
    while (!stopping_ && static_cast<int>(running_.size()) < pool_ && next_ <= n_) {
        const int k = next_++;
        if (outcome(k).known() || series_decision(plan_, outcomes_, k) == 0) continue;
        start(k);
        changed = true;
    }
    if (changed) {
        record();
        report();
    }
    if (running_.empty() && (stopping_ || next_ > n_)) {
        drop_held();
        return false;
    }
    return true;
}

// Runs still held depend on an entry that did not finish: unfinished, without results.
void SeriesDriver::drop_held() {
    for (int k = 1; k <= n_; ++k)
        if (held_[static_cast<std::size_t>(k)]) {
            remove_run(run_folder(k));
            outcome(k) = EntryOutcome{};
            record();
        }
}

// The run folder of entry k with its job's files, and its engine process on a thread of its own.
void SeriesDriver::start(int k) {
    const fs::path folder = run_folder(k);
    const std::string& name = entry(k);
    remove_run(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ready = !ec;
    for (const char* ext : {".dat", ".msh"})
        ready = ready && fs::copy_file(plan_.entry_base(k) + ext, folder / (name + ext), ec) && !ec;
    if (!ready) {
        remove_run(folder);
        outcome(k) = {EntryState::Failed, STATUS_RESULT_FILES_WRITE};
        return;
    }
    auto child = std::make_unique<Child>();
    child->entry = k;
    if (!launch(child.get(), folder, name)) {
        // No thread to run it on: the entry cannot run.
        remove_run(folder);
        outcome(k) = {EntryState::Failed, STATUS_ENGINE_FAILED};
        return;
    }
    children_[static_cast<std::size_t>(k)] = std::move(child);
    running_.push_back(k);
}

// The thread that streams the entry's process; false when there is none to run it on.
bool SeriesDriver::launch(Child* c, const fs::path& folder, const std::string& name) {
    try {
        c->thread = std::thread([this, c, folder, name] {
            const int rc = stream_program(
                options_.program, {name, program_folder_, "0", "0", "0", "--series"}, folder.string(),
                [c](int pid) {
                    const std::lock_guard lock(c->mutex);
                    c->pid = pid;
                },
                [c](const std::string& line) {
                    if (line.empty()) return;
                    const std::lock_guard lock(c->mutex);
                    c->last_line = line;
                    if (read_splash_line(line, c->splash)) c->has_splash = true;
                });
            {
                const std::lock_guard lock(c->mutex);
                c->ended = true;
                c->exit_code = rc;
            }
            const std::lock_guard lock(finished_.mutex);
            finished_.entries.push_back(c->entry);
            finished_.changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void SeriesDriver::end_child(int k) {
    Child& c = *children_[static_cast<std::size_t>(k)];
    const std::lock_guard lock(c.mutex);
    c.killed = true;
    if (!c.ended && c.pid > 0) ::kill(static_cast<pid_t>(c.pid), SIGKILL);
}

// The decisions in entry order: held runs committed or dropped, skipped entries ended.
bool SeriesDriver::decide() {
    bool changed = false;
    for (int k = 1; k <= n_; ++k) {
        EntryOutcome& o = outcome(k);
        if (o.known()) continue;
        const int d = series_decision(plan_, outcomes_, k);
        if (d == 0) {
            o = EntryOutcome{EntryState::Skipped};
            changed = true;
            if (held_[static_cast<std::size_t>(k)]) {
                held_[static_cast<std::size_t>(k)] = false;
                remove_run(run_folder(k));
            } else if (std::find(running_.begin(), running_.end(), k) != running_.end()) {
                end_child(k);
            }
        } else if (d == 1 && held_[static_cast<std::size_t>(k)]) {
            commit_held(k);
            changed = true;
        }
    }
    return changed;
}

// A held run that its decision keeps: its outcome read and its files moved into the series folder.
void SeriesDriver::commit_held(int k) {
    EntryOutcome& o = outcome(k);
    held_[static_cast<std::size_t>(k)] = false;
    const fs::path folder = run_folder(k);
    const std::string& name = entry(k);
    read_outcome(folder / (name + ".lst"), shape_, o);
    o.splash_kind = splashes_[static_cast<std::size_t>(k)].kind;
    o.splash_time = splashes_[static_cast<std::size_t>(k)].time;
    if (o.state != EntryState::Failed) {
        if (commit_run(folder, plan_.entry_base(k), name, options_.step_files)) {
            o.state = EntryState::Complete;
            if (options_.measure) o.nugget = options_.measure(k);
            last_nugget_ = o.nugget;
        } else {
            // A move that failed part way must not leave the entry half there.
            remove_job_results(plan_.entry_base(k));
            o = EntryOutcome{EntryState::Failed, STATUS_RESULT_FILES_WRITE};
        }
    }
    remove_run(folder);
}

// An ended process: its status, and its run held for its decision, or dropped.
void SeriesDriver::collect(int k) {
    std::unique_ptr<Child>& child = children_[static_cast<std::size_t>(k)];
    child->thread.join();
    running_.erase(std::remove(running_.begin(), running_.end(), k), running_.end());
    EntryOutcome& o = outcome(k);
    int status = engine_run_status(child->exit_code, child->last_line);
    const bool killed = child->killed;
    // A finished entry that did not say how it splashed has no outcome to decide on.
    if (status > 0 && !child->has_splash) status = STATUS_ENGINE_FAILED;
    splashes_[static_cast<std::size_t>(k)] = child->splash;
    child.reset();
    if (killed || o.known()) {
        remove_run(run_folder(k));
        return;
    }
    if (status > 0) {
        o.status = status;
        held_[static_cast<std::size_t>(k)] = true;
        return;
    }
    remove_run(run_folder(k));
    // A stopped run is unfinished: its entry stays to be run, without results.
    if (status == STATUS_STOPPED_BY_USER)
        o.status = status;
    else
        o = EntryOutcome{EntryState::Failed, status};
}

// The series' status once no entry runs.
int SeriesDriver::result() {
    if (table_failed_) return STATUS_RESULT_FILES_WRITE;
    if (stopping_) return STATUS_STOPPED_BY_USER;
    for (int k = 1; k <= n_; ++k) {
        const EntryOutcome& o = outcome(k);
        if (o.state == EntryState::Failed || (o.state == EntryState::Pending && o.status < 0)) {
            if (options_.on_line)
                options_.on_line("entry " + entry(k) + " ended with status " + std::to_string(o.status));
            return o.status < 0 ? o.status : STATUS_ENGINE_FAILED;
        }
    }
    return 1;
}

} // namespace

int run_series_entries(const SeriesPlan& plan, const SeriesRunOptions& options,
                       std::vector<EntryOutcome>& outcomes) {
    SeriesDriver driver(plan, options, outcomes);
    return driver.run();
}

} // namespace kv
