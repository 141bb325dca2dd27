#pragma once
// The data file of the current version 11.6: records 1 to 65, text when every material id of the
// task is below 9000, else binary. Forces are held in newtons in the file, pulse-profile values under
// current or power control in A (x 1000), a capacitor-discharge capacitance in F (/ 1000); the loader
// converts them back after reading.
#include "model/datafile_family.h"

#include <string>

namespace kv {

// Keys of the nodes of the 11.6 layout that are not records, for the layouts derived from it.
inline constexpr int NODE_LIMIT_PULSE_RANGES = 1001; // after record 37: pulse ranges within the counts
inline constexpr int NODE_PROCEDURE_STEPS = 1002;    // after record 38: the increments of the ranges
inline constexpr int NODE_END_BEFORE_SQUEEZE = 1003; // before record 64: the file may end here
inline constexpr int NODE_MATERIAL_CURVES = 1004;    // the loop over the ten curves (records 44, 45)
// The loops that hold one record per point: tool profile (21), pulse curve (25), flow stress (47).
inline constexpr int NODE_PROFILE_POINTS = 1005;
inline constexpr int NODE_PULSE_POINTS = 1006;
inline constexpr int NODE_FLOW_POINTS = 1007;
// The loops over the sheets of the squeeze-out records (64) and the adhesive records (65).
inline constexpr int NODE_SQUEEZE_RECORDS = 1008;
inline constexpr int NODE_ADHESIVE_RECORDS = 1009;
inline constexpr int NODE_MESH_TARGET_LIMIT = 1010; // after record 5: the element target within its limit
inline constexpr int NODE_PEAK_VALUE = 1011;        // after the tools: the capacitor discharge's peak value
inline constexpr int NODE_WORKPIECE_ENTRIES = 1012; // the loop over the work-piece entries (record 54)

// The layout of version 11.6, built once.
const Layout& layout_v11_6();

// Version 11.6 as one of the family: its layout, the program's version as label, derive_after_reading.
const DataFileVersion& data_file_v11_6();

// True when the task is written in the binary form: one of MATERIAL_IDS(1 .. MATERIAL_COUNT) is 9000
// or more.
bool data_file_is_binary(const WeldTaskModel& model);

// The peak value of a capacitor discharge: the largest of 0 and the values of pulse 1's profile.
void set_discharge_peak(MachineModel& mm);

// The data file of the job: JOB_BASE_NAME without trailing blanks followed by ".dat".
std::string data_file_path();

// The increment of a procedure range: the span over count - 1 steps, the whole span for a count of
// 1 or less (the count then becoming 1), never below 0.0001.
void procedure_range_step(ProcedureRange& r);

// Each object's (or, for a block model, each block's) material id from its material index: an index
// m above 0 gives MATERIAL_IDS(m), below 0 the interface id -m, and 0 leaves the id as it was.
void resolve_material_indexes(WeldTaskModel& model);

// The derivations that follow the last record: each object's (or, for a block model, each block's)
// material id from its material index, and the fixing-in-X word 1 becoming 2.
void derive_after_reading(WeldTaskModel& model);

} // namespace kv

// Reads the job's data file of version 11.6 into WELD_TASK_MODEL: binary 0 the text form, else the
// binary form. status: 1 when the file was read (also when it ends among the coating-squeeze and
// adhesive records), -1 when it cannot be opened, a record cannot be read, the file ends early, or a
// count, tool number or material index lies beyond its capacity. The model keeps what was read before
// a failure. Values stay in the units of the file.
void READ_DAT_V11_6(int& status, int& binary);
