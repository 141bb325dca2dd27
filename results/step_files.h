#pragma once
// The step files of a run: one file per quantity, one saved step after another, no header, no count.
// The engine writes .tem (temperature, °C), .cud (current density, A/mm²), .vol (potential, V), .trt
// (temperature rate, °C/s for current-layout jobs) and .frm (node positions, mm); the deformation
// solver writes .bcd (node contact codes and tool contours), .stn, .str and .sts (strain, strain rate,
// stress). Text, read list-directed, for data versions up to 4.89; records above it (little-endian
// doubles and 32-bit integers, every read one record that may hold more than is read).
//
// One saved step: the time record, then the value record(s).
//   time record of .tem:  above 9.69      time, largest size, smallest size, its object, its object, weld
//                         8.1 .. 9.69     time, largest size, smallest size, its object, its object
//                         6.7 .. 8.1      time, total molten volume (mm³), nugget size (mm)
//                         4.93 .. 6.7     time, total molten volume
//                         4.89 .. 4.93    time
//   time record of the others: above 9.69 time and weld number, else time. Text files: the time alone.
//   (Ranges include their upper end; times are ms, sizes mm, objects signed sheet numbers.)
//   .tem .cud .vol .trt: N doubles. .stn .str .sts: 4 doubles per node (effective, X, Y, XY); text 3
//   per node (effective, X, Y), 1 per node up to data version 2.95.
//   .bcd: per node condition, contact kind, contact value, two partner nodes (integers) and a double;
//   a record with the tool count; per tool (number, point count) and the points x1, y1, ... (mm).
//   .frm: 2N doubles x1, y1, x2, y2, ... and no time record.
#include "platform/records/safe_file.h"
#include "results/deformed_geometry.h"
#include "results/result_files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv {

enum class StepQuantity {
    Temperature,
    CurrentDensity,
    Potential,
    TemperatureRate,
    Deformation,
    Strain,
    StrainRate,
    Stress,
    Positions,
};
// The file extension of a quantity without the dot ("tem", ...).
const char* step_extension(StepQuantity q);
// The quantity of a display mode: 11 .tem, 12 .cud, 13 .vol, 14 .trt, 20 .bcd, 21 .stn, 22 .str, 23 .sts.
bool step_quantity_of_mode(int mode, StepQuantity& q);
// Step files are text up to this data version (4.89 itself included).
inline bool step_files_are_text(double version) {
    return version <= RESULTS_V4_89;
}
// Values per node of one step in memory: 4 for strain, strain rate and stress, 2 for positions, else 1.
int step_values_per_node(StepQuantity q);

// The time record of a step; the fields beyond the time are written and read only where the layout of
// the data version holds them.
struct StepTime {
    double time = 0.0;           // process time, ms
    double largest = 0.0;        // .tem above 8.1: largest nugget size, mm
    double smallest = 0.0;       // smallest nugget size, mm
    int32_t largest_object = 0;  // signed sheet of the largest
    int32_t smallest_object = 0; // signed sheet of the smallest
    double molten_volume = 0.0;  // .tem 4.93 .. 8.1: total molten volume, mm³
    double nugget_size = 0.0;    // .tem 6.7 .. 8.1: nugget size, mm
    int32_t weld_number = 0;     // above 9.69
};

// The time record of the state in the result areas (the engine's saved step): STEP_TIME, the largest and
// smallest sizes of NUGGET_CHOICE with their sheets, slot 0 of RESULT_ELEMENT_VALUES, NUGGET_SIZE and
// STEP_WELD_NUMBER.
StepTime step_time_from_areas();

// The value records of a .bcd step.
struct StepContacts {
    std::vector<int32_t> node_words; // 5 per node: condition, kind, value, partner 1, partner 2
    std::vector<double> node_reals;  // 1 per node
    std::vector<DeformedTool> tools;
};

// Collects the steps of one step file and writes it whole.
class StepFileWriter {
  public:
    StepFileWriter(StepQuantity q, double version) : q_(q), version_(version) {}
    // One step: its time and step_values_per_node(q) values per node, node after node (positions: no
    // time record is written).
    void add_step(const StepTime& time, std::span<const double> values);
    // One .bcd step.
    void add_contacts(const StepTime& time, const StepContacts& contacts);
    int steps() const { return static_cast<int>(times_.size()); }
    // IO_OK, or IO_WRITE / IO_LOCKED with an older file left as it was.
    int write(const std::string& path) const;

  private:
    StepQuantity q_;
    double version_;
    std::vector<StepTime> times_;
    std::vector<std::vector<double>> values_;
    std::vector<StepContacts> contacts_;
};

// Writes one step file as the steps come, for a run that must not hold its steps in memory: each
// step goes to the new file at once, which replaces `path` (renamed into place) on commit(); until
// then, or after discard(), `path` is left as it was.
class StepFileStream {
  public:
    StepFileStream(StepQuantity q, double version, const std::string& path);
    // One step, as StepFileWriter::add_step.
    void add_step(const StepTime& time, std::span<const double> values);
    int steps() const { return steps_; }
    // False once a step could not be written (a full disk).
    bool ok() const { return records_ ? records_->ok() : text_ && text_->ok(); }
    // IO_OK, or IO_WRITE / IO_LOCKED (also for a step that could not be written) with `path` as it was.
    int commit();
    void discard();

  private:
    StepQuantity q_;
    double version_;
    int steps_ = 0;
    std::optional<RecordWriter> records_;
    std::optional<SafeOutputFile> text_;
};

// Reads the next step of `file` for `nodes` nodes. values: nodes entries, the number kept per node
// (component 0 .. 3 picks effective, X, Y, XY of strain, strain rate and stress; -1 the one number per
// node of the oldest files; an XY view of a text file reads past the step and shows zeros). contacts:
// .bcd only. Outcome READ_DONE, READ_END (the file ended, also inside the step: nothing of it is
// valid) or READ_DAMAGED (a value that does not parse, a record shorter than the layout, a count beyond
// a capacity, a partner node outside the mesh). The outputs are written only when the step is complete.
int read_step(ResultFile& file, StepQuantity q, double version, int nodes, int component, StepTime& time,
              std::span<double> values, StepContacts* contacts = nullptr);
// Reads the next position record (2 × nodes values) of a .frm file; the same outcomes.
int read_step_positions(ResultFile& file, int nodes, std::span<double> xy);

// Opens a step file of the job in the form its data version gives.
int open_step_file(ResultFile& file, StepQuantity q, double version);

} // namespace kv

// Reads the next saved step of the quantity of DISPLAY_MODE from FIELD_FILE into STEP_TIME,
// STEP_WELD_NUMBER (above 9.69), the extras of the temperature time record (NUGGET_CHOICE, slot 0 of
// RESULT_ELEMENT_VALUES, NUGGET_SIZE) and RESULT_NODE_VALUES or, for the deformation, NODE_CONTACT_CODES,
// NODE_CONTACT_VALUES, NODE_CONTACT_PARTNERS and the result copies of the tools. Returns the outcome.
int READ_STEP_FIELD();
// Reads the next position record of GEOMETRY_FILE into MESH_NODES. Returns the outcome.
int READ_STEP_GEOMETRY();
