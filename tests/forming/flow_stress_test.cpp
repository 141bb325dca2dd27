// Flow stress of an element from its material's table, with the coating, interface and near-solidus
// rules. The laws below use n = 0 and a strain rate of 1, so S is the table's C at the temperature and
// D = C x M shows the rate exponent.
#include "forming/flow_stress.h"
#include "forming/solver_state.h"
#include "platform/records/f32.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

using namespace kv::forming;
using kv::f32;

// Material 1: C 100 at every temperature, solidus 1000. Material 2: C 200 at 0 falling to 100 at 1000,
// solidus 1500. Material 3: no points.
void set_material(int m, std::initializer_list<std::array<double, 5>> points, double solidus) {
    SolverState& s = SOLVER_STATE;
    int k = 0;
    for (const auto& p : points) {
        ++k;
        for (int i = 1; i <= 5; ++i)
            s.FLOW_CURVES(i, k, m) = p[static_cast<std::size_t>(i - 1)];
    }
    s.FLOW_CURVE_COUNT(m) = k;
    s.SOLIDUS_TEMPERATURE(m) = solidus;
}

// Objects and one element each (element k belongs to object k): 1 workpiece of material 1,
// 2 electrode of material 2, 3 coating of material 2 on host 1, 4 interface between two objects of
// material 2, 5 an object without material, 6 a workpiece of material 3, 7 a coating without host of
// material 1, 8 an interface between objects 1 and 2.
class FlowStress : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_solver_state();
        SolverState& s = SOLVER_STATE;
        SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.001;
        set_material(1, {{0, 100, 0, 0, 0.02}}, 1000);
        set_material(2, {{0, 200, 0, 0, 0.02}, {1000, 100, 0, 0, 0.02}}, 1500);
        set_material(3, {}, 1200);
        const int kinds[] = {2, 1, 3, -1, 2, 2, 3, -1};
        const int materials[] = {1, 2, 2, -1, 0, 3, 1, -2};
        s.OBJECT_COUNT = 8;
        s.ELEMENT_COUNT = 8;
        s.NODE_COUNT = 4;
        for (int o = 1; o <= 8; ++o) {
            s.OBJECT_KIND(o) = kinds[o - 1];
            s.OBJECT_MATERIAL_INDEX(o) = materials[o - 1];
            for (int c = 1; c <= 4; ++c)
                s.ELEMENT_NODES(c, o) = c;
            s.ELEMENT_NODES(5, o) = o;
        }
        s.COATING_HOST(3, 1) = 1;
        s.COATING_SQUEEZE_ON(3) = 0;
        s.INTERFACE_SIDES(1, 4) = 2;
        s.INTERFACE_SIDES(2, 4) = 2;
        s.INTERFACE_SIDES(1, 8) = 1;
        s.INTERFACE_SIDES(2, 8) = 2;
        s.AMBIENT_TEMPERATURE = 20.0;
        s.CONTACT_CODES.fill(-1);
    }

    void flow(int element, double T, double& S, double& D, int use = 0, int interface_mode = 0) {
        int material = 77;
        double e = 0.2, r = 1.0;
        GET_FLOW_STRESS(material, S, D, e, r, T, interface_mode, element, use);
        EXPECT_EQ(material, 77);
        EXPECT_EQ(SOLVER_STATE.CURRENT_MATERIAL, 77);
    }
};

TEST_F(FlowStress, TableOfStates) {
    const double mh03 = f32(0.08) * 0.3 + f32(0.01); // rate exponent at h = 0.3
    const double f1 = (1000.0 - f32(0.8) * 1000.0) * f32(0.618) / (f32(0.2) * 1000.0) + 1.0;
    const double f2 = (1000.0 - 0.75 * 1000.0) * f32(5.618) / (0.25 * 1000.0) + 1.0;
    // The interface of material 2 at T = 1000 for the element matrix: T' = 1000 x 0.618 + 0.382 x 20.
    const double Tl = 1000.0 * f32(0.618) + f32(0.382) * 20.0;
    const double Sl = 200.0 - 100.0 * Tl / 1000.0;
    struct Case {
        const char* name;
        int element;
        double T;
        int use, interface_mode;
        bool on_symmetry_line;
        double S, D; // D < 0: not checked
    };
    const Case cases[] = {
        {"material without points gives zero", 6, 500, 0, 0, false, 0.0, 0.0},
        {"below the first point takes the first", 2, -50, 0, 0, false, 200.0, -1},
        {"above the last point takes the last", 2, 2000, 0, 0, false, 100.0, -1},
        {"between points interpolates linearly", 2, 250, 0, 0, false, 175.0, -1},
        {"rate exponent from the homologous temperature", 1, 300, 0, 0, false, 100.0, 100.0 * mh03},
        {"rate exponent of the table when larger", 1, 0, 0, 0, false, 100.0, 100.0 * 0.02},
        {"workpiece near solidus on the axis, element matrix", 1, 1100, 1, 0, true, 100.0 * f1 * f2, -1},
        {"the same element for its stresses", 1, 1100, 0, 0, true, 100.0, -1},
        {"near solidus off the axis", 1, 1100, 1, 0, false, 100.0 * f1, -1},
        {"electrode near solidus keeps the table", 2, 1500, 1, 0, true, 100.0, -1},
        {"interface of one material, writers", 4, 400, 9, 0, false, 160.0, -1},
        {"interface of one material, element matrix", 4, 1000, 1, 1, false, ((Sl + Sl) / 2 + 100.0) / 2, -1},
        {"interface of two materials: geometric mean", 8, 400, 9, 0, false, std::sqrt(100.0 * 160.0), -1},
        {"coating without squeeze-out takes its host", 3, 400, 0, 0, false, (f32(0.382) + f32(0.618)) * 100.0,
         -1},
        {"coating for the writers takes its host", 3, 400, 9, 0, false, 100.0, -1},
        {"coating without host stands alone", 7, 400, 9, 0, false, 100.0, -1},
        {"object without material gives zero", 5, 400, 1, 1, false, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SOLVER_STATE.CONTACT_CODES(2, 3) = c.on_symmetry_line ? 1 : 0;
        double S = -1, D = -1;
        flow(c.element, c.T, S, D, c.use, c.interface_mode);
        EXPECT_NEAR(S, c.S, 1e-9 * std::max(1.0, c.S));
        if (c.D >= 0) {
            EXPECT_NEAR(D, c.D, 1e-9 * std::max(1.0, c.D));
        }
    }
}

TEST_F(FlowStress, RateExponentAndLaw) {
    EXPECT_NEAR(flow_rate_exponent(0.3, 0.02, 0.0), 0.034, 1e-8); // mp 0.005, mh 0.034
    EXPECT_NEAR(flow_rate_exponent(1.0, 0.0, 0.0), 0.25, 1e-8);
    EXPECT_NEAR(flow_rate_exponent(-0.5, 0.0, 0.0), 0.05, 1e-8); // |h| counts
    EXPECT_EQ(flow_rate_exponent(0.0, 0.0, 3000.0), f32(0.05));  // the load exponent is capped
    EXPECT_NEAR(flow_rate_exponent(0.0, 0.0, 600.0), 0.015, 1e-8);

    // C (e + B)^n r^M above the floor, linear in r below it.
    const FlowLaw law{100.0, 0.1, 0.5, 0.0};
    double S = 0, D = 0;
    flow_law_stress(law, 0.1, 0.3, 2.0, 0.001, S, D);
    EXPECT_NEAR(S, 100.0 * std::sqrt(0.4) * std::pow(2.0, 0.1), 1e-12);
    EXPECT_NEAR(D, 100.0 * 0.1 * std::sqrt(0.4) * std::pow(2.0, -0.9), 1e-12);
    flow_law_stress(law, 0.1, 0.3, 0.0005, 0.001, S, D);
    EXPECT_NEAR(S, 100.0 * std::sqrt(0.4) * std::pow(0.001, 0.1) * 0.5, 1e-12);
    EXPECT_NEAR(D, 100.0 * std::sqrt(0.4) * std::pow(0.001, 0.1) / 0.001, 1e-9);
}

TEST_F(FlowStress, PressLoadRaisesTheRateExponent) {
    SolverState& s = SOLVER_STATE;
    s.PRESS_TOOL = 2;
    s.PRESS_DIRECTION = 2;
    s.TOOL_PROFILE_MEAN(2, 2) = -3000.0;
    double S = 0, D = 0;
    flow(1, 0.0, S, D);
    EXPECT_NEAR(D, 100.0 * f32(0.05), 1e-9);
    s.PRESS_TOOL_2 = 3;
    s.TOOL_PROFILE_MEAN(2, 2) = 60.0;
    s.TOOL_PROFILE_MEAN(2, 3) = 1800.0; // the larger of the two press tools counts
    flow(1, 0.0, S, D);
    EXPECT_NEAR(D, 100.0 * (1800.0 / 60000.0 + f32(0.005)), 1e-9);
}

TEST_F(FlowStress, StrainAndRateAreRaisedToTheFloorInPlace) {
    int material = 0;
    double S = 0, D = 0, e = 0.0, r = 0.0;
    GET_FLOW_STRESS(material, S, D, e, r, 20.0, 0, 1, 0);
    EXPECT_EQ(e, 0.0004);
    EXPECT_EQ(r, 0.0004);
    SOLVER_STATE.SWITCH_ELASTIC_LOADING = 1;
    e = r = 0.0;
    GET_FLOW_STRESS(material, S, D, e, r, 20.0, 0, 1, 0);
    EXPECT_EQ(e, 0.0001);
    EXPECT_EQ(S, 0.0); // elastic loading limits by the modulus, and material 1 has no modulus curve
    SOLVER_STATE.MODULUS_CURVE_COUNT(1) = 1;
    SOLVER_STATE.MODULUS_CURVES(1, 1, 1) = 0.0;
    SOLVER_STATE.MODULUS_CURVES(2, 1, 1) = 50000.0;
    e = r = 1e-6;
    GET_FLOW_STRESS(material, S, D, e, r, 20.0, 0, 1, 0);
    EXPECT_NEAR(S, 50000.0 * 0.0001 * std::pow(0.0001, 0.02), 1e-9); // E e r^M below the viscous stress
}

// The element's law taken once for its Gauss points gives GET_FLOW_STRESS's stresses bit for bit, at
// rates above and below the floor, near the solidus on and off the axis and under elastic loading; it
// leaves the blended laws (coatings, interfaces) and the elements without a law to GET_FLOW_STRESS.
TEST_F(FlowStress, ElementLawGivesTheStressesOfEachPoint) {
    SolverState& s = SOLVER_STATE;
    s.MODULUS_CURVE_COUNT(1) = 1;
    s.MODULUS_CURVES(1, 1, 1) = 0.0;
    s.MODULUS_CURVES(2, 1, 1) = 50000.0;
    const struct {
        int element;
        double T;
        bool axis, elastic;
    } cases[] = {{1, 300, false, false}, {1, 1100, true, false}, {1, 1100, false, false},
                 {2, 250, false, false}, {2, 1500, true, false}, {1, 300, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "element " << c.element << " at " << c.T);
        s.CONTACT_CODES(2, 3) = c.axis ? 1 : 0;
        s.SWITCH_ELASTIC_LOADING = c.elastic ? 1 : 0;
        s.CURRENT_MATERIAL = 77;
        double e = 0.0;
        ElementFlow flow;
        ASSERT_TRUE(element_flow(e, c.T, c.element, 1, flow));
        EXPECT_EQ(s.CURRENT_MATERIAL, 77);
        for (double rate : {0.0, 1e-5, 0.002, 1.0, 350.0}) {
            double r = rate, S = -1, D = -1;
            element_flow_stress(flow, r, S, D);
            int material = 77;
            double e2 = 0.0, r2 = rate, S2 = -1, D2 = -1;
            GET_FLOW_STRESS(material, S2, D2, e2, r2, c.T, 1, c.element, 1);
            EXPECT_EQ(e, e2);
            EXPECT_EQ(r, r2);
            EXPECT_EQ(S, S2) << rate;
            EXPECT_EQ(D, D2) << rate;
            EXPECT_GT(S, 0.0);
        }
    }
    for (int element : {3, 4, 5, 7, 8, 9}) {
        double e = 0.2;
        ElementFlow flow;
        EXPECT_FALSE(element_flow(e, 400, element, 1, flow)) << element;
    }
}

TEST_F(FlowStress, SqueezedOutCoatingStaysBlended) {
    SolverState& s = SOLVER_STATE;
    s.COATING_SQUEEZE_ON(3) = 1;
    s.COATING_SQUEEZE_MODE(3) = 1;
    s.COATING_SQUEEZE_TEMPS(1, 3) = 0.0;
    s.COATING_SQUEEZE_TEMPS(2, 3) = 800.0;
    s.COATING_SQUEEZE_TEMPS(3, 3) = 0.05;
    double S = 0, D = 0;
    // Thicker than the third squeeze value, below the squeeze range: between own and blended stress.
    s.ELEMENT_LOCAL_THICKNESS(3) = 0.1;
    flow(3, 400.0, S, D);
    const double Sc = 160.0, Sb = f32(0.618) * 160.0 + f32(0.382) * 100.0;
    EXPECT_NEAR(S, 0.5 * Sb + 0.5 * Sc, 1e-9);
    EXPECT_EQ(s.ELEMENT_FLAG(3), 0);
    // Thinner: squeezed out, blended, and it stays so once thick again.
    s.ELEMENT_LOCAL_THICKNESS(3) = 0.01;
    flow(3, 400.0, S, D);
    EXPECT_NEAR(S, Sb, 1e-9);
    EXPECT_EQ(s.ELEMENT_FLAG(3), 1);
    s.ELEMENT_LOCAL_THICKNESS(3) = 0.1;
    flow(3, 400.0, S, D);
    EXPECT_NEAR(S, Sb, 1e-9);
}

// The table values and strain terms kept for a pass give the lookups' results bit for bit: the same
// element at several temperatures and strains, two materials beside an interface at two temperatures
// each, more keys than an element keeps, and the modulus of elastic loading.
TEST_F(FlowStress, KeptTableValuesGiveTheLookupsResults) {
    SolverState& s = SOLVER_STATE;
    set_material(1, {{0, 100, 0.01, 0.2, 0.02}, {1000, 60, 0.03, 0.1, 0.05}}, 1000);
    set_material(2, {{0, 200, 0.02, 0.3, 0.02}, {1000, 100, 0.05, 0.15, 0.04}}, 1500);
    s.MODULUS_CURVE_COUNT(1) = 2;
    s.MODULUS_CURVES(1, 1, 1) = 0.0;
    s.MODULUS_CURVES(2, 1, 1) = 200000.0;
    s.MODULUS_CURVES(1, 2, 1) = 1000.0;
    s.MODULUS_CURVES(2, 2, 1) = 50000.0;
    struct Ask {
        int element;
        double T, e, r;
    };
    // Element 8 lies between objects of materials 1 and 2; element 1 is of material 1.
    const Ask asks[] = {{1, 250, 0.2, 1.0}, {1, 900, 0.2, 1.0},  {1, 250, 0.2, 3.0},  {1, 250, 0.5, 3.0},
                        {8, 400, 0.2, 1.0}, {8, 700, 0.2, 2.0},  {8, 400, 0.2, 2.0},  {1, 100, 0.1, 1e-5},
                        {1, 300, 0.1, 2.0}, {1, 500, 0.1, 2.0},  {1, 700, 0.1, 2.0},  {1, 900, 0.1, 2.0},
                        {1, 100, 0.1, 2.0}, {2, 1200, 0.3, 0.5}, {1, 250, 0.5, 1e-3}, {8, 700, 0.2, 1.0}};
    for (const int elastic : {0, 1}) {
        SCOPED_TRACE(elastic == 1 ? "elastic loading" : "viscoplastic");
        s.SWITCH_ELASTIC_LOADING = elastic;
        const auto evaluate = [&](const Ask& a, double& S, double& D) {
            int material = 0;
            double e = a.e, r = a.r;
            GET_FLOW_STRESS(material, S, D, e, r, a.T, 1, a.element, 1);
        };
        std::vector<std::array<double, 2>> looked_up;
        for (const Ask& a : asks) {
            double S = 0, D = 0;
            evaluate(a, S, D);
            looked_up.push_back({S, D});
        }
        keep_flow_laws(s.ELEMENT_COUNT);
        for (int round = 0; round < 2; ++round)
            for (std::size_t k = 0; k < std::size(asks); ++k) {
                SCOPED_TRACE(testing::Message() << "round " << round << " ask " << k);
                double S = -1, D = -1;
                evaluate(asks[k], S, D);
                EXPECT_EQ(S, looked_up[k][0]);
                EXPECT_EQ(D, looked_up[k][1]);
            }
        drop_flow_laws();
    }
    // Once dropped, a changed table is looked up again.
    s.SWITCH_ELASTIC_LOADING = 0;
    keep_flow_laws(s.ELEMENT_COUNT);
    double S = 0, D = 0, before = 0;
    int material = 0;
    double e = 0.2, r = 1.0;
    GET_FLOW_STRESS(material, before, D, e, r, 250.0, 1, 1, 1);
    drop_flow_laws();
    s.FLOW_CURVES(2, 1, 1) = 150.0;
    GET_FLOW_STRESS(material, S, D, e, r, 250.0, 1, 1, 1);
    EXPECT_GT(S, before);
}

TEST_F(FlowStress, ElementOutsideTheMeshGivesZero) {
    double S = -1, D = -1;
    flow(0, 400.0, S, D);
    EXPECT_EQ(S, 0.0);
    flow(9, 400.0, S, D);
    EXPECT_EQ(S, 0.0);
    EXPECT_EQ(D, 0.0);
}

} // namespace
