#pragma once
// Machine.dbs of the program folder: the loader of the four stored layouts M1 .. M4 and the writer of
// the current layout (version 11.35). F.max is held in newtons in the file and in the force unit of
// the preferences in memory (1 kN, 2 pounds of 4.4492 N).
//
// A load starts from the defaults of every slot, reads into a fresh table and replaces MACHINE_DB
// only when the file was read; otherwise it shows the system's message and returns a negative status
// (DB_DAMAGED, DB_WRONG_VERSION of shape_db_file.h) and the table stays as it was.
#include "equipment/equipment_db.h"
#include "equipment/shape_db_file.h"

#include <string>

namespace kv {

inline constexpr double NEWTONS_PER_POUND = 4.4492;

// Record layouts of the machine file, oldest first.
enum class MachineLayout { M1, M2, M3, M4 };

// Reads the machines of the file at `path` in `layout` into `db` (set to its defaults by the caller)
// and converts F.max into `force_unit`. IO_OK (the end of the file ends the list: count is the number
// of complete machines), IO_OPEN, IO_BAD / IO_SHORT for a damaged record, IO_CAPACITY for more than
// 100 machines or more than 50 table rows.
int read_machine_entries(const std::string& path, MachineLayout layout, int force_unit, MachineDb& db,
                         int32_t& count);
// Writes machines 1 .. count in `layout`, F.max converted from `force_unit` into newtons.
// IO_OK or IO_WRITE (the old file is left as it was).
int write_machine_entries(const std::string& path, MachineLayout layout, int force_unit, const MachineDb& db,
                          int32_t count, double version);

} // namespace kv

// Loads `folder`/Machine.dbs (the caller passes PROGRAM_FOLDER and the force unit of PREFERENCES).
// DB_LOADED, DB_DAMAGED or DB_WRONG_VERSION after the message.
int LOAD_MACHINE_DB(const std::string& folder, int force_unit);
// Writes MACHINE_DB in layout M4 as version 11.35. status: 1, or -105 with the old file kept.
void WRITE_MACHINE_DB(const std::string& folder, int force_unit, int& status);

// Readers of the layouts M1 .. M4 (only the loader calls them); status -1 on failure.
void READ_MACHINE_DB_PRE8(const std::string& path, int force_unit, kv::MachineDb& db, int32_t& count,
                          int& status);
void READ_MACHINE_DB_V8_0(const std::string& path, int force_unit, kv::MachineDb& db, int32_t& count,
                          int& status);
void READ_MACHINE_DB_V9_71(const std::string& path, int force_unit, kv::MachineDb& db, int32_t& count,
                           int& status);
void READ_MACHINE_DB_V11_35(const std::string& path, int force_unit, kv::MachineDb& db, int32_t& count,
                            int& status);
