// The skyline equation solvers against Eigen's sparse L D L^T on the same matrices: standard task 1 at
// three moments of its pressing, a block at the block mesher's node limit, a block at the solver's
// node capacity and two stacked blocks tied by object contact. Times per factorisation and solve (the
// best of several runs), the ratio to the peer, the speed-up per thread count, the stored entries
// against the peer's factor, and the agreement of all solutions.
//
// Usage: kv_bench_skyline [WORK_FOLDER]  (the folder with Task1_Steel_2x1.0mm.dat and .msh; default
// the build's program folder's Work).
#include "forming/skyline_gauss_omp.h"
#include "forming/sparse_system_solve.h"
#include "geometry/skyline_solve.h"
#include "skyline_peer.h"
#include "skyline_systems.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using skyline_bench::SkylineSystem;
using skyline_peer::best_seconds;
using skyline_peer::eigen_time;
using skyline_peer::relative_difference;
using skyline_peer::Sparse;

Sparse upper_of(const SkylineSystem& s) {
    return skyline_peer::upper_of(s.n, s.diag, s.a);
}

double relative_residual(const SkylineSystem& s, const std::vector<double>& x) {
    return skyline_peer::relative_residual(s.n, s.diag, s.a, s.b, x);
}

bool report(const SkylineSystem& s, int reps) {
    std::printf("\n%s: %d equations, SKYLINE_LENGTH %d\n", s.name.c_str(), s.n, s.diag[s.n]);
    std::vector<double> a, b;
    auto fresh = [&] {
        a = s.a;
        b = s.b;
    };
    std::vector<double> serial;
    const double t_serial =
        best_seconds(reps, fresh, [&] { kv::SOLVE_SKYLINE(a.data(), b.data(), s.diag.data(), s.n); });
    serial = b;
    bool agree = true;

    const Sparse m = upper_of(s);
    const Eigen::Map<const Eigen::VectorXd> rhs(s.b.data(), s.n);
    std::vector<double> x_amd, x_natural;
    long size_amd = 0, size_natural = 0;
    const double t_amd = eigen_time<Eigen::SimplicialLDLT<Sparse, Eigen::Upper, Eigen::AMDOrdering<int>>>(
        m, rhs, reps, x_amd, size_amd);
    const double t_natural =
        eigen_time<Eigen::SimplicialLDLT<Sparse, Eigen::Upper, Eigen::NaturalOrdering<int>>>(
            m, rhs, reps, x_natural, size_natural);
    std::printf("  %-28s %10.3f ms  %6.2f x peer (AMD), residual %.1e\n", "SOLVE_SKYLINE", 1e3 * t_serial,
                t_serial / t_amd, relative_residual(s, serial));
    const std::vector<int> counts = {1, 2, 4, omp_get_num_procs()};
    for (int threads : counts) {
        int ran = threads;
        const double t = best_seconds(reps, fresh, [&] {
            ran = threads;
            kv::forming::SKYLINE_GAUSS_OMP(a.data(), b.data(), s.diag.data(), ran, s.n, 1);
        });
        const double d = relative_difference(b, serial);
        agree = agree && d <= 1e-10;
        std::printf(
            "  SKYLINE_GAUSS_OMP %2d (ran %2d) %10.3f ms  %6.2f x peer, speed-up %5.2f, |x - serial| %.1e\n",
            threads, ran, 1e3 * t, t / t_amd, t_serial / t, d);
    }
    const double d_amd = relative_difference(x_amd, serial),
                 d_natural = relative_difference(x_natural, serial);
    std::printf("  %-28s %10.3f ms  factor %ld entries (skyline %.2f x), |x - serial| %.1e, residual %.1e\n",
                "SimplicialLDLT AMD", 1e3 * t_amd, size_amd + s.n,
                double(s.diag[s.n]) / double(size_amd + s.n), d_amd, relative_residual(s, x_amd));
    std::printf("  %-28s %10.3f ms  factor %ld entries (skyline %.2f x), |x - serial| %.1e, residual %.1e\n",
                "SimplicialLDLT natural order", 1e3 * t_natural, size_natural + s.n,
                double(s.diag[s.n]) / double(size_natural + s.n), d_natural, relative_residual(s, x_natural));
    // The deformation solver's own path: the pattern kept from the first run, the store gathered into
    // the factor's order, factorised and solved. Its solution must be the peer's (AMD) to the bit.
    kv::forming::forget_sparse_analysis();
    bool taken = false;
    const double t_kept = best_seconds(
        reps, [&] { b = s.b; },
        [&] { taken = kv::forming::solve_sparse_when_cheaper(s.a.data(), b.data(), s.diag.data(), s.n); });
    if (taken) {
        const bool bitwise = std::memcmp(b.data(), x_amd.data(), sizeof(double) * b.size()) == 0;
        agree = agree && bitwise;
        std::printf("  %-28s %10.3f ms  %6.2f x peer (AMD), bitwise equal to the peer: %s\n",
                    "solve_sparse_when_cheaper", 1e3 * t_kept, t_kept / t_amd, bitwise ? "yes" : "NO");
    } else {
        std::printf("  %-28s %10.3f ms  (left to the skyline: the pattern check alone)\n",
                    "solve_sparse_when_cheaper", 1e3 * t_kept);
    }
    // The penalties (1e4 to 1e6 times the element stiffness) make the systems ill-conditioned: the
    // peer's solutions differ from the skyline's by the conditioning; the residuals show both are sound.
    std::printf("  parallel equal to serial: %s; peer within 1e-10 of serial: %s\n", agree ? "yes" : "NO",
                d_amd <= 1e-10 && d_natural <= 1e-10 ? "yes" : "no");
    return agree;
}

} // namespace

int main(int argc, char** argv) {
    const std::string work = argc > 1 ? argv[1] : std::string(KV_PROGRAM_DIR) + "/Work";
    double assembly = 0.0;
    std::vector<SkylineSystem> systems = skyline_bench::task1_systems(work, assembly);
    if (systems.empty()) std::printf("task 1 not found in %s: its systems are left out\n", work.c_str());
    systems.push_back(skyline_bench::block_system("block 269 x 19 (5400 nodes)", 269, 19));
    systems.push_back(skyline_bench::block_system("block 499 x 10 (5500 nodes)", 499, 10));
    systems.push_back(skyline_bench::stacked_blocks_system("two stacked blocks 269 x 9 in contact", 269, 9));
    bool agree = true;
    for (const SkylineSystem& s : systems)
        agree = report(s, 15) && agree;
    if (assembly > 0.0) {
        const SkylineSystem& late = systems[std::min<std::size_t>(2, systems.size() - 1)];
        std::vector<double> a, b;
        const double solve = best_seconds(
            7,
            [&] {
                a = late.a;
                b = late.b;
            },
            [&] { kv::SOLVE_SKYLINE(a.data(), b.data(), late.diag.data(), late.n); });
        std::printf("\ntask 1, one Newton iteration: assembly and conditions %.3f ms, serial solve %.3f ms "
                    "(%.0f %% of the iteration)\n",
                    1e3 * assembly, 1e3 * solve, 100.0 * solve / (solve + assembly));
    }
    return agree ? 0 : 1;
}
