#pragma once
// Forced convection of a coolant through the channel of a cooling tool.

namespace kv {

// A coolant at its temperature: conductivity W/(m K), kinematic viscosity m^2/s, Prandtl number.
struct Coolant {
    double conductivity, viscosity, prandtl;
};
// Saturated water at 300 K and air at 300 K, 1 atm (Incropera and DeWitt, Fundamentals of Heat and
// Mass Transfer, tables A.6 and A.4).
inline constexpr Coolant WATER_300K = {0.613, 855e-6 / 997.0, 5.83};
inline constexpr Coolant AIR_300K = {0.0263, 15.89e-6, 0.707};

// The forced-convection coefficient (W/(m^2 K)) of a flow of `litres_per_minute` through a channel of
// hydraulic diameter d (m): Dittus-Boelter, Nu = 0.023 Re^0.8 Pr^0.4, for turbulent flow (Re above
// 10^4 as the correlation holds; below 2300 the laminar Nu = 4.36 of a constant heat flux, linearly
// between). 0 for no flow or no diameter.
double channel_film_coefficient(const Coolant& coolant, double litres_per_minute, double d);

} // namespace kv
