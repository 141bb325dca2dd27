#pragma once
// Dense kernels of the supernodal factorisation: small blocks held by columns.

namespace kv::forming {

// c[i + j ldc] = sum over t < depth of a[i + t lda] b(j, t), for i < rows, j < cols, where b holds
// each value twice (ready for a register of two): b(j, t) = b[2 (j + t ldb)] = b[2 (j + t ldb) + 1].
// Each sum is taken in ascending t from zero, so every entry has the same bits whatever the blocking.
void multiply_transposed(double* c, int ldc, const double* a, int lda, const double* b, int ldb, int rows,
                         int cols, int depth);

} // namespace kv::forming
