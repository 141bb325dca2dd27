#pragma once
// The preferences file Prefers.dbs in the program folder: an unformatted file of 11 framed records in
// the current layout (exactly 300 bytes), and readers of the ten older layouts. The fields live in
// PREFERENCES, SOLVER_THREADS and the preference words of FRAME_SIZE (shell_state.h).
#include "words/preferences_layouts.h"
#include "words/shell_state.h"

#include <string>

namespace kv {

inline constexpr const char* PREFERENCES_FILE_NAME = "Prefers.dbs";
// Where a file of a version no reader knows is kept so that a fresh file can take its place.
inline constexpr const char* PREFERENCES_ASIDE_NAME = "Prefers.dbs.unknown";
inline constexpr int PREFERENCES_FILE_BYTES = 300;
// The smallest preferred frame, in pixels.
inline constexpr int MIN_PREFERRED_WIDTH = 1024;
inline constexpr int MIN_PREFERRED_HEIGHT = 768;

// Writes the built-in value of every preference field into `p` (SOLVER_THREADS and FRAME_SIZE are
// not preference fields of a new task and keep their values).
void set_builtin_preferences(Preferences& p);

// The file of PROGRAM_FOLDER.
std::string preferences_path();
std::string preferences_aside_path();

// The reader that LOAD_PREFERENCES chooses for a stored version; `fallback` is tried when `reader`
// fails (8.0 files exist in two layouts). Both null: no reader knows the version.
struct PrefsReaderChoice {
    void (*reader)(int& status) = nullptr;
    void (*fallback)(int& status) = nullptr;
};
PrefsReaderChoice prefs_reader_for(double version);

// After the current layout has been read: a preferred size is raised to at least 1024 x 768 and
// kept within the measured frame when that is known; without the preferred-size switch the frame
// takes the measured size.
void adjust_preferred_frame_size();

// Read-only loading, for a process that reads the program's files but must never change them (the
// simulation engine): LOAD_PREFERENCES then reads a missing, damaged or unknown file as absent (the
// built-in values), shows nothing and neither writes, moves nor deletes it.
void set_preferences_read_only(bool read_only);

} // namespace kv

// Writes the current layout, replacing the file only when every record was written. status: 1, or
// -1050 when the file cannot be written (the previous file is then left as it was).
void WRITE_PREFERENCES(int& status);

// Loads Prefers.dbs into the fields, creating it from the built-in values when it is missing.
// Reports only by message boxes: a damaged file is reported and deleted (the next load creates a
// fresh one); a file of an unknown version is reported, kept aside as Prefers.dbs.unknown (an earlier
// one kept aside stays, the new one takes a numbered name) and replaced by a fresh file with the
// built-in values. When it cannot be moved, it stays and the built-in values are used.
void LOAD_PREFERENCES();

// Readers of the stored layouts, named by the version they read. Each opens the file itself, reads
// its records in order and leaves the fields of records the file lacks as they were. status: -1 on
// failure (file not readable, a record shorter than its fields, a broken frame), else 1; the three
// 7.x readers leave status as it was on success.
void READ_PREFS_V7_02(int& status);
void READ_PREFS_V7_3(int& status);
void READ_PREFS_V7_MACHINE(int& status); // the 7.3 layout with the machine number; the loader never uses it
void READ_PREFS_V8_0(int& status);
void READ_PREFS_V8_4(int& status);
void READ_PREFS_V9_0(int& status);
void READ_PREFS_V9_66(int& status);
void READ_PREFS_V9_68(int& status);
void READ_PREFS_V10_39(int& status);
void READ_PREFS_V10_7(int& status);
void READ_PREFS_CURRENT(int& status); // also adjusts the preferred frame size
