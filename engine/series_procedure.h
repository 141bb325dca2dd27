#pragma once
// A procedure run of kind 8 from the start: the job loaded, its series planned, written and run.
#include "engine/engine_run.h"

namespace kv {

// Whether the procedure of PROCEDURE_TYPE and the optimisation word writes the job's own data file
// (the target current, the verification of the contact resistance, weld planning).
bool procedure_writes_job_data(int procedure_type, int optimisation_word);

// For the locked job of `request` (its stop file cleared): loads it (load_engine_job), refuses a data
// file of an older version with -999 when the procedure writes the job's own data file (whatever
// readers the process has), plans the series (plan_series), writes it (write_series_files) and runs
// its entries (run_series_entries) with extra.series_program, or KavronEngine of the program folder, up
// to extra.series_pool at a time or the processor count; the target current runs its search
// (current_search.h), the job's own run at the current found going to `output`; weld planning
// (weld_planning.h) applies the start weld schedule before it plans the series, and continues with
// request.resume 1. The two searches continue with `resume` (search_rounds of current_search.h); any
// other procedure with request.resume 1 gives -104. The series lines go to extra.on_line. Returns the
// first refusal or the series' status.
struct SearchResume;
int run_procedure_series(const EngineRequest& request, RunOutput& output, const RunControl& extra,
                         const SearchResume* resume = nullptr);

// How the entries of a series of `request` run: extra.series_program or KavronEngine of the program
// folder, extra.series_pool runs at a time or the processor count, the lines to extra.on_line.
struct SeriesRunOptions;
SeriesRunOptions series_run_options(const EngineRequest& request, const RunControl& extra);

} // namespace kv
