// The joint strength of standard task 2 as loaded: three galvanised DC04 sheets, 0.8 mm below (object 4),
// 1.5 mm in the middle (7) and 0.8 mm on top (10), with interface 8 between 10 and 7 and interface 6
// between 7 and 4, axisymmetric, and nugget sizes and hardness set by hand (180 HV in every sheet).
//
// By hand from the database values of DC04 (C 521 MPa, B 0.004, n 0.22, elongation 40 %): sigma_f =
// 521 · 0.404^0.22 = 426.8169 MPa, g = 0.90033, sigma_u = max(490.84, 540) = 540 MPa, discs at the axis.
// Cross tension: interface 8, upper side (sheet 10, D 2.0, h 0.35, q 1) 2.411548749600443 kN, plug;
// lower side (sheet 7, D 2.4, h = t / 2) 7.429835523822413, plug. Interface 6, upper side (sheet 7,
// D 1.6) 4.496592660413962, interfacial; lower side (sheet 4, D 2.2, h 0.35) 2.652703624560487, plug.
#include "results/joint_strength.h"
#include "task_fixture.h"

#include "results/splash_parts.h"

namespace {

class Task2Strength : public kv_test::StandardTaskTest {
  protected:
    void SetUp() override {
        StandardTaskTest::SetUp();
        open_task("Task2_Galvanised_3_sheets");
        ASSERT_EQ(MODEL_HEADER.PROBLEM_TYPE, 1);
        ASSERT_EQ(INTERFACE_ORDER(0), 2);
        ASSERT_EQ(INTERFACE_ORDER(1), 8);
        ASSERT_EQ(INTERFACE_ORDER(2), 6);
        kv::clear_strength_memory();
        OBJECT_MAX_HARDNESS.fill(0.0);
        const struct {
            int object;
            double v1, v2;
        } sizes[] = {{10, 2.0, 0.35}, {7, 2.4, 1.6}, {4, 2.2, 0.35}};
        for (const auto& s : sizes) {
            OBJECT_NUGGET_SIZES(1, s.object) = s.v1;
            OBJECT_NUGGET_SIZES(2, s.object) = s.v2;
            OBJECT_MAX_HARDNESS(s.object) = 180.0;
        }
    }
};

TEST_F(Task2Strength, WeakestAndStrongestInterfaceOfThreeSheets) {
    const struct {
        int choice, where;
        double strength;
        int where_out, failure;
    } cases[] = {
        {1, 0, 2.411548749600443, -10, 2}, // weakest: interface 8, the top sheet above it
        {2, 0, 2.652703624560487, 4, 2},   // strongest: interface 6, the bottom sheet below it
        {0, 7, 2.411548749600443, 7, 2},   // the inner sheet: the weakest side of both its interfaces
        {0, 0, 2.411548749600443, 0, 2},   // the top sheet
        {3, 0, 2.652703624560487, 0, 2},   // WORKPIECE_LIST entry 1: the bottom sheet
    };
    for (const auto& c : cases) {
        int32_t choice = c.choice, where = c.where, kind = kv::STRENGTH_CTS, failure = -1;
        double strength = -1.0;
        EVALUATE_JOINT_STRENGTH(choice, where, kind, strength, failure);
        EXPECT_NEAR(strength, c.strength, 1e-14 * c.strength) << c.choice << " " << c.where;
        EXPECT_EQ(where, c.where_out) << c.choice << " " << c.where;
        EXPECT_EQ(failure, c.failure) << c.choice << " " << c.where;
    }
    // The inner sheet at its upper surface of interface 6: interfacial fracture.
    int32_t side = -1, sheet = 7, kind = kv::STRENGTH_CTS, failure = -1;
    double strength = 0.0;
    EVALUATE_SIDE_STRENGTH(side, sheet, kind, strength, failure);
    EXPECT_NEAR(strength, 4.496592660413962, 1e-14 * 4.5);
    EXPECT_EQ(failure, kv::FAILURE_INTERFACIAL);
}

// Whose solidus a node of each object melts at: a coating's host; for an interface the host of a coated
// side (the first side first), else the workpiece beside it. Interface 2 lies on coating 3 (host 4) on
// both sides, 6 between coating 5 and sheet 7, 8 between sheet 7 and coating 9 (host 10), 12 on coating 11.
TEST_F(Task2Strength, MeltingObjectOfCoatingsAndInterfaces) {
    const int want[] = {0, 1, 4, 4, 4, 4, 4, 7, 10, 10, 10, 10, 10, 13};
    for (int o = 1; o <= 13; ++o)
        EXPECT_EQ(kv::melting_object(o), want[o]) << o;
    // A coating without a host stands for itself; an interface whose sides are no objects has none.
    OBJECT_MODEL.COATING_HOST(9, 1) = 0;
    EXPECT_EQ(kv::melting_object(9), 9);
    EXPECT_EQ(kv::melting_object(8), 9);
    OBJECT_MODEL.INTERFACE_SIDES(1, 8) = 200;
    OBJECT_MODEL.INTERFACE_SIDES(2, 8) = -3;
    EXPECT_EQ(kv::melting_object(8), 0);
    EXPECT_EQ(kv::melting_object(0), 0);
    EXPECT_EQ(kv::melting_object(14), 0);
}

// Standard task 1 as loaded: the upper sheet (object 5, DC04, y 1.06 .. 2.06, so t = 1) at its lower
// surface with D = 2.5 (a radius), h = 0.4 and 150 HV: the worked example of the strength fixture, from
// the loaded model. p = 0.4, q = 1; sigma_f = 426.81691616959785, g = 0.9003308220267374, sigma_u =
// 490.83944341892925; Ai = 22.580196729542852, Ap = 15.707963267948966; CTS 4.212802293094693, TSS
// 5.403041908840647, PS 3.0063645549991733 kN, all plug failure. The bottom sheet (3) alike.
using Task1Strength = kv_test::StandardTaskTest;

TEST_F(Task1Strength, SideStrengthOfBothOuterSheets) {
    open_task("Task1_Steel_2x1.0mm");
    kv::clear_strength_memory();
    OBJECT_MAX_HARDNESS.fill(0.0);
    ASSERT_EQ(TOP_SHEET, 5);
    ASSERT_EQ(BOTTOM_SHEET, 3);
    for (int o : {3, 5}) {
        OBJECT_NUGGET_SIZES(1, o) = 2.5;
        OBJECT_NUGGET_SIZES(2, o) = 0.4;
        OBJECT_MAX_HARDNESS(o) = 150.0;
    }
    const double want[] = {0.0, 4.212802293094693, 5.403041908840647, 3.0063645549991733};
    for (int kind = 1; kind <= 3; ++kind)
        for (int sheet : {5, 3}) {
            int32_t side = sheet == 5 ? -1 : 1, object = sheet, k = kind, failure = -1;
            double strength = 0.0;
            EVALUATE_SIDE_STRENGTH(side, object, k, strength, failure);
            EXPECT_NEAR(strength, want[kind], 1e-15 * want[kind]) << "kind " << kind << ", sheet " << sheet;
            EXPECT_EQ(failure, kv::FAILURE_PLUG);
        }
}

} // namespace
