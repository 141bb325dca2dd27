#pragma once
// The parallel L D L^T solver of the skyline store (storage as in geometry/skyline_solve.h).
//
// Columns 2 .. n are cut into blocks of `block_size` columns and dealt cyclically to the threads that
// actually run the region. A thread finishes a column once every column before it is complete and,
// while it waits, reduces the rows of its columns that already finished columns allow. Every entry is
// reduced with the same arithmetic as the serial solver, so the solution equals the serial one bit for
// bit whatever the thread count. The scaling and the back substitution run serially after the region.

namespace kv::forming {

// Solves in place with `threads` threads asked for (the region may get fewer); `threads` is set to the
// count that ran. No pivot is tested.
void SKYLINE_GAUSS_OMP(double* a, double* b, const int* diag, int& threads, int n, int block_size);

} // namespace kv::forming
