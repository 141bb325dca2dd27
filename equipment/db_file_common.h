#pragma once
// What the equipment database files share: the version record at their start, the path of a file
// in a folder and the message of a database that cannot be loaded.
#include <string>

namespace kv {

// Reads the version of a database file: the first free-format number when the file reads as text,
// else the first unformatted record as an 8-byte double. IO_OK, or the status of the failing
// unformatted attempt (IO_OPEN, IO_END, IO_BAD, IO_SHORT).
int read_db_version(const std::string& path, double& version);

// Shows `text` in the error box "Error Loading Database" and returns `status`; never throws.
int refuse_database(const char* text, int status);

// The path of a database file `file` (for example "Electrode.dbs") in `folder`.
std::string db_file_path(const std::string& folder, const std::string& file);

} // namespace kv
