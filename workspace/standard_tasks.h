#pragma once
// The project's standard weld tasks, each described as a sheet table on a fresh model and built by
// the sheet-stack builder, with a single-pulse weld schedule. Tests, benchmarks and the example data
// files use these and nothing else. A task is built with RESET_MODEL, so the starter databases must
// be in PROGRAM_FOLDER (and MATERIAL_DB_FOLDER); it is left in WELD_TASK_MODEL.
namespace kv {

inline constexpr int STANDARD_TASK_COUNT = 3;

// Material ids and the electrode and machine of the starter databases that the tasks use.
inline constexpr int LOW_CARBON_STEEL = 25;
inline constexpr int DUAL_PHASE_STEEL = 27; // DP600
inline constexpr int ZINC_COATING = 24;
inline constexpr int ELECTRODE_COPPER = 2;       // CuCr1Zr
inline constexpr int DEFAULT_ELECTRODE_FORM = 6; // 16 mm dome-radius cap, 6 mm face
inline constexpr int DEFAULT_MACHINE = 2;        // 50 Hz AC machine

// A single-pulse weld schedule.
struct SinglePulseSchedule {
    double current = 0.0; // kA RMS
    double weld = 0.0;    // weld time, ms
    double squeeze = 0.0; // ms
    double hold = 0.0;    // ms
    double force = 0.0;   // electrode force, kN
};

// Task 1: two 1.0 mm uncoated low-carbon steel sheets between the default electrodes on the default
// machine, axisymmetric.
bool build_two_steel_sheets();
// Task 2: three low-carbon steel sheets of 0.8, 1.5 and 0.8 mm, the two outer sheets hot-dip
// galvanised (50 g/m² per side), with a 0.1 mm gap between the upper two.
bool build_galvanised_three_sheets();
// Task 3: two 1.5 mm uncoated DP600 dual-phase steel sheets.
bool build_dual_phase_sheets();

// Builds task 1 .. STANDARD_TASK_COUNT. False when the task number is unknown, the databases did not
// load or the builder refused the stack.
bool build_standard_task(int task);
// The base name of the task's data file ("" for an unknown task).
const char* standard_task_name(int task);
// The weld schedule of the task (all zero for an unknown task).
SinglePulseSchedule standard_task_schedule(int task);

// Gives the model one pulse of the schedule's current and weld time (no slopes), its squeeze and
// hold time and the force of tool 1, through the schedule editors' routines so that the pulse
// profile follows. The force is held in the model's force unit.
void set_single_pulse_schedule(const SinglePulseSchedule& s);

} // namespace kv
