#pragma once
// Start-up and the main loop of the program: the folders and start values, the frame layout, the
// platform, the required files of the program folder, the folder Work, the default weld task, the
// menus and the welcome dialog.
#include "platform/dialogs/dialog.h"

#include <span>
#include <string>

namespace kv {

// A file the program folder must hold at start-up: found when either name exists.
struct RequiredFile {
    const char* name;
    const char* other_name; // nullptr: none
    const char* message;    // shown with the caption "Error Starting Kavron" when it is missing
};
// In the order they are looked for.
std::span<const RequiredFile> required_files();

// The welcome dialog for a platform major version and a language (130, 253, 269 or 272).
int welcome_resource(int windows_version, int language);
// "Kavron (R)  Version " followed by the version text trimmed at the right.
std::string welcome_version_text();
inline constexpr int WELCOME_VERSION_CONTROL = 1266;

// Steps 1 to 18 of START_PROGRAM on the frame that exists: true when the program goes on to serve;
// false when it stopped with its message (usable frame area too small, a required file or the dialog
// resources missing, a database that could not be read, a welcome template that cannot be loaded) or
// there is no frame.
bool start_up();

// The welcome dialog that start-up showed; nullptr when its template could not be loaded.
dialogs::Dialog* welcome_dialog();
// Closes and destroys the welcome dialog (before the frame goes).
void drop_welcome_dialog();

} // namespace kv

// Makes the frame and the graphics child window fixed: no resizing, no maximising.
void FIX_WINDOW_STYLES();
// The number of logical processors and the operating-system major version; on failure a "Platform
// Error" warning and both left as they were.
void DETECT_PLATFORM(int& processors, int& major_version);
// The welcome dialog's OK button (control 1) closes it.
void WELCOME_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
// Start-up, then the message loop until Exit. Returns the process exit code: 0 after a normal end,
// 1 when start-up stopped.
int START_PROGRAM();
// The program on a frame of its own (the frame, its menu bar, START_PROGRAM); returns the exit code.
int MAIN_PROGRAM();
