// The set-up dialogs of the weldability lobe and of the weld-current optimisation, driven headless:
// the series normalisation, the pulse selections, the time and force units, the high-value
// questions, the nugget defaults from the outer sheets, and Cancel; with screenshots of each layout.
#include "model/program_state.h"
#include "planning/procedure_dialogs.h"
#include "planning/procedure_setup.h"
#include "tests/planning/planning_dialog_fixture.h"
#include "words/view_state.h"

#include <functional>

using namespace stack_test;
using kv::dialogs::Dialog;
using planning_test::PlanningDialogTest;

namespace {

auto& params() {
    return SIM_CONTROL.PROCEDURE_PARAMETERS;
}

class ProcedureDialogs : public PlanningDialogTest {
  protected:
    void SetUp() override {
        PlanningDialogTest::SetUp();
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 3;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
        WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 2;
        SIM_CONTROL.NUGGET_TARGET.measure = 1;
        OBJECT_MODEL.OBJECT_COUNT = 0;
    }
    // A sheet object between heights y0 and y1 (a rectangle), appended to the object list.
    static void add_sheet(double y0, double y1, int kind = 2) {
        const int k = ++OBJECT_MODEL.OBJECT_COUNT;
        OBJECT_MODEL.OBJECT_KIND(k) = kind;
        OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = 4;
        const double xy[4][2] = {{0, y0}, {6, y0}, {6, y1}, {0, y1}};
        for (int j = 1; j <= 4; ++j)
            OBJECT_MODEL.OBJECT_OUTLINES(j, k) = {xy[j - 1][0], xy[j - 1][1], 0.0};
    }
    int run_lobe(const std::function<void(Dialog&)>& script) { return run(script, OPEN_LOBE_PARAMETERS); }
    int run_optimisation(const std::function<void(Dialog&)>& script) {
        return run(script, OPEN_CURRENT_OPTIMIZATION);
    }
};

TEST_F(ProcedureDialogs, LobeCurrentSeriesIsNormalisedAtTheFillAndOnOk) {
    const struct {
        kv::ProcedureRange opened;
        const char* typed_step; // nullptr: none
        const char* shown_step; // after the fill of the opening
        int count;              // after OK
        double step;
    } cases[] = {
        {{4, 16, 2, 7}, "2.5", "2.000", 5, 3.0},
        {{0, 20, 0.1, 7}, nullptr, "0.200", 100, 20.0 / 99},
        {{16, 4, 2, 7}, nullptr, "2.000", 7, 2.0}, // swapped
        {{5, 5, 1, 7}, nullptr, "1.000", 1, 0.0001},
    };
    for (const auto& c : cases) {
        params().current = c.opened;
        run_lobe([&](Dialog& d) {
            EXPECT_EQ(d.text(kv::CURRENT_STEP), c.shown_step);
            if (c.opened.start > c.opened.end) {
                EXPECT_EQ(d.text(kv::CURRENT_MIN), "4.000");
                EXPECT_EQ(d.text(kv::CURRENT_MAX), "16.000");
            }
            if (c.typed_step) d.type_text(kv::CURRENT_STEP, c.typed_step);
        });
        EXPECT_EQ(params().current.count, c.count) << c.opened.start << " " << c.opened.step;
        EXPECT_NEAR(params().current.step, c.step, 1e-12);
    }
}

TEST_F(ProcedureDialogs, LobeWeldTimeInCyclesAndSelections) {
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
    run_lobe([](Dialog& d) {
        EXPECT_EQ(d.text(kv::TIME_UNIT), "(cycle)");
        EXPECT_EQ(d.text(kv::TIME_MIN), "4.000"); // 80 ms
        d.type_text(kv::TIME_MIN, "2");
        EXPECT_DOUBLE_EQ(params().weld_time.start, 40.0);
        d.type_text(kv::TIME_MIN, "-3");
        EXPECT_EQ(params().weld_time.start, 0.0);
        EXPECT_EQ(d.text(kv::TIME_MIN), "0");
        d.type_text(kv::TIME_MIN, "4");
        // A blank or unreadable entry changes nothing.
        d.type_text(kv::TIME_MAX, "");
        d.type_text(kv::NUGGET_MIN, "abc");
        EXPECT_EQ(params().weld_time.end, 320.0);
        EXPECT_EQ(params().nugget_min_diameter, 3.5);
        // Pulse numbers within 1 .. 3, the reference following the first and the last.
        d.type_text(kv::TIME_FIRST, "7");
        EXPECT_EQ(d.text(kv::TIME_FIRST), "3");
        EXPECT_EQ(d.text(kv::TIME_REFERENCE), "3");
        d.type_text(kv::TIME_FIRST, "0");
        EXPECT_EQ(d.text(kv::TIME_FIRST), "1");
        d.type_text(kv::TIME_LAST, "2");
        EXPECT_EQ(d.text(kv::TIME_REFERENCE), "2");
        d.type_text(kv::TIME_REFERENCE, "9");
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_WELD_TIME), 2);
        // Force chosen: the time row gives way to the force row, in the force unit.
        EXPECT_FALSE(d.enabled(kv::FORCE_MIN));
        d.click(kv::BY_FORCE);
        EXPECT_EQ(params().second_word, 2);
        EXPECT_FALSE(d.enabled(kv::TIME_MIN));
        EXPECT_EQ(d.text(kv::TIME_MIN), "");
        EXPECT_EQ(d.text(kv::FORCE_MIN), "2.000");
        EXPECT_EQ(d.text(kv::FORCE_UNIT_LABEL), "(kN)");
        d.click(kv::BY_WELD_TIME);
        EXPECT_EQ(d.text(kv::TIME_MIN), "4.000");
    });
    EXPECT_DOUBLE_EQ(params().weld_time.start, 80.0);
    EXPECT_EQ(params().second.start, params().weld_time.start); // the second range mirrors the time range
}

TEST_F(ProcedureDialogs, LobeHighValueQuestions) {
    params().second_word = 2;
    ask_->push_answer(kv::BoxAnswer::No);
    ask_->push_answer(kv::BoxAnswer::Yes);
    run_lobe([](Dialog& d) {
        d.type_text(kv::CURRENT_MAX, "1200");
        EXPECT_EQ(params().current.end, 16.0);
        EXPECT_EQ(d.text(kv::CURRENT_MAX), "16.000");
        d.type_text(kv::CURRENT_MAX, "1200");
        EXPECT_EQ(params().current.end, 1200.0);
        d.type_text(kv::CURRENT_MAX, "1300"); // asked once per model
        EXPECT_EQ(params().current.end, 1300.0);
        d.type_text(kv::FORCE_MAX, "1200"); // no answer left: the default button, No
        EXPECT_EQ(params().force.end, 6.0);
        d.click(kv::dialogs::kCancelCommand);
    });
    const auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Weld Current Settings");
    EXPECT_EQ(shown[2].caption, "Weld Force Settings");
    for (const auto& q : shown)
        EXPECT_EQ(q.default_button, kv::BoxAnswer::No);
    EXPECT_EQ(HIGH_CURRENT_CONFIRMED, 1);
    EXPECT_EQ(HIGH_FORCE_CONFIRMED, 0);
    EXPECT_EQ(params().current.end, 16.0); // Cancel

    // In pounds, and for a capacitor discharge, nothing is asked.
    ask_->clear();
    HIGH_CURRENT_CONFIRMED = 0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    run_lobe([](Dialog& d) {
        EXPECT_EQ(d.text(kv::FORCE_UNIT_LABEL), "(pound)");
        d.type_text(kv::FORCE_MAX, "1200");
        d.type_text(kv::CURRENT_MAX, "1200");
    });
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_EQ(params().force.end, 1200.0);
    EXPECT_EQ(params().current.end, 1200.0);
}

TEST_F(ProcedureDialogs, NuggetDefaultsFromTheOuterSheets) {
    // No sheet object: the defaults are left as they are.
    OBJECT_MODEL.OBJECT_COUNT = 0;
    SIM_CONTROL.NUGGET_TARGET.measure = 2;
    params().nugget_min_diameter = params().nugget_max_diameter = params().nugget_min_height = 0.0;
    run_lobe([](Dialog& d) { EXPECT_EQ(d.text(kv::NUGGET_LABEL), "Range of weld nugget height:"); });
    EXPECT_EQ(params().nugget_min_diameter, 0.0);
    // A 2 mm bottom sheet and a 1 mm top sheet (an electrode above them does not count): R = 1.2 mm.
    add_sheet(0, 2);
    add_sheet(2, 3);
    add_sheet(3, 10, 1);
    kv::OuterSheets o;
    ASSERT_TRUE(kv::find_outer_sheets(o));
    EXPECT_EQ(o.top, 2);
    EXPECT_EQ(o.bottom, 1);
    params().nugget_max_diameter = 0.8; // within the stack: kept
    run_lobe([](Dialog&) {});
    EXPECT_NEAR(params().nugget_min_diameter, 0.35 * 1.2, 1e-12);
    EXPECT_NEAR(params().nugget_min_height, 0.5 * 1.2, 1e-12);
    EXPECT_EQ(params().nugget_max_diameter, 0.8);
    // Cancel undoes the defaults of the opening too, but keeps the skip switch.
    params().nugget_min_diameter = 0.0;
    params().words(3) = 1;
    run_lobe([](Dialog& d) {
        d.click(kv::SKIP_AFTER_SPLASH);
        d.type_text(kv::CURRENT_MIN, "5");
        d.click(kv::dialogs::kCancelCommand);
    });
    EXPECT_EQ(params().nugget_min_diameter, 0.0);
    EXPECT_EQ(params().current.start, 4.0);
    EXPECT_EQ(params().words(3), 0);
}

TEST_F(ProcedureDialogs, GermanLobeWithForceChosenHasNoRangeToEdit) {
    LANGUAGE = kv::LANGUAGE_GERMAN;
    params().second_word = 2;
    run_lobe([](Dialog& d) {
        EXPECT_EQ(d.resource_id(), kv::DLG_LOBE_PARAMETERS_GERMAN_NEW);
        EXPECT_FALSE(d.has_control(kv::FORCE_MIN));
        EXPECT_EQ(d.text(kv::TIME_MIN), "");
        EXPECT_FALSE(d.enabled(kv::TIME_MIN));
        EXPECT_FALSE(d.enabled(kv::TIME_STEP));
        d.click(kv::BY_WELD_TIME);
        EXPECT_EQ(d.text(kv::TIME_UNIT), "(ms)");
        EXPECT_TRUE(d.enabled(kv::TIME_MIN));
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("lobe_parameters_305")));
    });
}

TEST_F(ProcedureDialogs, OptimisationGrowthSeries) {
    const struct {
        kv::ProcedureRange opened;
        const char* typed_step;
        int count; // after the fill
        double step;
        int ok_count; // after OK
        double ok_step;
    } cases[] = {
        {{4, 16, 5, 7}, nullptr, 3, 6.0, 3, 6.0},
        {{0, 20, 0.1, 7}, nullptr, 100, 20.0 / 99, 100, 20.0 / 99},
        {{0, 20, 1, 7}, "0.1", 100, 0.2, 100, 20.0 / 99}, // typed: cut to 100 at once
        {{5, 5, 1, 7}, nullptr, 1, 0.0, 1, 0.0001},
    };
    for (const auto& c : cases) {
        params().current = c.opened;
        run_optimisation([&](Dialog& d) {
            if (c.typed_step) {
                d.type_text(kv::CURRENT_STEP, c.typed_step);
                EXPECT_EQ(d.text(kv::CURRENT_STEP), "0.200");
            } else {
                EXPECT_EQ(params().current.count, c.count);
                EXPECT_NEAR(params().current.step, c.step, 1e-12);
            }
        });
        EXPECT_EQ(params().current.count, c.ok_count) << c.opened.start << " " << c.opened.step;
        EXPECT_NEAR(params().current.step, c.ok_step, 1e-12);
    }
    EXPECT_EQ(params().words(2), 1);
}

TEST_F(ProcedureDialogs, OptimisationTargetProcedureAndCancel) {
    add_sheet(0, 2);
    add_sheet(2, 3);
    params().verification_size = 0.0;
    params().words(3) = 1;
    run_optimisation([](Dialog& d) {
        EXPECT_EQ(d.text(kv::TARGET_SIZE), "Optimization of weld current to get nugget diameter:");
        EXPECT_TRUE(d.checked(kv::GROWTH_CURVE));
        EXPECT_EQ(d.text(kv::TARGET_VALUE), "");
        EXPECT_FALSE(d.enabled(kv::TARGET_VALUE));
        d.click(kv::TARGET_SIZE);
        EXPECT_EQ(d.text(kv::CURRENT_MIN), "");
        EXPECT_FALSE(d.enabled(kv::CURRENT_STEP));
        EXPECT_FALSE(d.checked(kv::SKIP_AFTER_SPLASH));
        EXPECT_FALSE(d.enabled(kv::SKIP_AFTER_SPLASH));
        EXPECT_EQ(d.text(kv::TARGET_VALUE), "5.000"); // five times the root of the thinner outer sheet
        EXPECT_EQ(params().words(3), 1);
        EXPECT_EQ(params().current.start, 4.0);
        d.click(kv::GROWTH_CURVE);
        EXPECT_EQ(d.text(kv::CURRENT_MIN), "4.000");
        EXPECT_TRUE(d.checked(kv::SKIP_AFTER_SPLASH));
        // The first pulse stays within 1 .. the last.
        d.type_text(kv::CURRENT_LAST, "2");
        d.type_text(kv::CURRENT_FIRST, "3");
        EXPECT_EQ(d.text(kv::CURRENT_FIRST), "2");
        EXPECT_TRUE(d.click(kv::QUICK_PROFILE));
    });
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE, 1);
    EXPECT_EQ(params().verification_size, 5.0);

    // Height: a target beyond the thinner sheet becomes half of it. Cancel brings back the target,
    // the procedure and the series with the step of its count.
    SIM_CONTROL.NUGGET_TARGET.measure = 2;
    params().verification_size = 3.0;
    params().current = {4, 16, 2, 7};
    run_optimisation([](Dialog& d) {
        EXPECT_EQ(d.text(kv::NUGGET_LABEL), "Range of weld nugget height:");
        d.click(kv::TARGET_SIZE);
        EXPECT_EQ(d.text(kv::TARGET_VALUE), "0.500");
        d.click(kv::GROWTH_CURVE);
        d.type_text(kv::CURRENT_STEP, "3");
        EXPECT_EQ(params().current.count, 5);
        d.click(kv::dialogs::kCancelCommand);
    });
    EXPECT_EQ(params().verification_size, 3.0);
    EXPECT_EQ(params().words(1), 1);
    EXPECT_EQ(params().current.count, 7);
    EXPECT_EQ(params().current.step, 2.0);
}

TEST_F(ProcedureDialogs, LayoutsByLanguageAndVersion) {
    add_sheet(0, 1);
    add_sheet(1, 2);
    const struct {
        int language, version, id;
        void (*open)();
        const char* name;
    } layouts[] = {
        {kv::LANGUAGE_ENGLISH, 5, kv::DLG_LOBE_PARAMETERS, OPEN_LOBE_PARAMETERS, "lobe_parameters_171"},
        {kv::LANGUAGE_ENGLISH, 6, kv::DLG_LOBE_PARAMETERS_NEW, OPEN_LOBE_PARAMETERS, "lobe_parameters_255"},
        {kv::LANGUAGE_GERMAN, 5, kv::DLG_LOBE_PARAMETERS_GERMAN, OPEN_LOBE_PARAMETERS, "lobe_parameters_304"},
        {kv::LANGUAGE_ENGLISH, 5, kv::DLG_CURRENT_OPTIMIZATION, OPEN_CURRENT_OPTIMIZATION,
         "current_optimisation_149"},
        {kv::LANGUAGE_ENGLISH, 6, kv::DLG_CURRENT_OPTIMIZATION_NEW, OPEN_CURRENT_OPTIMIZATION,
         "current_optimisation_250"},
        {kv::LANGUAGE_GERMAN, 5, kv::DLG_CURRENT_OPTIMIZATION_GERMAN, OPEN_CURRENT_OPTIMIZATION,
         "current_optimisation_302"},
        {kv::LANGUAGE_GERMAN, 6, kv::DLG_CURRENT_OPTIMIZATION_GERMAN_NEW, OPEN_CURRENT_OPTIMIZATION,
         "current_optimisation_303"},
    };
    for (const auto& l : layouts) {
        LANGUAGE = l.language;
        WINDOWS_VERSION = l.version;
        run(
            [&](Dialog& d) {
                EXPECT_EQ(d.resource_id(), l.id);
                EXPECT_EQ(d.has_control(kv::QUICK_PROFILE), l.id == kv::DLG_CURRENT_OPTIMIZATION_NEW);
                EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot(l.name)));
            },
            l.open);
    }
}

} // namespace
