#include "engine/heat_conduction.h"

#include "engine/step_profile.h"
#include "words/status_codes.h"

#include <algorithm>
#include <cmath>

namespace kv {

void HeatSolver::setup(const FeMesh& mesh, const std::vector<ElementGeometry>& geometry,
                       const PropertyTable& props, const std::vector<char>& fixed) {
    mesh_ = &mesh;
    geometry_ = &geometry;
    props_ = &props;
    const int nn = mesh.node_count();
    fixed_ = fixed;
    fixed_.resize(static_cast<std::size_t>(nn), 0);
    take_geometry();
    // A bulk object conducts by its material's curve (contact or not); an interface by the means of
    // its sides, or by its contact resistivity where the layers have a pressure.
    bulk_conductivity_.assign(static_cast<std::size_t>(mesh.element_count()), nullptr);
    gauss_kept_.assign(4 * static_cast<std::size_t>(mesh.element_count()), 0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const ObjectMaterials& o = props.objects[mesh.object[e]];
        if (!o.interface()) bulk_conductivity_[e] = &props.materials[o.side_a].conductivity;
    }
    fixed_elements_.clear();
    for (int e = 0; e < mesh.element_count(); ++e)
        if (std::any_of(mesh.corners[e].begin(), mesh.corners[e].end(),
                        [&](int n) { return fixed_[n] != 0; }))
            fixed_elements_.push_back(e);
    system_.build(mesh, fixed_);
    // The passes solve for corrections of the balance residual, so the error of a solve is removed
    // by the next pass: a correction to 1 % serves, and the matrix is factored again once a pass needs
    // more than two iterations (a factorisation costs about seven of them on a weld mesh: factoring
    // after one, task 1 made 641 factorisations for 3 581 iterations, after two 69 for 6 417, 1.5 %
    // fewer instructions in all; after three, 13 for 8 340, which cost more than after two).
    system_.set_tolerance(CORRECTION_TOLERANCE, 2);
    t_end_.clear();
}

void HeatSolver::restore_end(const std::vector<double>& t, const std::vector<double>& heat,
                             const std::vector<double>& capacity) {
    if (heat.size() != t.size() || capacity.size() != t.size()) return;
    t_end_ = t;
    h_end_ = heat;
    cap_end_ = capacity;
    end_heat_ = 0.0;
    for (double h : h_end_)
        end_heat_ += h;
}

void HeatSolver::update_geometry() {
    take_geometry();
    t_end_.clear(); // the heat of each node is summed again from its new volumes
}

void HeatSolver::set_heat_volumes(std::vector<double> volumes) {
    heat_volume_ = std::move(volumes);
    take_geometry();
    t_end_.clear();
}

void HeatSolver::take_geometry() {
    const FeMesh& mesh = *mesh_;
    const std::vector<ElementGeometry>& geometry = *geometry_;
    const int nn = mesh.node_count();
    // The objects around each node with their lumped volumes, one entry per object.
    std::vector<std::vector<std::pair<int, double>>> shares(static_cast<std::size_t>(nn));
    const bool kept = heat_volume_.size() == static_cast<std::size_t>(mesh.element_count());
    for (int e = 0; e < mesh.element_count(); ++e) {
        const double v = geometry[e].volume;
        const double scale = kept && v > 0.0 ? heat_volume_[static_cast<std::size_t>(e)] / v : 1.0;
        for (int a = 0; a < 4; ++a) {
            auto& s = shares[mesh.corners[e][a]];
            auto it =
                std::find_if(s.begin(), s.end(), [&](const auto& p) { return p.first == mesh.object[e]; });
            const double share = scale * geometry[e].node_volume[a];
            if (it == s.end())
                s.emplace_back(mesh.object[e], share);
            else
                it->second += share;
        }
    }
    share_start_.assign(1, 0);
    share_object_.clear();
    share_volume_.clear();
    for (int n = 0; n < nn; ++n) {
        // A node in no element has no heat balance of its own: it keeps its temperature.
        if (shares[n].empty()) fixed_[n] = 1;
        for (const auto& [obj, vol] : shares[n]) {
            share_object_.push_back(obj);
            share_volume_.push_back(vol);
        }
        share_start_.push_back(static_cast<int>(share_object_.size()));
    }
    share_kept_.assign(share_object_.size(), {0, 0});
    // The conduction matrix of an element is the sum over its Gauss points of the conductivity there
    // times a matrix of the geometry alone, which is kept: its upper triangle, the matrix being
    // symmetric.
    gauss_matrix_.assign(static_cast<std::size_t>(mesh.element_count()) * 4 * GAUSS_TERMS, 0.0);
    for (int e = 0; e < mesh.element_count(); ++e)
        for (int p = 0; p < 4; ++p) {
            const GaussPoint& gp = geometry[e].gp[p];
            double* m = &gauss_matrix_[(static_cast<std::size_t>(e) * 4 + p) * GAUSS_TERMS];
            for (int a = 0, i = 0; a < 4; ++a)
                for (int b = a; b < 4; ++b)
                    m[i++] = gp.volume * (gp.dx[a] * gp.dx[b] + gp.dy[a] * gp.dy[b]);
        }
}

double HeatSolver::node_heat(int n, double t) const {
    double h = 0.0;
    for (int s = share_start_[n]; s < share_start_[n + 1]; ++s)
        h += share_volume_[s] * props_->enthalpy(share_object_[s], t);
    return h;
}

double HeatSolver::node_capacity(int n, double t) const {
    double c = 0.0;
    for (int s = share_start_[n]; s < share_start_[n + 1]; ++s)
        c += share_volume_[s] * props_->capacity(share_object_[s], t);
    return c;
}

void HeatSolver::node_heat_and_capacity(int n, double t, double& h, double& c) const {
    h = c = 0.0;
    for (int s = share_start_[n]; s < share_start_[n + 1]; ++s) {
        double e, ce;
        props_->enthalpy_and_capacity(share_object_[s], t, e, ce, share_kept_[s]);
        h += share_volume_[s] * e;
        c += share_volume_[s] * ce;
    }
}

double HeatSolver::temperature_of(int n, double heat, double guess) const {
    // Newton on the increasing heat curve; once the root is bracketed a step that leaves the bracket
    // is replaced by bisection, and before that a step without slope doubles its way out.
    double lo = -INFINITY, hi = INFINITY, t = guess, reach = 1.0;
    const double close = 1e-13 * std::max(1.0, std::fabs(heat));
    for (int i = 0; i < 200; ++i) {
        double h, c;
        node_heat_and_capacity(n, t, h, c);
        const double g = h - heat;
        if (std::fabs(g) <= close) return t;
        if (g < 0)
            lo = t;
        else
            hi = t;
        double next = c > 0 ? t - g / c : (g < 0 ? t + reach : t - reach);
        reach *= 2;
        if (!(next > lo && next < hi)) {
            if (std::isfinite(lo) && std::isfinite(hi))
                next = 0.5 * (lo + hi);
            else
                next = g < 0 ? t + reach : t - reach;
        }
        if (std::fabs(next - t) <= 1e-12 * std::max(1.0, std::fabs(t))) return next;
        t = next;
    }
    return t;
}

double HeatSolver::film_loss(const SurfaceFilm& f, double t, double* slope) const {
    double eps = 0.0;
    if (f.object >= 0) {
        const Material& m = props_->materials[props_->objects[f.object].side_a];
        if (!m.emissivity.empty()) eps = std::max(0.0, m.emissivity.at(t));
    }
    const double k = t + 273.15, ka = f.ambient + 273.15;
    if (slope) *slope = f.area * (f.h + 4.0 * eps * STEFAN_BOLTZMANN * k * k * k);
    return f.area * (f.h * (t - f.ambient) + eps * STEFAN_BOLTZMANN * (k * k * k * k - ka * ka * ka * ka));
}

void HeatSolver::gauss_conductivities(int e, const std::vector<double>& t, std::array<double, 4>& kt,
                                      const std::vector<double>* layer_t) const {
    const ElementGeometry& g = (*geometry_)[e];
    const PropertyCurve* bulk = bulk_conductivity_[e];
    const auto tg = at_gauss_points(*mesh_, g, e, bulk || !layer_t ? t : *layer_t);
    const int o = mesh_->object[e];
    const bool layered = static_cast<std::size_t>(e) < pressure_.size();
    std::size_t* kept = &gauss_kept_[4 * static_cast<std::size_t>(e)];
    for (int p = 0; p < 4; ++p)
        kt[p] = bulk      ? bulk->at(tg[p], kept[p])
                : layered ? props_->contact_conductivity(o, tg[p], pressure_[e])
                          : props_->conductivity(o, tg[p]);
}

void HeatSolver::element_matrix(int e, const std::array<double, 4>& kt, double (&k)[16]) const {
    double upper[GAUSS_TERMS] = {};
    const double* m = &gauss_matrix_[static_cast<std::size_t>(e) * 4 * GAUSS_TERMS];
    for (int p = 0; p < 4; ++p, m += GAUSS_TERMS)
        for (int i = 0; i < GAUSS_TERMS; ++i)
            upper[i] += kt[p] * m[i];
    for (int a = 0, i = 0; a < 4; ++a)
        for (int b = a; b < 4; ++b, ++i)
            k[a * 4 + b] = k[b * 4 + a] = upper[i];
}

void HeatSolver::conduction_matrix(int e, const std::vector<double>& t, double (&k)[16],
                                   const std::vector<double>* layer_t) const {
    std::array<double, 4> kt;
    gauss_conductivities(e, t, kt, layer_t);
    element_matrix(e, kt, k);
}

void HeatSolver::link_terms(const std::vector<double>& t, std::vector<double>& r, bool assemble) {
    for (std::size_t k = 0; k < link_g_.size() && k < mesh_->links.size(); ++k) {
        if (!(link_g_[k] > 0.0)) continue;
        int nodes[3];
        double w[3];
        link_weights(mesh_->links[k], nodes, w);
        double jump = 0.0;
        for (int i = 0; i < 3; ++i)
            jump += w[i] * t[nodes[i]];
        for (int i = 0; i < 3; ++i)
            r[nodes[i]] -= link_g_[k] * w[i] * jump;
        if (assemble) system_.add_link(static_cast<int>(k), link_g_[k]);
    }
}

int HeatSolver::step(const std::vector<double>& t_old, const std::vector<double>& q, double dt,
                     std::vector<double>& t, HeatStepReport& report, int max_passes, double tolerance) {
    const FeMesh& mesh = *mesh_;
    const int nn = mesh.node_count();
    const std::size_t size = static_cast<std::size_t>(nn);
    report = {};
    const bool no_source = std::all_of(q.begin(), q.end(), [](double v) { return v == 0.0; });
    // A mesh at one temperature, with no source and surroundings at that same temperature, stays as
    // it is (the squeeze before the current): nothing to solve.
    {
        const double t0 = nn > 0 ? t_old[0] : 0.0;
        bool still = no_source && std::all_of(t_old.begin(), t_old.end(), [&](double v) { return v == t0; });
        for (const SurfaceFilm& f : films_)
            still = still && f.ambient == t0;
        if (still) {
            t = t_old;
            return 0;
        }
    }
    h_.resize(size);
    cap_.resize(size);
    r_.resize(size);
    film_slope_.resize(films_.size());
    zeros_.assign(size, 0.0);
    h_next_.resize(size);
    cap_next_.resize(size);
    known_.assign(size, 0);
    // The heat at the start: a step that starts where the last one ended has it (and the capacity
    // there) from that step's end.
    const bool continues = t_end_ == t_old;
    if (!continues) {
        h_old_.resize(size);
        for (int n = 0; n < nn; ++n)
            h_old_[n] = node_heat(n, t_old[n]);
    } else {
        h_old_ = h_end_;
    }
    bool at_start = continues && t == t_old;
    double floor = INFINITY;
    for (int n = 0; n < nn; ++n)
        floor = std::min(floor, t_old[n]);
    for (const SurfaceFilm& f : films_)
        floor = std::min(floor, f.ambient);
    // Without sources no node can get hotter than the hottest of them either.
    double ceiling = INFINITY;
    if (no_source) {
        ceiling = -INFINITY;
        for (int n = 0; n < nn; ++n)
            ceiling = std::max(ceiling, t_old[n]);
        for (const SurfaceFilm& f : films_)
            ceiling = std::max(ceiling, f.ambient);
    }
    // A first guess outside the bounds starts from the bound.
    for (int n = 0; n < nn; ++n)
        if (!fixed_[n]) t[n] = std::clamp(t[n], floor, ceiling);
    for (int pass = 1; pass <= max_passes; ++pass) {
        // From the third pass on, the interface layers conduct at the mean of the temperatures of
        // this pass and the last (see LAYER_MEAN_PASS); at convergence the two are the same.
        const bool blend = pass >= LAYER_MEAN_PASS;
        if (blend) {
            t_layer_.resize(size);
            for (int n = 0; n < nn; ++n)
                t_layer_[n] = 0.5 * (t[n] + t_pass_[n]);
        }
        // The residual of the balance at the current temperatures and its tangent C/dt + K, the
        // conductivities and capacities taken at them.
        {
            StepTimer lookups(StepPart::Lookups);
            for (int n = 0; n < nn; ++n) {
                if (at_start) {
                    h_[n] = h_end_[n];
                    cap_[n] = cap_end_[n];
                } else if (known_[n]) {
                    h_[n] = h_next_[n];
                    cap_[n] = cap_next_[n];
                } else {
                    node_heat_and_capacity(n, t[n], h_[n], cap_[n]);
                }
                r_[n] = q[n] - (h_[n] - h_old_[n]) / dt;
            }
            at_start = false;
            gauss_k_.resize(static_cast<std::size_t>(mesh.element_count()));
            for (int e = 0; e < mesh.element_count(); ++e)
                gauss_conductivities(e, t, gauss_k_[e], blend ? &t_layer_ : nullptr);
        }
        StepTimer assembly(StepPart::Assembly);
        system_.begin(zeros_);
        for (int e = 0; e < mesh.element_count(); ++e) {
            double k[16];
            element_matrix(e, gauss_k_[e], k);
            const auto& c = mesh.corners[e];
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b)
                    r_[c[a]] -= k[a * 4 + b] * t[c[b]];
            const double f[4] = {};
            system_.add_element(e, k, f);
        }
        link_terms(t, r_, true);
        // The films: their loss in the residual, its tangent beside the capacity.
        for (std::size_t f = 0; f < films_.size(); ++f)
            r_[films_[f].node] -= film_loss(films_[f], t[films_[f].node], &film_slope_[f]);
        for (int n = 0; n < nn; ++n)
            system_.add_node(n, cap_[n] / dt, 0.0);
        for (std::size_t f = 0; f < films_.size(); ++f)
            system_.add_node(films_[f].node, film_slope_[f], 0.0);
        system_.set_loads(r_);
        if (const int s = system_.solve(delta_); s != 0) return s;
        // Each node moves towards the state the pass predicts: the temperature t + delta, holding the
        // heat h + C delta. Where the capacity C of the pass is that of the node (away from a melting
        // range) both are the same point. Across a narrow melting range they part: a node entering
        // it from a capacity taken below it would overshoot in temperature, and a node leaving it
        // with the capacity of the range (zinc: 240 times its sensible heat over 1 K) would be
        // handed hundreds of kelvin for a fraction of a kelvin of predicted change, which in a
        // coating node of a few micrometres, held by the conduction of its neighbours, swings from
        // pass to pass without end. So the node takes whichever of the two moves it less: it goes
        // no farther than the predicted temperature nor takes more heat than the predicted heat.
        // A uniformly heated node still crosses the melting range in one pass (by its heat), and the
        // converged balance is the same either way.
        // The heat curve rises with temperature, so the heat at the predicted temperature tells which
        // move is the smaller: where it does not pass the predicted heat, the predicted temperature is
        // the nearer, and only the other nodes need the temperature of their predicted heat.
        StepTimer moves(StepPart::Lookups);
        ++step_profile().heat_passes;
        double change = 0.0;
        t_pass_ = t;
        for (int n = 0; n < nn; ++n) {
            known_[n] = 0;
            if (fixed_[n]) continue;
            if (!std::isfinite(delta_[n])) return STATUS_TEMPERATURE_UNREALISTIC;
            const double by_temperature = t[n] + delta_[n];
            const double heat = h_[n] + cap_[n] * delta_[n];
            double h_at, c_at;
            node_heat_and_capacity(n, by_temperature, h_at, c_at);
            const bool nearer = delta_[n] >= 0.0 ? h_at <= heat : h_at >= heat;
            const double move = nearer ? by_temperature : temperature_of(n, heat, by_temperature);
            // Sources only heat and the surroundings are no colder than `floor`, so no node can end
            // below it, nor, in a step without sources, above `ceiling`; a pass that still
            // overshoots is held at the bound and the next pass goes on from a physical state.
            const double next = std::clamp(move, floor, ceiling);
            if (!std::isfinite(next)) return STATUS_TEMPERATURE_UNREALISTIC;
            if (next == by_temperature) {
                h_next_[n] = h_at;
                cap_next_[n] = c_at;
                known_[n] = 1;
            }
            change = std::max(change, std::fabs(next - t[n]));
            t[n] = next;
        }
        report.passes = pass;
        report.last_change = change;
        if (change <= tolerance) break;
    }
    // The heat and capacity at the end, which the next step starts from.
    StepTimer end_lookups(StepPart::Lookups);
    h_end_.resize(size);
    cap_end_.resize(size);
    end_heat_ = 0.0;
    for (int n = 0; n < nn; ++n) {
        if (known_[n]) {
            h_end_[n] = h_next_[n];
            cap_end_[n] = cap_next_[n];
        } else {
            node_heat_and_capacity(n, t[n], h_end_[n], cap_end_[n]);
        }
        end_heat_ += h_end_[n];
    }
    t_end_ = t;
    for (const SurfaceFilm& f : films_)
        report.surface_loss += film_loss(f, t[f.node]) * dt;
    // Heat through the held nodes: what the balance of their rows leaves over.
    if (std::find(fixed_.begin(), fixed_.end(), 1) != fixed_.end()) {
        std::vector<double> residual(size, 0.0);
        for (int e : fixed_elements_) {
            double k[16];
            conduction_matrix(e, t, k);
            const auto& c = mesh.corners[e];
            for (int a = 0; a < 4; ++a) {
                if (!fixed_[c[a]]) continue;
                for (int b = 0; b < 4; ++b)
                    residual[c[a]] += k[a * 4 + b] * t[c[b]];
            }
        }
        std::vector<double> tie(size, 0.0);
        link_terms(t, tie, false);
        for (int n = 0; n < nn; ++n)
            residual[n] -= tie[n];
        for (int n = 0; n < nn; ++n)
            if (fixed_[n]) report.fixed_inflow += (h_end_[n] - h_old_[n]) + residual[n] * dt;
    }
    return 0;
}

double HeatSolver::stored_heat(const std::vector<double>& t) const {
    if (t == t_end_) return end_heat_;
    double sum = 0.0;
    for (int n = 0; n < mesh_->node_count(); ++n)
        sum += node_heat(n, t[n]);
    return sum;
}

} // namespace kv
