#include "engine/spd_system.h"

#include "app/status_table.h"

#include <algorithm>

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
    analysed_ = false;
    changed_ = true;
    factorisations_ = 0;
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

int SpdSystem::solve(std::vector<double>& u) {
    const int nn = static_cast<int>(dof_.size());
    u.assign(static_cast<std::size_t>(nn), 0.0);
    for (int n = 0; n < nn; ++n)
        if (dof_[n] < 0) u[n] = fixed_values_.empty() ? 0.0 : fixed_values_[n];
    if (a_.rows() == 0) return 0;
    if (!analysed_) {
        llt_.analyzePattern(a_);
        analysed_ = true;
    }
    if (changed_) {
        llt_.factorize(a_);
        ++factorisations_;
        changed_ = false;
        if (llt_.info() != Eigen::Success) {
            changed_ = true;
            return STATUS_NULL_PIVOT;
        }
    }
    const Eigen::VectorXd x = llt_.solve(rhs_);
    if (llt_.info() != Eigen::Success) return STATUS_NULL_PIVOT;
    for (int n = 0; n < nn; ++n)
        if (dof_[n] >= 0) u[n] = x[dof_[n]];
    return 0;
}

} // namespace kv
