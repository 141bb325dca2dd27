#pragma once
// Weld Planning > "WTD - Weld Task Description...": the weld task dialog on the current job (a new
// data file is asked for without one), and the engine run that its Start or Quick asks for.

namespace kv {

// Binds the command to its menu entry and gives the dialog the shell's reload of the job.
void bind_weld_task_command();

} // namespace kv

// Opens the dialog until it closes without asking to be opened again; Start hands the job to the
// engine as the planning run (kind 8, continue 0), a confirmed Quick as one simulation (kind 0). A
// task of another process than spot welding is described only when the user agrees; one of at most
// one object is described anew from the default task and its sheet stack. result: 0 when the prompt
// for a new data file was cancelled or the file could not be written, else true.
void MENU_WELD_TASK(bool& result);
