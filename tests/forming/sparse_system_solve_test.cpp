// The sparse factorisation of the velocity system against a dense solution and a fresh factorisation,
// its choice against the skyline's, the kept analysis and a zero pivot.
#include "forming/sparse_system_solve.h"
#include "geometry/skyline_solve.h"
#include "skyline_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using kv::forming::solve_sparse_when_cheaper;
using kv::forming::sparse_solve_counts;

// A symmetric system of two equations per node in skyline storage with its dense copy: every node
// couples with itself and with the nodes of `pairs` (2 x 2 blocks of random values), the diagonal
// dominant, so that the matrix is positive definite. The profile covers exactly the couplings.
struct System {
    int n = 0;
    std::vector<int> diag;
    std::vector<double> a, b, full;

    double& entry(int i, int j) { // i <= j, 1-based
        return a[static_cast<std::size_t>(diag[static_cast<std::size_t>(j)] - (j - i) - 1)];
    }
    bool in_profile(int i, int j) const { // i <= j
        return j - i < diag[static_cast<std::size_t>(j)] - diag[static_cast<std::size_t>(j) - 1];
    }
    double& dense(int i, int j) { return full[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
    void set(int i, int j, double v) {
        if (i > j) std::swap(i, j);
        entry(i, j) = v;
        dense(i, j) = dense(j, i) = v;
    }
};

System make_system(int nodes, const std::vector<std::pair<int, int>>& pairs, unsigned seed) {
    System s;
    s.n = 2 * nodes;
    std::vector<int> height(static_cast<std::size_t>(s.n) + 1, 1);
    for (int node = 1; node <= nodes; ++node)
        height[static_cast<std::size_t>(2 * node)] = 2;
    for (auto [p, q] : pairs) {
        const int lo = std::min(p, q), hi = std::max(p, q);
        auto& h1 = height[static_cast<std::size_t>(2 * hi - 1)];
        auto& h2 = height[static_cast<std::size_t>(2 * hi)];
        h1 = std::max(h1, 2 * (hi - lo) + 1);
        h2 = std::max(h2, 2 * (hi - lo) + 2);
    }
    s.diag = skyline_store::running_diagonal(height, s.n);
    s.a.assign(static_cast<std::size_t>(s.diag.back()), 0.0);
    s.full.assign(static_cast<std::size_t>(s.n) * s.n, 0.0);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> row_sum(static_cast<std::size_t>(s.n) + 1, 0.0);
    auto couple = [&](int i, int j) {
        const double v = value(rng);
        s.set(i, j, v);
        row_sum[static_cast<std::size_t>(i)] += std::fabs(v);
        row_sum[static_cast<std::size_t>(j)] += std::fabs(v);
    };
    for (int node = 1; node <= nodes; ++node)
        couple(2 * node - 1, 2 * node);
    for (auto [p, q] : pairs)
        for (int u = 0; u < 2; ++u)
            for (int w = 0; w < 2; ++w)
                couple(2 * p - 1 + u, 2 * q - 1 + w);
    for (int j = 1; j <= s.n; ++j)
        s.set(j, j, row_sum[static_cast<std::size_t>(j)] + 1.0 + std::fabs(value(rng)));
    s.b.resize(static_cast<std::size_t>(s.n));
    for (double& x : s.b)
        x = 10.0 * value(rng);
    return s;
}

// Two strips of 2 x `length` quadrilaterals' nodes, each numbered along its length (node k + 1 and
// k + length across), the second after the first, each node of the first tied to the node of the
// second above it: the ties reach over the whole second strip.
std::vector<std::pair<int, int>> strip_pairs(int length, int first) {
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k + 1 < length; ++k) {
        const int quad[4] = {first + k, first + k + 1, first + length + k + 1, first + length + k};
        for (int u = 0; u < 4; ++u)
            for (int w = u + 1; w < 4; ++w)
                pairs.emplace_back(quad[u], quad[w]);
    }
    return pairs;
}

System tied_strips(int length, unsigned seed) {
    std::vector<std::pair<int, int>> pairs = strip_pairs(length, 1);
    const std::vector<std::pair<int, int>> second = strip_pairs(length, 2 * length + 1);
    pairs.insert(pairs.end(), second.begin(), second.end());
    for (int k = 0; k < length; ++k)
        pairs.emplace_back(length + 1 + k, 2 * length + 1 + k); // upper row of one, lower of the other
    return make_system(4 * length, pairs, seed);
}

// Dense Gaussian elimination with partial pivoting.
std::vector<double> dense_solve(System s) {
    const int n = s.n;
    std::vector<double> x = s.b;
    for (int c = 1; c <= n; ++c) {
        int p = c;
        for (int r = c + 1; r <= n; ++r)
            if (std::fabs(s.dense(r, c)) > std::fabs(s.dense(p, c))) p = r;
        for (int k = 1; k <= n; ++k)
            std::swap(s.dense(c, k), s.dense(p, k));
        std::swap(x[static_cast<std::size_t>(c - 1)], x[static_cast<std::size_t>(p - 1)]);
        for (int r = c + 1; r <= n; ++r) {
            const double f = s.dense(r, c) / s.dense(c, c);
            for (int k = c; k <= n; ++k)
                s.dense(r, k) -= f * s.dense(c, k);
            x[static_cast<std::size_t>(r - 1)] -= f * x[static_cast<std::size_t>(c - 1)];
        }
    }
    for (int c = n; c >= 1; --c) {
        double v = x[static_cast<std::size_t>(c - 1)];
        for (int k = c + 1; k <= n; ++k)
            v -= s.dense(c, k) * x[static_cast<std::size_t>(k - 1)];
        x[static_cast<std::size_t>(c - 1)] = v / s.dense(c, c);
    }
    return x;
}

double largest_difference(const std::vector<double>& x, const std::vector<double>& y) {
    double d = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k)
        d = std::max(d, std::fabs(x[k] - y[k]));
    return d;
}

// Solves a copy of s's right-hand side; `solved` tells which solver took it.
std::vector<double> solve(const System& s, bool& solved) {
    std::vector<double> x = s.b;
    solved = solve_sparse_when_cheaper(s.a.data(), x.data(), s.diag.data(), s.n);
    return x;
}

// The solution of s by a fresh analysis of its pattern (the kept ones dropped).
std::vector<double> fresh_solution(const System& s) {
    kv::forming::forget_sparse_analysis();
    bool sparse = false;
    std::vector<double> x = solve(s, sparse);
    EXPECT_TRUE(sparse);
    return x;
}

TEST(SparseSystemSolve, TiedStripsAreSolvedInAFillReducingOrderAndTheirAnalysisIsKept) {
    kv::forming::forget_sparse_analysis();
    System s = tied_strips(30, 1);
    const auto start = sparse_solve_counts();
    bool sparse = false;
    std::vector<double> x = solve(s, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_LT(largest_difference(x, dense_solve(s)), 1e-12);
    auto counts = sparse_solve_counts();
    EXPECT_EQ(counts.analyses, start.analyses + 1);
    EXPECT_GT(counts.skyline_operations, 10 * counts.sparse_operations);

    // New values of the same pattern: solved again without a new analysis.
    const System other = tied_strips(30, 2);
    s.a = other.a;
    s.full = other.full;
    x = solve(s, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_LT(largest_difference(x, dense_solve(s)), 1e-12);
    EXPECT_EQ(sparse_solve_counts().analyses, start.analyses + 1);

    // An entry of the profile that becomes non-zero, and one that becomes zero: each a new pattern.
    std::pair<int, int> fill{0, 0};
    for (int j = s.n; j >= 1 && fill.first == 0; --j)
        for (int i = 1; i + 2 < j && fill.first == 0; ++i)
            if (s.in_profile(i, j) && s.entry(i, j) == 0.0) fill = {i, j};
    ASSERT_NE(fill.first, 0);
    for (const auto& [i, j, v] : {std::tuple{fill.first, fill.second, 0.25}, std::tuple{1, 2, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "entry " << i << ", " << j);
        s.set(i, j, v);
        x = solve(s, sparse);
        ASSERT_TRUE(sparse);
        EXPECT_LT(largest_difference(x, dense_solve(s)), 1e-12);
    }
    EXPECT_EQ(sparse_solve_counts().analyses, start.analyses + 3);

    // Back to the first pattern, which is still kept with the last few: no analysis, the same bits as
    // a fresh one.
    s.a = other.a;
    s.full = other.full;
    x = solve(s, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_EQ(sparse_solve_counts().analyses, start.analyses + 3);
    EXPECT_EQ(x, fresh_solution(s));
}

bool bitwise_equal(const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), sizeof(double) * x.size()) == 0;
}

TEST(SparseSystemSolve, AKeptPatternSolvesToTheBitAsAFreshFactorisation) {
    // The kept analysis gathers the store straight into the factor's order: every system, whether
    // its pattern was kept, new or met again, must be solved exactly as after a fresh analysis.
    kv::forming::forget_sparse_analysis();
    System s = tied_strips(30, 7);
    bool sparse = false;
    std::vector<double> x = solve(s, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_TRUE(bitwise_equal(x, fresh_solution(s)));

    const System other = tied_strips(30, 8); // new values of the same pattern: no new analysis
    s.a = other.a;
    s.full = other.full;
    const auto start = sparse_solve_counts();
    x = solve(s, sparse);
    EXPECT_EQ(sparse_solve_counts().analyses, start.analyses);
    EXPECT_TRUE(bitwise_equal(x, fresh_solution(s)));

    // The first and the last zero of a column's profile above the diagonal, each in turn, becomes
    // non-zero (a new pattern) and zero again (the first pattern, analysed again).
    int column = 0, first = 0, last = 0;
    for (int j = s.n; j >= 1 && column == 0; --j) {
        int lo = 0, hi = 0;
        for (int i = 1; i < j; ++i)
            if (s.in_profile(i, j) && s.entry(i, j) == 0.0) {
                if (lo == 0) lo = i;
                hi = i;
            }
        if (lo != 0 && hi > lo) column = j, first = lo, last = hi;
    }
    ASSERT_NE(column, 0);
    for (const int i : {first, last})
        for (const double v : {-0.5, 0.0}) {
            SCOPED_TRACE(testing::Message() << "entry " << i << ", " << column << " = " << v);
            s.set(i, column, v);
            x = solve(s, sparse);
            ASSERT_TRUE(sparse);
            EXPECT_TRUE(bitwise_equal(x, fresh_solution(s)));
            EXPECT_LT(largest_difference(x, dense_solve(s)), 1e-12);
        }
    EXPECT_EQ(sparse_solve_counts().analyses, start.analyses + 9); // 4 new patterns, 5 fresh analyses
}

TEST(SparseSystemSolve, ABandedProfileIsLeftToTheSkyline) {
    // One strip of 2 x 30 nodes numbered across (nodes 2k + 1 and 2k + 2 side by side): the skyline
    // holds little more than the couplings.
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k + 1 < 30; ++k) {
        const int quad[4] = {2 * k + 1, 2 * k + 3, 2 * k + 4, 2 * k + 2};
        for (int u = 0; u < 4; ++u)
            for (int w = u + 1; w < 4; ++w)
                pairs.emplace_back(quad[u], quad[w]);
    }
    const System s = make_system(60, pairs, 3);
    bool sparse = true;
    const std::vector<double> x = solve(s, sparse);
    EXPECT_FALSE(sparse);
    EXPECT_EQ(x, s.b);
    const auto counts = sparse_solve_counts();
    EXPECT_GT(kv::forming::SPARSE_OPERATION_COST * counts.sparse_operations, counts.skyline_operations);
    // Solved again: still the skyline's, without a new analysis.
    EXPECT_EQ(solve(s, sparse), s.b);
    EXPECT_FALSE(sparse);
    EXPECT_EQ(sparse_solve_counts().analyses, counts.analyses);
}

TEST(SparseSystemSolve, TheSolutionDependsOnTheSystemAloneNotOnThoseBefore) {
    const System first = tied_strips(25, 4), second = tied_strips(35, 5);
    kv::forming::forget_sparse_analysis();
    bool sparse = false;
    const std::vector<double> alone = solve(first, sparse);
    ASSERT_TRUE(sparse);
    solve(second, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_EQ(solve(first, sparse), alone);
}

TEST(SparseSystemSolve, AZeroPivotGivesNotANumberAsTheSkylineDoes) {
    // The last node's first equation loses its couplings and its diagonal: the matrix is singular.
    System s = tied_strips(20, 6);
    const int k = s.n - 1;
    for (int i = 1; i <= s.n; ++i)
        if (s.in_profile(std::min(i, k), std::max(i, k))) s.set(i, k, 0.0);
    bool sparse = false;
    const std::vector<double> x = solve(s, sparse);
    ASSERT_TRUE(sparse);
    EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](double v) { return !std::isfinite(v); }));
    std::vector<double> a = s.a, y = s.b;
    kv::SOLVE_SKYLINE(a.data(), y.data(), s.diag.data(), s.n);
    EXPECT_TRUE(std::any_of(y.begin(), y.end(), [](double v) { return !std::isfinite(v); }));
}

} // namespace
