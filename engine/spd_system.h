#pragma once
// The symmetric positive definite system of a conduction problem on a mesh, with the fixed-value
// nodes eliminated. The sparsity pattern and the symbolic analysis of the Cholesky factorisation are
// built once; each assembly only refills the values, and the matrix is factored again only when an
// assembly changed it.
#include "engine/fe_mesh.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <vector>

namespace kv {

class SpdSystem {
  public:
    // The pattern of `mesh` (its elements and links) with the nodes flagged in `fixed` (one flag per node) eliminated.
    void build(const FeMesh& mesh, const std::vector<char>& fixed);

    // Starts an assembly: matrix and right-hand side to zero. `fixed_values` (per node) are the values
    // of the fixed nodes that the element terms move to the right-hand side.
    void begin(const std::vector<double>& fixed_values);
    // Adds the 4x4 element matrix k (row-major) and the element load f of element e.
    void add_element(int e, const double (&k)[16], const double (&f)[4]);
    // Adds g w w^T of mesh link k (a conductance g across the tie, fe_mesh.h), the fixed values moved
    // to the right-hand side.
    void add_link(int k, double g);
    // Adds a diagonal term and a load at one node.
    void add_node(int node, double diagonal, double load);
    // Replaces the right-hand side by one load per node (the fixed nodes' loads are not used), keeping
    // the matrix and its factorisation: a solve for a new load on the same matrix.
    void set_loads(const std::vector<double>& load);

    // Factors (when the assembly changed the matrix) and solves; `u` gets one value per node, the
    // fixed nodes their fixed value. status: 0, or -9 (null pivot: the matrix is not positive definite).
    int solve(std::vector<double>& u);
    // How often the matrix has been factored since build().
    int factorisations() const { return factorisations_; }

  private:
    const FeMesh* mesh_ = nullptr;
    std::vector<int> dof_;  // node -> free unknown, -1 fixed
    std::vector<int> slot_; // 16 per element: position of (a, b) in the value array, -1 fixed
    std::vector<int> diag_; // node -> position of its diagonal, -1 fixed
    std::vector<int> link_slot_; // 9 per mesh link: position of (i, j) in the value array, -1 fixed
    std::vector<double> fixed_values_;
    Eigen::SparseMatrix<double> a_;
    Eigen::VectorXd rhs_;
    Eigen::SimplicialLLT<Eigen::SparseMatrix<double>> llt_;
    bool analysed_ = false;
    bool changed_ = true;
    int factorisations_ = 0;
};

} // namespace kv
