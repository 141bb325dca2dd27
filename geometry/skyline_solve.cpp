#include "geometry/skyline_solve.h"

#include <algorithm>

namespace kv {

void skyline_reduce_rows(double* a, const int* diag, int j, int from, int to) {
    const int top = j - skyline_height(diag, j) + 1;
    const int off_j = diag[j] - j - 1; // a[off_j + k] is entry (k, j)
    for (int i = from; i <= to; ++i) {
        const int m = std::min(skyline_height(diag, i) - 1, i - top);
        const double* col_i = a + (diag[i] - m - 1); // col_i[0] is entry (i - m, i)
        const double* col_j = a + (off_j + i - m);
        double sum = 0.0;
        for (int k = 0; k < m; ++k)
            sum += col_i[k] * col_j[k];
        a[off_j + i] -= sum;
    }
}

void skyline_finish_column(double* a, double* b, const int* diag, int j) {
    const int h = skyline_height(diag, j);
    if (h < 2) return;
    const int top = j - h + 1;
    double* col_j = a + (diag[j] - h); // col_j[i - top] is entry (i, j)
    double pivot = col_j[h - 1];
    double bj = b[j - 1];
    for (int i = top; i < j; ++i) {
        const double t = col_j[i - top];
        const double l = t / a[diag[i] - 1];
        col_j[i - top] = l;
        pivot -= l * t;
    }
    for (int i = top; i < j; ++i)
        bj -= col_j[i - top] * b[i - 1];
    col_j[h - 1] = pivot;
    b[j - 1] = bj;
}

void skyline_back_substitute(const double* a, double* b, const int* diag, int n) {
    for (int i = 1; i <= n; ++i)
        b[i - 1] /= a[diag[i] - 1];
    for (int j = n; j >= 2; --j) {
        const int h = skyline_height(diag, j);
        const int top = j - h + 1;
        const double* col_j = a + (diag[j] - h);
        const double bj = b[j - 1];
        for (int i = top; i < j; ++i)
            b[i - 1] -= col_j[i - top] * bj;
    }
}

void SOLVE_SKYLINE(double* a, double* b, const int* diag, int n) {
    for (int j = 1; j <= n; ++j) {
        const int h = skyline_height(diag, j);
        if (h >= 3) skyline_reduce_rows(a, diag, j, j - h + 2, j - 1);
        skyline_finish_column(a, b, diag, j);
    }
    skyline_back_substitute(a, b, diag, n);
}

} // namespace kv
