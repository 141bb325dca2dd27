#pragma once
// The nonlinear iteration of one increment for the node velocities: Newton-Raphson (ITERATION_METHOD 1)
// with an adaptive step factor, or direct iteration (0) with an adaptive relaxation, each iteration
// assembling, applying the conditions and solving the skyline system.

#include <string_view>

namespace kv::forming {

// Solves for NODE_VELOCITY and sets ITERATION_CONVERGED (1 or 0). `folder` is the program folder as a
// 256-character field, whose Status.tmp is polled every fifth iteration. status: 1 (converged or not),
// -88 stop requested, -111 no work storage. long_limit 1 on entry gives direct iteration 500 iterations
// a pass instead of 200; the assembly sets it to 1 for an element rate beyond 1e6.
void ITERATE_DEFORMATION(const char* folder, int folder_length, int& status, int& long_limit);

// The program folder of a 256-character field: blanks cut at both ends, separators made native.
std::string_view program_folder_field(const char* folder);

// A hook that sees every system just before it is solved (matrix, right-hand side, equation count,
// diagonal positions), which it may change; null for none. For the tests and the benchmark.
using SystemHook = void (*)(double* a, double* rhs, int n, const int* diag, void* context);
void set_system_hook(SystemHook hook, void* context);

} // namespace kv::forming
