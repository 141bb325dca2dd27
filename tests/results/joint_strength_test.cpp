// Joint strength: a three-sheet stack with known nugget sizes and hardness, the loads worked out by hand
// from the formula and the database values of the low-carbon steel DC04 (C 521 MPa, B 0.004, n 0.22,
// elongation 40 %) and the dual-phase steel DP600 (C 975 MPa, B 0.0008, n 0.16, elongation 22 %).
#include "results/joint_strength.h"
#include "results/node_fields.h"
#include "results_fixture.h"

#include "model/model_materials.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <cmath>
#include <vector>

namespace {

using kv_test::ResultsTest;

// Objects: 1 top sheet DC04 (y 2 .. 3, t 1), 2 inner sheet DP600 (y 1.5 .. 2, t 0.5), 3 bottom sheet
// DC04 (y 0 .. 1.5, t 1.5), interfaces 4 (between 1 and 2) and 5 (between 2 and 3), axisymmetric with
// no molten element, so that every nugget is a disc at the axis (W = 0).
class JointStrength : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        kv::clear_strength_memory();
        OBJECT_MAX_HARDNESS.fill(0.0);
        QUALITY_RANGE = {};
        VIEW_OPTIONS.nugget_sizes = 0;
        MODEL_HEADER.PROBLEM_TYPE = 1;
        auto& om = OBJECT_MODEL;
        om.OBJECT_COUNT = 5;
        sheet(1, 1, 2.0, 3.0, 2.5, 0.4, 150.0);
        sheet(2, 2, 1.5, 2.0, 0.3, 2.2, 300.0);
        sheet(3, 1, 0.0, 1.5, 2.6, 0.6, 150.0);
        for (int i : {4, 5}) {
            om.OBJECT_KIND(i) = -1;
            om.OBJECT_MATERIAL_INDEX(i) = -1;
        }
        INTERFACE_SHEETS(1, 4) = 1;
        INTERFACE_SHEETS(2, 4) = 2;
        INTERFACE_SHEETS(1, 5) = 2;
        INTERFACE_SHEETS(2, 5) = 3;
        INTERFACE_ORDER(0) = 2;
        INTERFACE_ORDER(1) = 4;
        INTERFACE_ORDER(2) = 5;
        TOP_SHEET = 1;
        BOTTOM_SHEET = 3;
        WELD_TASK_INPUT.WORKPIECE_LIST(0) = 3;
        for (int i = 1; i <= 3; ++i)
            WELD_TASK_INPUT.WORKPIECE_LIST(i) = i;
        auto& mm = MODEL_MATERIALS;
        mm.MATERIAL_COUNT = 2;
        material(1, 521.0, 0.004, 0.22, 40.0);
        material(2, 975.0, 0.0008, 0.16, 22.0);
    }
    static void sheet(int o, int m, double y0, double y1, double v1, double v2, double hv) {
        auto& om = OBJECT_MODEL;
        om.OBJECT_KIND(o) = 2;
        om.OBJECT_MATERIAL_INDEX(o) = m;
        om.OUTLINE_POINT_COUNT(o) = 4;
        const double xy[4][2] = {{0.0, y0}, {10.0, y0}, {10.0, y1}, {0.0, y1}};
        for (int j = 0; j < 4; ++j) {
            om.OBJECT_OUTLINES(j + 1, o).x = xy[j][0];
            om.OBJECT_OUTLINES(j + 1, o).y = xy[j][1];
        }
        OBJECT_NUGGET_SIZES(1, o) = v1;
        OBJECT_NUGGET_SIZES(2, o) = v2;
        OBJECT_MAX_HARDNESS(o) = hv;
    }
    static void material(int m, double c, double b, double n, double elongation) {
        auto mat = kv::model_material(MODEL_MATERIALS, m);
        mat.curves().flow(1) = {20.0, c, b, n, 0.01};
        mat.mechanics(kv::MECH_ELONGATION) = elongation;
        for (int k = 1; k <= 3; ++k)
            mat.strength_factor(k) = 1.0;
    }
    static std::pair<double, int> side(int side, int object, int kind) {
        double strength = -1.0;
        int32_t failure = -1;
        EVALUATE_SIDE_STRENGTH(side, object, kind, strength, failure);
        return {strength, failure};
    }
    struct Joint {
        double strength = -1.0;
        int32_t where = 0;
        int32_t failure = -1;
    };
    static Joint joint(int choice, int where, int kind) {
        Joint j;
        j.where = where;
        EVALUATE_JOINT_STRENGTH(choice, j.where, kind, j.strength, j.failure);
        return j;
    }
    static Joint sheet_strength(int choice, int where, int kind) {
        Joint j;
        j.where = where;
        EVALUATE_SHEET_STRENGTH(choice, j.where, kind, j.strength, j.failure);
        return j;
    }
};

constexpr double kRel = 1e-14;

// The worked example, the top sheet at its lower surface: t = 1, D = 2.5 (a radius), h = 0.4.
// p = h / t = 0.4 >= 0.3, q = 1. e = max(0.15, 0.40) + 0.004 = 0.404; sigma_f = 521 · 0.404^0.22 =
// 426.81691616959785 MPa; g = (400 / 426.8169...)^1.618 = 0.9003308220267374; sigma_u = max(1.15 ·
// 426.8169..., 3 · 150) = 490.83944341892925. Disc: Ai = 1.15 π D² = 22.580196729542852 mm², Ap = 2 π t
// D = 15.707963267948966 mm². Cross tension: f = min(1, 0.866 sqrt(0.866)) = 0.80589...; Fi = q sigma_u
// g Ai / 1000 = 9.978592659140043, Fp = f 0.8660254 sigma_f g Ap / 1000 = 4.212802293094693 kN: plug.
// Tensile shear: Fi = 9.598376919136571, Fp = 5.403041908840647. Peel: f = min(0.866, 0.618
// sqrt(0.866)) = 0.5751...; Fi = 5.738741919571479, Fp = 3.0063645549991733.
TEST_F(JointStrength, WorkedExampleOfTheTopSheet) {
    const struct {
        int kind;
        double strength;
    } cases[] = {
        {1, 4.212802293094693}, {2, 5.403041908840647}, {3, 3.0063645549991733}, {7, 3.0063645549991733}};
    for (const auto& c : cases) {
        const auto [s, f] = side(-1, 1, c.kind);
        EXPECT_NEAR(s, c.strength, kRel * c.strength) << "kind " << c.kind;
        EXPECT_EQ(f, kv::FAILURE_PLUG) << "kind " << c.kind;
    }
    // The material's factor scales the strength of its kind only.
    kv::model_material(MODEL_MATERIALS, 1).strength_factor(kv::STRENGTH_TENSILE_SHEAR) = 0.5;
    EXPECT_NEAR(side(-1, 1, 2).first, 0.5 * 5.403041908840647, kRel * 5.4);
    EXPECT_NEAR(side(-1, 1, 1).first, 4.212802293094693, kRel * 4.2);
}

TEST_F(JointStrength, PlaneAndRingAreas) {
    // Plane model without a molten element: r = D / 2, Ai = 1.15 D r, Ap = 2 t r.
    MODEL_HEADER.PROBLEM_TYPE = 0;
    EXPECT_NEAR(side(-1, 1, 1).first, 0.6704883092148921, kRel);
    EXPECT_NEAR(side(-1, 1, 3).first, 0.4784777796643847, kRel);
    // Axisymmetric with the molten zone of the top sheet from x = 1 to 1.25 (one element molten whole):
    // a ring, r = D / 2 + 1.125, Ai = 1.15 · 2 π r D, Ap = 4 π t r.
    MODEL_HEADER.PROBLEM_TYPE = 1;
    grid_mesh(1, 1, 0.25, 1.0, 2.0, [](int, int) { return 1; });
    for (int k = 1; k <= kv::SIDE_SLOTS; ++k)
        ELEMENT_SIDE_VALUES(k, 1) = 1.0;
    const struct {
        int kind;
        double strength;
    } ring[] = {{1, 8.004324356879916}, {2, 10.265779626797228}, {3, 5.71209265449843}};
    for (const auto& c : ring)
        EXPECT_NEAR(side(-1, 1, c.kind).first, c.strength, kRel * c.strength) << "kind " << c.kind;
}

TEST_F(JointStrength, FailureModeOfTheLoads) {
    const struct {
        double fi, fp;
        int failure;
    } cases[] = {{2.0, 2.0, 2}, {1.0, 2.0, 1}, {2.0, 1.0, 2}, {0.0, 0.0, 1}, {5e-7, 3.0, 1}, {3.0, 5e-7, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(kv::failure_of_loads(c.fi, c.fp), c.failure) << c.fi << " " << c.fp;
    // No nugget: strength 0, interfacial.
    OBJECT_NUGGET_SIZES(1, 1) = 0.0;
    const auto [s, f] = side(-1, 1, 1);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(f, kv::FAILURE_INTERFACIAL);
}

// The inner sheet (t = 0.5 < 0.6) at its upper surface: D = 0.3, h = t / 2 = 0.25, h / t = 0.5 > h, so
// p = h = 0.25 and q = 0.25 / 0.3 = 0.8333...; sigma_f = 975 · 0.2208^0.16, interfacial fracture.
TEST_F(JointStrength, ThinInnerSheetAndMaterialLimits) {
    const auto [s, f] = side(1, 2, 1);
    EXPECT_NEAR(s, 0.150709251969663, kRel);
    EXPECT_EQ(f, kv::FAILURE_INTERFACIAL);
    // A side other than -1 and +1 keeps D and h of the last call (here the inner sheet's upper side).
    EXPECT_NEAR(side(0, 2, 1).first, 0.150709251969663, kRel);

    // sigma_f from C with n = 0 and B = 0.85: D = 0.1, hardness 500 HV (sigma_u = 1500), all interfacial.
    // sigma_f 400: g = 1; 1000: (0.4)^1.618 = 0.227, so g = 0.618; sigma_f 500 with 250 HV: sigma_u =
    // max(575, 750) = 750; with no hardness 1.15 · 500 = 575.
    const struct {
        double c, hv, strength;
    } cases[] = {{400.0, 500.0, 0.05419247215090285},
                 {1000.0, 500.0, 0.033490946212957916},
                 {500.0, 250.0, 0.01888463361631424},
                 {500.0, 0.0, 0.014478218805677748}};
    for (const auto& c : cases) {
        material(1, c.c, 0.85, 0.0, 15.0);
        OBJECT_NUGGET_SIZES(1, 1) = 0.1;
        OBJECT_NUGGET_SIZES(2, 1) = 0.5;
        OBJECT_MAX_HARDNESS(1) = c.hv;
        const auto [cs, cf] = side(-1, 1, 1);
        EXPECT_NEAR(cs, c.strength, kRel * c.strength) << c.c << " MPa, " << c.hv << " HV";
        EXPECT_EQ(cf, kv::FAILURE_INTERFACIAL);
    }
    EXPECT_NEAR(0.033490946212957916 / 0.05419247215090285, kv::f32(0.618), 1e-12);
    EXPECT_NEAR(0.01888463361631424 / 0.014478218805677748, 750.0 / (kv::f32(1.15) * 500.0), 1e-12);
}

// Sides of the interfaces, cross tension: interface 4 Fu = 4.2128 (plug), Fl = 0.15071 (interfacial);
// interface 5 Fu = 1.6140 (the inner sheet at D 2.2, plug), Fl = 8.0490 (plug).
TEST_F(JointStrength, WeakestAndStrongestInterfacesAndTheirQueries) {
    const struct {
        int choice, where;
        double strength;
        int where_out, failure;
    } cases[] = {
        {1, 0, 0.150709251969663, 2, 1},   // weakest: interface 4, its lower sheet
        {2, 0, 1.6139792111568143, -2, 2}, // strongest: interface 5, its upper sheet
        {0, 0, 0.150709251969663, 0, 1},   // the top sheet's interface
        {5, 0, 1.6139792111568143, 0, 2},  // WORKPIECE_LIST entry 3: the bottom sheet
        {0, 2, 0.150709251969663, 2, 1},   // a given sheet: all sides of both its interfaces
        {0, 3, 1.6139792111568143, 3, 2},
        {6, 0, 0.0, 0, 0},  // no entry 4 in WORKPIECE_LIST
        {-1, 0, 0.0, 0, 0}, // no such choice
    };
    for (const auto& c : cases) {
        const Joint j = joint(c.choice, c.where, 1);
        EXPECT_NEAR(j.strength, c.strength, kRel) << c.choice << " " << c.where;
        EXPECT_EQ(j.where, c.where_out) << c.choice << " " << c.where;
        EXPECT_EQ(j.failure, c.failure) << c.choice << " " << c.where;
    }
    // A sheet without an interface.
    OBJECT_MODEL.OBJECT_COUNT = 6;
    sheet(6, 1, 5.0, 6.0, 2.0, 0.5, 0.0);
    const Joint lone = joint(0, 6, 1);
    EXPECT_EQ(lone.strength, 1e10);
    EXPECT_EQ(lone.failure, 0);

    // The queries re-run the last search and return the remembered weakest and strongest results.
    joint(1, 0, 1);
    joint(2, 0, 1);
    const Joint weakest = joint(0, -1, 1), strongest = joint(0, -3, 1), other = joint(0, -2, 1);
    EXPECT_NEAR(weakest.strength, 0.150709251969663, kRel);
    EXPECT_EQ(weakest.where, 2);
    EXPECT_NEAR(strongest.strength, 1.6139792111568143, kRel);
    EXPECT_EQ(strongest.where, -2);
    EXPECT_EQ(other.strength, 0.0);

    // Without interfaces the weakest search gives 1e10, the strongest 0.
    INTERFACE_ORDER(0) = 0;
    EXPECT_EQ(joint(1, 0, 1).strength, 1e10);
    EXPECT_EQ(joint(2, 0, 1).strength, 0.0);
    // An interface count beyond the capacity reads no further than the list.
    INTERFACE_ORDER(0) = 1000;
    EXPECT_NEAR(joint(1, 0, 1).strength, 0.150709251969663, kRel);
}

// Sheet formula of the quality range: the top sheet (t = 1, C = 521, 150 HV) at half the applied
// values 3.5, 5 and 6.5 mm, h = 1e10 and q = 1; disc areas pi D², 2 pi t D without the factor 1.15.
TEST_F(JointStrength, SheetStrengthQueriesAndInterfaceChoice) {
    QUALITY_RANGE.applied.lower = 3.5;
    QUALITY_RANGE.applied.second = 5.0;
    QUALITY_RANGE.applied.upper = 6.5;
    const struct {
        int where, kind;
        double strength;
    } cases[] = {{-1, 1, 4.296394526072285}, {-1, 3, 2.8532095176982075}, {-2, 1, 6.1377064658175495},
                 {-2, 2, 7.087213087696279}, {-3, 1, 7.979018405562815},  {-3, 3, 5.298817675725243}};
    for (const auto& c : cases) {
        const Joint j = sheet_strength(0, c.where, c.kind);
        EXPECT_NEAR(j.strength, c.strength, kRel * c.strength) << c.where << " " << c.kind;
        EXPECT_EQ(j.where, -1) << c.where;
        EXPECT_EQ(j.failure, kv::FAILURE_PLUG);
    }
    // Size word 2 with interfaces in a file above 8.1: the weaker sheet of interface 1 (sheets 1 and 2).
    // The inner sheet takes D = value 1 = 0.3 (not above value 2) and h = 1e10, so q = 1: 0.31703 kN,
    // interfacial; the top sheet gives 6.1377 (D 2.5).
    VIEW_OPTIONS.nugget_sizes = 2;
    QUALITY_RANGE.applied = {};
    Joint j = sheet_strength(1, -4, 1);
    EXPECT_NEAR(j.strength, 0.31702596208278166, kRel);
    EXPECT_EQ(j.where, 2);
    EXPECT_EQ(j.failure, kv::FAILURE_INTERFACIAL);
    // Interface position beyond the count: no such sheet.
    EXPECT_EQ(sheet_strength(3, -4, 1).strength, 0.0);
    // A data file of 8.1 takes the choice as a sheet choice: 1 the weakest sheet.
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(8.1);
    j = sheet_strength(1, -4, 1);
    EXPECT_NEAR(j.strength, 0.31702596208278166, kRel);
    // The remembered target of a positive where serves where 0; the bottom sheet: 11.056 kN, plug.
    sheet_strength(0, 3, 1);
    j = sheet_strength(0, 0, 1);
    EXPECT_NEAR(j.strength, 11.056376586120113, kRel * 11.0);
    EXPECT_EQ(j.where, 3);
    // A target that is not a sheet: strength 0; choice beyond WORKPIECE_LIST: 0.
    EXPECT_EQ(sheet_strength(0, 4, 1).strength, 0.0);
    EXPECT_EQ(sheet_strength(9, -4, 1).strength, 0.0);
}

TEST_F(JointStrength, SheetWithoutOutlinePointsGivesFiniteStrengths) {
    OBJECT_MODEL.OUTLINE_POINT_COUNT(2) = 0;
    for (int kind : {1, 2, 3}) {
        EXPECT_TRUE(std::isfinite(side(1, 2, kind).first));
        const Joint weakest = sheet_strength(1, -4, kind), strongest = sheet_strength(2, -4, kind);
        EXPECT_TRUE(std::isfinite(weakest.strength)) << kind;
        EXPECT_TRUE(std::isfinite(strongest.strength)) << kind;
        EXPECT_GT(strongest.strength, 0.0);
    }
}

// The weld-zone hardness from the job's .hdv: per object the largest mean of an element's four nodes.
TEST_F(ResultsTest, ObjectHardnessFromTheHardnessFile) {
    grid_mesh(3, 1, 1.0, 0.0, 0.0, [](int i, int) { return i < 2 ? 1 : 2; });
    OBJECT_MODEL.OBJECT_COUNT = 2;
    OBJECT_MAX_HARDNESS.fill(-1.0);
    // Elements (1 2 6 5), (2 3 7 6), (3 4 8 7): means 175 and 275 in object 1, 375 in object 2.
    const std::vector<double> hv = {100.0, 200.0, 300.0, 400.0, 150.0, 250.0, 350.0, 450.0};
    ASSERT_EQ(kv::write_node_field(job_file("hdv"), hv), kv::IO_OK);
    kv::read_object_max_hardness();
    EXPECT_EQ(OBJECT_MAX_HARDNESS(1), 275.0);
    EXPECT_EQ(OBJECT_MAX_HARDNESS(2), 375.0);
    EXPECT_EQ(OBJECT_MAX_HARDNESS(3), 0.0);
    // A file cut short, or none: no hardness, no message.
    { std::ofstream(job_file("hdv")) << "100 200 300\n"; }
    kv::read_object_max_hardness();
    EXPECT_EQ(OBJECT_MAX_HARDNESS(1), 0.0);
    std::filesystem::remove(job_file("hdv"));
    OBJECT_MAX_HARDNESS(2) = 9.0;
    kv::read_object_max_hardness();
    EXPECT_EQ(OBJECT_MAX_HARDNESS(2), 0.0);
    EXPECT_TRUE(ask_->shown().empty());
}

} // namespace
