#pragma once
// The equation systems of the skyline benchmark, each captured from the deformation solver's own
// assembly: standard task 1 driven over steps, and structured blocks at the solver's capacity.
#include <string>
#include <vector>

namespace skyline_bench {

struct SkylineSystem {
    std::string name;
    int n = 0;
    std::vector<int> diag; // 0 .. n
    std::vector<double> a; // skyline store, diag[n] entries
    std::vector<double> b; // right-hand side
};

// Task 1 of `work_folder` (its .dat and .msh) pressed by its rams at 20 mm/s: the system of the first
// iteration of steps 1, 10 and 40. Also reports the time of the assembly with the conditions, for the
// share of the solve in one iteration. Empty when the task cannot be loaded.
std::vector<SkylineSystem> task1_systems(const std::string& work_folder, double& assembly_seconds);

// A block of `columns` x `rows` elements compressed from the top, nodes numbered along the short side.
SkylineSystem block_system(const std::string& name, int columns, int rows);

// Two such blocks stacked, the upper numbered after the lower, its bottom nodes in object contact with
// the lower block's top edges: couplings between node numbers a block apart.
SkylineSystem stacked_blocks_system(const std::string& name, int columns, int rows);

} // namespace skyline_bench
