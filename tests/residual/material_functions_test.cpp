// The material functions of the element: table lookups, the mixture of the workpiece materials, the
// flow stress by object kind under its elastic cap, and the ductility of the cracking-risk rule. The
// expected values are worked out by hand from the tables set here.
#include "platform/records/f32.h"
#include "residual/material_functions.h"
#include "residual/residual_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kv::residual;
using kv::f32;

// Materials: 1 with E 200000 at 20 and 100000 at 220 degrees; 2 and 3 with constant E 210000 and
// 150000. Flow rows: material m has C = 100 m at 0 degrees and 300 m at 200 degrees, e0 0, n 1.
// Objects: 1 electrode (1), 2 and 3 workpieces (2, 3), 4 a coating on 3, 5 an interface between 4 and
// 2. Element k lies in object k.
class MaterialFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_residual_state();
        s.RES_MATERIAL_COUNT = 3;
        table(s.YOUNG_TABLE(1), {{20.0, 200000.0}, {220.0, 100000.0}});
        table(s.YOUNG_TABLE(2), {{20.0, 210000.0}});
        table(s.YOUNG_TABLE(3), {{20.0, 150000.0}});
        for (int m = 1; m <= 3; ++m) {
            table(s.POISSON_TABLE(m), {{0.0, 0.25 + 0.01 * m}});
            table(s.EXPANSION_TABLE(m), {{0.0, 10.0 + m}, {1000.0, 20.0 + m}});
            FlowTable& f = s.FLOW_TABLE(m);
            f.resize(2);
            const double rows[2][5] = {{0.0, 100.0 * m, 0.0, 1.0, 0.1}, {200.0, 300.0 * m, 0.0, 1.0, 0.3}};
            for (int r = 1; r <= 2; ++r)
                for (int j = 1; j <= 5; ++j)
                    f(j, r) = rows[r - 1][j - 1];
            s.RES_MATERIAL_ELONGATION(m) = 10.0 * m;
        }
        s.RES_OBJECT_COUNT = 5;
        const int32_t kinds[] = {1, 2, 2, 3, -1}, materials[] = {1, 2, 3, 0, -1};
        for (int o = 1; o <= 5; ++o) {
            s.RES_OBJECT_KIND(o) = kinds[o - 1];
            s.RES_OBJECT_MATERIAL(o) = materials[o - 1];
        }
        s.RES_COATING_HOST(4) = 3;
        s.RES_INTERFACE_SIDES(1, 5) = 4;
        s.RES_INTERFACE_SIDES(2, 5) = 2;
        s.RES_ELEMENT_COUNT = 5;
        s.RES_ELEMENTS.resize(5);
        s.MIX_MARKS.resize(5);
        for (int e = 1; e <= 5; ++e)
            s.RES_ELEMENTS(5, e) = e;
        s.CURRENT_YOUNG = 1e9; // no cap unless a test sets one
        s.CURRENT_POISSON = 0.3;
    }
    static void table(PointTable& t, std::initializer_list<std::pair<double, double>> points) {
        t.resize(static_cast<int>(points.size()));
        int r = 0;
        for (const auto& [temperature, value] : points) {
            t(1, ++r) = temperature;
            t(2, r) = value;
        }
    }
    // All twelve marks of element e molten, workpiece weights w2 and w3, the process total `total`.
    void molten(int e, double w2, double w3, double total) {
        for (int j = 1; j <= 12; ++j)
            s.MIX_MARKS(j, e) = f32(0.95);
        s.MIX_WEIGHT(2) = w2;
        s.MIX_WEIGHT(3) = w3;
        s.MIX_TOTAL = total;
    }
    double flow(int e, double strain, double temperature) {
        double stress = 0.0;
        FLOW_STRESS_AT(stress, strain, 0.0, temperature, e);
        return stress;
    }
    ResidualState& s = RESIDUAL_STATE;
};

TEST_F(MaterialFunctions, TableLookupsTakeTheEndValuesOutsideAndInterpolateBetween) {
    const struct {
        double temperature, young;
    } cases[] = {{-50.0, 200000.0}, {20.0, 200000.0}, {70.0, 175000.0}, {220.0, 100000.0}, {900.0, 100000.0}};
    for (const auto& c : cases) {
        double e = 0.0;
        YOUNG_MODULUS_AT(1, c.temperature, e);
        EXPECT_EQ(e, c.young) << c.temperature;
    }
    double c = 0, e0 = 0, n = 0, m = 0;
    FLOW_TABLE_LOOKUP(2, c, 50.0, e0, n, m);
    EXPECT_DOUBLE_EQ(c, 300.0);
    EXPECT_DOUBLE_EQ(m, 0.15);
    // A material without a table (position 4) leaves the output as it was.
    double kept = 42.0;
    POISSON_RATIO_AT(4, 100.0, kept);
    EXPECT_EQ(kept, 42.0);
}

TEST_F(MaterialFunctions, ElasticValuesOfTheOwnMaterialOrTheWorkpieceMixture) {
    struct Case {
        const char* what;
        double w2, w3, total;
        double young;
    } cases[] = {
        {"marks molten, total not above 1e-6: own material", 1.0, 1.0, 1e-6, 210000.0},
        {"no workpiece has molten: own material", 0.0, 0.0, 5.0, 210000.0},
        {"only the sheets melt: weighted mean", 1.0, 3.0, 4.0, (210000.0 + 3 * 150000.0) / 4.0},
        {"interfaces hold 10 % of the molten amount: still between the sheets", 1.0, 3.0, 4.0 / 0.9,
         (210000.0 + 3 * 150000.0) / 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        molten(2, c.w2, c.w3, c.total);
        double e = 0, nu = 0, alpha = 0;
        ELASTIC_PROPERTIES_MIXED(2, 20.0, 500.0, e, nu, alpha, 2);
        EXPECT_DOUBLE_EQ(e, c.young);
    }
    // One mark below 0.95: own material, alpha at the peak temperature.
    molten(2, 1.0, 3.0, 4.0);
    s.MIX_MARKS(7, 2) = 0.9499;
    double e = 0, nu = 0, alpha = 0;
    ELASTIC_PROPERTIES_MIXED(2, 20.0, 500.0, e, nu, alpha, 2);
    EXPECT_EQ(e, 210000.0);
    EXPECT_DOUBLE_EQ(nu, 0.27);
    EXPECT_DOUBLE_EQ(alpha, 17.0);
}

TEST_F(MaterialFunctions, FlowStressByObjectKindUnderTheElasticCap) {
    // At 0 degrees C = 100 m; strain 0.5, e0 0, n 1: stress 50 m.
    struct Case {
        const char* what;
        int element;
        double stress;
    } cases[] = {
        {"electrode: its own material", 1, 50.0},
        {"workpiece: its own material", 3, 150.0},
        {"coating: its host's", 4, 150.0},
        {"interface: mean of its sides, the coating side by its host", 5, (150.0 + 100.0) / 2.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(flow(c.element, 0.5, 0.0), c.stress) << c.what;
    // An interface of kind -2 is an interface too.
    s.RES_OBJECT_KIND(5) = -2;
    EXPECT_DOUBLE_EQ(flow(5, 0.5, 0.0), 125.0);

    // The mixture depends on the marks only, not on the kind: the electrode element takes the mean of
    // C = 200 and 300 weighted 1 : 1.
    molten(1, 1.0, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(flow(1, 0.5, 0.0), 125.0);
    // The smaller of the cap and the flow stress: uniaxial strain E, restrained strain E / (1 - 2 nu).
    s.CURRENT_YOUNG = 100.0;
    EXPECT_DOUBLE_EQ(flow(3, 0.5, 0.0), 50.0);
    double stress = 0.0, strain = 0.5;
    RESTRAINED_FLOW_STRESS_AT(stress, strain, 0.0, 0.0, 3);
    EXPECT_DOUBLE_EQ(stress, 0.5 * 100.0 / 0.4);
}

TEST_F(MaterialFunctions, SmallStrainIsRaisedInTheCallersVariable) {
    for (auto* f : {FLOW_STRESS_AT, RESTRAINED_FLOW_STRESS_AT}) {
        double stress = -1.0, strain = 0.0;
        f(stress, strain, 0.0, 0.0, 2);
        EXPECT_EQ(strain, 1e-4);
        EXPECT_DOUBLE_EQ(stress, 200.0 * 1e-4);
    }
}

TEST_F(MaterialFunctions, DuctilityFromTheElongationAndItsLimits) {
    double u = 0.0;
    DUCTILITY_VALUE(2, u, 2);
    EXPECT_EQ(u, 20.0);
    molten(2, 1.0, 1.0, 4.0);
    DUCTILITY_VALUE(2, u, 2);
    EXPECT_DOUBLE_EQ(u, 20.0 * 2.0 / 4.0);

    const struct {
        double u;
        bool electrode;
        double eu, x1;
    } cases[] = {
        {0.5, true, 0.5, 0.1},      {0.5, false, 0.4, 0.1},   {40.0, false, 0.4, 0.1},
        {22.0, false, 0.22, 0.055}, {6.0, false, 0.06, 0.05}, {2.0, false, 0.02, 0.02},
    };
    for (const auto& c : cases) {
        const DuctilityLimits l = ductility_limits(c.u, c.electrode);
        EXPECT_DOUBLE_EQ(l.eu, c.eu) << c.u;
        EXPECT_DOUBLE_EQ(l.x1, c.x1) << c.u;
    }
}

TEST(ObjectKinds, EveryNegativeKindIsAnInterface) {
    for (const int32_t kind : {-1, -2, -7})
        EXPECT_TRUE(is_interface(kind)) << kind;
    for (const int32_t kind : {0, 1, 2, 3})
        EXPECT_FALSE(is_interface(kind)) << kind;
}

} // namespace
