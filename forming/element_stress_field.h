#pragma once
// The per-element output field of an increment.

namespace kv::forming {

// Writes into `field` (room for `capacity` values, FORMING's word 8) one value per element
// e = 1..ELEMENT_COUNT: sqrt(0.5 ((s1 - s2)^2 + (s2 - s3)^2 + (s3 - s1)^2)) x 950000 x r, with s1..s3 the
// first three ELEMENT_STRESS values and r the effective strain rate ELEMENT_STRAIN_RATE(5, e); a value
// that is not a number becomes 0. The values are cleared first; never more than `capacity` are written.
void COMPUTE_ELEMENT_STRESS(double* field, int capacity);

} // namespace kv::forming
