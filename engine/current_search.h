#pragma once
// The weld current for a target nugget size (kind 8, PROCEDURE_TYPE 1 with optimisation word 2): the
// current of the pulses of the current row of PROCEDURE_PULSE_RANGES at which the nugget (diameter or
// height by NUGGET_TARGET, chosen as SELECT_NUGGET_SIZE chooses it) reaches the verification size of
// PROCEDURE_PARAMETERS. The search runs in rounds of SEARCH_ROUND_RUNS entries of its series (B = the
// job's name + "_OPT"), whatever the number of processors, so that the current it finds does not depend
// on the machine: the first round spreads its currents evenly over the bracket with its ends (the
// current range when its start lies below its end, else 0.5 to 2 times the reference pulse's current),
// every later round over the inside of the new bracket, whose ends are known. The new bracket is the
// interval where the nugget first reaches the target below the first splash (an entry whose electrodes
// melted, -30 when the task stops at electrode melting, counts as a splash). The search ends when the
// bracket is narrower than 0.05 kA (the current found is its upper end) or a nugget lies within
// 0.02 mm of the target (its current), after SEARCH_ROUNDS rounds at most (the upper end).
#include "engine/engine_run.h"
#include "engine/series_files.h"
#include "engine/series_run.h"

#include <functional>
#include <string>
#include <vector>

namespace kv {

inline constexpr double SEARCH_BRACKET_WIDTH = 0.05;  // kA
inline constexpr double SEARCH_SIZE_TOLERANCE = 0.02; // mm
// The surface factors a verification may find (OBJECT_SURFACE: 0.1 clean to 10 dirty) and the width
// of log10 f that ends its search (f within about 1 %).
inline constexpr double SURFACE_FACTOR_MIN = 0.1;
inline constexpr double SURFACE_FACTOR_MAX = 10.0;
inline constexpr double SEARCH_LOG_FACTOR_WIDTH = 0.005;

// One run of the search: its current (kA), nugget size (mm) and whether it splashed.
struct SearchPoint {
    double current = 0.0;
    double size = 0.0;
    bool splashed = false;
};

struct SearchDecision {
    enum Kind { Narrowed, Found, NotFound } kind = NotFound;
    double lo = 0.0, hi = 0.0; // the next bracket (Narrowed)
    double current = 0.0;      // the current found (Found)
};

// The currents of a round over the bracket [lo, hi]: with its ends (exactly) in the first round, inside
// it after.
std::vector<double> search_round_currents(double lo, double hi, bool first_round);

// The decision of a round on the points of the bracket in current order (a later round's with the
// bracket's two known ends). Points at and above the first splash do not count. NotFound when no
// point below the first splash reaches the target, or the lowest point already lies above it beyond
// the tolerance (the target lies below the bracket). A bracket narrower than `width` ends the search
// at its upper end; a point within `tolerance` of the target ends it at that point (none when the
// tolerance is negative).
SearchDecision decide_search_round(const std::vector<SearchPoint>& points, double target,
                                   double width = SEARCH_BRACKET_WIDTH,
                                   double tolerance = SEARCH_SIZE_TOLERANCE);

// The axis a search runs on: its first bracket, the width that ends it, and how an entry's value
// follows from a point (the current itself, or the factor 10^x of a verification on log10 f).
struct SearchAxis {
    double lo = 0.0, hi = 0.0;
    double width = SEARCH_BRACKET_WIDTH;
    bool logarithmic = false;
    bool splash_counts = true; // the points at and above the first splash do not count
    // An entry whose electrodes melted (-30 when the task stops there) is a current beyond the usable
    // range: a splash where splash counts, and no nugget (it keeps no results in the series), instead
    // of an entry that fails the search.
    bool melting_counts = true;
    // The search is for the lowest point that splashes (an entry whose electrodes melted counts), not
    // for a nugget size.
    bool by_splash = false;
};

// The first bracket of a search over the weld current: the current range of PROCEDURE_PARAMETERS
// when its start lies below its end, else 0.5 to 2 times the reference pulse's current. 0, or -100
// for a reference pulse outside 1 .. 100 or a bracket that is empty or not finite.
int current_search_axis(SearchAxis& axis);

// What a continued search (kind 8, continue 1) keeps of the run it goes on from: the series table as
// that run left it, and the entry of scope 1.
struct SearchResume {
    std::vector<EntryOutcome> table; // B.runs/series.txt, entry order, with each entry's value
    int from = 1;                    // scope 1: the entry of the job's name; scope 2: 1
};

// Whether a continued search keeps entry k of `plan` (whose value its round has just planned) as the
// table of `resume` has it, not running it again: an entry planned at that same value, to every bit,
// that is complete with its results list in the series folder, or lies before the entry of scope 1
// and is known (a failed entry stays failed).
bool search_keeps_entry(const SeriesPlan& plan, const SearchResume& resume, int k);

// The rounds of a search of `plan` for `target` on `axis`, its entries written and run with `options`
// (the nugget measured by NUGGET_TARGET). `first_check` may refuse the points of the first round
// (status < 0). 1 with the value found in `found` (the entry value: a current, or the factor of a
// logarithmic axis); -612 not found; the series' status when it did not end positive (an entry
// whose electrodes melted aside, when splash counts); a writing refusal.
//
// With `resume`, the search is replayed from the table: each round plans its values from the outcomes of
// the rounds before, as the unbroken search did, keeps the entries search_keeps_entry keeps (their
// files as they are) and writes and runs the others, so it ends as the unbroken search would have. On a
// linear axis the first bracket is that of the table's first round when its entries stand at the
// values of a round over their ends: the search continued is the one that was stopped, whatever the
// job's data file holds since (the current a search found, from which its first bracket may follow).
int search_rounds(SeriesPlan& plan, const SeriesRunOptions& options, double target, const SearchAxis& axis,
                  const std::function<int(const std::vector<SearchPoint>&)>& first_check, double& found,
                  const SearchResume* resume = nullptr);

// The nugget size of the job of base name `base` by NUGGET_TARGET, from its results list, on the model
// and mesh in memory (the job's, which every entry of a series shares), and in `height` the molten
// height that goes with it (1e10 for an inner sheet's size). 0 without a list.
double target_nugget_size(const std::string& base, double* height = nullptr);

// The job of the locked `request` simulated at `current` (kA, the pulses of the current row of
// PROCEDURE_PULSE_RANGES): loaded (load_engine_job), `prepare` applied when given, the current set,
// its data file saved and the job run (run_locked_job with `output`). The run's status, the loading or
// preparing refusal, or -106 when the data file cannot be written.
int simulate_job_at_current(const EngineRequest& request, RunOutput& output, const RunControl& extra,
                            double current, int (*prepare)() = nullptr);

// Runs the search of the loaded, locked job of `request` planned as `plan` (plan_series), its entries
// with `options`. Found: the job's own data file takes the current (its pulses only) and the job is
// simulated at it (run_locked_job with `output`), whose status is returned. Not found: -612 and the
// job's data file is left as it was. -100 before anything is written for a verification size that is
// not positive, a bracket that is empty or a reference pulse outside 1 .. 100; the status of the series
// when an entry failed or the series was stopped; -106 when the job's data file cannot be written.
// With `resume`, the search is continued (search_rounds) and the job is simulated again at the current
// found, its data file written again with it.
int run_current_search(const EngineRequest& request, SeriesPlan& plan, const SeriesRunOptions& options,
                       RunOutput& output, const RunControl& extra, const SearchResume* resume = nullptr);

// The verification of the contact resistance (PROCEDURE_TYPE 2; B = the job's name + "_VCR"): the
// surface factor f of the interfaces (OBJECT_SURFACE) at which the nugget of the task's own
// schedule reaches the verification size, searched in rounds on log10 f over 0.1 to 10 as the target
// current is (splash aside), ending when the bracket of log10 f is narrower than 0.005. Found: f is
// written into the job's data file (every interface) and 1 returned. -621 when no factor gives
// a nugget that can be matched (no nugget at 10, or a nugget that does not grow with f); -622 when the
// target lies beyond 0.1 or 10 (the nugget at 10 below it, or at 0.1 above it); -100 before anything
// is written for a verification size that is not positive; the series' status when an entry failed or
// the series was stopped. With `resume`, the search is continued (search_rounds).
int run_factor_verification(SeriesPlan& plan, const SeriesRunOptions& options,
                            const SearchResume* resume = nullptr);

} // namespace kv
