#include "forming/solver_state.h"
#include "forming/call_profile.h"

#include <memory>
#include <type_traits>

namespace kv::forming {

// Plain static storage: zero when the library is loaded. The state reaches the curve tables through
// the addresses of their stores.
CurveStore<2> MODULUS_CURVE_STORE{"MODULUS_CURVES"};
CurveStore<2> POISSON_CURVE_STORE{"POISSON_CURVES"};
CurveStore<5> FLOW_CURVE_STORE{"FLOW_CURVES"};
CurveStore<2> EXPANSION_CURVE_STORE{"EXPANSION_CURVES"};
SolverState SOLVER_STATE;
CarriedState SOLVER_CARRIED;

static_assert(std::is_trivially_destructible_v<SolverState>);

void clear_solver_state() {
    const PartTimer timer(CallPart::Clearing);
    SOLVER_STATE.MODULUS_CURVES.clear();
    SOLVER_STATE.POISSON_CURVES.clear();
    SOLVER_STATE.FLOW_CURVES.clear();
    SOLVER_STATE.EXPANSION_CURVES.clear();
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
