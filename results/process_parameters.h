#pragma once
// The process-parameter file <base>.par (records, one per saved step, all doubles) and its text form
// <base>.tot (one line per saved step) that jobs before data version 4.93 have. Items of a record:
//   1 process time (ms), 2 voltage (V), 3 current (A), 4 power (W), 5 total resistance (µΩ),
//   6 total melted volume (mm³), 7 weld nugget size (mm; from data version 6.7 on, P = 11, else P = 10),
//   P-3, P-2 force on the first and second tool (N), P-1, P displacement of the first and second tool
//   (mm), then the peak temperature of each model material (°C, MATERIAL_IDS order), the contact
//   resistance of each interface (µΩ, CONTACT_LIST order) and, above data version 8.1 only, one value
//   per work piece (WORKPIECE_LIST order). .tot lines hold the 10-value layout without work pieces.
#include "results/result_files.h"

#include <span>
#include <string>
#include <vector>

namespace kv {

// The counts a record is laid out by.
struct ProcessShape {
    int materials = 0;
    int interfaces = 0;
    int workpieces = 0;
};
// The shape of the current job: MATERIAL_COUNT, CONTACT_LIST entry 0, WORKPIECE_LIST entry 0.
ProcessShape current_process_shape();

// Process values per record that the data version gives (11 from 6.7 on, else 10).
int process_values_of_version(double version);
// True when the record carries the work-piece group (above 8.1).
bool process_records_have_workpieces(double version);
// True when jobs of this version exist with 10 and with 11 process values (4.93 up to 7.99).
bool process_layout_is_probed(double version);

// Rows of process values as stored in the file (file units).
struct ProcessTable {
    int process_values = 11;              // P of the rows
    int width = 0;                        // P + materials + interfaces
    int workpieces = 0;                   // values per row of `workpiece_values`
    std::vector<double> values;           // width per row
    std::vector<double> workpiece_values; // workpieces per row
    int rows() const { return width > 0 ? static_cast<int>(values.size()) / width : 0; }
    double at(int row, int column) const; // 1-based row and column
};

// An empty table laid out for `version` and `shape`.
ProcessTable make_process_table(double version, const ProcessShape& shape);
// Appends one row: width values and the work-piece values (missing ones are zeros).
void add_process_row(ProcessTable& t, std::span<const double> values,
                     std::span<const double> workpieces = {});

// Writes the table as .par records (with the work-piece group when it has one) or as .tot lines (the
// first width values of each row). IO_OK or IO_WRITE / IO_LOCKED.
int write_process_file(const std::string& path, const ProcessTable& t);
// Appends the rows of the table as .par records to a file being written (a run streams its records
// as it saves them, so the table need hold only the newest).
void append_process_records(RecordWriter& w, const ProcessTable& t);
int write_totals_file(const std::string& path, const ProcessTable& t);

// Reads the job's process values for data version `version`: .tot below 4.93, else .par. For the
// versions whose jobs hold 10 or 11 values, the layout is found from the file and kept in the table
// (process_values); the job's data version is never changed. Reading stops at the end of the file or
// at a line or record that cannot be read; the complete rows before it stand. READ_DONE when the file
// was read to its end; READ_END when it does not exist (no rows); READ_DAMAGED when reading stopped
// early (for the .par of a job above 7.99 a record shorter than its layout is damage).
int read_process_file(const std::string& path, double version, const ProcessShape& shape, ProcessTable& t);
// The same for the current job (JOB_BASE_NAME, VERSION_TABLE entry 2, the model's counts).
int read_job_process_values(ProcessTable& t);

// Converts a row (1-based columns of a ProcessTable row) to the units of the curves: current and power
// to kA and kW, the two forces to kN and, in pounds mode, to pounds (0.0044492 kN per pound).
void convert_process_row(std::span<double> row, int process_values, bool pounds);

} // namespace kv
