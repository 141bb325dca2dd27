#include "engine/series_files.h"

#include "engine/run_schedule.h"
#include "engine/series_table.h"
#include "model/batch_file.h"
#include "model/force_loading.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/records/io_status.h"
#include "platform/records/job_results.h"
#include "platform/records/safe_file.h"
#include "platform/records/stop_file.h"
#include "wizard/series_schedule.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace kv {

namespace {

constexpr int LEVEL_CAPACITY = 500; // levels per axis of a series
constexpr int LONGEST_EXTENSION = 3;

double spacing(double lo, double hi, int n) {
    return n < 2 ? 0.0 : (hi - lo) / (n - 1);
}

// Characters of a UTF-8 text, as the name fields count them.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

int refuse(const char* what) {
    std::fprintf(stderr, "%s does not run as a series in this version\n", what);
    return STATUS_NOT_AVAILABLE;
}

// A copy of the job's mesh file, written whole and renamed.
bool copy_whole(const std::string& from, const std::string& to) {
    std::string bytes;
    if (read_whole_file(from, bytes) != IO_OK) return false;
    SafeOutputFile out(to);
    out.append(bytes);
    return out.commit() == IO_OK;
}

} // namespace

void set_surface_factor(double f) {
    auto& om = OBJECT_MODEL;
    for (int o = 1; o <= std::clamp(om.OBJECT_COUNT, 0, OBJECT_CAPACITY); ++o)
        if (om.OBJECT_KIND(o) < 0) om.OBJECT_SURFACE(o) = f;
}

std::string SeriesPlan::entry_base(int k) const {
    return joined(folder, entries[static_cast<std::size_t>(k - 1)]);
}
std::string SeriesPlan::batch_path() const {
    return joined(folder, batch + ".fil");
}
std::string SeriesPlan::runs_folder() const {
    return joined(folder, batch + ".runs");
}

double SeriesPlan::current(int k) const {
    if (kind == SeriesKind::TargetCurrent || kind == SeriesKind::Planning)
        return entry_values[static_cast<std::size_t>(k - 1)];
    return imin + (column(k) - 1) * spacing(imin, imax, currents);
}

double SeriesPlan::surface_factor(int k) const {
    return kind == SeriesKind::Verification ? entry_values[static_cast<std::size_t>(k - 1)] : 0.0;
}

bool SeriesPlan::add_entries(const std::vector<double>& more) {
    if (count() + static_cast<int>(more.size()) > SEARCH_CAPACITY) return false;
    for (const double i : more) {
        entry_values.push_back(i);
        entries.push_back(series_entry_name(batch, first_number + count(), name_capacity));
    }
    // One row: every entry is a column of its own.
    currents = count();
    return true;
}
double SeriesPlan::second(int k) const {
    return ymin + (row(k) - 1) * spacing(ymin, ymax, levels);
}

std::string series_suffix(int procedure_type, int optimisation_word) {
    switch (procedure_type) {
    case 1:
        return optimisation_word == 2 ? "_OPT" : "_WGC";
    case 2:
        return "_VCR";
    case 3:
        return "_WBL";
    case 4:
        return "_WSS";
    default:
        return "";
    }
}

std::string series_entry_name(const std::string& batch, int k, int n) {
    const int width = static_cast<int>(std::to_string(n).size());
    std::string digits = std::to_string(k);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return batch + "_" + digits;
}

void apply_series_entry(const SeriesPlan& plan, int k, WeldSchedule& s) {
    // A verification runs the task's own schedule.
    if (plan.kind == SeriesKind::Verification) return;
    const auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    if (plan.kind == SeriesKind::Lobe && plan.second_word == 1)
        set_range_weld_time(s, r(RANGE_FROM, RANGE_WELD_TIME), r(RANGE_TO, RANGE_WELD_TIME),
                            r(RANGE_REFERENCE, RANGE_WELD_TIME), plan.second(k));
    set_range_current(s, r(RANGE_FROM, RANGE_CURRENT), r(RANGE_TO, RANGE_CURRENT),
                      r(RANGE_REFERENCE, RANGE_CURRENT), plan.current(k));
}

int plan_series(const std::string& job_base, SeriesPlan& plan) {
    plan = SeriesPlan{};
    const auto& sc = SIM_CONTROL;
    const auto& p = sc.PROCEDURE_PARAMETERS;
    const int type = sc.PROCEDURE_TYPE;
    if (type < 1 || type > 4) return refuse("A procedure of this type");
    const bool search = (type == 1 && p.words(1) == 2) || type == 2 || type == 4;
    plan.kind = type == 2   ? SeriesKind::Verification
                : type == 4 ? SeriesKind::Planning
                : search    ? SeriesKind::TargetCurrent
                : type == 1 ? SeriesKind::Growth
                            : SeriesKind::Lobe;
    plan.currents = search ? 1 : p.current.count;
    plan.imin = p.current.start;
    plan.imax = p.current.end;
    if (plan.kind == SeriesKind::Verification) {
        // Every entry runs at the task's own current.
        const int ref = sc.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
        plan.imin = plan.imax =
            ref >= 1 && ref <= PULSE_CAPACITY ? MACHINE_MODEL.WELD_PULSES.set_value(ref) : 0.0;
    }
    // A search decides on its own where its runs go.
    plan.skip_after_splash = !search && p.words(PROCEDURE_SKIP_WORD) == 1;
    if (plan.kind == SeriesKind::Lobe) {
        plan.second_word = p.second_word == 2 ? 2 : 1;
        const ProcedureRange& second = plan.second_word == 2 ? p.force : p.weld_time;
        plan.levels = second.count;
        plan.ymin = second.start;
        plan.ymax = second.end;
    }
    if (plan.currents > LEVEL_CAPACITY || plan.levels > LEVEL_CAPACITY ||
        static_cast<long long>(plan.currents) * plan.levels > BATCH_CAPACITY)
        return STATUS_BATCH_LIMIT;
    if (plan.currents < 1 || plan.levels < 1) return STATUS_INVALID_INPUT;

    plan.folder = job_folder(job_base);
    plan.batch = std::filesystem::path(job_base).filename().string() + series_suffix(type, p.words(1));
    if (type == 4) plan.name_capacity = PLANNING_SEARCHES * SEARCH_CAPACITY;
    const int n = search ? plan.name_capacity : plan.currents * plan.levels;
    for (int k = 1; k <= n; ++k)
        plan.entries.push_back(series_entry_name(plan.batch, k, n));
    // The longest name decides: every entry's files must be named in full, in the batch file's records
    // and in the name field of the job files.
    const std::string longest = plan.entries.back();
    const std::string longest_base = plan.entry_base(n);
    if (search) plan.entries.clear();
    if (characters(longest) > BATCH_RECORD_LENGTH ||
        characters(longest_base) + 1 + LONGEST_EXTENSION > static_cast<std::size_t>(JOB_NAME_FIELD_LENGTH) ||
        characters(plan.batch_path()) > static_cast<std::size_t>(JOB_NAME_FIELD_LENGTH))
        return STATUS_INVALID_INPUT;

    // Every entry's time plan before anything is written: a series either runs all its entries or
    // none.
    const auto schedule = std::make_unique<WeldSchedule>();
    std::vector<TimeStep> steps;
    if (search) {
        const int s = plan_time_steps(sc, MACHINE_MODEL, steps);
        return s < 0 ? s : 0;
    }
    for (int k = 1; k <= n; ++k) {
        // The time plan depends only on the times of the schedule: one check per weld-time level.
        if (plan.column(k) != 1) continue;
        *schedule = MACHINE_MODEL;
        apply_series_entry(plan, k, *schedule);
        if (const int s = plan_time_steps(sc, *schedule, steps); s < 0) return s;
    }
    return 0;
}

int write_series_files(const SeriesPlan& plan, const std::string& mesh_file, int first,
                       const std::vector<EntryOutcome>* kept) {
    std::vector<std::string> listed = plan.listed_before;
    listed.insert(listed.end(), plan.entries.begin(), plan.entries.end());
    if (write_batch_file(plan.batch_path(), listed) != IO_OK) return STATUS_RESULT_FILES_WRITE;
    const std::string job = JOB_BASE_NAME;
    const auto saved = std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
    int status = 0;
    for (int k = std::max(first, 1); k <= plan.count() && status == 0; ++k) {
        if (kept && static_cast<std::size_t>(k) <= kept->size() &&
            (*kept)[static_cast<std::size_t>(k - 1)].known())
            continue;
        WELD_TASK_MODEL = *saved;
        apply_series_entry(plan, k, MACHINE_MODEL);
        if (plan.kind == SeriesKind::Verification) set_surface_factor(plan.surface_factor(k));
        if (plan.kind == SeriesKind::Lobe && plan.second_word == 2) {
            const auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
            SET_RANGE_FORCE(r(RANGE_FROM, RANGE_FORCE), r(RANGE_TO, RANGE_FORCE),
                            r(RANGE_REFERENCE, RANGE_FORCE), plan.second(k));
        }
        JOB_BASE_NAME = plan.entry_base(k);
        // A new series starts without the results of an earlier one.
        if (!remove_job_results(plan.entry_base(k))) {
            status = STATUS_RESULT_FILES_WRITE;
            break;
        }
        SAVE_DATA_FILE(status);
        if (status != 0)
            status = STATUS_DATA_FILE_WRITE;
        else if (!copy_whole(mesh_file, plan.entry_base(k) + ".msh"))
            status = STATUS_RESULT_FILES_WRITE;
    }
    WELD_TASK_MODEL = *saved;
    JOB_BASE_NAME = job;
    return status;
}

} // namespace kv
