#pragma once
// Small fixtures of the engine tests: materials of constant properties and the field helpers.
#include "engine/fe_mesh.h"
#include "engine/material_properties.h"

#include <vector>

namespace kv::test {

// A material whose curves are single points (constant values): resistivity Ohm m, conductivity
// W/(m K), density kg/m^3, heat capacity J/(kg K); no latent heat unless given.
inline Material constant_material(double resistivity, double conductivity, double density, double capacity,
                                  double solidus = 1500, double liquidus = 1520, double latent = 0.0) {
    Material m;
    m.resistivity = {{20}, {resistivity}};
    m.conductivity = {{20}, {conductivity}};
    m.density = {{20}, {density}};
    m.heat_capacity = {{20}, {capacity}};
    m.film = {{20}, {0.0}};
    m.solidus = solidus;
    m.liquidus = liquidus;
    m.latent_heat = latent;
    m.finish();
    return m;
}

// Gauss-point conductivities 1 / rho(T) of each element's object at the node temperatures t.
inline std::vector<double> gauss_conductivity(const FeMesh& mesh, const PropertyTable& props,
                                              const std::vector<double>& t) {
    std::vector<double> s(4 * mesh.corners.size());
    for (int e = 0; e < mesh.element_count(); ++e) {
        double mean = 0;
        for (int n : mesh.corners[e])
            mean += 0.25 * t[n];
        for (int p = 0; p < 4; ++p)
            s[4 * e + p] = 1.0 / props.resistivity(mesh.object[e], mean);
    }
    return s;
}

} // namespace kv::test
