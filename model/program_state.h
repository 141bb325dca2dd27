#pragma once
// Program words that the weld-task model reads or sets beside the model itself, and the hooks through
// which RESET_MODEL clears the state that other subsystems own (editing, view, mesh, results).
#include "platform/records/f32.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

// Entries of VERSION_TABLE.
enum VersionEntry : int {
    VERSION_PROGRAM = 1,    // the program version, the version of new data files
    VERSION_OPEN_FILE = 2,  // the version of the open data file
    VERSION_SHAPE_DBS = 3,  // the electrode, workpiece and material databases
    VERSION_MACHINE_DB = 4, // the machine database
};
inline constexpr double PROGRAM_VERSION = f32(11.6);

// The stages of RESET_MODEL at which the state of other subsystems is cleared.
enum class ResetStage {
    EditingState,     // first: selection, mouse editing, zoom, view and curve words
    AfterPreferences, // once the preferences are loaded: view words that follow them
    MeshAndResults,   // last: mesh, side values and the displayed result
};
inline constexpr int RESET_HOOK_CAPACITY = 32;

// Registers a routine that RESET_MODEL calls at `stage`, in the order of registration (a routine
// registered twice for one stage runs once). False when the capacity is used up.
bool register_reset_hook(ResetStage stage, void (*hook)());
void clear_reset_hooks();
void run_reset_hooks(ResetStage stage);

// The view words that the file commands clear when the job changes or closes, by the subsystem that
// owns them; a command names the parts it clears (a mask of ViewResetPart).
enum ViewResetPart : unsigned {
    VIEW_RESET_FIELD_SCALES = 1, // the user-scale flags of the result fields := 0
    VIEW_RESET_CURVE_SCALES = 2, // the user-scale flags of the curves := 0
    VIEW_RESET_CURVE_CHOICE = 4, // CURVE_SELECTION words 1 and 3 := 0, CURVE_QUANTITY := 7
    VIEW_RESET_LOBE_PLOT = 8,    // LOBE_PLOT_SHOWN := 0
};
// Registers a routine that clears the owner's share of the parts it is given, called by every file
// command in the order of registration (once, however often it is registered). False when the
// capacity is used up.
bool register_view_reset(void (*hook)(unsigned parts));
void clear_view_resets();
void run_view_resets(unsigned parts);

} // namespace kv

// (1) program version 11.6, (2) version of the open data file, (3) 10.8, (4) 11.35; 1-based.
extern kv::Array1<double, 4> VERSION_TABLE;
// What the graphics window shows: -1 nothing, 0 input model, 4 mesh, 10 .. 42 fields, 61 .. 97
// curves, 101 report.
extern int32_t DISPLAY_MODE;
// 1 lets loaders and display routines show their message boxes.
extern int32_t MESSAGES_ENABLED;
// Outcome of the last load or display step: 1 before a display command, -1 after a missing or
// damaged file.
extern int32_t DISPLAY_STATUS;
// 1 when the open model is in the current layout, 0 when it came from a file older than 8.0.
extern int32_t MODEL_EDITABLE;
// 1 once the user accepted a weld current or a force above 999.9999.
extern int32_t HIGH_CURRENT_CONFIRMED;
extern int32_t HIGH_FORCE_CONFIRMED;
// The open step of the input wizard (99 none) and the flag of a task built by it that has not been
// saved yet.
extern int32_t WIZARD_STEP;
// 0 while the wizard runs as New Input Wizard, 1 as Edit Input Wizard.
extern int32_t WIZARD_EDIT_MODE;
extern int32_t NEW_INPUT_FLAG;
// Outcome of the database reloads of the last RESET_MODEL: 1 when all four databases loaded, else the
// first negative status of a loader (the loader has shown its message; the program decides whether
// it can go on).
extern int32_t DATABASE_RELOAD_STATUS;
