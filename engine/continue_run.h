#pragma once
// Continue of a single run (kind 0, continue 1; the entries of a batch continue reach the engine so
// too): the job goes on from the state its last run ended in, finished or stopped, to the end of its
// schedule, prolonged or not, and through the rest of its sequence of welds, with the restart file .ers that
// every run leaves beside its results.
#include "engine/engine_run.h"
#include "engine/run_restart.h"

namespace kv {

// For the locked job of `request` (its stop file cleared): a job without a results list runs from the
// start (run_locked_job), as the entries of a batch continue after the latest simulated one must.
// Otherwise loads it (load_engine_job), refuses the choices of a sequence of welds that a run refuses
// (multiple_welds_status), then
//   -998 when the results belong to another mesh (counts) or data-file version, or
//        the mesh file is newer than the results list, or when .ers is missing, damaged, of another
//        task or of another time or weld than the results list (a run that crashed), or when a
//        sequence stopped in its weld 2 or later has other process times now (named on stderr);
//   -16 when the mechanical model is stepped now and the results have no deformation, -17 the other
//        way round;
//   1 with every file as it was when the results already reach the end of the schedule of the last
//        weld of the sequence (or a weld beyond it).
// Otherwise the run goes on from the restart state to `output` (a JobOutput keeps the steps saved
// before it and carries the computation time of the earlier runs): the rest of its weld, then the
// further welds of the sequence as an unbroken run makes them; it returns the run's status.
int run_continued_job(const EngineRequest& request, RunOutput& output, const RunControl& extra);

// After a run on the job's files that ended with `status`: the restart file .ers of the state `end`
// it ended in, written whole, when the run finished, stopped or met electrode melting and kept its
// results (the results list stands); any other end leaves none. status 0 or -110.
int keep_restart_file(RunRestart& end, bool captured, int status);

} // namespace kv
