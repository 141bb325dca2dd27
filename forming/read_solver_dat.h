#pragma once
// The solver's reading of the job's data file <base>.dat, text or unformatted.
#include <cstdint>

namespace kv::forming {

// Reads the data file from its version record up to the record of the process type into the solver's
// areas (SOLVER_STATE), converted to the solver's units; the records of the sheet stack after it are
// not read. `base` is the 256-character job base name. `geometry_method` is replaced by the file's
// own value. A text file is taken when 6.0 <= |version| <= required_version + 0.001, otherwise the
// file is read as unformatted. status: 1 read; -100 the file cannot be opened or read, or a count or
// number of the file exceeds the capacity of its area; -999 the file's version is below
// required_version - 0.000001.
void READ_SOLVER_DAT(const char* base, int32_t& geometry_method, int32_t& status, double required_version);

// READ_SOLVER_DAT for files that hold the procedure settings in two records instead of three (five
// and four integers read of them); same arguments and status values. No routine of the solver calls it.
void read_solver_dat_two_procedure_records(const char* base, int32_t& geometry_method, int32_t& status,
                                           double required_version);

} // namespace kv::forming
