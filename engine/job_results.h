#pragma once
// The result files of a job: what one run leaves (the results list, the step files, the node fields,
// the process values) and what the solvers make from it (the deformation solver's contact table,
// state, restart and step files, the residual-stress results). A new run removes them all, and any
// temporary file a killed writer left of one, before it writes anything, so that the folder never
// holds the files of two runs.
#include <span>
#include <string>

namespace kv {

// The extensions, without the dot.
std::span<const char* const> job_result_extensions();

// Removes every result file of the job of base name `job_base` (extensions in any case) and the
// temporary files of the record kit's replace-by-rename writing left beside them. False when one of
// them exists and cannot be removed (the run cannot then promise one run's files).
bool remove_job_results(const std::string& job_base);

} // namespace kv
