#pragma once
// A procedure run continued (kind 8, continue 1): the series of a growth curve or a weldability lobe
// goes on from where it stopped, by the series table B.runs/series.txt. Complete entries (their results
// list in the series folder) are kept; incomplete ones run again, a procedure's entries being short and
// its decisions needing whole results.
#include "engine/engine_run.h"

namespace kv {

// For the locked job of `request` (its stop file cleared). A job whose procedure is weld planning
// continues its planning (run_procedure_series, whatever the scope). Otherwise the job is the series' job D
// or one of its entries B_k (B = D + the procedure's suffix), whose data file carries the series settings;
// the series is that of D. BATCH_SCOPE (request.batch_scope): 1 from entry k, the entries before it kept as
// the table has them (the job D itself: from entry 1); 2 from the latest simulated one, the first
// entry in list order that is not complete. Refused: -104 for scope 0 and for the searches (the target
// current, the verification of the contact resistance), named on the error stream; -998 when the
// series has no table, a table of another entry count, or an entry to run without its data or mesh
// file; -115 while another engine holds D; the loader's refusals. Otherwise the series' status
// (series_run.h).
int run_series_continue(const EngineRequest& request, RunOutput& output, const RunControl& extra);

} // namespace kv
