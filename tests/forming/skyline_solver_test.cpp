// The serial and the parallel skyline solvers against a dense L D L^T of the same matrices.
#include "forming/skyline_gauss_omp.h"
#include "geometry/skyline_solve.h"
#include "skyline_store.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using kv::forming::SKYLINE_GAUSS_OMP;

// A symmetric system in skyline storage with its dense copy.
struct System {
    int n = 0;
    std::vector<int> diag;    // 0 .. n
    std::vector<double> a;    // skyline store
    std::vector<double> b;    // right-hand side
    std::vector<double> full; // dense, row-major n x n

    double& at(int i, int j) { return full[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
};

// Heights from a random banded mesh of `nodes` nodes: each node couples with a few nodes at most
// `band` numbers before it (and column 1 has height 1); entries random, the diagonal dominant, so the
// matrix is positive definite. `fill` 0 leaves the profile empty above the coupled rows.
System random_system(int nodes, int band, unsigned seed) {
    std::mt19937 rng(seed);
    System s;
    s.n = 2 * nodes;
    std::vector<int> height(static_cast<std::size_t>(s.n) + 1, 1);
    for (int node = 2; node <= nodes; ++node) {
        std::uniform_int_distribution<int> reach(0, std::min(band, node - 1));
        const int r = reach(rng);
        height[static_cast<std::size_t>(2 * node - 1)] = 2 * r + 1;
        height[static_cast<std::size_t>(2 * node)] = 2 * r + 2;
    }
    height[1] = 1;
    height[2] = 2;
    s.diag = skyline_store::running_diagonal(height, s.n);
    s.a.assign(static_cast<std::size_t>(s.diag.back()), 0.0);
    s.full.assign(static_cast<std::size_t>(s.n) * s.n, 0.0);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> row_sum(static_cast<std::size_t>(s.n) + 1, 0.0);
    for (int j = 1; j <= s.n; ++j)
        for (int i = j - height[static_cast<std::size_t>(j)] + 1; i < j; ++i) {
            const double v = value(rng);
            s.a[static_cast<std::size_t>(s.diag[static_cast<std::size_t>(j)] - (j - i) - 1)] = v;
            s.at(i, j) = s.at(j, i) = v;
            row_sum[static_cast<std::size_t>(i)] += std::fabs(v);
            row_sum[static_cast<std::size_t>(j)] += std::fabs(v);
        }
    for (int j = 1; j <= s.n; ++j) {
        const double d = row_sum[static_cast<std::size_t>(j)] + 1.0 + std::fabs(value(rng));
        s.a[static_cast<std::size_t>(s.diag[static_cast<std::size_t>(j)] - 1)] = d;
        s.at(j, j) = d;
    }
    s.b.resize(static_cast<std::size_t>(s.n));
    for (double& x : s.b)
        x = value(rng) * 10.0;
    return s;
}

// Dense L D L^T without pivoting, solved for b.
std::vector<double> dense_solve(System s) {
    const int n = s.n;
    std::vector<double> L(static_cast<std::size_t>(n) * n, 0.0), D(static_cast<std::size_t>(n), 0.0);
    auto l = [&](int i, int j) -> double& { return L[static_cast<std::size_t>(i * n + j)]; };
    for (int j = 0; j < n; ++j) {
        double d = s.at(j + 1, j + 1);
        for (int k = 0; k < j; ++k)
            d -= l(j, k) * l(j, k) * D[static_cast<std::size_t>(k)];
        D[static_cast<std::size_t>(j)] = d;
        l(j, j) = 1.0;
        for (int i = j + 1; i < n; ++i) {
            double v = s.at(i + 1, j + 1);
            for (int k = 0; k < j; ++k)
                v -= l(i, k) * l(j, k) * D[static_cast<std::size_t>(k)];
            l(i, j) = v / d;
        }
    }
    std::vector<double> x = s.b;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < i; ++k)
            x[static_cast<std::size_t>(i)] -= l(i, k) * x[static_cast<std::size_t>(k)];
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] /= D[static_cast<std::size_t>(i)];
    for (int i = n - 1; i >= 0; --i)
        for (int k = i + 1; k < n; ++k)
            x[static_cast<std::size_t>(i)] -= l(k, i) * x[static_cast<std::size_t>(k)];
    return x;
}

std::vector<double> serial(System s) {
    kv::SOLVE_SKYLINE(s.a.data(), s.b.data(), s.diag.data(), s.n);
    return s.b;
}

std::vector<double> parallel(System s, int threads, int* ran = nullptr) {
    SKYLINE_GAUSS_OMP(s.a.data(), s.b.data(), s.diag.data(), threads, s.n, 1);
    if (ran != nullptr) *ran = threads;
    return s.b;
}

void expect_close(const std::vector<double>& x, const std::vector<double>& reference, double tolerance) {
    ASSERT_EQ(x.size(), reference.size());
    double scale = 0.0;
    for (double r : reference)
        scale = std::max(scale, std::fabs(r));
    for (std::size_t k = 0; k < x.size(); ++k)
        ASSERT_NEAR(x[k], reference[k], tolerance * scale) << "equation " << k + 1;
}

bool bit_equal(const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

TEST(SkylineSolvers, RandomProfilesAgainstTheDenseFactorisation) {
    struct Case {
        int nodes, band;
        unsigned seed;
    };
    const Case cases[] = {{1, 0, 1}, {3, 2, 2}, {20, 5, 3}, {60, 12, 4}, {150, 40, 5}, {200, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nodes << " nodes, band " << c.band);
        const System s = random_system(c.nodes, c.band, c.seed);
        const std::vector<double> reference = dense_solve(s);
        const std::vector<double> one = serial(s);
        expect_close(one, reference, 1e-12);
        for (int threads : {1, 2, 4, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            int ran = 0;
            const std::vector<double> x = parallel(s, threads, &ran);
            EXPECT_GE(ran, 1);
            EXPECT_LE(ran, threads);
            // Every entry is reduced by the same arithmetic in the same order as in the serial solver.
            EXPECT_TRUE(bit_equal(x, one));
        }
    }
}

TEST(SkylineSolvers, SingleEquationAndDiagonalMatrices) {
    for (int n : {1, 2, 7}) {
        System s;
        s.n = n;
        for (int j = 0; j <= n; ++j)
            s.diag.push_back(j);
        for (int j = 1; j <= n; ++j) {
            s.a.push_back(2.0 * j);
            s.b.push_back(3.0 * j);
        }
        for (const auto& x : {serial(s), parallel(s, 4), parallel(s, 1)})
            for (int j = 1; j <= n; ++j)
                EXPECT_EQ(x[static_cast<std::size_t>(j - 1)], 1.5);
    }
}

TEST(SkylineSolvers, MoreThreadsThanColumnsAndANestedRegion) {
    const System s = random_system(3, 2, 9); // 6 equations
    const std::vector<double> one = serial(s);
    EXPECT_TRUE(bit_equal(parallel(s, 16), one));
    // Inside a region that nesting keeps at one thread, four asked: the one thread takes every block.
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    std::vector<double> nested;
    int ran = 0;
#pragma omp parallel num_threads(2)
    {
#pragma omp single
        nested = parallel(s, 4, &ran);
    }
    omp_set_max_active_levels(levels);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(bit_equal(nested, one));
}

TEST(SkylineSolvers, AZeroPivotGivesNonFiniteValuesAndNoError) {
    System s = random_system(10, 4, 11);
    s.a[static_cast<std::size_t>(s.diag[1] - 1)] = 0.0; // d_1 = 0
    for (const auto& x : {serial(s), parallel(s, 3)})
        EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](double v) { return !std::isfinite(v); }));
}

} // namespace
