#pragma once
// Storage areas of the application shell, shared across the program. Texts are UTF-8 and held
// without the blank padding of their fixed-length fields; readers trim nothing further.
#include "platform/records/fixed_array.h"

#include <cstdint>
#include <string>

namespace kv {

// Capacity of the batch list: entry 0 is the batch file, entries 1 .. BATCH_CAPACITY the data files.
inline constexpr int BATCH_CAPACITY = 2500;

// Process phases as indices into the five-entry preference lists (1-based).
enum ProcessPhase : int { PHASE_SQUEEZE = 1, PHASE_WELD = 2, PHASE_HOLD = 3, PHASE_OFF = 4, PHASE_IDLE = 5 };
inline constexpr int PHASE_COUNT = 5;

// The user's defaults for new weld tasks (kept in Prefers.dbs). Every word is 0 at process start;
// builtin_preferences() gives the values a new preferences file receives. Material ids and the
// electrode and machine entry numbers come from a file: whoever uses them checks them against the
// databases first.
struct Preferences {
    int32_t PREF_ELEMENTS_PER_SHEET = 0;       // mesh elements per sheet
    double PREF_MAX_INTERFACE_THICKNESS = 0.0; // mm
    int32_t PREF_STOP_AT_MELTING = 0;          // stop when the electrode melts: 1 yes, 2 no
    int32_t PREF_WORKPIECE_MATERIAL = 0;       // material id
    int32_t PREF_COATING_MATERIAL = 0;         // material id
    int32_t PREF_ELECTRODE_MATERIAL = 0;       // material id
    int32_t PREF_ELECTRODE_FORM = 0;           // entry number in the electrode database, 1-based
    int32_t PREF_MACHINE = 0;                  // entry number in the machine database, 1-based
    int32_t PREF_LIMIT_TO_MACHINE = 0;         // limit process parameters to the machine: 1 yes, 0 no
    int32_t PREF_TIME_UNIT = 0;                // 1 ms, 2 cycles of the mains frequency
    int32_t PREF_FORCE_UNIT = 0;               // 1 kN, 2 pounds
    double PREF_MAINS_FREQUENCY = 0.0;         // Hz
    int32_t PREF_CONTROL_MODE = 0;             // 0 by voltage, 1 by current, 3 by power
    Array1<double, PHASE_COUNT> PREF_PROCESS_TIMES{"PREF_PROCESS_TIMES"}; // ms, indexed by ProcessPhase
    Array1<double, PHASE_COUNT> PREF_TIME_STEPS{"PREF_TIME_STEPS"};       // ms, indexed by ProcessPhase
    double PREF_SPLASH_MODIFIER = 0.0;                                    // whole number -5 .. 5
    Array1<int32_t, PHASE_COUNT> PREF_SAVE_STEPS{
        "PREF_SAVE_STEPS"};               // save every this many time steps, by ProcessPhase
    int32_t PREF_ELASTIC_LOADING = 0;     // model switch: 1 on, 0 off
    int32_t PREF_THERMAL_STRESSES = 0;    // model switch: 1 on, 0 off
    int32_t PREF_RESIDUALS = 0;           // model switch "Unloading / Residuals": 1 on, 0 off
    int32_t PREF_NUGGET_AT_INTERFACE = 0; // nugget sizes at the interfaces: 1 yes, 0 no
    int32_t PREF_NUGGET_CRITERION = 0;    // 0 the smaller, 1 the average, 2 the larger
    // Read from the oldest layouts only and used by nothing else.
    double conduction_angle = 0.0; // of the mains half-cycle, percent
    int32_t angle_unit = 0;        // 1 percent, 2 degrees
};

// Sizes of the frame window, in pixels. `width` and `height` are the applied (preferred) frame size;
// the preferences file carries `use_preferred`, `width` and `height`.
struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t measured_width = 0; // largest frame the screen allows, measured at start-up
    int32_t measured_height = 0;
    int32_t use_preferred = 0; // 1: the frame takes width x height from the preferences; 0: the measured size
    int32_t child_width = 0;   // drawing surface of the graphics child window: width - 4
    int32_t child_height = 0;  // height - 48
};

} // namespace kv

// The folder of the program (databases, Prefers.dbs, pictures, Sentry, Status.tmp), without a
// trailing separator.
extern std::string PROGRAM_FOLDER;
// The open data file's path without extension; blank (empty) when there is none.
extern std::string JOB_BASE_NAME;
// Entry 0 the batch file's base name (empty: no batch open), entries 1 .. BATCH_CAPACITY the base names
// of its data files (index base 0).
extern kv::Array1<std::string, kv::BATCH_CAPACITY + 1, 0> BATCH_LIST;
// The short text of the last status shown by SHOW_STATUS.
extern std::string STATUS_TEXT;
// The user's preferences; see kv::Preferences.
extern kv::Preferences PREFERENCES;
// Threads of the deformation solver's equation solver; below 1 the serial solver runs.
extern int32_t SOLVER_THREADS;
// The frame sizes; see kv::FrameSize.
extern kv::FrameSize FRAME_SIZE;
