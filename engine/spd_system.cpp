#include "engine/spd_system.h"

#include "engine/step_profile.h"
#include "words/status_codes.h"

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
    // The pattern of the last build, whose symbolic analysis serves again when the new one is the same
    // (contacts that closed and opened again): the order and the elimination tree follow from the
    // pattern alone.
    const bool analysed_before = analysed_;
    std::vector<int> outer_before(a_.outerIndexPtr(),
                                  a_.outerIndexPtr() + (a_.cols() > 0 ? a_.cols() + 1 : 0));
    std::vector<int> inner_before(a_.innerIndexPtr(), a_.innerIndexPtr() + a_.nonZeros());
    a_.resize(free, free);
    a_.setFromTriplets(t.begin(), t.end());
    a_.makeCompressed();
    const bool same_pattern = std::equal(outer_before.begin(), outer_before.end(), a_.outerIndexPtr(),
                                         a_.outerIndexPtr() + free + 1) &&
                              std::equal(inner_before.begin(), inner_before.end(), a_.innerIndexPtr(),
                                         a_.innerIndexPtr() + a_.nonZeros());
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
    free_element_.assign(static_cast<std::size_t>(mesh.element_count()), 0);
    for (int e = 0; e < mesh.element_count(); ++e)
        free_element_[e] = std::all_of(&slot_[e * 16], &slot_[e * 16] + 16, [](int s) { return s >= 0; });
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
    factor_rows_.clear(); // the rows of the factor are found again at its first factorisation
    analysed_ = analysed_before && same_pattern;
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
    if (free_element_[e]) {
        const int* slot = &slot_[static_cast<std::size_t>(e) * 16];
        for (int i = 0; i < 16; ++i)
            v[slot[i]] += k[i];
        for (int a = 0; a < 4; ++a)
            rhs_[dof_[c[a]]] += f[a];
        return;
    }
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
    StepTimer timer(StepPart::Factorisation);
    if (!analysed_) {
        llt_.analyzePattern(a_);
        analysed_ = true;
        ++analyses_;
        ++step_profile().analyses;
    }
    ++step_profile().factorisations;
    llt_.factorize(a_);
    ++factorisations_;
    renew_ = false;
    factored_ = llt_.info() == Eigen::Success;
    changed_ = !factored_;
    if (!factored_) return STATUS_NULL_PIVOT;
    const auto& p = llt_.permutationP().indices();
    perm_.assign(p.data(), p.data() + p.size());
    take_rows();
    return 0;
}

// The factor L by rows (row i: its entries left of the diagonal, the diagonal last), so that the
// forward substitution gathers each row as the back substitution gathers each column of L: a gather
// sums into registers, where the column-wise forward scatter stores into the work vector entry by
// entry. The factor's pattern follows from the matrix's, so the rows and where each entry of L goes
// in them are found once and each factorisation only places its values.
void SpdSystem::take_rows() {
    const Eigen::SparseMatrix<double>& l = llt_.matrixL().nestedExpression();
    const int n = static_cast<int>(l.cols());
    const int* start = l.outerIndexPtr();
    const int* row = l.innerIndexPtr();
    const double* v = l.valuePtr();
    const std::size_t nz = static_cast<std::size_t>(start[n]);
    const bool same = factor_rows_.size() == nz && static_cast<int>(row_start_.size()) == n + 1 &&
                      std::equal(row, row + nz, factor_rows_.begin());
    if (!same) {
        factor_rows_.assign(row, row + nz);
        row_start_.assign(static_cast<std::size_t>(n) + 1, 0);
        for (std::size_t k = 0; k < nz; ++k)
            ++row_start_[static_cast<std::size_t>(row[k]) + 1];
        for (int i = 0; i < n; ++i)
            row_start_[i + 1] += row_start_[i];
        row_col_.resize(nz);
        row_place_.resize(nz);
        std::vector<int> next(row_start_.begin(), row_start_.end() - 1);
        // Columns in ascending order put each row's entries in ascending column order, its diagonal
        // (column i, the last column that row i has entries in) last.
        for (int j = 0; j < n; ++j)
            for (int k = start[j]; k < start[j + 1]; ++k) {
                const int at = next[row[k]]++;
                row_col_[at] = j;
                row_place_[k] = at;
            }
    }
    row_value_.resize(nz);
    for (std::size_t k = 0; k < nz; ++k)
        row_value_[row_place_[k]] = v[k];
}

namespace {

// The sum of v[k] x[index[k]] over k in [begin, end), in four running sums: one sum waits for each
// product before it can add the next, four overlap.
inline double gather(const double* v, const int* index, const double* x, int begin, int end) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int k = begin;
    for (; k + 3 < end; k += 4) {
        s0 += v[k] * x[index[k]];
        s1 += v[k + 1] * x[index[k + 1]];
        s2 += v[k + 2] * x[index[k + 2]];
        s3 += v[k + 3] * x[index[k + 3]];
    }
    for (; k < end; ++k)
        s0 += v[k] * x[index[k]];
    return (s0 + s1) + (s2 + s3);
}

} // namespace

// x = A0^-1 b on the factorisation P A0 P^T = L L^T: the permuted forward and back substitutions,
// in place on a work vector (Eigen's own solve allocates for the permutations).
void SpdSystem::factor_solve(const Eigen::VectorXd& b, Eigen::VectorXd& x) {
    const Eigen::SparseMatrix<double>& l = llt_.matrixL().nestedExpression();
    const int n = static_cast<int>(l.cols());
    y_.resize(n);
    double* y = y_.data();
    const bool permuted = static_cast<int>(perm_.size()) == n;
    for (int i = 0; i < n; ++i)
        y[permuted ? perm_[i] : i] = b[i];
    // Forward by the rows of L: each row's diagonal is its last entry.
    {
        const int* start = row_start_.data();
        const int* col = row_col_.data();
        const double* v = row_value_.data();
        for (int i = 0; i < n; ++i) {
            const int diagonal = start[i + 1] - 1;
            y[i] = (y[i] - gather(v, col, y, start[i], diagonal)) / v[diagonal];
        }
    }
    // Back by the columns of L: each column holds its diagonal first, then the rows below it.
    {
        const int* start = l.outerIndexPtr();
        const int* row = l.innerIndexPtr();
        const double* v = l.valuePtr();
        for (int j = n - 1; j >= 0; --j)
            y[j] = (y[j] - gather(v, row, y, start[j] + 1, start[j + 1])) / v[start[j]];
    }
    x.resize(n);
    for (int i = 0; i < n; ++i)
        x[i] = y[permuted ? perm_[i] : i];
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
        ++step_profile().iterations;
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
    StepTimer timer(StepPart::Solves);
    ++step_profile().solves;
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
