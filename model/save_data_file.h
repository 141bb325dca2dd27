#pragma once
// The writer of the current data-file version.

namespace kv {

// Texts of the question before an older data file with simulation results is overwritten.
inline constexpr const char* OVERWRITE_CAPTION = "Save Data File:";
inline constexpr const char* OVERWRITE_TEXT =
    "You are overwriting an older version datafile that contains simulation results.\n\n"
    "This may cause the existing simulation results no longer available or displayed incorrectly.\n\n"
    "Do you still want to continue to overwrite the existing datafile?";

inline constexpr int SAVE_DECLINED = -333;     // the user kept the older data file
inline constexpr int SAVE_WRITE_FAILED = -106; // the file cannot be opened or written

} // namespace kv

// Writes WELD_TASK_MODEL to JOB_BASE_NAME + ".dat" in version 11.6 (binary when a material id is 9000
// or more, else text). Before writing it limits MESH_ELEMENT_TARGET to 5000, makes tools loaded by force
// whose profile has no force tools moved by velocity, and asks (Yes / No) before it replaces a data
// file of an older version whose job has a process list. status: 0 written; -333 declined (nothing
// written); -106 the file cannot be written, the old file then being left as it was, or the job has no
// name (nothing written, the model untouched). The model keeps
// its own units whatever the outcome.
void SAVE_DATA_FILE(int& status);
