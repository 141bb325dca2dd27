#pragma once
// One linear solution of the residual-stress problem over the whole mesh: the contact profile, the
// assembly of the elements, the contact penalties, the fixed displacements, the skyline solve, the
// stress pass and the node update.
#include "residual/call_work.h"

#include <vector>

namespace kv::residual {

inline constexpr double CONTACT_PENALTY = 1e12;
inline constexpr double FIXED_SCALE = 1e12;

// Widens the element profile of RES_SKYLINE_DIAGONAL for the contact pairs: for every node c in
// contact with another object (second contact code 2) and its segment ends, the pairs (c, e), (c, q)
// and (e, q) need columns 2b-1 and 2b of the larger node b to reach row 2a-1 of the smaller a. Per
// column the largest requirement, then one running sum.
void BUILD_SKYLINE_PROFILE();

// The penalty ties of every contact node to its segment (RES_NODE_XY coordinates): the normal
// component of u(P) - (1 - s) u(A) - s u(B) is held at zero with `penalty`. `diag` as for kv::SOLVE_SKYLINE.
void ADD_CONTACT_PENALTY(std::vector<double>& matrix, const std::vector<int>& diag, double penalty);

// The equation system of one solution: the skyline matrix (upper triangle by columns), the right-hand
// side, which the solve turns into the displacements, and the diagonal positions with a leading 0.
struct ResidualSystem {
    std::vector<double> matrix;
    std::vector<double> rhs;
    std::vector<int> diag;
};

// The three stages of SOLVE_RESIDUAL_STEP after the contact profile. The assembly forms every element, and
// adds the contact penalties and the fixed displacements; 1 or -111. The stress pass forms the element
// stresses and strains from the displacements `u` (2 per node) and moves the nodes; 1, or -9 when a value is
// not finite.
int assemble_residual_system(int mode, CallWork& work, ResidualSystem& system);
void solve_residual_system(ResidualSystem& system);
int residual_stress_pass(int mode, CallWork& work, const std::vector<double>& u);

// The solution of mode 0 or the final mode on the prepared model. Returns 1, -111 when the system
// storage cannot be had, or -9 when a displacement, stress or strain is not finite (a zero pivot);
// on -9 the node positions, stresses and strains of `work` may hold the failed values.
int SOLVE_RESIDUAL_STEP(int mode, CallWork& work);

} // namespace kv::residual
