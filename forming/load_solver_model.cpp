#include "forming/load_solver_model.h"

#include "forming/forming.h"
#include "forming/read_daz.h"
#include "forming/read_solver_dat.h"

namespace kv::forming {

void LOAD_SOLVER_MODEL(const char* base, int32_t /*mode*/, int32_t& geometry_method, int32_t& status,
                       CallWork& /*work*/, double required_version) {
    SolverState& s = SOLVER_STATE;
    status = FORMING_DONE;
    s.NEWTON_FACTOR = 1.0;
    s.CONTACT_TOLERANCE = 0.0005;

    READ_SOLVER_DAT(base, geometry_method, status, required_version);
    if (status < 0) return;
    if (s.ENTRY_STATUS == FORMING_REQUEST_DAZ) READ_DAZ_FILE(base);
    if (s.ENTRY_STATUS == FORMING_REQUEST_HOLD) s.PHASE_DURATIONS(3) = s.HOLD_TIME_OVERRIDE;

    // Off and idle phases without a save count take the step and the save count of the phase before.
    if (s.PHASE_SAVE_STEPS(4) < 1) {
        s.PHASE_SAVE_STEPS(4) = s.PHASE_SAVE_STEPS(3);
        s.PHASE_TIME_STEPS(4) = s.PHASE_TIME_STEPS(3);
    }
    if (s.PHASE_SAVE_STEPS(5) < 1) {
        s.PHASE_SAVE_STEPS(5) = s.PHASE_SAVE_STEPS(4);
        s.PHASE_TIME_STEPS(5) = s.PHASE_TIME_STEPS(4);
    }

    // The object classification, the mesh, the process list and the restart state follow with their
    // readers; without them this build cannot complete a load.
    status = FORMING_NOT_AVAILABLE;
}

} // namespace kv::forming
