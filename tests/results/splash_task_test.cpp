// The splash evaluation on standard task 1 as the build meshes it (about 1000 elements): two 1 mm steel
// sheets (objects 3 and 5) with the interfaces 2 (below), 4 (between the sheets) and 6 (above), between the
// domed electrodes 1 (below) and 7 (above), axisymmetric; the upper ram (tool 1) loads by 2.5 kN, one
// pulse of 8.5 kA, squeeze and weld time 200 ms each. Side records and peak temperatures are set by hand.
//
// The electrode measures by hand from the outlines: the lower electrode's face arc starts at (3, -0.1127)
// with r 40 and ends on the axis, the upper one's runs from the axis to x = 3: Fe = min((3 + 3) / 2, 0.39 ·
// (8 + 8) / 2 = 3.12) = 3. Shoulder: the last arc start of each electrode has x = 3 within [2, 6] next
// to it: Sh = 3. Contact: 1000 · the list's interface value 0.0025 = 2.5 mm.
#include "results/joint_strength.h"
#include "results/side_map.h"
#include "results/splash.h"
#include "results/splash_parts.h"
#include "task_fixture.h"

#include "model/model_materials.h"
#include "results/node_fields.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using kv_test::StandardTaskTest;

class Task1Splash : public StandardTaskTest {
  protected:
    void SetUp() override {
        StandardTaskTest::SetUp();
        open_task("Task1_Steel_2x1.0mm");
        // The mesh the build wrote for the task's wanted count, inside the mesher's band of -3 % to +5 %.
        const int elements = MESH_COUNTS(kv::MESH_ELEMENT_COUNT);
        const int wanted = OBJECT_MODEL.MESH_ELEMENT_TARGET;
        ASSERT_GE(elements, wanted * 0.97);
        ASSERT_LE(elements, wanted * 1.05);
        LIST_INTERFACE_VALUE = 0.0025;
        FINAL_PROCESS_TIME = 600.0;
        SPLASH_FACTOR = 0.0;
        kv::forget_splash_peaks();
        INTERFACE_MOLTEN_WIDTHS.fill(0.0);
    }
    static double cx(int e) {
        double x = 0.0;
        for (int k = 1; k <= 4; ++k)
            x += MESH_NODES(1, MESH_ELEMENTS(k, e));
        return x / 4.0;
    }
    static double xmin(int e) {
        double x = 1e300;
        for (int k = 1; k <= 4; ++k)
            x = std::min(x, MESH_NODES(1, MESH_ELEMENTS(k, e)));
        return x;
    }
    static double xmax(int e) {
        double x = -1e300;
        for (int k = 1; k <= 4; ++k)
            x = std::max(x, MESH_NODES(1, MESH_ELEMENTS(k, e)));
        return x;
    }
    // Melts the elements of `object` whose centre lies below x (whole, with the codes of a full record).
    static void melt(int object, double x) {
        for (int e = 1; e <= MESH_COUNTS(kv::MESH_ELEMENT_COUNT); ++e)
            if (MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e) == object && cx(e) < x)
                for (int k = 1; k <= 4; ++k) {
                    for (int s = 1; s <= 3; ++s) {
                        ELEMENT_SIDE_VALUES(kv::side_slot(k, s), e) = 1.0;
                        ELEMENT_SIDE_CODES(kv::side_slot(k, s), e) = s;
                    }
                }
    }
    // Marks `count` electrode elements of object 1 molten, from the axis out; returns the outermost.
    static int melt_electrode(int count) {
        int outermost = 0;
        double best = 0.0;
        for (int e = 1; e <= MESH_COUNTS(kv::MESH_ELEMENT_COUNT) && count > 0; ++e) {
            if (MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e) != 1) continue;
            ELEMENT_SIDE_VALUES(1, e) = 0.5;
            --count;
            if (cx(e) > best) {
                best = cx(e);
                outermost = e;
            }
        }
        return outermost;
    }
    static void nugget(double d) {
        for (int o : {3, 5}) {
            OBJECT_NUGGET_SIZES(1, o) = d;
            OBJECT_NUGGET_SIZES(2, o) = 0.5;
        }
    }
    struct Outcome {
        int32_t kind = -7, grade = -7;
    };
    static Outcome evaluate(int mode = 11) {
        Outcome r;
        kv::SplashCall call;
        call.display_mode = mode;
        call.job_base = JOB_BASE_NAME;
        kv::evaluate_splash(call, r.kind, r.grade);
        return r;
    }
};

// The worked example of the splash limit: C = 0.7 · max(2.5, 3) + 0.3 · min(2.5, 3) = 2.8499999940395355
// (single-precision factors); Tg = 0.382 · 1 + 0.618 · (0.618 · 1 + 0.382 · 1) = 1; n = 2, Fmax = 2.5,
// I = 8.5, Dmax 6, no gap, splash factor 0.
// r = (2.5 / C)^(1 / 2.5) = 0.94893848425151, kF = r^r = 0.9514814352276467; q = (C / 3)^(1 / 3) =
// 0.9830475718062462; C1 = sqrt(kF) C = 2.7800014254151586; Dref = 3.25 sqrt(kF q) = 3.1431911128834797
// below Dlim = max(1.15, sqrt(kF / q)) C1 = 3.197001639227432. A = 2.5 · 2.5, g = (e^(A / I) Fmax /
// I)^(1 / sqrt(A I)) = 0.93518, kI = 0.95; Iref = 11.5 ln 3 - 2 = 10.634041319683263 and I < Iref - 2,
// so kI = 0.95 · 1.03^(Iref - 1 - I) = 0.9823845629386337. kD = 6 / max(2.5, C1) = 2.158 -> 1.3 ->
// 1.03 + 0.27³ = 1.0496829672183994. h = 0.8913 · 2.3^0.1047 = 0.9725161489043719; a = kI 0.99 sqrt(kD)
// h = 0.9690420543153166; kG = 1. D2 = 0.95 a Dref = 2.89359011816777, C2 = 0.95 a C1 =
// 2.5592413455553764, e = D2^0.3 / (C2 + D2) = 0.25223714062227853, Lim = 2.8092549397934516.
TEST_F(Task1Splash, WorkedExampleOfTheSplashLimit) {
    double c = 0.0, fa = 0.0, sh = 0.0;
    kv::measure_weld_geometry(c, fa, sh);
    EXPECT_EQ(c, 2.5);
    EXPECT_EQ(fa, 3.0);
    EXPECT_EQ(sh, 3.0);
    EXPECT_EQ(kv::largest_tool_force(), 2.5);

    kv::SplashLimitInputs in;
    in.contact = kv::f32(0.7) * 3.0 + kv::f32(0.3) * 2.5;
    EXPECT_DOUBLE_EQ(in.contact, 2.8499999940395355);
    in.face = 3.0;
    in.shoulder = 3.0;
    in.thickness = 1.0;
    in.sheets = 2;
    in.force = 2.5;
    in.current = 8.5;
    in.nugget = 6.0;
    const kv::SplashLimit l = kv::splash_limit(in);
    const struct {
        const char* name;
        double got, want;
    } terms[] = {{"kF", l.kF, 0.9514814352276467},    {"q", l.q, 0.9830475718062462},
                 {"C1", l.C1, 2.7800014254151586},    {"Dref", l.Dref, 3.1431911128834797},
                 {"Dlim", l.Dlim, 3.197001639227432}, {"kI", l.kI, 0.9823845629386337},
                 {"kD", l.kD, 1.0496829672183994},    {"h", l.h, 0.9725161489043719},
                 {"a", l.a, 0.9690420543153166},      {"kG", l.kG, 1.0},
                 {"D2", l.D2, 2.89359011816777},      {"C2", l.C2, 2.5592413455553764},
                 {"Lim", l.Lim, 2.8092549397934516}};
    for (const auto& t : terms)
        EXPECT_NEAR(t.got, t.want, 1e-14 * t.want) << t.name;

    // Three sheets (C 2, Fa 3, Sh 3.5, Tg 1.5, Fmax 3, I 9, a gap of 0.5 mm, splash factor 2): Dref =
    // 2.7560 above Dlim = 2.4979, x = 1.1033 below 1.15, Dref := Dlim x^0.618 and C1 := C1 (Sh / C1)^0.618;
    // I lies between Iref - 2 and Iref, kI = g = 1.0370857669841587; kG = 1.03 + 0.02³ = 1.0300079714241028.
    kv::SplashLimitInputs three;
    three.contact = 2.0;
    three.face = 3.0;
    three.shoulder = 3.5;
    three.thickness = 1.5;
    three.sheets = 3;
    three.force = 3.0;
    three.current = 9.0;
    three.nugget = 6.0;
    three.gap = 0.5;
    three.splash_factor = 2.0;
    const kv::SplashLimit l3 = kv::splash_limit(three);
    const struct {
        const char* name;
        double got, want;
    } terms3[] = {{"kF", l3.kF, 1.1673239357631848}, {"kI", l3.kI, 1.0370857669841587},
                  {"a", l3.a, 1.1069453381626306},   {"kG", l3.kG, 1.0300079714241028},
                  {"D2", l3.D2, 2.985190314546463},  {"C2", l3.C2, 3.1531992931707635},
                  {"Lim", l3.Lim, 3.023189094656899}};
    for (const auto& t : terms3)
        EXPECT_NEAR(t.got, t.want, 1e-14 * t.want) << "three sheets " << t.name;

    // A sheet gap of 2 mm: kG = min(1.3, 1.2) = 1.2 -> 1.03 + 0.17³ raises the limit.
    in.gap = 2.0;
    EXPECT_NEAR(kv::splash_limit(in).kG, kv::f32(1.03) + std::pow(1.2 - kv::f32(1.03), 3), 1e-15);
}

TEST_F(Task1Splash, ElectrodeCountThreshold) {
    const struct {
        int elements, threshold;
    } cases[] = {{100, 9}, {987, 9}, {1000, 9}, {1100, 10}, {1250, 11}, {5000, 49}};
    for (const auto& c : cases)
        EXPECT_EQ(kv::electrode_melt_threshold(c.elements), c.threshold) << c.elements;
}

// The interface splash: the inner interface molten from the axis to x about 2; its width w is where the
// molten zone ends, and the element beyond it that starts at w straddles it.
TEST_F(Task1Splash, InterfaceSplashAtTheStraddlingElementWithoutChangingTheRecord) {
    melt(4, 2.0);
    nugget(6.0);
    SPLASH_RESULT = {0.0, 0, 0.8};
    const Outcome r = evaluate();
    const double w = INTERFACE_MOLTEN_WIDTHS(4);
    EXPECT_GT(w, 1.5);
    EXPECT_LT(w, 2.5);
    ASSERT_EQ(SPLASH_KIND, 2);
    const int e = SPLASH_LOCATION;
    EXPECT_EQ(MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e), 4);
    EXPECT_LE(xmin(e), w);
    EXPECT_LT(w, xmax(e));
    EXPECT_EQ(r.kind, kv::SPLASH_WELD);
    // No time recorded: the evaluated splash happens at squeeze + weld; the record stays as loaded.
    EXPECT_EQ(SPLASH_EVALUATION.time, 400.0);
    EXPECT_EQ(SPLASH_RESULT.time, 0.0);
    EXPECT_EQ(SPLASH_RESULT.value, 0.8);
    EXPECT_GE(r.grade, 1);
    EXPECT_EQ(SPLASH_EVALUATION.grade, r.grade);

    // The same state evaluated again gives the same evaluation.
    const kv::SplashEvaluation first = SPLASH_EVALUATION;
    const Outcome again = evaluate();
    EXPECT_EQ(again.kind, r.kind);
    EXPECT_EQ(again.grade, r.grade);
    EXPECT_EQ(SPLASH_EVALUATION.time, first.time);
    EXPECT_EQ(SPLASH_LOCATION, e);
}

// A molten interface element without a decided splash (a nugget below the limit) withdraws the
// recorded splash in the evaluation, not in the record; a later frame then evaluates as the first.
TEST_F(Task1Splash, WithdrawalLeavesTheRecordAndLaterFramesAlone) {
    SPLASH_RESULT = {350.0, 1, 0.5};
    // A frame: the inner interface molten up to x, nugget d.
    const auto frame = [](double x, double d) {
        ELEMENT_SIDE_VALUES.fill(0.0);
        ELEMENT_SIDE_CODES.fill(0);
        melt(4, x);
        nugget(d);
        return evaluate();
    };
    // The final frame: a wide molten zone, decided at the interface, at the engine's time.
    const Outcome final_first = frame(2.0, 6.0);
    const kv::SplashEvaluation final_eval = SPLASH_EVALUATION;
    ASSERT_EQ(final_first.kind, kv::SPLASH_WELD);
    EXPECT_EQ(final_eval.time, 350.0);
    EXPECT_EQ(final_eval.flag, 1);

    // An early frame: one molten interface element near the axis, a small nugget.
    const Outcome early = frame(0.2, 1.0);
    EXPECT_EQ(early.kind, 0);
    EXPECT_EQ(early.grade, 0);
    EXPECT_EQ(SPLASH_EVALUATION.time, 0.0);
    EXPECT_EQ(SPLASH_EVALUATION.flag, 0);
    EXPECT_EQ(SPLASH_KIND, 0);
    EXPECT_EQ(SPLASH_LOCATION, 0);
    EXPECT_EQ(SPLASH_RESULT.time, 350.0);
    EXPECT_EQ(SPLASH_RESULT.flag, 1);

    // The final frame again, after the early one: the same evaluation as first.
    const Outcome final_again = frame(2.0, 6.0);
    EXPECT_EQ(final_again.kind, final_first.kind);
    EXPECT_EQ(final_again.grade, final_first.grade);
    EXPECT_EQ(SPLASH_EVALUATION.time, final_eval.time);
}

TEST_F(Task1Splash, ElectrodeMeltingAndTheGradeCounts) {
    SPLASH_RESULT = {300.0, 2, 0.0};
    // The threshold of the mesh's count (9 for a mesh of about 1000 elements) makes an electrode splash
    // of grade 3; one element less is none at the end of the process.
    const int threshold = kv::electrode_melt_threshold(MESH_COUNTS(kv::MESH_ELEMENT_COUNT));
    ASSERT_GT(threshold, 7) << "the cases below need more than the 7 of the weld time";
    melt_electrode(threshold - 1);
    Outcome r = evaluate();
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.grade, 3);
    ELEMENT_SIDE_VALUES.fill(0.0);
    int outermost = melt_electrode(threshold);
    r = evaluate();
    EXPECT_EQ(r.kind, kv::SPLASH_ELECTRODE);
    EXPECT_EQ(SPLASH_KIND, 1);
    EXPECT_EQ(SPLASH_LOCATION, outermost);
    EXPECT_EQ(r.grade, 3);
    // 7 before the end of the weld time: electrode splash; after it, only the grade counts them.
    ELEMENT_SIDE_VALUES.fill(0.0);
    outermost = melt_electrode(7);
    FINAL_PROCESS_TIME = 300.0;
    r = evaluate();
    EXPECT_EQ(r.kind, kv::SPLASH_ELECTRODE);
    EXPECT_EQ(SPLASH_LOCATION, outermost);
    EXPECT_EQ(r.grade, 3);
    FINAL_PROCESS_TIME = 600.0;
    r = evaluate();
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.grade, 3);
    // 2 to 6: at least medium.
    for (int count : {2, 6}) {
        ELEMENT_SIDE_VALUES.fill(0.0);
        melt_electrode(count);
        r = evaluate();
        EXPECT_EQ(r.kind, 0) << count;
        EXPECT_GE(r.grade, 2) << count;
    }
    // None: the recorded splash alone, with no shoulder-size term, is low.
    ELEMENT_SIDE_VALUES.fill(0.0);
    EXPECT_EQ(evaluate().grade, 1);
    // A recorded time not after the squeeze time is no splash.
    SPLASH_RESULT.time = 200.0;
    EXPECT_EQ(evaluate().grade, 0);
}

TEST_F(Task1Splash, DisplayModesAndSmallModels) {
    SPLASH_RESULT = {300.0, 1, 0.0};
    melt(4, 2.0);
    nugget(6.0);
    // Modes that do not evaluate only grade the recorded splash.
    for (int mode : {4, 12, 95}) {
        const Outcome r = evaluate(mode);
        EXPECT_EQ(r.kind, 0) << mode;
        EXPECT_EQ(r.grade, 1) << mode;
        EXPECT_EQ(SPLASH_KIND, 0) << mode;
    }
    for (int mode : {10, 11, 96, 101})
        EXPECT_EQ(evaluate(mode).kind, kv::SPLASH_WELD) << mode;
    // One sheet: no interface or surface splash, the grade from the recorded time.
    WELD_TASK_INPUT.SHEET_COUNT = 1;
    Outcome r = evaluate();
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.grade, 1);
    // At most two objects: nothing at all, the caller's values stay.
    OBJECT_MODEL.OBJECT_COUNT = 2;
    SPLASH_KIND = 5;
    r = evaluate();
    EXPECT_EQ(r.kind, -7);
    EXPECT_EQ(r.grade, -7);
    EXPECT_EQ(SPLASH_KIND, 5);
}

// No force-loaded tool: Fmax 0 leaves no limit, so no interface or surface splash is decided, while the
// recorded splash still counts; with the shoulder measure 0 as well everything stays finite.
TEST_F(Task1Splash, WithoutForceOrLowerElectrode) {
    SPLASH_RESULT = {300.0, 1, 0.7};
    melt(4, 2.0);
    nugget(6.0);
    MACHINE_MODEL.TOOL_LOADING.kind(1) = kv::LOADING_BY_VELOCITY;
    Outcome r = evaluate();
    // The molten interface element furthest out is found, no splash decided and no electrode molten:
    // the recorded splash is withdrawn in the evaluation.
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.grade, 0);
    EXPECT_EQ(SPLASH_EVALUATION.time, 0.0);
    EXPECT_EQ(SPLASH_RESULT.time, 300.0);

    // Without the upper electrode's arcs the shoulder is 0 and the reference size needs the force: R.
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(7); ++j)
        OBJECT_MODEL.OBJECT_OUTLINES(j, 7).r = 0.0;
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(1); ++j)
        OBJECT_MODEL.OBJECT_OUTLINES(j, 1).r = 0.0;
    double c = 0.0, fa = 0.0, sh = 0.0;
    kv::measure_weld_geometry(c, fa, sh);
    EXPECT_TRUE(std::isfinite(fa));
    EXPECT_GT(fa, 0.0);
    EXPECT_EQ(fa, sh);
    r = evaluate();
    EXPECT_TRUE(std::isfinite(SPLASH_EVALUATION.time));
    EXPECT_GE(r.grade, 0);

    // No lower electrode: the first two measures keep the caller's values, and nothing is decided.
    OBJECT_MODEL.OBJECT_KIND(1) = 1;
    for (int t = 1; t <= MACHINE_MODEL.TOOL_COUNT; ++t)
        for (int j = 1; j <= MACHINE_MODEL.TOOL_POINT_COUNT(t); ++j)
            MACHINE_MODEL.TOOL_POINTS(j, t).y = 30.0; // every tool above the stack
    c = 7.0;
    fa = 8.0;
    kv::measure_weld_geometry(c, fa, sh);
    EXPECT_EQ(c, 7.0);
    EXPECT_EQ(fa, 8.0);
    MACHINE_MODEL.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    SPLASH_RESULT = {0.0, 0, 0.0};
    r = evaluate();
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.grade, 0);
}

// The evaluation changes neither the loaded record nor the model: machine, weld schedule, pulse ranges,
// materials and the planning words stay as loaded; its only model word is the splash factor (mode 10).
TEST_F(Task1Splash, NoEvaluationChangesTheModelOrTheRecord) {
    SPLASH_RESULT = {0.0, 0, 0.4};
    const auto before = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    melt(4, 2.0);
    nugget(6.0);
    for (int mode : {10, 11, 101}) {
        evaluate(mode);
        EXPECT_EQ(SPLASH_RESULT.time, 0.0);
        EXPECT_EQ(SPLASH_RESULT.flag, 0);
    }
    kv::WeldTaskModel& now = WELD_TASK_MODEL;
    EXPECT_EQ(std::memcmp(&now.MACHINE_MODEL.MACHINE_SETTINGS, &before->MACHINE_MODEL.MACHINE_SETTINGS,
                          sizeof(now.MACHINE_MODEL.MACHINE_SETTINGS)),
              0);
    for (int t = 1; t <= kv::TOOL_CAPACITY; ++t) {
        EXPECT_EQ(now.MACHINE_MODEL.TOOL_FRICTION.value(t), before->MACHINE_MODEL.TOOL_FRICTION.value(t));
        EXPECT_EQ(now.MACHINE_MODEL.TOOL_FRICTION.law(t), before->MACHINE_MODEL.TOOL_FRICTION.law(t));
    }
    EXPECT_EQ(now.MACHINE_MODEL.WELD_PULSES.machine_value, before->MACHINE_MODEL.WELD_PULSES.machine_value);
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(now.SIM_CONTROL.PROCEDURE_PULSE_RANGES(i, k),
                      before->SIM_CONTROL.PROCEDURE_PULSE_RANGES(i, k));
    EXPECT_EQ(now.MODEL_MATERIALS.MATERIAL_COUNT, before->MODEL_MATERIALS.MATERIAL_COUNT);
    for (int m = 0; m <= kv::MATERIAL_CAPACITY; ++m)
        EXPECT_EQ(now.MODEL_MATERIALS.MATERIAL_IDS(m), before->MODEL_MATERIALS.MATERIAL_IDS(m));
    for (int p = 1; p <= kv::PULSE_CAPACITY; ++p) {
        EXPECT_EQ(now.MACHINE_MODEL.WELD_PULSES.weld(p), before->MACHINE_MODEL.WELD_PULSES.weld(p));
        EXPECT_EQ(now.MACHINE_MODEL.WELD_PULSES.set_value(p), before->MACHINE_MODEL.WELD_PULSES.set_value(p));
    }
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(now.MACHINE_MODEL.PROCESS_TIMES(k), before->MACHINE_MODEL.PROCESS_TIMES(k));
    EXPECT_EQ(now.WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT,
              before->WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT);
    EXPECT_EQ(now.OBJECT_MODEL.OBJECT_COUNT, before->OBJECT_MODEL.OBJECT_COUNT);
}

// Inward elements, the touching nodes and the contact extent: the maps give what the plain scans over
// every element and every edge give.
TEST_F(Task1Splash, MapsGiveTheScansAnswers) {
    const int elements = MESH_COUNTS(kv::MESH_ELEMENT_COUNT), edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
    const auto holder = [&](int p, int q, int skip1, int skip2) {
        for (int e = 1; e <= elements; ++e) {
            if (e == skip1 || e == skip2) continue;
            for (int k = 1; k <= 4; ++k)
                if (MESH_ELEMENTS(k, e) == p && MESH_ELEMENTS(k % 4 + 1, e) == q) return e;
        }
        return 0;
    };
    const kv::SideMap sides(elements);
    int found_e1 = 0, found_e2 = 0;
    for (int j = 1; j <= edges; ++j) {
        const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e0 = MESH_BOUNDARY(3, j);
        int want1 = 0, want2 = 0;
        for (int k = 1; k <= 4; ++k) {
            const int u = MESH_ELEMENTS(k, e0), v = MESH_ELEMENTS(k % 4 + 1, e0);
            if (u == a || u == b || v == a || v == b) continue;
            want1 = holder(v, u, e0, 0);
            if (want1 != 0)
                for (int k1 = 1; k1 <= 4; ++k1)
                    if (MESH_ELEMENTS(k1, want1) == v && MESH_ELEMENTS(k1 % 4 + 1, want1) == u) {
                        const int o = (k1 + 1) % 4 + 1;
                        want2 = holder(MESH_ELEMENTS(o % 4 + 1, want1), MESH_ELEMENTS(o, want1), e0, want1);
                    }
            break;
        }
        int e1 = -1, e2 = -1;
        kv::inward_elements(sides, j, e1, e2);
        EXPECT_EQ(e1, want1) << "edge " << j;
        EXPECT_EQ(e2, want2) << "edge " << j;
        found_e1 += e1 != 0;
        found_e2 += e2 != 0;
    }
    EXPECT_GT(found_e1, edges / 2);
    EXPECT_GT(found_e2, edges / 2);

    // Touching nodes: every third edge's first node touches the segment of an edge further on, some
    // twice (the first edge in order wins), and one names a node outside the mesh.
    const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
    for (int j = 1; j <= edges; j += 3) {
        const int n = MESH_BOUNDARY(1, j), target = (j * 7) % edges + 1;
        NODE_CONTACT_CODES(2, n) = j % 2 + 1;
        NODE_CONTACT_PARTNERS(1, n) = MESH_BOUNDARY(1, target);
        NODE_CONTACT_PARTNERS(2, n) = MESH_BOUNDARY(2, target);
    }
    NODE_CONTACT_PARTNERS(2, MESH_BOUNDARY(1, 1)) = nodes + 5;
    const kv::TouchMap touching;
    for (int t = 1; t <= edges; ++t) {
        const int a = MESH_BOUNDARY(1, t), b = MESH_BOUNDARY(2, t);
        int want = 0;
        for (int j = 1; j <= edges && want == 0; ++j) {
            const int n = MESH_BOUNDARY(1, j);
            if (NODE_CONTACT_CODES(2, n) > 0 && NODE_CONTACT_PARTNERS(1, n) == a &&
                NODE_CONTACT_PARTNERS(2, n) == b)
                want = n;
        }
        EXPECT_EQ(touching.node(a, b), want) << "edge " << t;
    }

    // Contact extent without the list's value: the electrode nodes in contact kind 2, and the electrode
    // boundary nodes shared with an interface element.
    LIST_INTERFACE_VALUE = 0.0;
    NODE_CONTACT_CODES.fill(0);
    for (int j = 1; j <= edges; ++j) {
        const int e = MESH_BOUNDARY(3, j), o = MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e);
        const int a = MESH_BOUNDARY(1, j);
        if ((o == 1 || o == 7) && MESH_NODES(1, a) < 2.0 && std::fabs(MESH_NODES(2, a) - 1.035) < 1.1)
            NODE_CONTACT_CODES(2, a) = 2;
    }
    double h = 0.0, f = 1e10;
    bool any_f = false;
    for (int j = 1; j <= edges; ++j) {
        const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e = MESH_BOUNDARY(3, j);
        const int o = MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e);
        if (OBJECT_MODEL.OBJECT_KIND(o) != 1) continue;
        bool shared = false;
        for (int e2 = 1; e2 <= elements && !shared; ++e2)
            if (e2 != e && OBJECT_MODEL.OBJECT_KIND(MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e2)) <= 0)
                for (int k = 1; k <= 4; ++k)
                    shared = shared || MESH_ELEMENTS(k, e2) == a;
        if (shared && NODE_CONTACT_CODES(1, a) != 1) {
            f = std::min(f, MESH_NODES(1, a));
            any_f = true;
        }
        if (NODE_CONTACT_CODES(2, a) == 2 || NODE_CONTACT_CODES(2, b) == 2) {
            const int outer = std::fabs(MESH_NODES(1, b)) > std::fabs(MESH_NODES(1, a)) ? b : a;
            if (NODE_CONTACT_CODES(2, outer) == 2) h = std::max(h, MESH_NODES(1, outer));
        }
    }
    ASSERT_TRUE(any_f);
    EXPECT_GT(h, 0.5);
    EXPECT_EQ(kv::contact_extent(), std::max({1e-6, h, f}));
}

// A damaged peak-temperature file during an animation of 50 frames gives one message; a missing one
// none. Surface splash is then decided from the side records alone (no corner counts as hot).
TEST_F(Task1Splash, DamagedPeakFileReportedOnce) {
    melt(5, 3.0);
    nugget(6.0);
    { std::ofstream(job_file("tpk")) << "1500 1600 x\n"; }
    for (int frame = 0; frame < 50; ++frame)
        evaluate(11);
    EXPECT_EQ(ask_->shown().size(), 1u);
    std::filesystem::remove(job_file("tpk"));
    kv::forget_splash_peaks();
    ask_->clear();
    for (int frame = 0; frame < 50; ++frame)
        evaluate(11);
    EXPECT_TRUE(ask_->shown().empty());
}

// The splash factor of mode 10: the series tables beside the job under its file name's prefix.
TEST_F(Task1Splash, SplashFactorFromTheSeriesTables) {
    namespace fs = std::filesystem;
    const fs::path folder = dir_ / "run_2";
    fs::create_directories(folder);
    const auto table = [](const fs::path& path, double factor) {
        std::ofstream out(path);
        for (int i = 0; i < 6; ++i)
            out << "header line " << i << "\n";
        out << "3.5, 5.0 6.5\n" << factor << "\n";
    };
    SIM_CONTROL.NUGGET_TARGET.splash_modifier = -2.0;
    SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 1;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second.count = 1;
    const struct {
        std::string base;
        double want;
    } cases[] = {
        {(folder / "Lobe_17").string(), 3.0},   // Lobe_Weld-nugget-diameter.wbl in the job's folder
        {(folder / "single").string(), 4.0},    // no "_": _Weld-nugget-diameter.wbl in the job's folder
        {(folder / "other_x_1").string(), -2.0} // no table: the splash-limit modification
    };
    table(folder / "Lobe_Weld-nugget-diameter.wbl", 3.0);
    table(folder / "_Weld-nugget-diameter.wbl", 4.0);
    table(dir_ / "run_Weld-nugget-diameter.wbl", 9.0); // what a cut of the whole path would find
    for (const auto& c : cases)
        EXPECT_EQ(kv::series_splash_factor(c.base), c.want) << c.base;
    // No job: no table is looked for (not even in the process's folder).
    EXPECT_EQ(kv::series_splash_factor("   "), -2.0);
    // A growth table first only for a grid of currents and second levels; a table without four
    // numbers is passed over.
    table(folder / "Lobe_Weld-nugget-diameter.wgc", 5.0);
    EXPECT_EQ(kv::series_splash_factor((folder / "Lobe_17").string()), 3.0);
    SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second.count = 3;
    EXPECT_EQ(kv::series_splash_factor((folder / "Lobe_17").string()), 5.0);
    { std::ofstream(folder / "Lobe_Weld-nugget-diameter.wgc") << "1\n2\n3\n4\n5\n6\n1 2 3\n"; }
    EXPECT_EQ(kv::series_splash_factor((folder / "Lobe_17").string()), 3.0);

    // Mode 10 writes it into the model's splash factor; mode 11 leaves it.
    JOB_BASE_NAME = (folder / "Lobe_17").string();
    SPLASH_FACTOR = 0.0;
    evaluate(11);
    EXPECT_EQ(SPLASH_FACTOR, 0.0);
    evaluate(10);
    EXPECT_EQ(SPLASH_FACTOR, 3.0);
}

// Surface splash at the slit below the upper sheet (from x = 2.5 on): the first boundary edge of the
// upper sheet on the slit beyond x = 2.7, with its element W molten to 0.9 on every side record.
class Task1Surface : public Task1Splash {
  protected:
    void SetUp() override {
        Task1Splash::SetUp();
        for (int j = 1; j <= MESH_COUNTS(kv::MESH_BOUNDARY_COUNT); ++j) {
            const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e = MESH_BOUNDARY(3, j);
            if (MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e) != 5 || MESH_NODES(2, a) > 1.0601 ||
                MESH_NODES(2, b) > 1.0601 || std::min(MESH_NODES(1, a), MESH_NODES(1, b)) < 2.7)
                continue;
            if (edge_ == 0 || MESH_NODES(1, a) < MESH_NODES(1, MESH_BOUNDARY(1, edge_))) edge_ = j;
        }
        ASSERT_NE(edge_, 0);
        w_ = MESH_BOUNDARY(3, edge_);
        nugget(6.0);
    }
    double edge_x(int k) const { return MESH_NODES(1, MESH_BOUNDARY(k, edge_)); }
    int edge_ = 0, w_ = 0;
};

TEST_F(Task1Surface, CandidateEdgePartnerSkipAndHotCorner) {
    for (int k = 1; k <= kv::SIDE_SLOTS; ++k)
        ELEMENT_SIDE_VALUES(k, w_) = 0.9;
    Outcome r = evaluate();
    ASSERT_EQ(SPLASH_KIND, 3);
    EXPECT_EQ(SPLASH_LOCATION, edge_);
    EXPECT_EQ(r.kind, kv::SPLASH_WELD);

    // A side record at the weighting limit 0.382 makes no candidate.
    for (int k = 1; k <= kv::SIDE_SLOTS; ++k)
        ELEMENT_SIDE_VALUES(k, w_) = kv::f32(0.382);
    EXPECT_EQ(evaluate().kind, 0);
    for (int k = 1; k <= kv::SIDE_SLOTS; ++k)
        ELEMENT_SIDE_VALUES(k, w_) = 0.9;

    // A node in contact with the edge, further out than its inner node: the edge is no free surface.
    const int a = MESH_BOUNDARY(1, edge_), b = MESH_BOUNDARY(2, edge_);
    const int inner = std::fabs(MESH_NODES(1, a)) > std::fabs(MESH_NODES(1, b)) ? b : a;
    int further = 0, nearer = 0;
    for (int j = 1; j <= MESH_COUNTS(kv::MESH_BOUNDARY_COUNT); ++j) {
        const int n = MESH_BOUNDARY(1, j);
        if (n == a || n == b || MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, MESH_BOUNDARY(3, j)) != 4) continue;
        if (further == 0 && MESH_NODES(1, n) > MESH_NODES(1, inner) + 0.01) further = n;
        if (nearer == 0 && MESH_NODES(1, n) < MESH_NODES(1, inner) - 0.01) nearer = n;
    }
    ASSERT_NE(further, 0);
    ASSERT_NE(nearer, 0);
    NODE_CONTACT_CODES(2, further) = 1;
    NODE_CONTACT_PARTNERS(1, further) = a;
    NODE_CONTACT_PARTNERS(2, further) = b;
    r = evaluate();
    EXPECT_NE(SPLASH_KIND == 3 ? SPLASH_LOCATION : 0, edge_);
    // The same contact from a node nearer the axis leaves the edge free.
    NODE_CONTACT_CODES(2, further) = 0;
    NODE_CONTACT_CODES(2, nearer) = 1;
    NODE_CONTACT_PARTNERS(1, nearer) = a;
    NODE_CONTACT_PARTNERS(2, nearer) = b;
    evaluate();
    EXPECT_EQ(SPLASH_KIND, 3);
    EXPECT_EQ(SPLASH_LOCATION, edge_);
    // Its outer node in contact itself: skipped.
    const int outer = inner == a ? b : a;
    NODE_CONTACT_CODES(2, outer) = 2;
    evaluate();
    EXPECT_NE(SPLASH_KIND == 3 ? SPLASH_LOCATION : 0, edge_);
}

TEST_F(Task1Surface, HotCornerBeyondTheLimit) {
    // No side record: only the peak temperatures. W's corners reach the solidus of the sheet's steel.
    const int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(5);
    const double solidus = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, kv::CONST_SOLIDUS);
    ASSERT_GT(solidus, 1000.0);
    std::vector<double> peaks(static_cast<std::size_t>(MESH_COUNTS(kv::MESH_NODE_COUNT)), 20.0);
    for (int k = 1; k <= 4; ++k)
        peaks[static_cast<std::size_t>(MESH_ELEMENTS(k, w_) - 1)] = solidus;
    ASSERT_EQ(kv::write_node_field(job_file("tpk"), peaks), kv::IO_OK);
    Outcome r = evaluate();
    EXPECT_EQ(SPLASH_KIND, 3);
    EXPECT_EQ(SPLASH_LOCATION, edge_);
    EXPECT_EQ(r.kind, kv::SPLASH_WELD);
    EXPECT_TRUE(ask_->shown().empty());
    // Below the solidus nothing is hot (the file is read again once its time changes).
    for (int k = 1; k <= 4; ++k)
        peaks[static_cast<std::size_t>(MESH_ELEMENTS(k, w_) - 1)] = solidus - 1.0;
    ASSERT_EQ(kv::write_node_field(job_file("tpk"), peaks), kv::IO_OK);
    kv::forget_splash_peaks();
    r = evaluate();
    EXPECT_EQ(r.kind, 0);
    // The engine's call: the peak temperatures in memory, no file read.
    for (int k = 1; k <= 4; ++k)
        PEAK_TEMPERATURES(MESH_ELEMENTS(k, w_)) = solidus + 10.0;
    kv::SplashCall call;
    call.display_mode = 11;
    call.read_peak_file = false;
    int32_t kind = 0, grade = 0;
    kv::evaluate_splash(call, kind, grade);
    EXPECT_EQ(kind, kv::SPLASH_WELD);
    EXPECT_EQ(SPLASH_LOCATION, edge_);
}

} // namespace
