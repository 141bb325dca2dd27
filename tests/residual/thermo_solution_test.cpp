// The thermo-elastic solution of the residual model against closed-form states: free expansion of a
// cylinder on the axis, a fully restrained block, the transformation strain of martensite, and a thick
// ring held at its bore whose stresses converge with the mesh.
#include "residual/residual.h"
#include "residual/solve_step.h"
#include "residual/thermo_element.h"
#include "tests/residual/residual_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kv::residual;
using residual_test::GridModel;

double stress(const CallWork& w, int e, int k) {
    return w.ELEMENT_STRESSES[6 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(k - 1)];
}
double strain(const CallWork& w, int e, int k) {
    return w.ELEMENT_STRAINS[5 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(k - 1)];
}
int& fix(CallWork& w, int n) {
    return w.NODE_FIX_CODES[static_cast<std::size_t>(n - 1)];
}

TEST(ThermoSolution, CylinderOnTheAxisHeatedEvenlyExpandsFreely) {
    GridModel g;
    g.nx = 3;
    g.ny = 2;
    g.width = 6;
    g.height = 4;
    auto w = g.build(120.0, 20.0);
    for (int j = 0; j <= g.ny; ++j)
        fix(*w, g.node(0, j)) = 1; // the axis
    fix(*w, g.node(0, 0)) = 3;     // and one support in y
    ASSERT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_DONE);
    const double thermal = 12e-6 * 100.0;
    for (int e = 1; e <= g.elements(); ++e) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(strain(*w, e, k), thermal, 1e-9) << e << " " << k;
            EXPECT_NEAR(stress(*w, e, k), 0.0, 1e-3) << e << " " << k;
        }
        EXPECT_NEAR(stress(*w, e, 4), 0.0, 1e-3);
    }
    // The nodes moved by alpha dT times their position from the support.
    for (int j = 0; j <= g.ny; ++j)
        for (int i = 0; i <= g.nx; ++i) {
            const std::size_t n = static_cast<std::size_t>(g.node(i, j) - 1);
            EXPECT_NEAR(w->RES_NODE_POSITIONS[2 * n], g.x(i) * (1 + thermal), 1e-9);
            EXPECT_NEAR(w->RES_NODE_POSITIONS[2 * n + 1], g.y(j) * (1 + thermal), 1e-9);
        }
}

TEST(ThermoSolution, RestrainedBlockTakesTheHydrostaticThermalStress) {
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "axisymmetric" : "plane");
        GridModel g;
        g.geometry_kind = kind;
        g.nx = 3;
        g.ny = 3;
        g.r0 = 10;
        g.width = 3;
        g.height = 3;
        auto w = g.build(220.0, 20.0);
        for (int j = 0; j <= g.ny; ++j)
            for (int i = 0; i <= g.nx; ++i)
                if (i == 0 || j == 0 || i == g.nx || j == g.ny) fix(*w, g.node(i, j)) = 3;
        ASSERT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_DONE);
        const double expected = -g.young * 12e-6 * 200.0 / (1 - 2 * g.poisson);
        for (int e = 1; e <= g.elements(); ++e) {
            for (int k = 1; k <= 3; ++k)
                EXPECT_NEAR(stress(*w, e, k) / expected, 1.0, 1e-6) << e << " " << k;
            EXPECT_NEAR(stress(*w, e, 4), 0.0, 1e-6 * std::abs(expected));
            EXPECT_NEAR(stress(*w, e, 6) / expected, 1.0, 1e-6); // the mean stress
        }
    }
}

TEST(ThermoSolution, StressesAboveTheFlowCurveAreScaledDownToIt) {
    for (const double flow : {100.0, 1e9}) {
        GridModel g;
        g.geometry_kind = 2;
        g.flow_c = flow;
        auto w = g.build(220.0, 20.0);
        for (int n = 1; n <= 4; ++n)
            fix(*w, n) = 3;
        ASSERT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_DONE);
        // The restrained state: three equal normal stresses p, whose total-strain-energy equivalent is
        // |p| sqrt(3 (1 - 2 nu)).
        const double p = -g.young * 12e-6 * 200.0 / (1 - 2 * g.poisson);
        const double equivalent = std::abs(p) * std::sqrt(3 * (1 - 2 * g.poisson));
        const double z = std::max(1.0, equivalent / flow);
        EXPECT_NEAR(stress(*w, 1, 1), p / z, 1e-6 * std::abs(p));
        EXPECT_NEAR(stress(*w, 1, 5), equivalent / z, 1e-6 * equivalent);
    }
}

TEST(ThermoSolution, FinalModeCrackingRiskOnlyUnderRadialTension) {
    // One held plane element in the final mode: the shrinkage alpha (Tp - T) from the peak, restrained,
    // leaves the tension E d / (1 - 2 nu) (a compression when the element is hotter than its peak), and
    // nothing moves.
    struct Case {
        int mode;
        double temperature, peak;
        bool tension;
    } cases[] = {{1, 20.0, 100.0, true}, {1, 300.0, 100.0, false}, {0, 300.0, 100.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        GridModel g;
        g.geometry_kind = 2;
        auto w = g.build(c.temperature, 20.0);
        RESIDUAL_STATE.RES_SOLIDUS_TEMPERATURE(1) = 1500.0;
        w->ELEMENT_PEAK_TEMPERATURE[0] = c.peak;
        w->CRACKING_RISK[0] = -1.0;
        for (int n = 1; n <= 4; ++n)
            fix(*w, n) = 3;
        ASSERT_EQ(SOLVE_RESIDUAL_STEP(c.mode, *w), RESIDUAL_DONE);
        if (c.mode == 0) {
            EXPECT_EQ(w->CRACKING_RISK[0], -1.0);
            continue;
        }
        const double d = 12e-6 * (c.peak - c.temperature);
        const double p = (d < 0 ? -1.0 : 1.0) * g.young * std::abs(d) / (1 - 2 * g.poisson);
        EXPECT_NEAR(stress(*w, 1, 1), p, 1e-6 * std::abs(p));
        if (!c.tension) {
            EXPECT_EQ(w->CRACKING_RISK[0], 0.0);
            continue;
        }
        // S the equivalent stress, the strain raised to 1e-4, no elongation known: eu 0.4.
        const double s_eq = std::abs(p) * std::sqrt(3 * (1 - 2 * g.poisson));
        const double risk = std::exp(3 * p / (2 * s_eq)) * 1e-4 / (0.4 * std::exp(0.5));
        EXPECT_NEAR(w->CRACKING_RISK[0], risk, 1e-9 * risk);
    }
}

TEST(ThermoSolution, FullyMartensiticWorkpieceTakesTheTransformationStrain) {
    GridModel g;
    auto w = g.build(20.0, 20.0);
    w->ELEMENT_MARTENSITE[0] = 1.0;
    fix(*w, 1) = 3;
    fix(*w, 3) = 1; // the other node on the axis
    ASSERT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_DONE);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(strain(*w, 1, k), KM, 1e-12);
        EXPECT_NEAR(stress(*w, 1, k), 0.0, 1e-6);
    }
}

// A ring a <= r <= b in plane strain (every node held in y), its bore held radially, heated evenly:
// u = A r + B / r with u(a) = 0 and a free outer surface.
struct RingSolution {
    double radial, hoop, axial;
};
RingSolution ring(double r, double a, double b, double young, double nu, double thermal) {
    const double lambda = young * nu / ((1 + nu) * (1 - 2 * nu)), mu = young / (2 * (1 + nu));
    const double beta = young * thermal / (1 - 2 * nu);
    const double A = beta / (2 * (lambda + mu) + 2 * mu * a * a / (b * b)), B = -A * a * a;
    return {2 * lambda * A + 2 * mu * (A - B / (r * r)) - beta,
            2 * lambda * A + 2 * mu * (A + B / (r * r)) - beta, 2 * lambda * A - beta};
}

TEST(ThermoSolution, ThickRingHeldAtItsBoreConvergesToTheClosedForm) {
    const double a = 5, b = 15;
    double previous = 1e300;
    for (const int nx : {4, 8, 16, 32}) {
        GridModel g;
        g.nx = nx;
        g.ny = 1;
        g.r0 = a;
        g.width = b - a;
        g.height = 0.5;
        auto w = g.build(120.0, 20.0);
        for (int j = 0; j <= g.ny; ++j)
            for (int i = 0; i <= g.nx; ++i)
                fix(*w, g.node(i, j)) = i == 0 ? 3 : 2;
        ASSERT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_DONE);
        double error = 0, scale = 0;
        for (int i = 0; i < nx; ++i) {
            const double r = g.x(i) + 0.5 * g.width / nx;
            const RingSolution exact = ring(r, a, b, g.young, g.poisson, 12e-6 * 100.0);
            const int e = i + 1;
            error =
                std::max({error, std::abs(stress(*w, e, 1) - exact.radial),
                          std::abs(stress(*w, e, 3) - exact.hoop), std::abs(stress(*w, e, 2) - exact.axial)});
            scale = std::max({scale, std::abs(exact.radial), std::abs(exact.hoop)});
        }
        SCOPED_TRACE(nx);
        EXPECT_LT(error, previous / 1.8); // at least about first order
        previous = error;
        if (nx == 32) {
            EXPECT_LT(error / scale, 0.01);
        }
    }
}

TEST(ThermoSolution, FixedNodeOfNoElementIsANullPivot) {
    GridModel g;
    auto w = g.build(120.0, 20.0);
    // One more node than the element uses, held in x: its pivot is 0 x 1e12.
    auto& s = RESIDUAL_STATE;
    w = std::make_unique<CallWork>(g.elements(), g.nodes() + 1);
    s.RES_NODE_COUNT = g.nodes() + 1;
    s.RES_NODE_XY.resize(s.RES_NODE_COUNT);
    for (int n = 1; n <= g.nodes(); ++n)
        for (int j = 1; j <= 2; ++j)
            w->RES_NODE_POSITIONS[2 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(j - 1)] =
                s.RES_NODE_XY(j, n);
    const int corners[4] = {1, 2, 4, 3};
    for (int c = 0; c < 4; ++c)
        w->RES_ELEMENT_NODES[static_cast<std::size_t>(c)] = corners[c];
    w->ELEMENT_TEMPERATURE[0] = 120.0;
    kv::residual::element_skyline_profile();
    fix(*w, 1) = 3;
    fix(*w, 3) = 1;
    fix(*w, g.nodes() + 1) = 1;
    EXPECT_EQ(SOLVE_RESIDUAL_STEP(0, *w), RESIDUAL_NULL_PIVOT);
}

} // namespace

// A sheet on the axis whose centre was heated to 1400 degrees and the rest not at all, cooled to 20 in
// the final mode and held only on the axis and at one point in y: the shrinkage of the weld spot,
// restrained by the cold sheet around it, leaves the spot in radial and hoop tension and the ring
// around it in hoop compression, and the state balances itself (no hoop or axial force over the
// sections, the nodes of the free edge unloaded).
TEST(ThermoSolution, CooledWeldSpotIsInTensionAndBalanced) {
    GridModel g;
    g.nx = 24;
    g.ny = 4;
    g.width = 12;
    g.height = 2;
    g.flow_c = 300; // a mild steel's strength at room temperature
    auto w = g.build(20.0, 20.0);
    RESIDUAL_STATE.RES_SOLIDUS_TEMPERATURE(1) = 1500.0;
    for (int j = 0; j <= g.ny; ++j)
        fix(*w, g.node(0, j)) = 1;
    fix(*w, g.node(0, 0)) = 3;
    const int spot = 6; // columns of the heated spot: r < 3 mm
    for (int j = 0; j < g.ny; ++j)
        for (int i = 0; i < spot; ++i)
            w->ELEMENT_PEAK_TEMPERATURE[static_cast<std::size_t>(j * g.nx + i)] = 1400.0;
    ASSERT_EQ(SOLVE_RESIDUAL_STEP(1, *w), RESIDUAL_DONE);
    double hoop_force = 0, hoop_abs = 0;
    for (int j = 0; j < g.ny; ++j) {
        double axial_force = 0, axial_abs = 0;
        for (int i = 0; i < g.nx; ++i) {
            const int e = j * g.nx + i + 1;
            const double dr = g.x(i + 1) - g.x(i), r = (g.x(i) + g.x(i + 1)) / 2;
            const double area = dr * (g.y(j + 1) - g.y(j));
            hoop_force += stress(*w, e, 3) * area;
            hoop_abs += std::abs(stress(*w, e, 3)) * area;
            axial_force += stress(*w, e, 2) * r * dr;
            axial_abs += std::abs(stress(*w, e, 2)) * r * dr;
            if (i < spot - 1) {
                EXPECT_GT(stress(*w, e, 1), 50.0) << e;
                EXPECT_GT(stress(*w, e, 3), 50.0) << e;
            }
            if (i == spot + 1) {
                EXPECT_LT(stress(*w, e, 3), -10.0) << e;
            }
        }
        EXPECT_LT(std::abs(axial_force), 0.05 * axial_abs) << "row " << j;
    }
    EXPECT_LT(std::abs(hoop_force), 0.02 * hoop_abs);
    // The hot spot shrank: the nodes of its edge moved towards the axis.
    EXPECT_LT(w->RES_NODE_POSITIONS[2 * static_cast<std::size_t>(g.node(spot, 2) - 1)], g.x(spot));
}
