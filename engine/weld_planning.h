#pragma once
// Weld planning (kind 8, PROCEDURE_TYPE 4): from the start weld schedule of the weld task description
// to the optimal weld current, in three stages, each ending with the planning chart (.wss, written
// whole) and the job's own data and result files holding the run of that stage's point:
//   1. the lowest current whose nugget reaches the minimum nugget size, splash or not (none in the
//      current range: -641);
//   2. the lowest current that splashes (an entry whose electrodes melted counts; none: -642);
//   3. the current at SPLASH_LIMIT_PERCENT of the splash current, which the job's data file keeps.
// Stages 1 and 2 are searches in rounds of the series B = the job's name + "_WSS" (current_search.h),
// stage 1 numbering its entries from 1, stage 2 from SEARCH_CAPACITY + 1. Continue Weld Planning
// (kind 8, continue 1) reads the progress of the chart and starts the next stage.
#include "engine/engine_run.h"
#include "engine/series_files.h"
#include "engine/series_run.h"

namespace kv {

inline constexpr int PLANNING_STAGES = 3;

// Applies the start weld schedule to the model in memory: the sheet stack of the weld task
// description evaluated (EVALUATE_SHEET_STACK), APPLY_START_SCHEDULE, and the electrode profiles
// following its force (the force steps scaled to it, as the force step of the wizard makes them, or
// one step of it). -100 for a task without a sheet stack (one not set up by the weld task
// description), whose start schedule does not exist.
int apply_planning_start();

// The minimum nugget size of PROCEDURE_PARAMETERS on the measure of NUGGET_TARGET, mm: the minimum
// diameter, or with the height criterion the minimum height (% of the thinnest outer sheet) in mm.
double planning_minimum_size();

// Runs weld planning for the loaded, locked job of `request`, whose start schedule is applied
// (apply_planning_start) and whose series is planned as `plan` (plan_series), from the stage after
// the progress of the job's chart when request.resume is 1 (a chart of progress 3 is done: its
// status again, files unchanged), else from stage 1 (the chart of an earlier planning removed first). -100
// before anything is written for a minimum size that is not positive, a splash-limit percentage outside (0,
// 100] or a current bracket that does not exist; -641 / -642 as above, the job's data file and chart left at
// the stage before; -643 after stage 3 when its current lies below the current of stage 1 (the negative
// process window that the chart draws with its note); the status of a failed entry, of a stop or of the job's
// own run; -110 when the chart cannot be written.
int run_weld_planning(const EngineRequest& request, SeriesPlan& plan, const SeriesRunOptions& options,
                      RunOutput& output, const RunControl& extra);

} // namespace kv
