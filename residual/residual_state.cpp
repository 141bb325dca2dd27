#include "residual/residual_state.h"

namespace kv::residual {

ResidualState RESIDUAL_STATE;

void clear_residual_state() {
    // Assigned from an empty instance: an area added to ResidualState is cleared without being listed
    // here, and the areas sized by need keep the memory they had, so that a call after a call on the
    // same job takes no new memory from the system.
    static const ResidualState empty{};
    RESIDUAL_STATE = empty;
}

} // namespace kv::residual
