#pragma once
// A procedure run of kind 8 from the start: the job loaded, its series planned, written and run.
#include "engine/engine_run.h"

namespace kv {

// For the locked job of `request` (its stop file cleared): loads it (load_engine_job), plans the series
// (plan_series), writes it (write_series_files) and runs its entries (run_series_entries) with
// extra.series_program, or KavronEngine of the program folder, up to extra.series_pool at a time or
// the processor count. The series lines go to extra.on_line. Returns the first refusal or the series'
// status.
int run_procedure_series(const EngineRequest& request, const RunControl& extra);

} // namespace kv
