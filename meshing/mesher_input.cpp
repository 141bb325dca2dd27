// The input stage of a QMESHING call: file names, geometry, contour preparation and the segment file.
#include "meshing/mesher_input.h"

#include "meshing/boundary.h"
#include "meshing/geo_input.h"
#include "meshing/mesher_status.h"
#include "meshing/thin_layers.h"
#include "platform/records/paths.h"

#include <cstring>

namespace kv::mesher {

inline constexpr std::size_t BASE_FIELD_LENGTH = 256;

MesherFiles mesher_files(const char* base) {
    std::string name;
    if (base != nullptr) name.assign(base, strnlen(base, BASE_FIELD_LENGTH));
    const std::string stem(trim_right(name));
    return MesherFiles{stem + ".geo", stem + ".bry", stem + ".msh", stem + ".yaf"};
}

int prepare_mesher_input(const MesherFiles& files) {
    if (!file_exists(files.geo)) return MESHER_INVALID_INPUT;
    if (READ_GEO_FILE(files.geo) != MESHER_OK) return MESHER_INVALID_INPUT;
    PREPARE_CONTOURS();
    REORDER_OBJECTS();
    RESET_MESH_TABLES();
    int status = MESHER_OK;
    WRITE_BRY_FILE(files.bry, status);
    return status;
}

} // namespace kv::mesher
