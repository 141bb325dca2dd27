#include "forming/solver_state.h"

#include <memory>
#include <type_traits>

namespace kv::forming {

// Plain static storage: zero when the library is loaded.
SolverState SOLVER_STATE;
CarriedState SOLVER_CARRIED;

static_assert(std::is_trivially_destructible_v<SolverState>);

void clear_solver_state() {
    // Constructed again in place: every area takes its initial zero without a copy of the whole
    // storage on the stack, and an area added to SolverState is cleared without being listed here.
    std::destroy_at(&SOLVER_STATE);
    std::construct_at(&SOLVER_STATE);
}

void reset_carried_state() {
    std::destroy_at(&SOLVER_CARRIED);
    std::construct_at(&SOLVER_CARRIED);
}

} // namespace kv::forming
