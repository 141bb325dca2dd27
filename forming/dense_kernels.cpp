#include "forming/dense_kernels.h"

#include <cstddef>
#include <cstring>

namespace kv::forming {
namespace {

// Two doubles in one register (the compiler's vector extension: SSE2 on x86-64, the same arithmetic
// as two scalar operations, no fused multiply-add unless the target has one for scalars too).
typedef double Pair __attribute__((vector_size(16)));

inline Pair load(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(double* p, Pair v) {
    std::memcpy(p, &v, sizeof v);
}

std::ptrdiff_t at(int i, int ld) {
    return static_cast<std::ptrdiff_t>(i) * ld;
}

// A block of 2 P rows and N columns of c, held in registers over the whole depth.
template <int P, int N>
void block(double* c, int ldc, const double* a, int lda, const double* b, int ldb, int depth) {
    Pair sum[P][N] = {};
    for (int t = 0; t < depth; ++t) {
        const double* column = a + at(t, lda);
        const double* bt = b + 2 * at(t, ldb);
        Pair av[P];
        for (int p = 0; p < P; ++p)
            av[p] = load(column + 2 * p);
        for (int n = 0; n < N; ++n) {
            const Pair bn = load(bt + 2 * n);
            for (int p = 0; p < P; ++p)
                sum[p][n] += av[p] * bn;
        }
    }
    for (int n = 0; n < N; ++n)
        for (int p = 0; p < P; ++p)
            store(c + at(n, ldc) + 2 * p, sum[p][n]);
}

// The rows of c in pairs of pairs, then a pair, for N columns; a last odd row entry by entry.
template <int N>
void columns(double* c, int ldc, const double* a, int lda, const double* b, int ldb, int rows, int depth) {
    int i = 0;
    for (; i + 4 <= rows; i += 4)
        block<2, N>(c + i, ldc, a + i, lda, b, ldb, depth);
    if (i + 2 <= rows) {
        block<1, N>(c + i, ldc, a + i, lda, b, ldb, depth);
        i += 2;
    }
    if (i < rows)
        for (int n = 0; n < N; ++n) {
            double sum = 0.0;
            for (int t = 0; t < depth; ++t)
                sum += a[i + at(t, lda)] * b[2 * (n + at(t, ldb))];
            c[i + at(n, ldc)] = sum;
        }
}

} // namespace

void multiply_transposed(double* c, int ldc, const double* a, int lda, const double* b, int ldb, int rows,
                         int cols, int depth) {
    int j = 0;
    for (; j + 4 <= cols; j += 4)
        columns<4>(c + at(j, ldc), ldc, a, lda, b + 2 * j, ldb, rows, depth);
    switch (cols - j) {
    case 3:
        columns<3>(c + at(j, ldc), ldc, a, lda, b + 2 * j, ldb, rows, depth);
        break;
    case 2:
        columns<2>(c + at(j, ldc), ldc, a, lda, b + 2 * j, ldb, rows, depth);
        break;
    case 1:
        columns<1>(c + at(j, ldc), ldc, a, lda, b + 2 * j, ldb, rows, depth);
        break;
    default:
        break;
    }
}

} // namespace kv::forming
