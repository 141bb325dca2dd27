// The RESIDUAL entry point: the steps of one call, with the work storage of the call (released on
// every return).
#include "platform/records/safe_file.h"
#include "residual/call_work.h"
#include "residual/finish_residuals.h"
#include "residual/metallurgy_fields.h"
#include "residual/prepare_model.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "residual/result_files.h"
#include "residual/skyline_profile.h"
#include "residual/solve_step.h"
#include "residual/stage_times.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace kv::residual {
namespace {

struct CallWords {
    int32_t mode;
    const char* base;
    int32_t element_count;
    int32_t node_count;
    double version;
    double* element_results; // (5, element_count)
    double* element_state;   // (5, element_count)
    double* node_xy;         // (2, node_count)
};

// The solution is re-centred in y unless a tool is loaded by velocity, or is a gap tool while the
// stack is fixed in x: those hold the model where it is.
bool keeps_mid_height() {
    const ResidualState& s = RESIDUAL_STATE;
    for (int t = 1; t <= s.RES_TOOL_COUNT; ++t) {
        const int loading = s.RES_TOOL_LOADING(t);
        if (loading == 2 || (loading == 7 && s.RES_GAP_TOOL_FIX >= 2)) return false;
    }
    return true;
}

double mid_height(const CallWork& w) {
    const int n = RESIDUAL_STATE.RES_NODE_COUNT;
    if (n < 1) return 0.0;
    double lo = w.RES_NODE_POSITIONS[1], hi = lo;
    for (int k = 1; k < n; ++k) {
        lo = std::min(lo, w.RES_NODE_POSITIONS[2 * static_cast<std::size_t>(k) + 1]);
        hi = std::max(hi, w.RES_NODE_POSITIONS[2 * static_cast<std::size_t>(k) + 1]);
    }
    return (lo + hi) / 2;
}

// The results into the caller's arrays: the element results cleared over the caller's element count
// and filled with stress components 1 to 5, the strains and the node positions of the mesh.
void return_results(const CallWords& w, const CallWork& work, int ne) {
    const ResidualState& s = RESIDUAL_STATE;
    std::fill(w.element_results, w.element_results + 5 * static_cast<std::size_t>(ne), 0.0);
    for (std::size_t e = 0; e < static_cast<std::size_t>(s.RES_ELEMENT_COUNT); ++e)
        for (std::size_t k = 0; k < 5; ++k) {
            w.element_results[5 * e + k] = work.ELEMENT_STRESSES[6 * e + k];
            w.element_state[5 * e + k] = work.ELEMENT_STRAINS[5 * e + k];
        }
    std::copy(work.RES_NODE_POSITIONS.begin(), work.RES_NODE_POSITIONS.begin() + 2 * s.RES_NODE_COUNT,
              w.node_xy);
}

// One call; returns its status. The work storage is released when it returns, on every path.
int run_call(const CallWords& w) {
    clear_residual_state();
    ResidualState& s = RESIDUAL_STATE;
    // A negative count counts as 0; counts beyond the storage are refused before anything is read.
    const int ne = std::max(0, w.element_count), nn = std::max(0, w.node_count);
    if (ne > ELEMENT_CAPACITY || nn > NODE_CAPACITY) return RESIDUAL_MESH_UNREADABLE;
    // The work arrays of the model preparation and the solution, obtained before anything is read so
    // that a call that cannot have them ends at once (-111).
    CallWork work(ne, nn);

    start_stages();
    int32_t geometry_method = 1, status = RESIDUAL_DONE;
    READ_RESIDUAL_INPUT(w.base, geometry_method, status, w.version);
    mark_stage(Stage::Read);
    if (status < 0) return status;
    // The caller's arrays must hold the whole mesh.
    if (s.RES_ELEMENT_COUNT > ne || s.RES_NODE_COUNT > nn) return RESIDUAL_MESH_UNREADABLE;
    const int prepared = PREPARE_RESIDUAL_MODEL(w.mode, work);
    mark_stage(Stage::Prepare);
    if (prepared < 0) return prepared;
    const bool recentre = keeps_mid_height();
    s.RECENTRE = recentre ? 1 : 0;
    s.MID_HEIGHT = recentre ? mid_height(work) : 0.0;
    element_skyline_profile();
    mark_stage(Stage::Profile);
    const int fields = READ_METALLURGY_FIELDS(w.mode, w.base, work);
    mark_stage(Stage::Fields);
    if (fields < 0) return fields;
    const bool incomplete = s.TRANSFORMATION_INCOMPLETE != 0;
    // The final state of a completed weld is the cooled one.
    if (w.mode != 0 && !incomplete)
        std::fill(work.ELEMENT_TEMPERATURE.begin(), work.ELEMENT_TEMPERATURE.end(), 20.0);
    if (const int solved = SOLVE_RESIDUAL_STEP(w.mode, work); solved < 0) return solved;
    FINISH_RESIDUALS(work);
    if (recentre) {
        const double shift = s.MID_HEIGHT - mid_height(work);
        for (int n = 0; n < s.RES_NODE_COUNT; ++n)
            work.RES_NODE_POSITIONS[2 * static_cast<std::size_t>(n) + 1] += shift;
    }
    mark_stage(Stage::Finish);
    const int written = w.mode != 0 ? WRITE_RESIDUAL_FILES(w.base, work) : RESIDUAL_DONE;
    mark_stage(Stage::Write);
    if (written < 0) return written;
    return_results(w, work, ne);
    return w.mode != 0 && incomplete ? RESIDUAL_TRANSFORMATION_INCOMPLETE : RESIDUAL_DONE;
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
        *status = kv::residual::run_call(
            {*mode, base, *element_count, *node_count, *version, element_results, element_state, node_xy});
    } catch (const std::bad_alloc&) {
        *status = RESIDUAL_OUT_OF_MEMORY;
    } catch (...) {
        *status = RESIDUAL_DATA_FILE_UNREADABLE;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t RESIDUAL_WRITE_FAILURE(char* text, int32_t capacity,
                                                                                 int32_t reset) {
    // The library's own record of its writers: its caller's record never sees them.
    return kv::copy_write_failure(text, capacity, reset == 1);
}
