// The exported entry point of the mesher library.
#include "meshing/qmeshing.h"

#include "meshing/geo_objects.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"

#include <cstdio>

using namespace kv::mesher;

namespace {

int run(const char* base) {
    const MesherFiles files = mesher_files(base);
    const int status = prepare_mesher_input(files);
    if (status != MESHER_OK) return status;
    // Filling the regions with elements is not part of this build: the call ends after the segment file,
    // removes it and writes no mesh file, so it never reports success without one.
    std::remove(files.bry.c_str());
    return MESHER_INVALID_INPUT;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void QMESHING(const char* base, const int32_t* length,
                                                                int32_t* status, const int32_t* word,
                                                                const double* versions) {
    (void)length;
    (void)word;
    (void)versions;
    MESHER_OVERFLOW = 0;
    THIN_LAYERS.clear();
    LAYER_START_NODES.clear();
    if (status == nullptr) return;
    if (*status != MESHER_ENTRY_STATUS) {
        *status = MESHER_INVALID_INPUT;
        return;
    }
    *status = MESHER_OK;
    try {
        *status = run(base);
    } catch (...) {
        // Storage that could not be had ends the call like unusable input; nothing escapes to the caller.
        *status = MESHER_INVALID_INPUT;
    }
}
