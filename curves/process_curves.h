#pragma once
// The process values of the job for its curves: the job's .par (or, before data version 4.93, .tot)
// decoded once per state of the file and kept, so that a redraw reads nothing while the file stays as
// it was; the rows of the work table in the units of the curves; and the tool numbers of the job's
// deformed geometry that label the force and displacement curves.
#include "curves/curve_plan.h"
#include "results/process_parameters.h"

#include <string>

namespace kv {

// The job's process file: .tot below data version 4.93, else .par, spelt as it exists or as it would
// be written.
std::string job_process_path();

// The process values of the current job. READ_DONE, READ_END (no file) or READ_DAMAGED (the complete
// rows before the damage stand). The table stays valid until the next call. `was_read`: the file was
// read now (its state changed since the table was kept).
int job_process_table(const ProcessTable*& table, bool* was_read = nullptr);
// The process values per record of the job's file: the layout found in the file where jobs of the
// data version exist with either, else the one of the version.
int job_process_values();
// Forgets the kept table (tests, a closed job).
void forget_process_table();

// The job's process values converted to the units of the curves, rows 1 .. rows of plan.width()
// columns, kept until the file, the plan or the force unit change (a redraw converts nothing). The
// outcome as job_process_table's; `was_read` as there.
int job_process_rows(const CurvePlan& plan, bool pounds, const CurveTable*& rows, bool* was_read = nullptr);

// Fills rows 1 .. rows of `work` (plan.width() columns) with the converted process values.
void fill_process_rows(const ProcessTable& t, const CurvePlan& plan, bool pounds, CurveTable& work);

// The numbers of the first and second tool of the job's <base>.lsg: (0, 0) when the file is missing or
// names none. RESULT_CURVE_TOOLS takes the same numbers.
struct ToolNumbers {
    int first = 0;
    int second = 0;
};
ToolNumbers job_tool_numbers();

} // namespace kv
