#pragma once
// The splash of a finished entry of a series, decided as the growth and lobe plots decide it: the kind
// result of the splash evaluation (results/splash.h) on the entry's final results. The entry prints it
// in a line before its status (engine_progress.h); the series' driver takes it for the entry's outcome,
// so the entries a skip rule leaves out are the ones the plot draws above two splashes.
#include "engine/weld_run.h"
#include "words/engine_progress.h"

namespace kv {

// For the current job (JOB_BASE_NAME) after its run: the data file loaded again over a new model
// (load_engine_job of engine_run.h), its final results (LOAD_FINAL_RESULTS), the nugget contour traced
// and the splash evaluated (EVALUATE_SPLASH) in the display mode of the procedure's plot (97 the
// weldability lobe, 96 every other), with the splash factor of the entry's data file. status 0; the
// loader's refusal; -110 final results that cannot be loaded.
int evaluate_entry_splash(SplashReport& out);

// Evaluates the entry's splash and hands its line to control.on_line. Returns `status` (the run's) when
// the evaluation succeeds, else its refusal.
int report_entry_splash(int status, const RunControl& control);

} // namespace kv
