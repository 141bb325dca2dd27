#pragma once
// Taking electrodes and workpieces over from another database file: reading the file into the import
// list, and appending the entries that the list dialog selected to the database in memory under new
// names. The database file of the program folder is not written; the editors' Save does that.
#include "equipment/equipment_db.h"

#include <string>

// Reads `folder`/`name`.dbs into IMPORT_ELECTRODE_LIST (emptied first, its selection too). Accepts
// the layouts of version 5.8 and later. status: 1, or -1 after the message "The database was damaged
// or wrong version of database file." for a file that cannot be read, an older version, a damaged
// record or counts beyond the capacities. The end of the file inside an entry drops that entry.
void READ_OTHER_ELECTRODE_DB(const std::string& name, const std::string& folder, int& status);

namespace kv {

// The same for a workpiece database file into IMPORT_WORKPIECE_LIST.
void read_other_workpiece_db(const std::string& name, const std::string& folder, int& status);

// The same for the file at `path` as it stands, into IMPORT_ELECTRODE_LIST (`electrodes`) or
// IMPORT_WORKPIECE_LIST.
void read_other_shape_file(const std::string& path, bool electrodes, int& status);

// Appends the selected entries of the import list to the database in the order of the selection and
// makes the last one current. Every appended entry is renamed "<name>_k" with the smallest k that no
// entry carries yet. Entries that would take the database beyond 100 are left out. Returns the number
// of entries appended.
int append_imported_electrodes();
int append_imported_workpieces();

// The name "<trimmed name of entry n>_k" for the smallest k >= 1 that no entry 1 .. n carries
// (trailing blanks not counting), the name part shortened so that the whole fits 128 characters.
std::string unique_entry_name(const ShapeDb& db, int n);

} // namespace kv
