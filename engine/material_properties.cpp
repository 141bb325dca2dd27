#include "engine/material_properties.h"

#include "words/status_codes.h"

#include <algorithm>
#include <cmath>

namespace kv {

void IntervalIndex::build(const std::vector<double>& t, std::size_t n) {
    bin.clear();
    points = 0;
    if (n < 3 || n > t.size() || !(t[n - 1] > t[0]) ||
        !std::is_sorted(t.begin(), t.begin() + static_cast<long>(n)))
        return;
    const std::size_t bins = 8 * n;
    t0 = t[0];
    scale = static_cast<double>(bins) / (t[n - 1] - t[0]);
    bin.resize(bins);
    for (std::size_t b = 0; b < bins; ++b) {
        const double lower = t[0] + static_cast<double>(b) / scale;
        const long j = std::upper_bound(t.begin(), t.begin() + static_cast<long>(n), lower) - t.begin();
        bin[b] = static_cast<int>(std::clamp<long>(j, 1, static_cast<long>(n) - 1));
    }
    points = n;
}

double Material::integrand(double temperature, bool in_melting_range) const {
    double c = heat_capacity.at(temperature);
    if (in_melting_range) c += latent_heat / (liquidus - solidus);
    return density.at(temperature) * c;
}

int Material::finish() {
    if (latent_heat > 0.0 && !(liquidus > solidus)) return STATUS_EQUAL_LIQUIDUS_SOLIDUS;
    for (PropertyCurve* c :
         {&conductivity, &heat_capacity, &density, &resistivity, &film, &emissivity, &modulus, &poisson})
        c->index();
    flow_stress_.clear();
    for (const FlowPoint& p : flow)
        flow_stress_.push_back(p.c * std::pow(std::max(p.b, 0.0), p.n));
    breaks_.clear();
    breaks_.push_back(-273.15);
    for (double t : density.t)
        breaks_.push_back(t);
    for (double t : heat_capacity.t)
        breaks_.push_back(t);
    if (latent_heat > 0.0) {
        breaks_.push_back(solidus);
        breaks_.push_back(liquidus);
    }
    breaks_.push_back(0.0);
    std::sort(breaks_.begin(), breaks_.end());
    breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
    breaks_.erase(std::remove_if(breaks_.begin(), breaks_.end(), [](double t) { return t < -273.15; }),
                  breaks_.end());
    break_index_.build(breaks_, breaks_.size());
    // The quadratic through the integrand at both ends and the middle of each interval is the integrand
    // itself there, so its integral is exact.
    pieces_.assign(breaks_.size(), Piece{});
    double e = 0.0;
    for (std::size_t k = 0; k + 1 < breaks_.size(); ++k) {
        const double t0 = breaks_[k], w = breaks_[k + 1] - t0, mid = t0 + 0.5 * w;
        const bool melting = latent_heat > 0.0 && mid > solidus && mid < liquidus;
        const double f0 = integrand(t0, melting), fm = integrand(mid, melting),
                     f1 = integrand(t0 + w, melting);
        Piece& p = pieces_[k];
        p = {f0, (4 * fm - 3 * f0 - f1) / w, 2 * (f0 + f1 - 2 * fm) / (w * w), e};
        e += w * (f0 + 4 * fm + f1) / 6.0;
    }
    pieces_.back() = {integrand(breaks_.back(), false), 0.0, 0.0, e};
    // Enthalpy is counted from 0 °C.
    double e_zero = 0.0, c_zero = 0.0;
    enthalpy_and_capacity(0.0, e_zero, c_zero);
    for (Piece& p : pieces_)
        p.e0 -= e_zero;
    return 0;
}

void Material::enthalpy_and_capacity(double temperature, double& e, double& c) const {
    std::size_t kept = breaks_.size();
    enthalpy_and_capacity(temperature, e, c, kept);
}

void Material::enthalpy_and_capacity(double temperature, double& e, double& c, std::size_t& kept) const {
    if (breaks_.empty()) {
        e = c = 0.0;
        return;
    }
    // The piece whose interval holds the temperature; the last one beyond it, the first below it.
    const std::size_t n = breaks_.size();
    std::size_t k = kept;
    const bool holds =
        k < n && (k == 0 || breaks_[k] <= temperature) && (k + 1 == n || temperature < breaks_[k + 1]);
    if (!holds) {
        k = 0;
        if (temperature >= breaks_.back())
            k = n - 1;
        else if (temperature > breaks_.front())
            k = break_index_.upper(breaks_, n, temperature) - 1;
        kept = k;
    }
    const Piece& p = pieces_[k];
    const double s = temperature - breaks_[k];
    c = p.f0 + s * (p.a + s * p.b);
    e = p.e0 + s * (p.f0 + s * (p.a / 2 + s * p.b / 3));
}

double Material::enthalpy(double temperature) const {
    double e, c;
    enthalpy_and_capacity(temperature, e, c);
    return e;
}

double Material::capacity(double temperature) const {
    double e, c;
    enthalpy_and_capacity(temperature, e, c);
    return c;
}

double Material::yield_stress(double temperature) const {
    if (flow.empty()) return 0.0;
    // The stress of each point, from the table that finish() builds when it matches the points.
    const bool tabled = flow_stress_.size() == flow.size();
    auto stress = [&](const FlowPoint& p) {
        return tabled ? flow_stress_[static_cast<std::size_t>(&p - flow.data())]
                      : p.c * std::pow(std::max(p.b, 0.0), p.n);
    };
    if (temperature <= flow.front().t) return stress(flow.front());
    if (temperature >= flow.back().t) return stress(flow.back());
    std::size_t j = 1;
    while (flow[j].t < temperature)
        ++j;
    const double dt = flow[j].t - flow[j - 1].t;
    const double s0 = stress(flow[j - 1]), s1 = stress(flow[j]);
    if (dt <= 0.0) return s1;
    return s0 + (s1 - s0) * (temperature - flow[j - 1].t) / dt;
}

PropertyCurve stirred_conductivity(const PropertyCurve& k, const PropertyCurve& density,
                                   const PropertyCurve& heat_capacity, double solidus, double liquidus,
                                   double velocity) {
    if (!(liquidus > solidus) || !(velocity > 0.0) || k.empty()) return k;
    std::vector<double> t{solidus, liquidus};
    for (double p : k.t)
        if (p > solidus) t.push_back(p);
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    PropertyCurve out;
    for (double p : k.t)
        if (p < solidus) {
            out.t.push_back(p);
            out.v.push_back(k.at(p));
        }
    for (double p : t) {
        const double liquid = std::clamp((p - solidus) / (liquidus - solidus), 0.0, 1.0);
        out.t.push_back(p);
        out.v.push_back(k.at(p) +
                        liquid * density.at(p) * heat_capacity.at(p) * velocity * STIRRED_MELT_LENGTH);
    }
    return out;
}

ModelSettings& model_settings() {
    static ModelSettings settings;
    return settings;
}

double starter_boiling_point(int id) {
    constexpr double IRON = 2861.0, COPPER = 2562.0, ALUMINIUM = 2519.0, ZINC = 907.0;
    switch (id) {
    case 2: // CuCr1Zr
    case 3: // CuCo2Be
        return COPPER;
    case 23: // AlSi coating
    case 30: // AA5182
    case 31: // AA6016
        return ALUMINIUM;
    case 24: // zinc coating
        return ZINC;
    case 25: // DC04
    case 26: // HC340LA
    case 27: // DP600
    case 28: // 22MnB5
    case 29: // 1.4301
        return IRON;
    default:
        return INFINITY;
    }
}

double PropertyTable::conductivity(int object, double t) const {
    const ObjectMaterials& o = objects[object];
    if (!o.interface()) return materials[o.side_a].conductivity.at(t);
    return 0.5 * (materials[o.side_a].conductivity.at(t) + materials[o.side_b].conductivity.at(t));
}

double PropertyTable::contact_conductivity(int object, double t, double pressure) const {
    const double k = conductivity(object, t);
    if (!objects[object].interface()) return k;
    const double rho = contact_resistivity(object, t, pressure);
    return rho > 0.0 ? std::min(k, LORENZ_NUMBER * (t + 273.15) / rho) : k;
}

double PropertyTable::enthalpy(int object, double t) const {
    const ObjectMaterials& o = objects[object];
    if (!o.interface()) return materials[o.side_a].enthalpy(t);
    return 0.5 * (materials[o.side_a].enthalpy(t) + materials[o.side_b].enthalpy(t));
}

double PropertyTable::capacity(int object, double t) const {
    const ObjectMaterials& o = objects[object];
    if (!o.interface()) return materials[o.side_a].capacity(t);
    return 0.5 * (materials[o.side_a].capacity(t) + materials[o.side_b].capacity(t));
}

void PropertyTable::enthalpy_and_capacity(int object, double t, double& e, double& c) const {
    std::array<std::size_t, 2> kept = {0, 0};
    enthalpy_and_capacity(object, t, e, c, kept);
}

void PropertyTable::enthalpy_and_capacity(int object, double t, double& e, double& c,
                                          std::array<std::size_t, 2>& kept) const {
    const ObjectMaterials& o = objects[object];
    materials[o.side_a].enthalpy_and_capacity(t, e, c, kept[0]);
    if (!o.interface()) return;
    double e2, c2;
    materials[o.side_b].enthalpy_and_capacity(t, e2, c2, kept[1]);
    e = 0.5 * (e + e2);
    c = 0.5 * (c + c2);
}

double PropertyTable::resistivity(int object, double t) const {
    const ObjectMaterials& o = objects[object];
    if (!o.interface()) return materials[o.side_a].resistivity.at(t);
    return 0.5 * (materials[o.side_a].resistivity.at(t) + materials[o.side_b].resistivity.at(t));
}

double softer_side_weight(double ya, double yb) {
    if (!(ya > 0.0) && !(yb > 0.0)) return 0.5;
    if (!(yb > 0.0)) return 0.0;
    if (!(ya > 0.0)) return 1.0;
    return 1.0 / (1.0 + std::pow(ya / yb, model_settings().film_blend_exponent));
}

double PropertyTable::contact_resistivity(int object, double t, double pressure) const {
    const ObjectMaterials& o = objects[object];
    const double bulk = resistivity(object, t);
    if (!o.interface()) return bulk;
    const Material& a = materials[o.side_a];
    const Material& b = materials[o.side_b];
    if (t >= a.solidus || t >= b.solidus) return bulk;
    const double scale = o.thickness > 0.0 ? CONTACT_REFERENCE_THICKNESS / o.thickness : 1.0;
    const double ya = a.yield_stress(t), yb = b.yield_stress(t);
    // The softer side's yield stress and film, taken continuously across the crossing of the curves.
    const double wa = softer_side_weight(ya, yb), wb = 1.0 - wa;
    const double yield = wa * ya + wb * yb, film = wa * a.film.at(t) + wb * b.film.at(t);
    // Without a pressure the factor keeps its upper bound of 1.
    const double ratio = pressure > 0.0 ? std::min(1.0, yield / pressure) : 1.0;
    return 3.0 * ratio * (bulk + o.film_factor * film) * scale;
}

} // namespace kv
