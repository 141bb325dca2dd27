// The parallel solver under a thread limit below the count asked for (run with OMP_THREAD_LIMIT=2).
#include "forming/skyline_gauss_omp.h"
#include "geometry/skyline_solve.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

namespace {

TEST(SkylineThreadLimit, FourAskedTwoRunAndEveryColumnIsDone) {
    ASSERT_EQ(omp_get_thread_limit(), 2) << "the test runs under OMP_THREAD_LIMIT=2";
    // A tridiagonal chain of 40 equations: 2 on the diagonal, -1 beside it; b = A x for x = 1 .. 40.
    const int n = 40;
    std::vector<int> diag(n + 1, 0);
    std::vector<double> a, b(n, 0.0);
    for (int j = 1; j <= n; ++j) {
        diag[static_cast<std::size_t>(j)] = diag[static_cast<std::size_t>(j - 1)] + (j == 1 ? 1 : 2);
        if (j > 1) a.push_back(-1.0);
        a.push_back(2.0);
    }
    for (int i = 1; i <= n; ++i)
        b[static_cast<std::size_t>(i - 1)] = 2.0 * i - (i > 1 ? i - 1 : 0) - (i < n ? i + 1 : 0);
    int threads = 4;
    kv::forming::SKYLINE_GAUSS_OMP(a.data(), b.data(), diag.data(), threads, n, 1);
    EXPECT_EQ(threads, 2);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(b[static_cast<std::size_t>(i - 1)], i, 1e-10);
}

} // namespace
