// The FORMING entry point: the start of every call and the dispatch by mode.
#include "forming/forming.h"
#include "forming/solver_state.h"

#include <memory>
#include <new>

namespace kv::forming {
namespace {

int run_call(const int32_t* mode, int32_t* status, const int32_t* weld_number, const double* hold_ms,
             const int32_t* threads) {
    (void)mode;
    // Work storage of this call; released on every return.
    std::unique_ptr<CallWork> work(new (std::nothrow) CallWork());
    if (!work) return FORMING_OUT_OF_MEMORY;

    SolverState& s = SOLVER_STATE;
    const int entry_status = *status;
    clear_solver_state();
    s.HOLD_TIME_OVERRIDE = *hold_ms / 1000.0;
    s.SOLVER_THREAD_COUNT = *threads;
    s.ENTRY_STATUS = entry_status;
    s.WELD_NUMBER = *weld_number;
    return FORMING_NOT_AVAILABLE;
}

} // namespace
} // namespace kv::forming

extern "C" __attribute__((visibility("default"))) void
FORMING(const char* base, int32_t base_length, const char* program_folder, int32_t folder_length,
        const int32_t* mode, const int32_t* geometry_method, int32_t* status, const int32_t* element_count,
        const int32_t* node_count, double* element_field, const int32_t* word11, const int32_t* weld_number,
        const double* hold_ms, const double* version, const int32_t* threads) {
    (void)base, (void)base_length, (void)program_folder, (void)folder_length, (void)geometry_method;
    (void)element_count, (void)node_count, (void)element_field, (void)word11, (void)version;
    try {
        *status = kv::forming::run_call(mode, status, weld_number, hold_ms, threads);
    } catch (const std::bad_alloc&) {
        *status = FORMING_OUT_OF_MEMORY;
    } catch (...) {
        *status = FORMING_DATA_FILE_UNREADABLE;
    }
}
