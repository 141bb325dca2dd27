#include "engine/electric_field.h"

#include "engine/step_profile.h"
#include "words/status_codes.h"

#include <cmath>
#include <numeric>

namespace kv {

namespace {

// Connected parts of the element graph and the closed links: a part label per node.
std::vector<int> node_parts(const FeMesh& mesh, const std::vector<double>& link_g) {
    std::vector<int> parent(static_cast<std::size_t>(mesh.node_count()));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int a) {
        while (parent[a] != a)
            a = parent[a] = parent[parent[a]];
        return a;
    };
    for (const auto& c : mesh.corners)
        for (int a = 1; a < 4; ++a)
            parent[find(c[a])] = find(c[0]);
    for (std::size_t k = 0; k < link_g.size() && k < mesh.links.size(); ++k) {
        if (!(link_g[k] > 0.0)) continue;
        const MeshLink& l = mesh.links[k];
        parent[find(l.a)] = find(l.node);
        parent[find(l.b)] = find(l.node);
    }
    for (int n = 0; n < mesh.node_count(); ++n)
        parent[n] = find(n);
    return parent;
}

} // namespace

int ElectricSolver::setup(const FeMesh& mesh, const std::vector<ElementGeometry>& geometry,
                          const std::vector<int>& upper, const std::vector<int>& lower,
                          const std::vector<double>& link_conductance) {
    mesh_ = &mesh;
    geometry_ = &geometry;
    link_g_ = link_conductance;
    link_g_.resize(mesh.links.size(), 0.0);
    const int nn = mesh.node_count();
    const std::vector<int> part = node_parts(mesh, link_g_);
    std::vector<char> upper_part(static_cast<std::size_t>(nn), 0),
        lower_part(static_cast<std::size_t>(nn), 0);
    fixed_.assign(static_cast<std::size_t>(nn), 0);
    fixed_values_.assign(static_cast<std::size_t>(nn), 0.0);
    for (int n : upper) {
        upper_part[part[n]] = 1;
        fixed_[n] = 1;
        fixed_values_[n] = 1.0;
    }
    for (int n : lower) {
        lower_part[part[n]] = 1;
        fixed_[n] = 1;
    }
    bool joined = false;
    for (int n = 0; n < nn; ++n)
        if (upper_part[n] && lower_part[n]) joined = true;
    if (!joined) return STATUS_NO_CONDUCTION;
    // A part that reaches neither supply, or only one of them, carries no current: its nodes are held.
    for (int n = 0; n < nn; ++n) {
        const int p = part[n];
        if (!(upper_part[p] && lower_part[p]) && !fixed_[n]) {
            fixed_[n] = 1;
            fixed_values_[n] = upper_part[p] ? 1.0 : 0.0;
        }
    }
    active_.assign(static_cast<std::size_t>(mesh.element_count()), 0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const int p = part[mesh.corners[e][0]];
        active_[e] = upper_part[p] && lower_part[p];
    }
    system_.build(mesh, fixed_);
    // The field of one step is the best start for the next, and the matrix is factored again once a
    // solve needs more than four iterations (task 1 on four times the default elements, where a
    // factorisation costs about nineteen iterations: 135 factorisations and 3 256 iterations for
    // 232 and 2 489 after three; on the default mesh the two cost the same).
    system_.set_warm_start(true);
    system_.set_tolerance(SpdSystem::SOLVE_TOLERANCE, REFACTOR_ITERATIONS);
    return 0;
}

int ElectricSolver::solve(const std::vector<double>& sigma, ElectricField& out) {
    StepTimer assembly(StepPart::Assembly);
    const FeMesh& mesh = *mesh_;
    const auto& geometry = *geometry_;
    system_.begin(fixed_values_);
    for (int e = 0; e < mesh.element_count(); ++e) {
        if (!active_[e]) continue;
        // The element matrix is symmetric: its upper triangle, mirrored.
        double upper[10] = {};
        for (int p = 0; p < 4; ++p) {
            const GaussPoint& gp = geometry[e].gp[p];
            const double w = sigma[4 * e + p] * gp.volume;
            for (int a = 0, i = 0; a < 4; ++a)
                for (int b = a; b < 4; ++b)
                    upper[i++] += w * (gp.dx[a] * gp.dx[b] + gp.dy[a] * gp.dy[b]);
        }
        double k[16];
        for (int a = 0, i = 0; a < 4; ++a)
            for (int b = a; b < 4; ++b, ++i)
                k[a * 4 + b] = k[b * 4 + a] = upper[i];
        const double f[4] = {};
        system_.add_element(e, k, f);
    }
    for (std::size_t k = 0; k < link_g_.size(); ++k)
        if (link_g_[k] > 0.0) system_.add_link(static_cast<int>(k), link_g_[k]);
    if (const int s = system_.solve(out.phi); s != 0) return s;
    out.joule.assign(static_cast<std::size_t>(mesh.node_count()), 0.0);
    out.element_heat.assign(static_cast<std::size_t>(mesh.element_count()), 0.0);
    out.conductance = 0.0;
    for (int e = 0; e < mesh.element_count(); ++e) {
        if (!active_[e]) continue;
        const auto& c = mesh.corners[e];
        for (int p = 0; p < 4; ++p) {
            const GaussPoint& gp = geometry[e].gp[p];
            double gx = 0, gy = 0;
            for (int a = 0; a < 4; ++a) {
                gx += gp.dx[a] * out.phi[c[a]];
                gy += gp.dy[a] * out.phi[c[a]];
            }
            const double q = sigma[4 * e + p] * (gx * gx + gy * gy) * gp.volume;
            out.element_heat[e] += q;
            for (int a = 0; a < 4; ++a)
                out.joule[c[a]] += gp.n[a] * q;
        }
        out.conductance += out.element_heat[e];
    }
    // A closed tie dissipates g (phi_node - phi_edge)^2; half goes to the node, half to the edge.
    for (std::size_t k = 0; k < link_g_.size(); ++k) {
        if (!(link_g_[k] > 0.0)) continue;
        int nodes[3];
        double w[3];
        link_weights(mesh.links[k], nodes, w);
        double jump = 0.0;
        for (int i = 0; i < 3; ++i)
            jump += w[i] * out.phi[nodes[i]];
        const double q = link_g_[k] * jump * jump;
        out.joule[nodes[0]] += 0.5 * q;
        out.joule[nodes[1]] -= 0.5 * q * w[1];
        out.joule[nodes[2]] -= 0.5 * q * w[2];
        out.conductance += q;
    }
    // At unit voltage the dissipated power equals the current, so it is the conductance.
    if (!(out.conductance > 0.0) || !std::isfinite(out.conductance)) return STATUS_NO_CONDUCTION;
    return 0;
}

std::vector<double> current_density(const FeMesh& mesh, const std::vector<ElementGeometry>& geometry,
                                    const std::vector<double>& sigma, const std::vector<double>& phi) {
    std::vector<double> sum, weight;
    current_density(mesh, geometry, sigma, phi, sum, weight);
    return sum;
}

void current_density(const FeMesh& mesh, const std::vector<ElementGeometry>& geometry,
                     const std::vector<double>& sigma, const std::vector<double>& phi,
                     std::vector<double>& sum, std::vector<double>& weight) {
    sum.assign(static_cast<std::size_t>(mesh.node_count()), 0.0);
    weight.assign(sum.size(), 0.0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const auto& c = mesh.corners[e];
        double j = 0.0;
        for (int p = 0; p < 4; ++p) {
            const GaussPoint& gp = geometry[e].gp[p];
            double gx = 0, gy = 0;
            for (int a = 0; a < 4; ++a) {
                gx += gp.dx[a] * phi[c[a]];
                gy += gp.dy[a] * phi[c[a]];
            }
            j += sigma[4 * e + p] * std::sqrt(gx * gx + gy * gy) * gp.volume;
        }
        j /= geometry[e].volume;
        for (int a = 0; a < 4; ++a) {
            sum[c[a]] += j * geometry[e].node_volume[a];
            weight[c[a]] += geometry[e].node_volume[a];
        }
    }
    for (std::size_t n = 0; n < sum.size(); ++n)
        if (weight[n] > 0) sum[n] /= weight[n];
}

} // namespace kv
