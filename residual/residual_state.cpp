#include "residual/residual_state.h"

#include <memory>

namespace kv::residual {

ResidualState RESIDUAL_STATE;

void clear_residual_state() {
    // Constructed again in place: an area added to ResidualState is cleared without being listed here,
    // and the areas sized by need give their memory back.
    std::destroy_at(&RESIDUAL_STATE);
    std::construct_at(&RESIDUAL_STATE);
}

} // namespace kv::residual
