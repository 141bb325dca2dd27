#pragma once
// "Load Material from Database File": the material editor's command that reads another database file
// into the import store and shows the modal dialog in which the user takes one category or one
// material of it over into MATERIAL_DB (import_loads.h). The editor refills itself afterwards.
#include "platform/dialogs/dialog.h"

#include <string>

namespace kv {

// The dialog's resources (English, German) and controls.
inline constexpr int IMPORT_DIALOG_ENGLISH = 145;
inline constexpr int IMPORT_DIALOG_GERMAN = 344;
inline constexpr int IMPORT_FILE_NAME = 1443;     // static: the file read
inline constexpr int IMPORT_CATEGORY_LIST = 1445; // drop-down list of the import store's categories
inline constexpr int IMPORT_MATERIAL_LIST = 1446; // drop-down list of the selected category's materials
inline constexpr int IMPORT_LOAD_CATEGORY = 1447; // "Load Selected Category"
inline constexpr int IMPORT_LOAD_MATERIAL = 1448; // "Load Selected Material"

// The shell's Close All, which resets the weld task and reloads every database from its file. The
// program installs it; the command calls it when the user agrees to close the open weld task, and
// without one installed it ends there, since nothing may be loaded into a task it could not close.
using CloseAllRoutine = void (*)(int& status);
CloseAllRoutine set_import_close_all(CloseAllRoutine routine); // returns the previous one

// The first steps of taking entries over from another database file, shared by the material, electrode
// and workpiece loads: when a weld task is open, the Yes/No question `question` captioned `caption`
// (No ends the load; Yes runs the installed Close All with `closed`), then the database file prompt.
// True with the chosen file's base name (without ".dbs") and folder; false when the load ends.
bool ask_import_database(const char* caption, const char* question, int& closed, std::string& name,
                         std::string& folder);

// The command. When a weld task is open (JOB_BASE_NAME not blank) it asks first whether to close it,
// saying that unsaved database changes are then discarded; No ends it. Then it asks for the database
// file, reads the chosen file with READ_OTHER_MATERIAL_DB (which shows its message on failure) and
// shows the dialog. status becomes -1 when the dialog was shown or its template is missing, and is left
// as it was when the command ended before (No, a cancelled prompt, a file that cannot be read).
void IMPORT_MATERIALS(int& status);

// The dialog step alone, for an import store already filled: `file_name` is the name of the file read,
// shown in the dialog. Returns the dialog's return code, or dialogs::kDialogNotFound after
// "ERROR: Dialog not found." when its template is missing.
int SHOW_IMPORT_MATERIALS_DIALOG(const std::string& file_name);

// Fills both lists from OTHER_MATERIAL_DB and the selection words, moves OTHER_SELECTED_MATERIAL into
// the selected category, and enables the load buttons only when that category holds a material.
void FILL_IMPORT_MATERIALS(dialogs::Dialog& dialog);

// The callback of the dialog's controls: the two lists change the selection, the load buttons load and
// close the dialog (a refused load leaves it open), OK and Cancel close it.
void IMPORT_MATERIALS_CB(dialogs::Dialog& dialog, int control_id);

} // namespace kv
