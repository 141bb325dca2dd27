#pragma once
// The skyline profile of the element couplings of the residual equation system.

namespace kv::residual {

// From the elements of RESIDUAL_MESH: per node n of an element whose smallest node number is m, the
// column of equation 2n-1 is raised to a height of at least 2(n-m)+1 and that of 2n to 2(n-m)+2; the
// heights then become their running sums, the diagonal positions in RES_SKYLINE_DIAGONAL, and
// RES_SKYLINE_SIZE the position of the last one. Sets RES_EQUATION_COUNT to 2 x RES_NODE_COUNT.
void element_skyline_profile();

} // namespace kv::residual
