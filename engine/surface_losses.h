#pragma once
// The heat-loss films of a task: free mesh surfaces lose heat to the air by the task's heat-loss
// settings (HEAT_LOSS: transfer rate W/(m^2 K), air temperature °C) and by radiation with the
// material's emissivity; surfaces on the contour of a cooling tool (loading kinds 9 water, 10 air)
// lose it by forced convection to the coolant at its flow and temperature (TOOL_COOLING).
#include "engine/heat_conduction.h"
#include "engine/run_task.h"

#include <vector>

namespace kv {

inline constexpr int LOADING_WATER_COOLING = 9;
inline constexpr int LOADING_AIR_COOLING = 10;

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

// The films of the task's surfaces: the boundary edges of the mesh (an edge of one element), except
// the supply faces, the axis of an axisymmetric task, the symmetry lines of SYMMETRY_LINES and the
// edges a closed contact presses onto another object (both ends held by closed ties of `contact`:
// such a face passes its heat to the other side through the tie, it does not see the air); each
// edge's area goes to its nodes by the integral of their shape functions (2 pi r ds for
// axisymmetric tasks, ds times the element width for plane ones).
std::vector<SurfaceFilm> surface_films(const RunTask& task, const ContactState& contact);

} // namespace kv
