#pragma once
// The weld growth curves of a batch series: every data file of the batch is loaded over a fresh model,
// its final results, nugget, splash and (for the strength criteria) weld strength evaluated, giving two
// values per entry, one per chosen sheet or interface. Entry k stands for the current
// Imin + (k - 1) dI of the procedure's current range, whatever its data file holds. Afterwards the open
// job is put back whole and the growth table written. Joins the curve plotter as its host.
#include "curves/curve_plan.h"
#include "curves/series_entry.h"

namespace kv {

// The series: n entries from Imin to Imax of PROCEDURE_PARAMETERS.
double growth_current_step(int n);
double growth_current(int k, int n);

// Evaluates the series into rows 1 .. n of `work` (columns 1, B+11, B+12), the per-entry tables and
// the kept copy of the plot; restores the open job and writes the table. Returns n.
int evaluate_growth_series(const CurvePlan& plan, CurveTable& work);

// The horizontal interval count of the growth axis over the kept currents.
int growth_interval_count();

// Installs the plotter's growth host (the rows of display mode 96, their intervals and the marks) and
// the growth dialog.
void install_growth_curves();

} // namespace kv
