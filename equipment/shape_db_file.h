#pragma once
// Electrode.dbs and Workpiece.dbs of the program folder: the loaders that recognise every stored
// version and the writers of the current layout (version 10.8).
//
// A load reads into a fresh table and replaces ELECTRODE_DB (WORKPIECE_DB) only when the whole
// file was read; otherwise it shows the system's "Error Loading Database" message and returns a
// negative status, and the table in memory stays as it was. Ending the program on such a status is
// the caller's decision.
#include "equipment/equipment_db.h"

#include <string>

namespace kv {

inline constexpr int DB_LOADED = 1;          // the database was read
inline constexpr int DB_DAMAGED = -1;        // the file cannot be read, or exceeds the capacities
inline constexpr int DB_WRONG_VERSION = -2;  // no stored layout has this version
inline constexpr int DB_WRITE_FAILED = -105; // a writer could not write the file (old file kept)

} // namespace kv

// Loads `folder`/Electrode.dbs (the caller passes PROGRAM_FOLDER). DB_LOADED, DB_DAMAGED or
// DB_WRONG_VERSION after the message.
int LOAD_ELECTRODE_DB(const std::string& folder);
// Writes ELECTRODE_DB to `folder`/Electrode.dbs in the current layout. status: 1, or -105 with the
// old file left as it was. The table is not changed.
void WRITE_ELECTRODE_DB(const std::string& folder, int& status);

// The same for `folder`/Workpiece.dbs and WORKPIECE_DB.
int LOAD_WORKPIECE_DB(const std::string& folder);
void WRITE_WORKPIECE_DB(const std::string& folder, int& status);

// Readers of the stored layouts into a reset table `db` (only the loaders call them). status: -1 when
// the file cannot be opened, a record cannot be read or a count exceeds a capacity; otherwise the
// readers of versions 5.8 and 8.0 leave 1, the others leave the status as they found it.
void READ_ELECTRODE_DB_V3_0(const std::string& path, kv::ShapeDb& db, int& status);
void READ_ELECTRODE_DB_V3_011(const std::string& path, kv::ShapeDb& db, int& status);
void READ_ELECTRODE_DB_V5_8(const std::string& path, kv::ShapeDb& db, int& status);
void READ_ELECTRODE_DB_V8_0(const std::string& path, kv::ShapeDb& db, int& status);
void READ_WORKPIECE_DB_V3_0(const std::string& path, kv::ShapeDb& db, int& status);
void READ_WORKPIECE_DB_V3_011(const std::string& path, kv::ShapeDb& db, int& status);
void READ_WORKPIECE_DB_V5_8(const std::string& path, kv::ShapeDb& db, int& status);
