// The FORMING entry point: the start of every call, the dispatch by mode and the release of the
// call's work storage on every return.
#include "forming/contact.h"
#include "forming/forming.h"
#include "forming/load_solver_model.h"
#include "forming/skyline_profile.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "platform/records/internal_fault.h"

#include <memory>
#include <mutex>
#include <new>

namespace kv::forming {
namespace {

struct CallWords {
    const char* base;
    int32_t mode;
    int32_t geometry_method;
    int32_t entry_status;
    int32_t weld_number;
    double hold_ms;
    double version;
    int32_t threads;
};

// One call; returns its status. The work storage is released when it returns, on every path.
int run_call(CallWords w) {
    std::unique_ptr<CallWork> work(new (std::nothrow) CallWork());
    if (!work) return FORMING_OUT_OF_MEMORY;

    SolverState& s = SOLVER_STATE;
    clear_solver_state();
    s.HOLD_TIME_OVERRIDE = w.hold_ms / 1000.0;
    s.SOLVER_THREAD_COUNT = w.threads;
    s.ENTRY_STATUS = w.entry_status;
    s.WELD_NUMBER = w.weld_number;

    int32_t status = FORMING_DONE;
    const IndexMissWatch watch; // storage indexed outside its entries fails the call, whatever it says
    LOAD_SOLVER_MODEL(w.base, w.mode, w.geometry_method, status, *work, w.version);
    if (status < 0) return status;
    if (watch.missed()) return FORMING_DATA_FILE_UNREADABLE;
    initial_skyline_profile();

    // Modes 0 and 8 and an increment in which no tool moves after time 0 evaluate the contact and
    // write the state file (mode 0) or the contact table (mode 8); the other modes run an increment or
    // start a further weld, and the increment drivers are not part of this build.
    const bool contact_only = w.mode == 0 || w.mode == 8 || (s.CURRENT_TIME > 1e-6 && s.TOOLS_MOVING == 0);
    if (!contact_only) return FORMING_NOT_AVAILABLE;
    const int32_t write_mode = w.mode == 8 ? 8 : 0;
    UPDATE_CONTACT(write_mode);
    if (watch.missed()) return FORMING_INTERNAL_ERROR;
    WRITE_LSG_FILE(write_mode, w.base, status);
    return status;
}

} // namespace
} // namespace kv::forming

extern "C" __attribute__((visibility("default"))) void
FORMING(const char* base, int32_t /*base_length*/, const char* /*program_folder*/, int32_t /*folder_length*/,
        const int32_t* mode, const int32_t* geometry_method, int32_t* status,
        const int32_t* /*element_count*/, const int32_t* /*node_count*/, double* /*element_field*/,
        const int32_t* /*word11*/, const int32_t* weld_number, const double* hold_ms, const double* version,
        const int32_t* threads) {
    if (status == nullptr) return;
    if (base == nullptr || mode == nullptr || geometry_method == nullptr || weld_number == nullptr ||
        hold_ms == nullptr || version == nullptr || threads == nullptr) {
        *status = FORMING_DATA_FILE_UNREADABLE; // no job to read
        return;
    }
    // The storage is static: a second caller waits until the call under way has returned.
    static std::mutex one_call_at_a_time;
    const std::lock_guard<std::mutex> lock(one_call_at_a_time);
    try {
        *status = kv::forming::run_call(
            {base, *mode, *geometry_method, *status, *weld_number, *hold_ms, *version, *threads});
    } catch (const std::bad_alloc&) {
        *status = FORMING_OUT_OF_MEMORY;
    } catch (...) {
        kv::internal_fault("FORMING");
        *status = FORMING_INTERNAL_ERROR;
    }
}
