// The skyline equation solvers and the supernodal L D L^T against Eigen's sparse L D L^T on the same
// matrices: standard task 1 at three moments of its pressing, a block at the block mesher's node
// limit, a block at the solver's node capacity and two stacked blocks tied by object contact. Times
// per factorisation and solve (the best of several runs), the ratio to the peer, the speed-up per
// thread count, the stored entries against the peer's factor, and the agreement of all solutions.
// Exits 1 when the parallel skyline solver's solution differs from the serial one by more than 1e-10,
// or the deformation solver's sparse path does not agree with the peer to the conditioning (below).
//
// Usage: kv_bench_skyline [WORK_FOLDER]  (the folder with Task1_Steel_2x1.0mm.dat and .msh; default
// the build's program folder's Work).
#include "forming/skyline_gauss_omp.h"
#include "forming/sparse_system_solve.h"
#include "forming/supernodal_ldlt.h"
#include "geometry/skyline_solve.h"
#include "skyline_peer.h"
#include "skyline_systems.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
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

// The supernodal L D L^T against Eigen's numeric factorisation on one matrix, the system in Eigen's
// approximate-minimum-degree order (Eigen's solver in natural order takes that matrix as it is, so
// both time the numeric factorisation and the solves alone). Prints both times, their ratio, the
// largest relative difference of the solutions and both residuals; returns its time.
double supernodal_against_peer(const SkylineSystem& s, const Sparse& m, int reps) {
    const Sparse full = m.selfadjointView<Eigen::Upper>();
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> inverse;
    Eigen::AMDOrdering<int>()(full, inverse);
    const Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order = inverse.inverse();
    Sparse ordered(s.n, s.n);
    ordered.selfadjointView<Eigen::Upper>() = m.selfadjointView<Eigen::Upper>().twistedBy(order);
    const int* to = order.indices().data();
    Eigen::VectorXd rhs(s.n);
    for (int i = 0; i < s.n; ++i)
        rhs[to[i]] = s.b[static_cast<std::size_t>(i)];
    std::vector<double> x_peer, x(static_cast<std::size_t>(s.n));
    long size_peer = 0;
    const double t_peer =
        eigen_time<Eigen::SimplicialLDLT<Sparse, Eigen::Upper, Eigen::NaturalOrdering<int>>>(
            ordered, rhs, reps, x_peer, size_peer);
    kv::forming::SupernodalLdlt f;
    f.analyse(s.n, ordered.outerIndexPtr(), ordered.innerIndexPtr());
    const double t = best_seconds(
        reps, [&] { x.assign(rhs.data(), rhs.data() + s.n); },
        [&] {
            f.factorise(ordered.valuePtr());
            f.solve(x.data());
        });
    std::vector<double> back(x.size()), back_peer(x.size());
    for (int i = 0; i < s.n; ++i) {
        back[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(to[i])];
        back_peer[static_cast<std::size_t>(i)] = x_peer[static_cast<std::size_t>(to[i])];
    }
    std::printf("  %-28s %10.3f ms  %6.2f x peer (%.3f ms, AMD order given), %d supernodes, factor %lld "
                "entries (peer %ld), |x - peer| %.1e, residual %.1e (peer %.1e)\n",
                "SupernodalLdlt", 1e3 * t, t / t_peer, 1e3 * t_peer, f.supernodes(),
                static_cast<long long>(f.factor_entries()), size_peer + s.n,
                relative_difference(back, back_peer), relative_residual(s, back),
                relative_residual(s, back_peer));
    return t;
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
    const double t_supernodal = supernodal_against_peer(s, m, reps);
    // The deformation solver's own path: the pattern kept from the first run, the store gathered into
    // the factor's order, factorised by supernodes and solved. Its solution must agree with the
    // peer's (AMD) to the systems' conditioning: it may differ from the peer's by at most 10 times
    // what the skyline's differs from the peer's, with a residual at most 10 times the peer's.
    kv::forming::forget_sparse_analysis();
    bool taken = false;
    const double t_kept = best_seconds(
        reps, [&] { b = s.b; },
        [&] { taken = kv::forming::solve_sparse_when_cheaper(s.a.data(), b.data(), s.diag.data(), s.n); });
    if (taken) {
        const double d_kept = relative_difference(b, x_amd), r_kept = relative_residual(s, b);
        const bool close = d_kept <= 10.0 * std::max(d_amd, 1e-14) &&
                           r_kept <= 10.0 * std::max(relative_residual(s, x_amd), 1e-15);
        agree = agree && close;
        std::printf("  %-28s %10.3f ms  %6.2f x peer (AMD), |x - peer| %.1e, residual %.1e: %s\n",
                    "solve_sparse_when_cheaper", 1e3 * t_kept, t_kept / t_amd, d_kept, r_kept,
                    close ? "agrees with the peer" : "DIFFERS FROM THE PEER");
    } else {
        std::printf("  %-28s %10.3f ms  (left to the skyline: the pattern check alone)\n",
                    "solve_sparse_when_cheaper", 1e3 * t_kept);
    }
    // The cost of one multiply-add of the supernodal factorisation against one of the skyline's, as
    // SPARSE_OPERATION_COST weighs them for the choice.
    const auto solved = kv::forming::sparse_solve_counts();
    std::printf(
        "  multiply-adds: supernodal %lld, skyline %lld; cost of one against the skyline's %.2f\n",
        static_cast<long long>(solved.sparse_operations), static_cast<long long>(solved.skyline_operations),
        (t_supernodal / double(solved.sparse_operations)) / (t_serial / double(solved.skyline_operations)));
    // The penalties (1e4 to 1e6 times the element stiffness) make the systems ill-conditioned: the
    // peer's solutions differ from the skyline's by the conditioning; the residuals show both are sound.
    std::printf("  parallel equal to serial, sparse path agreeing with the peer: %s; peer within 1e-10 of "
                "serial: %s\n",
                agree ? "yes" : "NO", d_amd <= 1e-10 && d_natural <= 1e-10 ? "yes" : "no");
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
        agree = report(s, s.diag[s.n] > 1000000 ? 5 : 40) && agree;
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
