#pragma once
// The weld task description dialog: the sheet stack, the electrodes, the machine and the weld quality
// wanted, described in one dialog; every change is stored in the model and rebuilds the weld task
// (planning/weld_task_build.h). From it the user meshes the task, saves it and starts the planning run.
#include "platform/system/host_slot.h"
#include "words/status_messages.h"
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

// The neighbours the dialog calls that live above planning: the host the program installs at start-up.
// The graphics area and the mesh drawing go through the mesh driver's host.
class WeldTaskDialogHost {
  public:
    virtual ~WeldTaskDialogHost() = default;
    virtual void redraw_model() = 0;              // the object drawing of the workspace
    virtual void save_data_as() = 0;              // Save As of the workspace (a new name and folder)
    virtual void reload_job(int& status) = 0;     // reload with the no-job state on failure
    virtual int open_quick_test() = 0;            // 1 when the user confirmed the quick test
    virtual void open_preferred_parameters() = 0; // the preferred parameters of the start schedule
    virtual void open_adhesive() = 0;             // the adhesive layers of the stack
    // The drawing area beside the dialogs of the schedule (layout 1) cut to its upper part, where the
    // model is drawn, the view fitted to it (the quick test).
    virtual void use_upper_area() = 0;
};

// The dialog without the program: the drawings are skipped, the reload resets the model and loads the
// data file, and the buttons show the not-available notice (the quick test as not confirmed). Tests
// derive from it for the calls they watch.
class HeadlessWeldTaskDialogHost : public WeldTaskDialogHost {
  public:
    void redraw_model() override {}
    void save_data_as() override { show_not_available(); }
    void reload_job(int& status) override;
    int open_quick_test() override {
        show_not_available();
        return 0;
    }
    void open_preferred_parameters() override { show_not_available(); }
    void open_adhesive() override { show_not_available(); }
    void use_upper_area() override {}
};

HostSlot<WeldTaskDialogHost>& weld_task_dialog_slot();
inline WeldTaskDialogHost& weld_task_dialog_host() {
    return weld_task_dialog_slot().get();
}

// The data file read again into a fresh model through the host's reload (the no-job state when the
// file can no longer be read).
void reload_weld_task();

} // namespace kv

// Shows the dialog (229, or 283 with LANGUAGE 2) modal; status gets its return code, or the run
// time's code when the template is missing.
void OPEN_WELD_TASK(int& status);
// Rebuilds the weld task from the model's description and refreshes every model-driven control.
void FILL_WELD_TASK(kv::dialogs::Dialog& dialog);
// The callback of every control of the dialog.
void WELD_TASK_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
