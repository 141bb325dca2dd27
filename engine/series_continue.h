#pragma once
// A procedure run continued (kind 8, continue 1): the series of a growth curve, a weldability lobe or
// one of the two searches goes on from where it stopped, by the series table B.runs/series.txt.
// Complete entries (their results list in the series folder) are kept; incomplete ones run again, a
// procedure's entries being short and its decisions needing whole results.
#include "engine/engine_run.h"

namespace kv {

// For the locked job of `request` (its stop file cleared). The job is the series' job D or one of its
// entries B_k (B = D + the procedure's suffix, D's data file beside it; an entry's continue then locks
// D too); the series is that of D, planned from D's data file. A D whose procedure is weld planning
// continues its planning (run_procedure_series, whatever the scope). BATCH_SCOPE (request.batch_scope):
// 1 from entry k, the entries before it kept as the table has them (the job D itself: from entry 1); 2
// from the latest simulated one, the first entry in list order that is not complete. A search (the target
// current, the verification of the contact resistance) is replayed round by round from its table,
// keeping the entries planned at the values their rounds ask (search_rounds of current_search.h), so
// that it ends as the unbroken search: the same value found, the same files; a search that had ended
// with -612, -621 or -622 gives it again without a run; one stopped in the job's own run at the current
// found runs that again, the job's data file written again with the current. Refused: -104 for scope 0,
// named on the error stream; -998 when the series has no table, a growth curve or lobe a table of
// another entry count or an entry to run without its data or mesh file, or the entry of scope 1 lies
// beyond the table; -115 while another engine holds D; the loader's refusals, and -999 for a search on a
// data file of an older version. Otherwise the series' status (series_run.h), or the search's.
int run_series_continue(const EngineRequest& request, RunOutput& output, const RunControl& extra);

} // namespace kv
