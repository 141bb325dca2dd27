#pragma once
// The files of one QMESHING call and the input stage that every call runs before the size iteration.
#include <string>

namespace kv::mesher {

// The job's files, each the base name without trailing blanks followed by its extension.
struct MesherFiles {
    std::string geo, bry, msh, yaf;
};
// From a blank-padded field of 256 characters (a 0 byte ends it early).
MesherFiles mesher_files(const char* base);

// Reads and prepares the geometry of files.geo and writes files.bry: READ_GEO_FILE, PREPARE_CONTOURS,
// REORDER_OBJECTS, RESET_MESH_TABLES, WRITE_BRY_FILE. 0, or the status that ends the call: -100 the
// geometry file is missing or unusable, -201 an arc cannot be built, -108 the segment file cannot be
// written (no segment file is left then).
int prepare_mesher_input(const MesherFiles& files);

} // namespace kv::mesher
