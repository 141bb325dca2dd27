// What the run takes from the deformation solver's state file: the electrode forces from the press
// values of record 2 (one press tool writes its two directions there, two press tools one value each),
// the travel of the press tools' contours, and the contact pressure of the interface layers from the
// element stresses.
#include "engine/deformation_coupling.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

DeformedGeometry state(int32_t first, int32_t second, double a, double b) {
    DeformedGeometry g;
    g.first_tool = first;
    g.second_tool = second;
    g.has_press_values = true;
    g.press_first = a;
    g.press_second = b;
    return g;
}

TEST(StateCoupling, ElectrodeForcesFromThePressValues) {
    struct Case {
        const char* name;
        DeformedGeometry g;
        double force[2];
    };
    DeformedGeometry none;
    const Case cases[] = {
        // Pressing along y with one tool: its x value (0) comes first, the force second.
        {"one press tool along y", state(1, 0, 0.0, -2500.0), {2500.0, 2500.0}},
        {"one press tool along x", state(1, 0, -1800.0, 0.0), {1800.0, 1800.0}},
        {"two press tools", state(1, 2, -2450.0, 2390.0), {2450.0, 2390.0}},
        {"no press values: the schedule's force", none, {2000.0, 2000.0}},
    };
    for (const Case& c : cases) {
        const PressState p = press_state(DeformedGeometry{}, c.g, 2000.0);
        EXPECT_DOUBLE_EQ(p.force[0], c.force[0]) << c.name;
        EXPECT_DOUBLE_EQ(p.force[1], c.force[1]) << c.name;
        EXPECT_DOUBLE_EQ(press_force(c.g, 2000.0), c.force[0]) << c.name;
    }
}

// The travel is signed towards the work (the mesh between the tools): a swelling stack pushes the press
// back past its start.
TEST(StateCoupling, PressToolTravelsByTheMeanShiftOfItsContour) {
    DeformedGeometry start = state(1, 0, 0.0, -2500.0), now = start;
    start.xy = {0.0, 1.0, 3.0, 1.0, 0.0, -1.0, 3.0, -1.0};
    start.tools = {{1, {0.0, 10.0, 3.0, 10.0}}, {2, {0.0, -10.0, 3.0, -10.0}}};
    now.tools = {{1, {0.0, 9.9, 3.0, 9.88}}, {2, {0.0, -10.0, 3.0, -10.0}}};
    PressState p = press_state(start, now, 0.0);
    EXPECT_NEAR(p.travel[0], 0.11, 1e-12);
    EXPECT_EQ(p.travel[1], 0.0); // no second press tool: the lower electrode stands still
    now.tools[0].xy = {0.0, 10.05, 3.0, 10.05};
    EXPECT_NEAR(press_state(start, now, 0.0).travel[0], -0.05, 1e-12);
    // A press from below closes upwards.
    DeformedGeometry below = start, moved = start;
    below.tools = moved.tools = {{1, {0.0, -10.0, 3.0, -10.0}}};
    moved.tools[0].xy = {0.0, -9.8, 3.0, -9.8};
    EXPECT_NEAR(press_state(below, moved, 0.0).travel[0], 0.2, 1e-12);
    // A contour whose point count changed has no travel to compare.
    now.tools[0].xy.resize(2);
    p = press_state(start, now, 0.0);
    EXPECT_EQ(p.travel[0], 0.0);
}

TEST(StateCoupling, LayerPressureIsTheCompressivePartOfThePressStress) {
    RunTask task;
    task.mesh = structured_mesh(0.0, 0.0, 3e-3, 1e-3, 3, 1);
    task.mesh.object = {0, 1, 1};
    task.object_kind = {2, -1};
    DeformedGeometry g;
    g.press_stress = {-300.0, -480.5, 12.0}; // N/mm^2: sheet, compressed layer, layer in tension
    const std::vector<double> p = layer_pressures(task, g);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], 0.0); // a sheet element carries no contact pressure
    EXPECT_DOUBLE_EQ(p[1], 480.5e6);
    EXPECT_EQ(p[2], 0.0);
}

} // namespace
} // namespace kv
