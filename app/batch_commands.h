#pragma once
// Batches: the batch file editor and the commands that create, open, edit and walk a batch (File >
// "New Batch File..." and "Open Batch File...", Input > "Edit Batch File...", "Backward" and
// "Forward"). A batch is BATCH_LIST: entry 0 the batch file's base name, entries 1 .. BATCH_COUNT bare
// names of data files in the batch's folder, WORK_FOLDER, which is the current folder while the batch
// is open. The current entry's job is that folder and the entry's name.
#include <cstdint>
#include <string>

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

inline constexpr int BATCH_EDITOR_DIALOG = 114, BATCH_EDITOR_DIALOG_DE = 306;
inline constexpr int BATCH_NAME_EDIT = 1212, BATCH_ADD = 1210, BATCH_REMOVE = 1211, BATCH_ACTIVE = 1215,
                     BATCH_ENTRIES = 1213, BATCH_BROWSE_DATA = 1397, BATCH_BROWSE_BATCH = 1398;

// The batch file of BATCH_LIST entry 0 in the working folder.
std::string batch_file_path();
// The job (folder and name) of a name of the batch's folder, and of entry k of the batch.
std::string batch_folder_job(const std::string& name);
std::string batch_entry_job(int k);

// The batch without a current entry: no job, BATCH_INDEX 0, the frame titled "No data file in " and the
// batch file, the menus enabled for it.
void enter_batch_without_entry();

// Binds the batch commands to their names and the growth view's return to SHOW_BATCH_ENTRY.
void bind_batch_commands();

} // namespace kv

// 1 when the batch file editor was left with OK, 0 with Cancel.
extern int32_t BATCH_EDIT_OK;

// The editor (dialog 114, German 306): modal; leaves BATCH_EDIT_OK. OK writes the list to the batch
// file (replacing it whole, or not at all: -107 and the editor stays open); Cancel takes the list back
// from the batch file and writes nothing, but for a batch file that does not exist yet, which it
// creates empty.
void EDIT_BATCH_FILE();
void BATCH_FILE_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
// The editor's active-file text and list from BATCH_LIST, BATCH_COUNT and BATCH_INDEX (clamped).
void FILL_BATCH_FILE(kv::dialogs::Dialog& dialog);

void MENU_NEW_BATCH_FILE(bool& done);
void MENU_OPEN_BATCH_FILE(bool& done);
void MENU_EDIT_BATCH_FILE(bool& done);
void MENU_FORWARD(bool& done);
void MENU_BACKWARD(bool& done);
// Loads entry BATCH_INDEX and shows it; false (the model reset, nothing shown) when it cannot be
// loaded. `after_editor` clears the display mode as well.
bool OPEN_BATCH_ENTRY(bool after_editor);
// Shows the current job: its final results, else its mesh, else the data-file editor.
void SHOW_BATCH_ENTRY();
