// The geometry file <job>.geo through the input stage that every QMESHING call runs before its size
// iteration: READ_GEO_FILE, the contour preparation, the object order and the segment file. The target
// geo_file runs the whole call; this one reaches the reader many times faster, since a geometry it
// accepts is not meshed (the size iteration may take up to 150 meshing attempts).
#include "meshing/geo_objects.h"
#include "meshing/mesh_tables.h"
#include "meshing/mesher_input.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string field = kv_fuzz::job_base();
    field.resize(256, ' ');
    const kv::mesher::MesherFiles files = kv::mesher::mesher_files(field.c_str());
    kv_fuzz::write_bytes(files.geo, {reinterpret_cast<const char*>(data), size});
    kv::mesher::MESHER_OVERFLOW = 0;
    kv::mesher::THIN_LAYERS.clear();
    kv::mesher::LAYER_START_NODES.clear();
    try {
        kv::mesher::prepare_mesher_input(files);
    } catch (...) {
        // QMESHING turns storage that could not be had into unusable input the same way.
    }
    std::remove(files.bry.c_str());
    return 0;
}
