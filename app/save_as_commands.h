#pragma once
// File > "Save &As..." and the commands that save the current weld task under a new name in an older
// data-file version: one pattern over a table of prompt and writer. Only 10.6 and 10.0 have menu
// entries; the routines of 9.0, 8.0, 7.0 and 6.0 and the printout command are reached by direct calls.
//
// Each remembers the job and the working folder and puts them back when it does not keep the new
// name: after a failed or declined write, and while a batch is open (the new file is then a copy and
// the batch entry stays the current data file).
#include "platform/frame/file_name_prompts.h"

#include <span>

namespace kv {

struct SaveAsVersion {
    const char* routine; // the command's name, as the menu binds it
    FileNamePrompt prompt;
    void (*writer)(int& status); // 0 written, -333 declined, -106 cannot be written
    void (*command)(bool& done);
};

// The version commands, newest first.
std::span<const SaveAsVersion> save_as_versions();

// Binds "Save As", the version commands and the printout to their names.
void bind_save_as_commands();

} // namespace kv

void MENU_SAVE_AS(bool& done);
void MENU_SAVE_AS_V10_6(bool& done);
void MENU_SAVE_AS_V10_0(bool& done);
void MENU_SAVE_AS_V9_0(bool& done);
void MENU_SAVE_AS_V8_0(bool& done);
void MENU_SAVE_AS_V7_0(bool& done);
void MENU_SAVE_AS_V6_0(bool& done);
// The printout of every section of the current data file (PRINT_DATA_FILE with PRINT_ALL).
void MENU_PRINT_DATA_FILE(bool& done);
