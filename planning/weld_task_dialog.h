#pragma once
// The weld task description dialog: the sheet stack, the electrodes, the machine and the weld quality
// wanted, described in one dialog; every change is stored in the model and rebuilds the weld task
// (planning/weld_task_build.h). From it the user meshes the task, saves it and starts the planning run.
#include "workspace/workspace_entry.h" // REPEAT_REQUEST: 1 after a Save As that asks to open the dialog again

#include <cstdint>

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

inline constexpr int DLG_WELD_TASK = 229;        // English
inline constexpr int DLG_WELD_TASK_GERMAN = 283; // German, without the air-cooling boxes

// Return codes of the dialog.
inline constexpr int WELD_TASK_CANCELLED = 0; // the data file was reloaded
inline constexpr int WELD_TASK_OK = 1;        // saved as a planning task
inline constexpr int WELD_TASK_START = 4;     // saved and meshed: the planning run
inline constexpr int WELD_TASK_QUICK = 9;     // saved and meshed: one simulation of the user's schedule
inline constexpr int WELD_TASK_REOPEN = 10;   // saved under a new name: open the dialog again

// The neighbours the dialog calls that live above planning or have not been built yet. A routine
// left unset shows the not-available notice (the buttons) or does nothing (the drawing). The graphics
// area and the mesh drawing go through the mesh driver's hooks.
struct WeldTaskDialogHooks {
    void (*redraw_model)() = nullptr;              // the object drawing of the workspace
    void (*save_data_as)() = nullptr;              // Save As of the workspace (a new name and folder)
    void (*reload_job)(int& status) = nullptr;     // reload with the no-job state on failure
    int (*open_quick_test)() = nullptr;            // 1 when the user confirmed the quick test
    void (*open_preferred_parameters)() = nullptr; // the preferred parameters of the start schedule
    void (*open_adhesive)() = nullptr;             // the adhesive layers of the stack
    // The drawing area beside the dialogs of the schedule (layout 1) cut to its upper part, where the
    // model is drawn, the view fitted to it (the quick test).
    void (*use_upper_area)() = nullptr;
};
WeldTaskDialogHooks& weld_task_dialog_hooks();

// The data file read again into a fresh model, through the reload routine when one is bound (the
// no-job state when the file can no longer be read).
void reload_weld_task();

} // namespace kv

// Shows the dialog (229, or 283 with LANGUAGE 2) modal; status gets its return code, or the run
// time's code when the template is missing.
void OPEN_WELD_TASK(int& status);
// Rebuilds the weld task from the model's description and refreshes every model-driven control.
void FILL_WELD_TASK(kv::dialogs::Dialog& dialog);
// The callback of every control of the dialog.
void WELD_TASK_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
