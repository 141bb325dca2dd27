#pragma once
// The skyline profile of the equation system from the elements alone.

namespace kv::forming {

// Sets EQUATION_COUNT = 2 x NODE_COUNT and SKYLINE_DIAGONAL(0..EQUATION_COUNT) to the running sums of
// the column heights the elements give (equation 2n-1 is x of node n, 2n its y; with m the smallest
// node of an element, node n of it reaches 2(n - m) + 1 and 2(n - m) + 2); SKYLINE_LENGTH and
// SKYLINE_RUNNING_LENGTH to the diagonal position of the last equation.
void initial_skyline_profile();

} // namespace kv::forming
