#pragma once
// The series of a procedure run (kind 8): its batch file B = the job's name followed by the
// procedure's suffix, its entries B_k (k with leading zeros to the width of the entry count, so that
// list order is entry order and the name cut before its last "_" is B), each a data file of the task
// with the entry's values and a copy of the job's mesh file, all in the job's folder. Entry k of a
// growth curve stands for the current I(k) = Imin + (k - 1) (Imax - Imin) / (n - 1); entry
// k = (i - 1) NI + j of a lobe for current level j and level i of the second variable, as the curve
// plots place them.
#include <string>
#include <vector>

namespace kv {

// The procedures that run as a series, by PROCEDURE_TYPE and the optimisation word.
enum class SeriesKind { None, Growth, Lobe, TargetCurrent, Verification, Planning };

// Entries of a search (the target current, the verification of the contact resistance): rounds of
// SEARCH_ROUND_RUNS runs, at most SEARCH_ROUNDS rounds. Its entry names take the width of the most entries a
// search can have, so they stay the same as rounds are added.
inline constexpr int SEARCH_ROUND_RUNS = 8;
inline constexpr int SEARCH_ROUNDS = 8;
inline constexpr int SEARCH_CAPACITY = SEARCH_ROUND_RUNS * SEARCH_ROUNDS;
// Weld planning searches twice (the minimum nugget size, the splash current), each search numbering its
// entries in a block of SEARCH_CAPACITY of its own: its entries are named to the width of both.
inline constexpr int PLANNING_SEARCHES = 2;

// The word of PROCEDURE_PARAMETERS.words that holds the switch "skip simulations after 2 splash
// welds" (1 on).
inline constexpr int PROCEDURE_SKIP_WORD = 2;

struct SeriesPlan {
    SeriesKind kind = SeriesKind::None;
    std::string folder;               // the job's folder, "" the current one
    std::string batch;                // B, without folder
    std::vector<std::string> entries; // entry names, without folder, entry order
    int currents = 0;                 // NI: current levels
    int levels = 1;                   // N2: levels of the second variable (1 for a growth curve)
    int second_word = 1;              // 1 weld time, 2 force
    bool skip_after_splash = false;
    double imin = 0.0, imax = 0.0, ymin = 0.0, ymax = 0.0;
    // A search's entries stand at the values it chose, entry order: the current (kA) of a target-current
    // search, the surface factor of a verification; a growth curve and a lobe place theirs by position.
    std::vector<double> entry_values;
    // The number in the name of the first entry, and the entry count its names are as wide as.
    int first_number = 1;
    int name_capacity = SEARCH_CAPACITY;
    // Entries of the batch file ahead of the plan's own (the earlier searches of weld planning).
    std::vector<std::string> listed_before;

    int count() const { return static_cast<int>(entries.size()); }
    // 1-based entry k: its path without extension, its column j (current level) and row i.
    std::string entry_base(int k) const;
    std::string batch_path() const;  // B.fil
    std::string runs_folder() const; // B.runs
    int column(int k) const { return (k - 1) % currents + 1; }
    int row(int k) const { return (k - 1) / currents + 1; }
    double current(int k) const; // kA
    // The surface factor of the interfaces of entry k (a verification), else 0: as the task.
    double surface_factor(int k) const;
    // Appends search entries at `values`, numbered on from first_number and named to the width of
    // name_capacity. False when the search would pass SEARCH_CAPACITY entries.
    bool add_entries(const std::vector<double>& values);
    double second(int k) const; // ms or the force unit
};

// "_WGC", "_OPT", "_WBL", "_VCR" or "_WSS" by PROCEDURE_TYPE and the optimisation word; "" for none.
std::string series_suffix(int procedure_type, int optimisation_word);

// Entry k of n: batch + "_" + k with leading zeros to the width of n.
std::string series_entry_name(const std::string& batch, int k, int n);

// Entry number of cell (i, j) of a lobe of NI current levels, and back.
inline int lobe_entry(int i, int j, int ni) {
    return (i - 1) * ni + j;
}

// The series of the job of base name `job_base` from the model in memory. status 0; -41 for more than
// 500 levels on an axis or more than 2,500 entries; -100 for a series without levels, for entry names
// that do not fit the 256-character name field, or for a schedule of an entry that has a phase with a
// duration and no time step (or any other time plan a run refuses); -104 for a procedure that does not
// run as a series here (named on the error stream). A search (the target current, a verification) is
// planned without
// entries: its rounds add them (add_entries), its names checked at its capacity.
int plan_series(const std::string& job_base, SeriesPlan& plan);

// Writes the series into the job's folder: B.fil whole and renamed (listed_before, then the entries),
// then per entry from `first` on
// (the earlier ones of a search were written with its earlier rounds) its data file (the
// task with the entry's current or, for a verification, the entry's surface factor on every interface,
// and the weld time or the force of a lobe's level: the reference force
// step takes the force, the other steps of the force row keep their ratio and the electrode profiles
// follow, SET_RANGE_FORCE) and a copy of the job's mesh file
// `mesh_file`. Entries whose outcome in `kept` (entry order) is known are left as they are, with their
// files (a continued search keeps them). The model in memory is put back as it was. status 0, -106 a
// data file that cannot be written, -110 a batch or mesh file that cannot be written.
struct EntryOutcome;
int write_series_files(const SeriesPlan& plan, const std::string& mesh_file, int first = 1,
                       const std::vector<EntryOutcome>* kept = nullptr);

// The surface factor f of every interface of the model in memory (OBJECT_SURFACE; the object analysis
// of loading sets that of every other object to 1).
void set_surface_factor(double f);

// `schedule` (the job's) made that of entry k.
struct WeldSchedule;
void apply_series_entry(const SeriesPlan& plan, int k, WeldSchedule& schedule);

} // namespace kv
