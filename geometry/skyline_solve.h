#pragma once
// Serial L D L^T solution of a symmetric system in skyline storage, shared by both solvers.
//
// Storage: the upper triangle, column by column, each column holding its rows j - h_j + 1 .. j
// contiguously with the diagonal last. Positions are 1-based: `diag[j]` (j = 0 .. n, diag[0] = 0) is the
// position of the diagonal of column j and `a[p - 1]` the entry at position p, so entry (i, j), i <= j,
// sits at a[diag[j] - (j - i) - 1]. Column 1 has height 1. After the factorisation column j holds l_ij
// above the diagonal and d_j on it; `b` (b[j - 1] for equation j) is overwritten with the solution.
// No pivot is tested: a zero pivot gives infinite or not-a-number values and no error.

namespace kv {

// Height of column j.
inline int skyline_height(const int* diag, int j) {
    return diag[j] - diag[j - 1];
}

// Reduces the rows `from` .. `to` of column j (from > the first row of j, to < j) against the factored
// columns above them: a_ij -= sum over the overlap of columns i and j of l_ki a_kj, rows in increasing
// order. Columns i <= to must be factored.
void skyline_reduce_rows(double* a, const int* diag, int j, int from, int to);

// Finishes column j once its rows are reduced: divides them by their pivots, lowers the pivot of j and
// reduces b_j. Columns before j must be complete.
void skyline_finish_column(double* a, double* b, const int* diag, int j);

// Diagonal scaling and back substitution after the factorisation and forward reduction of all columns.
void skyline_back_substitute(const double* a, double* b, const int* diag, int n);

// The whole serial solve of n equations.
void SOLVE_SKYLINE(double* a, double* b, const int* diag, int n);

} // namespace kv
