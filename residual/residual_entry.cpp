// The RESIDUAL entry point: the start of every call, the work storage of the call (released on every
// return) and the element profile of the equation system.
#include "residual/call_work.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "residual/skyline_profile.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace kv::residual {
namespace {

struct CallWords {
    const char* base;
    int32_t element_count;
    int32_t node_count;
    double version;
};

// One call; returns its status. The work storage is released when it returns, on every path.
int run_call(const CallWords& w) {
    clear_residual_state();
    ResidualState& s = RESIDUAL_STATE;
    // A negative count counts as 0; counts beyond the storage are refused before anything is read.
    const int ne = std::max(0, w.element_count), nn = std::max(0, w.node_count);
    if (ne > ELEMENT_CAPACITY || nn > NODE_CAPACITY) return RESIDUAL_MESH_UNREADABLE;
    // The work arrays of the model preparation and the solution, obtained before anything is read so
    // that a call that cannot have them ends at once (-111).
    const CallWork work(ne, nn);

    int32_t geometry_method = 1, status = RESIDUAL_DONE;
    READ_RESIDUAL_INPUT(w.base, geometry_method, status, w.version);
    if (status < 0) return status;
    // The caller's arrays must hold the whole mesh.
    if (s.RES_ELEMENT_COUNT > ne || s.RES_NODE_COUNT > nn) return RESIDUAL_MESH_UNREADABLE;
    element_skyline_profile();

    // The model preparation, the solution and the result files are not part of this build.
    return RESIDUAL_NOT_AVAILABLE;
}

} // namespace
} // namespace kv::residual

extern "C" __attribute__((visibility("default"))) void
RESIDUAL(const int32_t* mode, const char* base, const int32_t* /*base_length*/,
         const char* /*program_folder*/, const int32_t* /*program_folder_length*/, const char* /*folder*/,
         const int32_t* /*folder_length*/, const int32_t* /*word*/, int32_t* status, double* element_results,
         double* element_state, double* node_xy, const int32_t* element_count, const int32_t* node_count,
         const double* version) {
    if (status == nullptr) return;
    if (mode == nullptr || base == nullptr || element_count == nullptr || node_count == nullptr ||
        version == nullptr || element_results == nullptr || element_state == nullptr || node_xy == nullptr) {
        *status = RESIDUAL_DATA_FILE_UNREADABLE; // no job to read
        return;
    }
    // The storage is static: a second caller waits until the call under way has returned.
    static std::mutex one_call_at_a_time;
    const std::lock_guard<std::mutex> lock(one_call_at_a_time);
    try {
        *status = kv::residual::run_call({base, *element_count, *node_count, *version});
    } catch (const std::bad_alloc&) {
        *status = RESIDUAL_OUT_OF_MEMORY;
    } catch (...) {
        *status = RESIDUAL_DATA_FILE_UNREADABLE;
    }
}
