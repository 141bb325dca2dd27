#pragma once
// A skyline system against Eigen's sparse L D L^T: the matrix in Eigen's form, the timing of a
// factorisation with its solve, and the measures by which two solutions are compared.
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace skyline_peer {

using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;

// Best wall time of `reps` runs of `run`, each after `prepare` (not timed).
inline double best_seconds(int reps, const std::function<void()>& prepare, const std::function<void()>& run) {
    double best = 1e300;
    for (int k = 0; k < reps; ++k) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The upper triangle of the symmetric skyline matrix `a` of `n` equations (diagonal positions `diag`,
// 0 .. n, 1-based positions).
inline Sparse upper_of(int n, const std::vector<int>& diag, const std::vector<double>& a) {
    std::vector<Eigen::Triplet<double, int>> entries;
    entries.reserve(a.size());
    for (int j = 1; j <= n; ++j)
        for (int i = j - (diag[j] - diag[j - 1]) + 1; i <= j; ++i) {
            const double v = a[static_cast<std::size_t>(diag[j] - (j - i) - 1)];
            if (v != 0.0 || i == j) entries.emplace_back(i - 1, j - 1, v);
        }
    Sparse m(n, n);
    m.setFromTriplets(entries.begin(), entries.end());
    return m;
}

// Largest |x - y| over largest |y|.
inline double relative_difference(const std::vector<double>& x, const std::vector<double>& y) {
    double d = 0.0, scale = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        d = std::max(d, std::fabs(x[k] - y[k]));
        scale = std::max(scale, std::fabs(y[k]));
    }
    return d / std::max(scale, 1e-300);
}

// |b - A x| / |b| (largest entries) with A the symmetric skyline matrix.
inline double relative_residual(int n, const std::vector<int>& diag, const std::vector<double>& a,
                                const std::vector<double>& b, const std::vector<double>& x) {
    std::vector<double> r = b;
    for (int j = 1; j <= n; ++j)
        for (int i = j - (diag[j] - diag[j - 1]) + 1; i <= j; ++i) {
            const double v = a[static_cast<std::size_t>(diag[j] - (j - i) - 1)];
            r[static_cast<std::size_t>(i - 1)] -= v * x[static_cast<std::size_t>(j - 1)];
            if (i != j) r[static_cast<std::size_t>(j - 1)] -= v * x[static_cast<std::size_t>(i - 1)];
        }
    double rmax = 0.0, bmax = 0.0;
    for (int k = 0; k < n; ++k) {
        rmax = std::max(rmax, std::fabs(r[static_cast<std::size_t>(k)]));
        bmax = std::max(bmax, std::fabs(b[static_cast<std::size_t>(k)]));
    }
    return rmax / std::max(bmax, 1e-300);
}

// Best time of a numeric factorisation and solve of `m` (the symbolic analysis done once, untimed);
// the solution into `x`, the entries of the factor L into `factor_size`.
template <class Solver>
double eigen_time(const Sparse& m, const Eigen::VectorXd& b, int reps, std::vector<double>& x,
                  long& factor_size) {
    Solver solver;
    solver.analyzePattern(m);
    Eigen::VectorXd solution;
    const double t = best_seconds(
        reps, [] {},
        [&] {
            solver.factorize(m);
            solution = solver.solve(b);
        });
    x.assign(solution.data(), solution.data() + solution.size());
    factor_size = static_cast<long>(solver.matrixL().nestedExpression().nonZeros());
    return t;
}

} // namespace skyline_peer
