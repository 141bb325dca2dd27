#pragma once
// The stop file Status.tmp in the program folder, through which the program asks a running engine to
// stop: its first line holds the stop value -8818 right-aligned in six columns (" -8818"), the form
// the deformation solver reads with I6.
#include <string>

namespace kv {

inline constexpr int STOP_VALUE = -8818;

// The stop file of a program folder.
std::string stop_file_path(const std::string& program_folder);
// Empties the stop file (written whole). False when it cannot be written.
bool clear_stop_file(const std::string& program_folder);
// Writes the stop value into the stop file, as the program's Stop button does.
bool request_stop(const std::string& program_folder);
// True when the first six characters of the file's first line, blanks ignored, read as the stop value.
// A missing, empty or unreadable file asks nothing.
bool stop_requested(const std::string& program_folder);

} // namespace kv
