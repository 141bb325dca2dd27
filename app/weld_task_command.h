#pragma once
// Weld Planning > "WTD - Weld Task Description...": the weld task dialog on the current job (a new
// data file is asked for without one), and the engine run that its Start or Quick asks for.
#include "planning/weld_task_dialog.h"

namespace kv {

// The dialog on the shell: the workspace's model drawing and Save As, the shell's reload of the job,
// the quick test, the preferred parameters, the adhesive layers and the upper part of the drawing area.
class ProgramWeldTaskDialogHost : public WeldTaskDialogHost {
  public:
    void redraw_model() override;
    void save_data_as() override;
    void reload_job(int& status) override;
    int open_quick_test() override;
    void open_preferred_parameters() override;
    void open_adhesive() override;
    void use_upper_area() override;
};

// Binds the command to its menu entry and installs ProgramWeldTaskDialogHost as the dialog's host.
void bind_weld_task_command();

} // namespace kv

// Opens the dialog until it closes without asking to be opened again; Start hands the job to the
// engine as the planning run (kind 8, continue 0), a confirmed Quick as one simulation (kind 0). A
// task of another process than spot welding is described only when the user agrees; one of at most
// one object is described anew from the default task and its sheet stack. result: 0 when the prompt
// for a new data file was cancelled or the file could not be written, else true.
void MENU_WELD_TASK(bool& result);
