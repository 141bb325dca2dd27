#include "engine/channel_cooling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr double RE_LAMINAR = 2300.0, RE_TURBULENT = 1e4;
constexpr double NU_LAMINAR = 4.36;

} // namespace

double channel_film_coefficient(const Coolant& coolant, double litres_per_minute, double d) {
    if (!(litres_per_minute > 0.0) || !(d > 0.0)) return 0.0;
    const double velocity = litres_per_minute * 1e-3 / 60.0 / (std::numbers::pi * d * d / 4.0);
    const double re = velocity * d / coolant.viscosity;
    const double turbulent =
        0.023 * std::pow(std::max(re, RE_TURBULENT), 0.8) * std::pow(coolant.prandtl, 0.4);
    double nu = NU_LAMINAR;
    if (re >= RE_TURBULENT)
        nu = 0.023 * std::pow(re, 0.8) * std::pow(coolant.prandtl, 0.4);
    else if (re > RE_LAMINAR)
        nu = NU_LAMINAR + (turbulent - NU_LAMINAR) * (re - RE_LAMINAR) / (RE_TURBULENT - RE_LAMINAR);
    return nu * coolant.conductivity / d;
}

} // namespace kv
