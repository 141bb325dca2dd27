#include "engine/spd_system.h"

#include "model/program_words/status_codes.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace kv {

void SpdSystem::build(const FeMesh& mesh, const std::vector<char>& fixed) {
    mesh_ = &mesh;
    const int nn = mesh.node_count();
    dof_.assign(static_cast<std::size_t>(nn), -1);
    int free = 0;
    for (int n = 0; n < nn; ++n)
        if (!fixed[n]) dof_[n] = free++;
    std::vector<Eigen::Triplet<double>> t;
    t.reserve(static_cast<std::size_t>(mesh.element_count()) * 16 + static_cast<std::size_t>(free));
    for (int n = 0; n < nn; ++n)
        if (dof_[n] >= 0) t.emplace_back(dof_[n], dof_[n], 0.0);
    for (const auto& c : mesh.corners)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (dof_[c[a]] >= 0 && dof_[c[b]] >= 0) t.emplace_back(dof_[c[a]], dof_[c[b]], 0.0);
    for (const MeshLink& link : mesh.links) {
        int nodes[3];
        double w[3];
        link_weights(link, nodes, w);
        for (int i : nodes)
            for (int j : nodes)
                if (dof_[i] >= 0 && dof_[j] >= 0) t.emplace_back(dof_[i], dof_[j], 0.0);
    }
    a_.resize(free, free);
    a_.setFromTriplets(t.begin(), t.end());
    a_.makeCompressed();
    auto position = [&](int row, int col) {
        const int* begin = a_.innerIndexPtr() + a_.outerIndexPtr()[col];
        const int* end = a_.innerIndexPtr() + a_.outerIndexPtr()[col + 1];
        return static_cast<int>(std::lower_bound(begin, end, row) - a_.innerIndexPtr());
    };
    slot_.assign(static_cast<std::size_t>(mesh.element_count()) * 16, -1);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const auto& c = mesh.corners[e];
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (dof_[c[a]] >= 0 && dof_[c[b]] >= 0)
                    slot_[e * 16 + a * 4 + b] = position(dof_[c[a]], dof_[c[b]]);
    }
    link_slot_.assign(mesh.links.size() * 9, -1);
    for (std::size_t k = 0; k < mesh.links.size(); ++k) {
        int nodes[3];
        double w[3];
        link_weights(mesh.links[k], nodes, w);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (dof_[nodes[i]] >= 0 && dof_[nodes[j]] >= 0)
                    link_slot_[k * 9 + i * 3 + j] = position(dof_[nodes[i]], dof_[nodes[j]]);
    }
    diag_.assign(static_cast<std::size_t>(nn), -1);
    for (int n = 0; n < nn; ++n)
        if (dof_[n] >= 0) diag_[n] = position(dof_[n], dof_[n]);
    rhs_ = Eigen::VectorXd::Zero(free);
    x_.resize(0);
    analysed_ = false;
    factored_ = false;
    changed_ = true;
    renew_ = false;
    factorisations_ = 0;
    iterations_ = 0;
}

void SpdSystem::begin(const std::vector<double>& fixed_values) {
    fixed_values_ = fixed_values;
    std::fill(a_.valuePtr(), a_.valuePtr() + a_.nonZeros(), 0.0);
    rhs_.setZero();
    changed_ = true;
}

void SpdSystem::add_element(int e, const double (&k)[16], const double (&f)[4]) {
    const auto& c = mesh_->corners[e];
    double* v = a_.valuePtr();
    for (int a = 0; a < 4; ++a) {
        const int row = dof_[c[a]];
        if (row < 0) continue;
        double load = f[a];
        for (int b = 0; b < 4; ++b) {
            const int s = slot_[e * 16 + a * 4 + b];
            if (s >= 0)
                v[s] += k[a * 4 + b];
            else
                load -= k[a * 4 + b] * fixed_values_[c[b]];
        }
        rhs_[row] += load;
    }
}

void SpdSystem::add_link(int k, double g) {
    int nodes[3];
    double w[3];
    link_weights(mesh_->links[static_cast<std::size_t>(k)], nodes, w);
    double* v = a_.valuePtr();
    for (int i = 0; i < 3; ++i) {
        const int row = dof_[nodes[i]];
        if (row < 0) continue;
        for (int j = 0; j < 3; ++j) {
            const int s = link_slot_[static_cast<std::size_t>(k) * 9 + i * 3 + j];
            if (s >= 0)
                v[s] += g * w[i] * w[j];
            else
                rhs_[row] -= g * w[i] * w[j] * fixed_values_[nodes[j]];
        }
    }
}

void SpdSystem::add_node(int node, double diagonal, double load) {
    if (dof_[node] < 0) return;
    a_.valuePtr()[diag_[node]] += diagonal;
    rhs_[dof_[node]] += load;
}

void SpdSystem::set_loads(const std::vector<double>& load) {
    for (std::size_t n = 0; n < dof_.size(); ++n)
        if (dof_[n] >= 0) rhs_[dof_[n]] = load[n];
}

int SpdSystem::factor() {
    if (!analysed_) {
        llt_.analyzePattern(a_);
        analysed_ = true;
    }
    llt_.factorize(a_);
    ++factorisations_;
    renew_ = false;
    factored_ = llt_.info() == Eigen::Success;
    changed_ = !factored_;
    if (!factored_) return STATUS_NULL_PIVOT;
    const auto& p = llt_.permutationP().indices();
    perm_.assign(p.data(), p.data() + p.size());
    return 0;
}

// x = A0^-1 b on the factorisation P A0 P^T = L L^T: the permuted forward and back substitutions,
// in place on a work vector (Eigen's own solve allocates for the permutations).
void SpdSystem::factor_solve(const Eigen::VectorXd& b, Eigen::VectorXd& x) {
    const Eigen::SparseMatrix<double>& l = llt_.matrixL().nestedExpression();
    const int n = static_cast<int>(l.cols());
    const int* start = l.outerIndexPtr();
    const int* row = l.innerIndexPtr();
    const double* v = l.valuePtr();
    y_.resize(n);
    const bool permuted = static_cast<int>(perm_.size()) == n;
    for (int i = 0; i < n; ++i)
        y_[permuted ? perm_[i] : i] = b[i];
    // Each column holds its diagonal first, then the rows below it.
    for (int j = 0; j < n; ++j) {
        const double yj = y_[j] /= v[start[j]];
        for (int k = start[j] + 1; k < start[j + 1]; ++k)
            y_[row[k]] -= v[k] * yj;
    }
    for (int j = n - 1; j >= 0; --j) {
        double yj = y_[j];
        for (int k = start[j] + 1; k < start[j + 1]; ++k)
            yj -= v[k] * y_[row[k]];
        y_[j] = yj / v[start[j]];
    }
    x.resize(n);
    for (int i = 0; i < n; ++i)
        x[i] = y_[permuted ? perm_[i] : i];
}

bool SpdSystem::iterate() {
    const Eigen::Index n = a_.rows();
    if (rhs_.squaredNorm() == 0.0) {
        x_.setZero(n); // a zero load: the solution is zero
        return true;
    }
    // A warm start goes on from the last solution, which a slightly changed matrix hardly moves.
    r_ = rhs_;
    if (warm_ && x_.size() == n)
        r_.noalias() -= a_ * x_;
    else
        x_.setZero(n);
    factor_solve(r_, z_);
    double rz = r_.dot(z_);
    // Converged when the energy of the error, about r^T M^-1 r, is the tolerance squared of that of
    // the solution, x^T b.
    auto converged = [&](double error) { return error <= tolerance_ * tolerance_ * std::fabs(x_.dot(rhs_)); };
    if (warm_ && converged(rz)) return true;
    p_ = z_;
    for (int k = 1; k <= MAX_ITERATIONS; ++k) {
        ap_.noalias() = a_ * p_;
        const double pap = p_.dot(ap_);
        if (!(pap > 0.0)) return false;
        const double alpha = rz / pap;
        x_ += alpha * p_;
        r_ -= alpha * ap_;
        factor_solve(r_, z_);
        const double next = r_.dot(z_);
        iterations_ += 1;
        if (converged(next)) {
            if (k > refactor_iterations_) renew_ = true;
            return true;
        }
        p_ = z_ + (next / rz) * p_;
        rz = next;
    }
    return false;
}

namespace {
std::atomic<bool> reuse_factorisations{true};
} // namespace

void SpdSystem::set_factorisation_reuse(bool reuse) {
    reuse_factorisations = reuse;
}

int SpdSystem::solve(std::vector<double>& u) {
    const int nn = static_cast<int>(dof_.size());
    u.resize(static_cast<std::size_t>(nn));
    for (int n = 0; n < nn; ++n)
        if (dof_[n] < 0) u[n] = fixed_values_.empty() ? 0.0 : fixed_values_[n];
    if (a_.rows() == 0) return 0;
    if (changed_ && factored_ && !renew_ && reuse_factorisations && iterate()) {
        // The iterations solved the new matrix on the old factorisation.
    } else {
        if (changed_)
            if (const int s = factor(); s != 0) return s;
        factor_solve(rhs_, x_);
    }
    for (int n = 0; n < nn; ++n)
        if (dof_[n] >= 0) u[n] = x_[dof_[n]];
    return 0;
}

} // namespace kv
