#pragma once
// The visit of one region by the paving (paving_fill.cpp) and the row of elements along its front
// (paving_row.cpp).
#include "meshing/mesh_tables.h"

namespace kv::mesher {

// How a step of a region visit ends.
enum class Visit {
    again,    // revisit the region
    finished, // the region is filled
    failed,   // the front cannot be closed (status 3)
    full,     // MESHER_OVERFLOW was set
};

// One row: an element on every listed base edge that the row has not consumed (first loop L of the
// region, loops its loop count). Returns again, or full.
Visit run_row(int first_loop, int loops);

} // namespace kv::mesher
