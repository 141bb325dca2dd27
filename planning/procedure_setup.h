#pragma once
// The rules shared by the set-up dialogs of the automated procedures (weldability lobe, weld-current
// optimisation) and the weld schedule editors of weld planning: the selection of pulses or force
// steps, the series of a procedure range, the outer sheets of the stack with the nugget defaults
// they give, and the questions about implausibly high values. No Qt.
#include "model/weld_task_model.h"

namespace kv {

// The point count of a series lies within 1 .. this many values.
inline constexpr int RANGE_POINT_LIMIT = 100;
inline constexpr double RANGE_MIN_STEP = 0.0001;

// A selection of pulses (or force steps) first .. last with a reference among them, for a model
// holding `limit` of them. A model without any counts as holding one, so that every index stays a
// valid one.
struct Selection {
    int32_t& first;
    int32_t& last;
    int32_t& reference;
};
Selection pulse_selection(SimControl& sim, PulseRangeKind kind);
// The refresh: first and last within 1 .. limit, the reference within first .. last.
void normalise_selection(Selection s, int limit);
// One typed member; each returns true when another member had to follow it (its field is rewritten).
// The first is kept within 1 .. `upper` (the limit, or the last where the editor says so).
bool enter_first(Selection s, int upper, int value);
bool enter_last(Selection s, int limit, int value);
void enter_reference(Selection s, int limit, int value);

// The values of a series from start to end by step: trunc(span / step + 1e-6) + 1, the span taken
// as it stands (a reversed range counts as one value until the refresh swaps it).
int series_count(const ProcedureRange& r, double step);
// The refresh of a range: ends in order, the step at least 0.0001, the count from it; a series of
// more than 100 values is cut to 100 with the step span / 100.
void normalise_series(ProcedureRange& r);
// The same, the step then spread so that the series ends on the maximum.
void spread_series(ProcedureRange& r);
// What OK leaves: the step that the count spreads over the span (the span itself for one value),
// at least 0.0001.
void close_series(ProcedureRange& r);
// A typed step: at least 0.0001 and the count that follows from it (not yet cut to 100).
void enter_step(ProcedureRange& r, double step);

// The sheet objects holding the highest and the lowest outline point of the stack, and their
// heights (the difference between their largest and smallest y). False without a sheet object.
struct OuterSheets {
    int top = 0;
    int bottom = 0;
    double t_top = 0.0;
    double t_bottom = 0.0;
};
bool find_outer_sheets(OuterSheets& sheets);
// The combined thickness (t1 + t2) t1 t2 / (t1² + t2²); false (r unchanged) when it is undefined.
bool combined_thickness(double t1, double t2, double& r);

// The nugget range and third value of PROCEDURE_PARAMETERS raised towards what the outer sheets
// carry, by the nugget criterion (1 diameter, 2 height). `face` is the electrode face size of the
// weld geometry (0 when unknown: the diameter range is then left as it is). Nothing changes when
// the model has no sheets of some thickness.
void apply_nugget_defaults(SimControl& sim, int criterion, double face);
// The target nugget size of the weld-current optimisation, from the thinner outer sheet.
void apply_target_default(SimControl& sim, int criterion);

// The same at the opening of a set-up dialog, by the model's nugget criterion (the face size from
// the weld geometry); and the title of the nugget range by the criterion and the language.
void apply_opening_nugget_defaults();
const char* nugget_range_label(int criterion);

// The questions about implausibly high values (above 999.9999), asked once per model: each answers
// true when the value may be taken; `confirmed` records a Yes. The current question is not asked for
// a capacitor discharge, the force question only in kN.
bool confirm_high_current(double value, bool capacitor_discharge, int32_t& confirmed);
bool confirm_high_force(double value, int force_unit, int32_t& confirmed);

} // namespace kv
