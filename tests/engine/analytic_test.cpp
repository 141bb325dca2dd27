// Analytic checks of the electro-thermal core on structured meshes.
#include "engine/channel_cooling.h"
#include "engine/electric_field.h"
#include "engine/heat_conduction.h"
#include "engine/quad_geometry.h"
#include "engine_test_support.h"

#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace kv {
namespace {

using test::constant_material;
constexpr double PI = std::numbers::pi;
constexpr double RHO_STEEL = 1.4e-7; // Ohm m

struct ResistanceCase {
    const char* name;
    FeMesh mesh;
    bool radial;     // supplies on the inner and outer radius instead of bottom and top
    double a, b;     // supply coordinates (y for axial, x for radial), m
    double expected; // Ohm
    double tolerance;
};

TEST(ElectricField, ResistanceOfBarsAndCylinders) {
    const double l = 10e-3, w = 2e-3, t = 1e-3, r = 3e-3, ri = 1e-3, ro = 4e-3;
    const ResistanceCase cases[] = {
        {"plane bar", structured_mesh(0, 0, w, l, 3, 7, t), false, 0, l, RHO_STEEL * l / (w * t), 1e-12},
        {"axisymmetric cylinder", structured_mesh(0, 0, r, l, 5, 4, 0, true), false, 0, l,
         RHO_STEEL * l / (PI * r * r), 1e-12},
        {"radial current in a ring", structured_mesh(ri, 0, ro - ri, l, 40, 2, 0, true), true, ri, ro,
         RHO_STEEL * std::log(ro / ri) / (2 * PI * l), 1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ElementGeometry> g;
        ASSERT_EQ(mesh_geometry(c.mesh, g), 0);
        ElectricSolver solver;
        ASSERT_EQ(solver.setup(c.mesh, g, nodes_at(c.mesh, !c.radial, c.b), nodes_at(c.mesh, !c.radial, c.a)),
                  0);
        ElectricField f;
        ASSERT_EQ(solver.solve(std::vector<double>(4 * c.mesh.corners.size(), 1.0 / RHO_STEEL), f), 0);
        EXPECT_NEAR(1.0 / f.conductance / c.expected, 1.0, c.tolerance);
        double heat = 0;
        for (double q : f.joule)
            heat += q;
        EXPECT_NEAR(heat / f.conductance, 1.0, 1e-12); // the nodal loads carry the whole power
    }
}

TEST(ElectricField, UniformFieldGivesUniformCurrentDensity) {
    const double r = 3e-3, l = 2e-3;
    const FeMesh mesh = structured_mesh(0, 0, r, l, 6, 3, 0, true);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    ElectricSolver solver;
    ASSERT_EQ(solver.setup(mesh, g, nodes_at(mesh, true, l), nodes_at(mesh, true, 0)), 0);
    const std::vector<double> sigma(4 * mesh.corners.size(), 1.0 / RHO_STEEL);
    ElectricField f;
    ASSERT_EQ(solver.solve(sigma, f), 0);
    // At unit voltage J = 1 / (rho l) everywhere.
    for (double j : current_density(mesh, g, sigma, f.phi))
        EXPECT_NEAR(j * RHO_STEEL * l, 1.0, 1e-9);
}

TEST(ElectricField, SuppliesThatNoElementJoinsConductNothing) {
    // Two bars side by side sharing no node: upper supply on one, lower on the other.
    FeMesh mesh = structured_mesh(0, 0, 1e-3, 1e-3, 1, 1, 1e-3);
    const FeMesh right = structured_mesh(2e-3, 0, 1e-3, 1e-3, 1, 1, 1e-3);
    for (int n = 0; n < right.node_count(); ++n) {
        mesh.x.push_back(right.x[n]);
        mesh.y.push_back(right.y[n]);
    }
    auto c = right.corners[0];
    for (int& n : c)
        n += 4;
    mesh.corners.push_back(c);
    mesh.object.push_back(0);
    mesh.width.push_back(1e-3);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    ElectricSolver solver;
    EXPECT_EQ(solver.setup(mesh, g, {2, 3}, {4, 5}), STATUS_NO_CONDUCTION);
    // With both supplies on the left bar the right one is idle and carries no heat.
    ASSERT_EQ(solver.setup(mesh, g, {2, 3}, {0, 1}), 0);
    ElectricField f;
    ASSERT_EQ(solver.solve(std::vector<double>(8, 1.0 / RHO_STEEL), f), 0);
    EXPECT_NEAR(1.0 / f.conductance, RHO_STEEL * 1e-3 / 1e-6, 1e-15);
    for (int n = 4; n < 8; ++n)
        EXPECT_EQ(f.joule[n], 0.0);
}

TEST(QuadGeometry, FoldedOrFlatElementsAreRefused) {
    FeMesh mesh = structured_mesh(0, 0, 1, 1, 1, 1);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    EXPECT_NEAR(g[0].volume, 1.0, 1e-15);
    std::swap(mesh.corners[0][1], mesh.corners[0][2]); // a bow tie
    EXPECT_EQ(mesh_geometry(mesh, g), STATUS_NULL_ELEMENT_AREA);
    mesh = structured_mesh(0, 0, 1, 1, 1, 1);
    mesh.y[2] = 0; // all four corners on one line
    mesh.y[3] = 0;
    EXPECT_EQ(mesh_geometry(mesh, g), STATUS_NULL_ELEMENT_AREA);
    mesh = structured_mesh(0, 0, 1, 1, 1, 1, 0.0);
    EXPECT_EQ(mesh_geometry(mesh, g), STATUS_NULL_ELEMENT_AREA); // no width
}

// Two sheets with an interface layer between them, axisymmetric, 3 mm radius.
struct LayeredBar {
    FeMesh mesh;
    PropertyTable props;
    double radius = 3e-3, sheet = 1e-3, layer = 0.05e-3;
    LayeredBar(const Material& upper, const Material& lower, double layer_thickness = 0.05e-3)
        : layer(layer_thickness) {
        mesh = structured_mesh(0, 0, radius, 2 * sheet + layer, 4, 9, 0, true);
        // Rows 0-3 lower sheet, 4 the layer, 5-8 upper sheet.
        for (int j = 0; j < 9; ++j) {
            const double y0 = j < 4 ? sheet * j / 4 : j == 4 ? sheet : sheet + layer + sheet * (j - 5) / 4;
            for (int i = 0; i <= 4; ++i)
                mesh.y[j * 5 + i] = y0;
        }
        for (int i = 0; i <= 4; ++i)
            mesh.y[45 + i] = 2 * sheet + layer;
        for (int e = 0; e < mesh.element_count(); ++e)
            mesh.object[e] = e / 4 < 4 ? 0 : e / 4 == 4 ? 2 : 1;
        props.materials = {lower, upper};
        props.objects = {{0, -1}, {1, -1}, {0, 1}};
    }
};

TEST(ElectricField, InterfaceLayerOfEffectiveResistivity) {
    Material soft = constant_material(RHO_STEEL, 50, 7800, 500);
    soft.film = {{20}, {20e-6}};
    soft.flow = {{20, 500e6, 0.004, 0.22}};
    Material hard = constant_material(2 * RHO_STEEL, 50, 7800, 500);
    hard.film = {{20}, {5e-6}};
    hard.flow = {{20, 900e6, 0.004, 0.22}};
    LayeredBar bar(hard, soft);
    const double ys = soft.yield_stress(20), yh = hard.yield_stress(20);
    EXPECT_NEAR(ys, 500e6 * std::pow(0.004, 0.22), 1.0);
    const double mean = 1.5 * RHO_STEEL;
    // The softer side (a, the lower) weighs 1 / (1 + (ys / yh)^10) = 99.7 % in the film and yield.
    const double w = 1.0 / (1.0 + std::pow(ys / yh, FILM_BLEND_EXPONENT));
    EXPECT_NEAR(w, 0.99721, 1e-5);
    const double film = w * 20e-6 + (1 - w) * 5e-6, yield = w * ys + (1 - w) * yh;
    struct Case {
        const char* name;
        double pressure, temperature, expected;
        double film_factor = 1.0;
    } cases[] = {
        {"light pressure: three times bulk and film", 0.1 * ys, 20, 3 * (mean + film)},
        {"pressure above the softer side's yield", 2 * ys, 20, 3 * yield / (2 * ys) * (mean + film)},
        {"no pressure: the factor's bound", 0.0, 20, 3 * (mean + film)},
        {"above a solidus: bulk", 0.1 * ys, 1501, mean},
        {"dirty surfaces: the film times their factor", 0.1 * ys, 20, 3 * (mean + 4.5 * film), 4.5},
        {"clean surfaces", 2 * ys, 20, 3 * yield / (2 * ys) * (mean + 0.1 * film), 0.1},
        {"a factor leaves the molten bulk alone", 0.1 * ys, 1501, mean, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar.props.objects[2].film_factor = c.film_factor;
        const double rho_i = bar.props.contact_resistivity(2, c.temperature, c.pressure);
        EXPECT_NEAR(rho_i / c.expected, 1.0, 1e-12);
        std::vector<double> sigma(4 * bar.mesh.corners.size());
        for (int e = 0; e < bar.mesh.element_count(); ++e)
            for (int p = 0; p < 4; ++p)
                sigma[4 * e + p] =
                    1.0 / (bar.mesh.object[e] == 2 ? rho_i : bar.props.resistivity(bar.mesh.object[e], 20));
        std::vector<ElementGeometry> g;
        ASSERT_EQ(mesh_geometry(bar.mesh, g), 0);
        ElectricSolver solver;
        const double top = 2 * bar.sheet + bar.layer;
        ASSERT_EQ(solver.setup(bar.mesh, g, nodes_at(bar.mesh, true, top), nodes_at(bar.mesh, true, 0)), 0);
        ElectricField f;
        ASSERT_EQ(solver.solve(sigma, f), 0);
        const double area = PI * bar.radius * bar.radius;
        const double r = (RHO_STEEL * bar.sheet + 2 * RHO_STEEL * bar.sheet + rho_i * bar.layer) / area;
        EXPECT_NEAR(1.0 / f.conductance / r, 1.0, 1e-10);
    }
}

// Where the flow curves of the two sides cross, the softer side changes: its film and yield stress are
// taken continuously, half of each side's at the crossing, and the resistivity has no jump there.
TEST(ElectricField, ContactFilmIsContinuousWhereTheFlowCurvesCross) {
    Material a = constant_material(RHO_STEEL, 50, 7800, 500);
    a.film = {{20}, {40e-6}};
    a.flow = {{20, 500e6, 0.004, 0.22}, {1000, 100e6, 0.004, 0.22}}; // softens fast
    Material b = constant_material(RHO_STEEL, 50, 7800, 500);
    b.film = {{20}, {1e-6}};
    b.flow = {{20, 300e6, 0.004, 0.22}, {1000, 200e6, 0.004, 0.22}};
    ASSERT_EQ(a.finish(), 0);
    ASSERT_EQ(b.finish(), 0);
    LayeredBar bar(b, a);
    // The curves cross two thirds of the way, at 20 + 980 * 2 / 3 = 673 °C.
    const double crossing = 20.0 + 980.0 * 2.0 / 3.0;
    EXPECT_NEAR(a.yield_stress(crossing) / b.yield_stress(crossing), 1.0, 1e-12);
    const double mean = RHO_STEEL;
    EXPECT_NEAR(bar.props.contact_resistivity(2, crossing, 1e3) / (3 * (mean + 20.5e-6)), 1.0, 1e-9);
    // Away from it the softer side takes the weight 1 / (1 + (its yield / the other's)^-10): b below
    // the crossing, a above.
    for (const double t : {20.0, 950.0}) {
        const double wa = 1.0 / (1.0 + std::pow(a.yield_stress(t) / b.yield_stress(t), FILM_BLEND_EXPONENT));
        EXPECT_NEAR(bar.props.contact_resistivity(2, t, 1e3) / (3 * (mean + wa * 40e-6 + (1 - wa) * 1e-6)),
                    1.0, 1e-12)
            << t;
        EXPECT_NEAR(wa, t < crossing ? 0.0 : 1.0, 0.01) << t;
    }
    // No step of 0.1 K changes it by more than 0.1 %: the rigid switch jumped by a factor of 20 there.
    double before = bar.props.contact_resistivity(2, 500, 1e3);
    for (double t = 500.1; t < 850; t += 0.1) {
        const double now = bar.props.contact_resistivity(2, t, 1e3);
        ASSERT_LT(std::fabs(now / before - 1.0), 1e-3) << t;
        before = now;
    }
}

TEST(ElectricField, ContactResistanceDoesNotDependOnTheLayerThickness) {
    // The film and constriction of a contact are a property of its surfaces: a layer of any thickness
    // the mesh gives it carries the resistance per unit area of the reference layer, cold with its
    // film and hot without, while a molten layer is plain metal of its own thickness.
    Material steel = constant_material(RHO_STEEL, 50, 7800, 500);
    steel.film = {{20, 800}, {20e-6, 0.0}};
    steel.flow = {{20, 500e6, 0.004, 0.22}};
    steel.solidus = 1500;
    steel.liquidus = 1520;
    const double reference = CONTACT_REFERENCE_THICKNESS * 3 * (RHO_STEEL + 20e-6); // Ohm m^2, cold
    for (double thickness : {0.01e-3, 0.02e-3, 0.05e-3}) {
        SCOPED_TRACE(thickness);
        LayeredBar bar(steel, steel, thickness);
        bar.props.objects[2].thickness = thickness;
        EXPECT_NEAR(bar.props.contact_resistivity(2, 20, 1e6) * thickness / reference, 1.0, 1e-12);
        EXPECT_NEAR(bar.props.contact_resistivity(2, 900, 1e6) * thickness /
                        (CONTACT_REFERENCE_THICKNESS * 3 * RHO_STEEL),
                    1.0, 1e-12);
        EXPECT_DOUBLE_EQ(bar.props.contact_resistivity(2, 1510, 1e6), RHO_STEEL);
        // The solved stack: two sheets and the contact in series.
        std::vector<double> sigma(4 * bar.mesh.corners.size());
        for (int e = 0; e < bar.mesh.element_count(); ++e)
            for (int p = 0; p < 4; ++p)
                sigma[4 * e + p] = 1.0 / bar.props.contact_resistivity(bar.mesh.object[e], 20, 1e6);
        std::vector<ElementGeometry> g;
        ASSERT_EQ(mesh_geometry(bar.mesh, g), 0);
        ElectricSolver solver;
        ASSERT_EQ(solver.setup(bar.mesh, g, nodes_at(bar.mesh, true, 2 * bar.sheet + thickness),
                               nodes_at(bar.mesh, true, 0)),
                  0);
        ElectricField f;
        ASSERT_EQ(solver.solve(sigma, f), 0);
        const double area = PI * bar.radius * bar.radius;
        EXPECT_NEAR(f.conductance * (2 * RHO_STEEL * bar.sheet + reference) / area, 1.0, 1e-10);
    }
}

// One electro-thermal bar: the supply drives `current` (A) through it for `steps` steps of dt.
struct JouleRun {
    double joule_energy = 0.0;  // J
    double stored_change = 0.0; // J
    std::vector<double> t;
    int heat_factorisations = 0;
};

JouleRun run_joule_bar(const FeMesh& mesh, const PropertyTable& props, double top, double current, double dt,
                       int steps, double t0) {
    JouleRun run;
    std::vector<ElementGeometry> g;
    EXPECT_EQ(mesh_geometry(mesh, g), 0);
    ElectricSolver el;
    EXPECT_EQ(el.setup(mesh, g, nodes_at(mesh, true, top), nodes_at(mesh, true, 0)), 0);
    HeatSolver heat;
    heat.setup(mesh, g, props);
    run.t.assign(static_cast<std::size_t>(mesh.node_count()), t0);
    const double h0 = heat.stored_heat(run.t);
    for (int s = 0; s < steps; ++s) {
        ElectricField f;
        EXPECT_EQ(el.solve(test::gauss_conductivity(mesh, props, run.t), f), 0);
        const double v = current / f.conductance;
        std::vector<double> q(f.joule.size());
        for (std::size_t n = 0; n < q.size(); ++n) {
            q[n] = f.joule[n] * v * v;
            run.joule_energy += q[n] * dt;
        }
        const std::vector<double> old = run.t;
        HeatStepReport rep;
        EXPECT_EQ(heat.step(old, q, dt, run.t, rep, 30, 1e-9), 0);
        EXPECT_LT(rep.last_change, 1e-6);
    }
    run.stored_change = heat.stored_heat(run.t) - h0;
    run.heat_factorisations = heat.factorisations();
    return run;
}

TEST(HeatConduction, AdiabaticJouleHeatingOfABar) {
    const double w = 2e-3, th = 1e-3, l = 5e-3, rho_m = 7800, c = 460, current = 100;
    PropertyTable props;
    props.materials = {constant_material(RHO_STEEL, 50, rho_m, c)};
    props.objects = {{0, -1}};
    const double duration = 0.2;
    for (int steps : {1, 8}) {
        SCOPED_TRACE(steps);
        const JouleRun run = run_joule_bar(structured_mesh(0, 0, w, l, 2, 5, th), props, l, current,
                                           duration / steps, steps, 20);
        const double j = current / (w * th);
        const double expected = RHO_STEEL * j * j * duration / (rho_m * c);
        for (double t : run.t)
            EXPECT_NEAR(t - 20, expected, 1e-9 * expected);
        // Constant properties never change the matrix: one factorisation serves every pass of every step.
        EXPECT_EQ(run.heat_factorisations, 1);
    }
}

TEST(HeatConduction, SurfaceFilmsCoolByConvectionAndRadiation) {
    // Films whose area follows each node's volume cool a uniform block uniformly, so each backward-Euler
    // step solves rho c (T1 - T0) / dt = -a (h (T1 - Ta) + eps sigma (T1^4 - Ta^4)) with a = area per
    // volume; the heat the films take is the heat the block loses.
    const double rho_m = 7800, c = 460, a = 500.0, ta = 20.0, dt = 0.05; // a in m^2 per m^3
    const struct {
        const char* name;
        double h, eps;
    } cases[] = {{"convection", 2000.0, 0.0}, {"radiation", 0.0, 0.8}, {"both", 500.0, 0.4}};
    const FeMesh mesh = structured_mesh(0, 0, 4e-3, 2e-3, 4, 2, 0, true);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        PropertyTable props;
        props.materials = {constant_material(RHO_STEEL, 50, rho_m, c)};
        props.materials[0].emissivity = {{20}, {cs.eps}};
        props.objects = {{0, -1}};
        HeatSolver heat;
        heat.setup(mesh, g, props);
        std::vector<double> volume(static_cast<std::size_t>(mesh.node_count()), 0.0);
        for (int e = 0; e < mesh.element_count(); ++e)
            for (int k = 0; k < 4; ++k)
                volume[mesh.corners[e][k]] += g[e].node_volume[k];
        std::vector<SurfaceFilm> films;
        for (int n = 0; n < mesh.node_count(); ++n)
            films.push_back({n, a * volume[n], cs.h, ta, 0});
        heat.set_films(films);
        std::vector<double> t(volume.size(), 1200.0), q(volume.size(), 0.0);
        double expected = 1200.0, lost = 0.0;
        const double h0 = heat.stored_heat(t);
        for (int step = 0; step < 10; ++step) {
            const std::vector<double> old = t;
            HeatStepReport rep;
            ASSERT_EQ(heat.step(old, q, dt, t, rep, 50, 1e-10), 0);
            lost += rep.surface_loss;
            // The scalar implicit step by Newton.
            const double t0 = expected;
            auto f = [&](double x) {
                const double k = x + 273.15, ka = ta + 273.15;
                return rho_m * c * (x - t0) / dt +
                       a * (cs.h * (x - ta) +
                            cs.eps * STEFAN_BOLTZMANN * (k * k * k * k - ka * ka * ka * ka));
            };
            for (int i = 0; i < 60; ++i)
                expected -= f(expected) / ((f(expected + 1e-3) - f(expected - 1e-3)) / 2e-3);
            for (double v : t)
                EXPECT_NEAR(v, expected, 1e-6) << step;
        }
        EXPECT_LT(expected, 1190.0); // the block did cool
        EXPECT_NEAR(h0 - heat.stored_heat(t), lost, 1e-9 * lost);
    }
}

TEST(HeatConduction, MovedNodesHoldTheirHeatByTheirNewVolumes) {
    // A block whose radii double holds four times the heat at the same temperatures once the solver
    // takes its new geometry, and a step from an uneven field on it neither makes nor loses heat.
    FeMesh mesh = structured_mesh(0, 0, 2e-3, 2e-3, 2, 2, 0, true);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    PropertyTable props;
    props.materials = {constant_material(RHO_STEEL, 50, 7800, 460)};
    props.objects = {{0, -1}};
    HeatSolver heat;
    heat.setup(mesh, g, props);
    std::vector<double> t(static_cast<std::size_t>(mesh.node_count()));
    for (std::size_t n = 0; n < t.size(); ++n)
        t[n] = 300.0 + 1e5 * mesh.y[n];
    const double before = heat.stored_heat(t);
    for (double& x : mesh.x)
        x *= 2.0;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    heat.update_geometry();
    EXPECT_NEAR(heat.stored_heat(t), 4.0 * before, 1e-12 * before);
    const std::vector<double> old = t, q(t.size(), 0.0);
    HeatStepReport report;
    ASSERT_EQ(heat.step(old, q, 1e-3, t, report, 50, 1e-10), 0);
    EXPECT_NE(t, old); // the heat flowed
    EXPECT_NEAR(heat.stored_heat(t), 4.0 * before, 1e-9 * before);
}

TEST(HeatConduction, CoolingChannelFilmCoefficient) {
    // Water at 4 l/min through an 8 mm bore: v = 1.326 m/s, Re = 12373, Nu = 87.49 (Dittus-Boelter).
    const struct {
        const char* name;
        Coolant coolant;
        double flow, d, expected;
    } cases[] = {
        {"turbulent water", WATER_300K, 4.0, 8e-3, 6703.97},
        {"laminar trickle", WATER_300K, 0.01, 8e-3, 4.36 * 0.613 / 8e-3},
        {"no flow", WATER_300K, 0.0, 8e-3, 0.0},
        {"no bore", AIR_300K, 10.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(channel_film_coefficient(c.coolant, c.flow, c.d), c.expected, 1e-5 * c.expected + 1e-12)
            << c.name;
    // From the end of laminar flow on the coefficient rises with the flow.
    double last = 0.0;
    for (double flow = 0.8; flow < 4.0; flow += 0.2) { // Re from 2470 up
        const double h = channel_film_coefficient(WATER_300K, flow, 8e-3);
        EXPECT_GT(h, last) << flow;
        last = h;
    }
}

TEST(HeatConduction, MeltingAbsorbsExactlyTheLatentHeat) {
    // Uniform heating through the melting range, in one step or many: the final temperature follows
    // from E(T) = E(T0) + Q / V with the latent heat counted once.
    const double w = 2e-3, th = 1e-3, l = 5e-3, rho_m = 7000, c = 700, latent = 250e3;
    const double ts = 1500, tl = 1520, t0 = 1400, t1 = 1600;
    PropertyTable props;
    props.materials = {constant_material(RHO_STEEL, 30, rho_m, c, ts, tl, latent)};
    props.objects = {{0, -1}};
    const double energy_density = rho_m * (c * (t1 - t0) + latent);
    const double duration = 0.5;
    for (int steps : {1, 3, 40}) {
        SCOPED_TRACE(steps);
        const FeMesh mesh = structured_mesh(0, 0, w, l, 2, 5, th);
        const double current = std::sqrt(energy_density / duration * (w * th) * (w * th) / RHO_STEEL);
        const JouleRun run = run_joule_bar(mesh, props, l, current, duration / steps, steps, t0);
        for (double t : run.t)
            EXPECT_NEAR(t, t1, 1e-6);
        EXPECT_NEAR(run.stored_change / run.joule_energy, 1.0, 1e-9);
    }
}

// Holds the nodes at height y at temperature `temp`.
void hold_face(const FeMesh& mesh, double y, double temp, std::vector<char>& fixed, std::vector<double>& t) {
    for (int n : nodes_at(mesh, true, y)) {
        fixed[n] = 1;
        t[n] = temp;
    }
}

TEST(HeatConduction, MeltingFrontEnergyBalance) {
    // A slab heated from one face held above the liquidus: the heat let in through that face is what
    // the slab stores, latent heat included, while the front moves in.
    const double l = 2e-3;
    PropertyTable props;
    Material m = constant_material(RHO_STEEL, 30, 7000, 700, 1500, 1520, 250e3);
    m.conductivity = {{20, 1500, 1600}, {50, 30, 35}};
    m.heat_capacity = {{20, 800, 1500}, {450, 900, 700}};
    m.finish();
    props.materials = {m};
    props.objects = {{0, -1}};
    const FeMesh mesh = structured_mesh(0, 0, 1e-3, l, 1, 40, 1e-3);
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    std::vector<char> fixed(static_cast<std::size_t>(mesh.node_count()), 0);
    std::vector<double> t(fixed.size(), 1450);
    hold_face(mesh, l, 1700, fixed, t);
    HeatSolver heat;
    heat.setup(mesh, g, props, fixed);
    const double h0 = heat.stored_heat(t);
    double inflow = 0;
    const std::vector<double> q(fixed.size(), 0.0);
    for (int s = 0; s < 40; ++s) {
        const std::vector<double> old = t;
        HeatStepReport rep;
        ASSERT_EQ(heat.step(old, q, 5e-3, t, rep, 40, 1e-8), 0);
        ASSERT_LT(rep.passes, 40);
        inflow += rep.fixed_inflow;
    }
    EXPECT_GT(t[mesh.node_count() / 2], 1500); // the front reached the middle of the slab
    EXPECT_LT(t[0], 1500);                     // but not the far face
    EXPECT_NEAR((heat.stored_heat(t) - h0) / inflow, 1.0, 1e-6);
}

TEST(HeatConduction, SteadyConductionThroughASlab) {
    // Faces held at 100 and 500 °C. With k = k0 (1 + b T) the Kirchhoff transform k0 (T + b T^2 / 2)
    // is linear across the slab; b = 0 gives the straight line, which the elements hold exactly.
    const double l = 10e-3, k0 = 40, t_low = 100, t_high = 500;
    for (double b : {0.0, 1e-3}) {
        SCOPED_TRACE(b);
        Material m = constant_material(RHO_STEEL, k0, 7800, 500);
        m.conductivity = {{0, 1000}, {k0, k0 * (1 + b * 1000)}};
        PropertyTable props;
        props.materials = {m};
        props.objects = {{0, -1}};
        const FeMesh mesh = structured_mesh(0, 0, 1e-3, l, 1, 20, 1e-3);
        std::vector<ElementGeometry> g;
        ASSERT_EQ(mesh_geometry(mesh, g), 0);
        std::vector<char> fixed(static_cast<std::size_t>(mesh.node_count()), 0);
        std::vector<double> t(fixed.size(), 300);
        hold_face(mesh, 0, t_low, fixed, t);
        hold_face(mesh, l, t_high, fixed, t);
        HeatSolver heat;
        heat.setup(mesh, g, props, fixed);
        HeatStepReport rep;
        const std::vector<double> old = t;
        ASSERT_EQ(heat.step(old, std::vector<double>(fixed.size(), 0.0), 1e10, t, rep, 50, 1e-10), 0);
        EXPECT_LT(rep.last_change, 1e-8);
        auto u = [&](double temp) { return temp + b * temp * temp / 2; };
        for (int n = 0; n < mesh.node_count(); ++n) {
            const double target = u(t_low) + (u(t_high) - u(t_low)) * mesh.y[n] / l;
            const double exact = b == 0 ? target : (-1 + std::sqrt(1 + 2 * b * target)) / b;
            EXPECT_NEAR(t[n], exact, b == 0 ? 1e-6 : 0.05);
        }
    }
}

TEST(HeatConduction, EnergyBalanceWithVaryingProperties) {
    // Resistivity, conductivity and heat capacity that change with temperature, and melting: Joule
    // energy and stored heat agree step by step.
    Material m = constant_material(RHO_STEEL, 50, 7800, 450, 1500, 1520, 247e3);
    m.resistivity = {{20, 800, 1500}, {0.14e-6, 1.1e-6, 1.3e-6}};
    m.heat_capacity = {{20, 727, 760, 900}, {434, 1168, 1450, 640}};
    m.density = {{20, 1500, 1600}, {7832, 7292, 6970}};
    m.finish();
    Material cu = constant_material(0.02e-6, 350, 8900, 390, 1070, 1080, 205e3);
    PropertyTable props;
    props.materials = {m, cu};
    props.objects = {{0, -1}, {1, -1}};
    FeMesh mesh = structured_mesh(0, 0, 2e-3, 3e-3, 4, 6, 0, true);
    for (int e = 0; e < mesh.element_count(); ++e)
        mesh.object[e] = e < 8 ? 1 : 0;
    mesh.x[0] = 0.0;
    const JouleRun run = run_joule_bar(mesh, props, 3e-3, 8000, 2e-3, 40, 20);
    EXPECT_GT(run.t.back(), 1520);
    EXPECT_NEAR(run.stored_change / run.joule_energy, 1.0, 1e-8);
}

TEST(HeatConduction, ThinMoltenCoatingStaysWithinItsNeighboursTemperatures) {
    // A coating of a few micrometres with a melting range of 1 K (zinc: 419 to 420 °C and 108 kJ/kg,
    // 240 times its sensible heat per kelvin) between a steel sheet and a copper block. Its nodes
    // hold almost no heat next to the conduction that ties them, so a pass that takes the capacity of
    // the melting range for a node that leaves it hands that node hundreds of kelvin for a fraction
    // of a kelvin of predicted change. Whether the coating starts molten on cold neighbours, is
    // melted from a hot face or sits in a gradient through its melting range, no node may leave the
    // range of the start temperatures and the held faces, not even in a step that the pass limit cuts
    // short; with passes enough every step converges and the heat let in is what the column stores.
    Material zinc = constant_material(0.06e-6, 110, 7140, 390, 419, 420, 108e3);
    zinc.conductivity = {{20, 419, 420, 900}, {116, 99, 50, 60}};
    zinc.heat_capacity = {{20, 419, 420}, {388, 450, 480}};
    zinc.finish();
    PropertyTable props;
    props.materials = {constant_material(0.02e-6, 390, 8900, 385, 1070, 1080, 205e3), zinc,
                       constant_material(RHO_STEEL, 50, 7800, 450, 1500, 1520, 247e3)};
    props.objects = {{0, -1}, {1, -1}, {2, -1}};
    // From y = 0 up, two elements across a disc of 3 mm radius: steel 2 x 0.1 mm, zinc 3 x 2.5 um,
    // copper 6 x 0.5 mm.
    std::vector<double> heights(2, 0.1e-3);
    heights.insert(heights.end(), 3, 2.5e-6);
    heights.insert(heights.end(), 6, 0.5e-3);
    FeMesh mesh = structured_mesh(0, 0, 3e-3, 1.0, 2, static_cast<int>(heights.size()), 0, true);
    double y = 0.0;
    for (std::size_t row = 0; row <= heights.size(); ++row) {
        for (std::size_t i = 0; i < 3; ++i)
            mesh.y[3 * row + i] = y;
        if (row < heights.size()) y += heights[row];
    }
    for (int e = 0; e < mesh.element_count(); ++e)
        mesh.object[e] = e < 4 ? 2 : e < 10 ? 1 : 0;
    std::vector<ElementGeometry> g;
    ASSERT_EQ(mesh_geometry(mesh, g), 0);
    const std::size_t nn = static_cast<std::size_t>(mesh.node_count());
    // A heat source too weak to matter (1 nW per node) keeps the solver from taking the step for one
    // without sources, in which it bounds every node by the start temperatures itself.
    constexpr double SOURCE = 1e-9, DT = 0.2e-3;
    constexpr int STEPS = 100;
    const std::vector<double> q(nn, SOURCE);
    struct Start {
        const char* name;
        double coating, rest; // °C: the coating's inner nodes, the other nodes
        double bottom, top;   // °C: the held steel and copper faces (negative: not held)
    };
    const Start starts[] = {{"molten on cold", 419.6, 20, -1, -1},
                            {"melted from a hot face", 20, 20, 1000, -1},
                            {"held at its melting range", 400, 400, 442, 380}};
    for (const Start& start : starts) {
        for (int passes : {2, 40}) {
            SCOPED_TRACE(std::string(start.name) + ", passes " + std::to_string(passes));
            std::vector<char> fixed(nn, 0);
            std::vector<double> t(nn, start.rest);
            for (std::size_t n = 9; n < 15; ++n)
                t[n] = start.coating;
            if (start.bottom > 0) hold_face(mesh, 0, start.bottom, fixed, t);
            if (start.top > 0) hold_face(mesh, y, start.top, fixed, t);
            const double lo = *std::min_element(t.begin(), t.end()),
                         hi = *std::max_element(t.begin(), t.end());
            HeatSolver heat;
            heat.setup(mesh, g, props, fixed);
            const double h0 = heat.stored_heat(t);
            double inflow = 0, coating_peak = 0;
            for (int s = 0; s < STEPS; ++s) {
                const std::vector<double> old = t;
                HeatStepReport rep;
                ASSERT_EQ(heat.step(old, q, DT, t, rep, passes), 0);
                if (passes > 2) {
                    ASSERT_LE(rep.last_change, 0.01) << "step " << s;
                }
                inflow += rep.fixed_inflow;
                for (double v : t) {
                    ASSERT_GE(v, lo - 1e-9) << "step " << s;
                    ASSERT_LE(v, hi + 0.01) << "step " << s;
                }
                coating_peak = std::max(coating_peak, t[10]);
            }
            if (start.bottom > 0) {
                EXPECT_GT(coating_peak, 419); // the coating reached its melting range
            }
            if (passes > 2) {
                // The passes solve their corrections on an earlier factorisation to 1 %, so a converged
                // step balances to its 0.01 K convergence limit, not to round-off.
                const double sources = SOURCE * static_cast<double>(nn) * STEPS * DT;
                EXPECT_NEAR((heat.stored_heat(t) - h0 - inflow - sources) / heat.stored_heat(t), 0.0, 1e-6);
            }
        }
    }
}

} // namespace
} // namespace kv
