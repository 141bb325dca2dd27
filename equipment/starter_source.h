#pragma once
// The readable sources of the starter databases (data/equipment/*.txt): electrode caps and
// workpieces described by their dimensions, machines by their data-sheet values. Each reader fills a
// reset table and returns an empty text, or a message naming the file and line it could not take.
#include "equipment/equipment_db.h"

#include <string>

namespace kv {

std::string read_starter_electrodes(const std::string& path, ShapeDb& db);
std::string read_starter_workpieces(const std::string& path, ShapeDb& db);
std::string read_starter_machines(const std::string& path, MachineDb& db, int32_t& count);

} // namespace kv
