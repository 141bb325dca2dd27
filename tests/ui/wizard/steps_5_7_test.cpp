// Wizard steps 5 to 7: the machine and the electrical schedule, the process times and the force
// steps with the electrode profiles they build, the element target, and the procedure, nugget and
// mesh choices of the last step.
#include "wizard_fixture.h"

#include "equipment/equipment_db.h"
#include "loader/datafile_loader.h"
#include "model/force_loading.h"
#include "model/reset_model.h"
#include "platform/frame/test_driver.h"
#include "platform/records/f32.h"
#include "ui/wizard/step3_stack.h"
#include "ui/wizard/step_protocol.h"

#include <cmath>

using namespace wizard_test;

namespace {

enum : int { NEXT = kv::WIZ_NEXT, BACK = kv::WIZ_BACK, SAVE = kv::WIZ_SAVE, CANCEL = kv::WIZ_CANCEL };

kv::MachineModel& mm() {
    return MACHINE_MODEL;
}
kv::WeldTaskInput& w() {
    return WELD_TASK_INPUT;
}

class Steps57 : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        set_sheets({{1.0, 25, 0.0, 0.0, 12.0}, {1.0, 25, 0.0, 0.0, 12.0}});
        kv::wizard::build_wizard_stack();
    }
    int step(void (*open)(int&), int id, const std::function<void(Dialog&)>& script) {
        return run(open, id, script);
    }
    kv::ScopedResponder boxes_;
};

// Two force steps on the upper electrode: the profile of the step table, the lower electrode still.
TEST_F(Steps57, ForceProfileFollowsTheStepTable) {
    w().STACK_OPTIONS.stack_word = 1;
    w().FORCE_STEP_COUNT(1) = 2;
    const double s[] = {10.0, 5.0}, a[] = {40.0, 30.0}, F[] = {3.0, 4.5};
    for (int j = 1; j <= 2; ++j) {
        w().FORCE_PROFILE.ramp_time(j) = s[j - 1];
        w().FORCE_PROFILE.hold_time(j) = a[j - 1];
        w().FORCE_PROFILE.force(j) = F[j - 1];
    }
    BUILD_FORCE_PROFILE();
    ASSERT_EQ(mm().TOOL_LOADING.points(1), 5);
    EXPECT_EQ(mm().TOOL_LOADING.kind(1), kv::LOADING_BY_FORCE);
    const double t[] = {0.0, 10.0, 50.0, 55.0, 85.0}, f[] = {0.0, -3.0, -3.0, -4.5, -4.5};
    for (int j = 1; j <= 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(j, 1).t, t[j - 1]);
        EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(j, 1).a, 0.0);
        EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(j, 1).b, f[j - 1]);
    }
    EXPECT_EQ(mm().TOOL_LOADING.kind(2), kv::LOADING_BY_VELOCITY);
    EXPECT_EQ(mm().TOOL_LOADING.points(2), 1);
    EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(1, 2).b, 0.0);

    // A loading word a file may hold beyond 1 .. 3 loads both; a zero slope becomes 0.0001.
    w().STACK_OPTIONS.stack_word = 7;
    w().FORCE_PROFILE.ramp_time(1) = 0.0;
    BUILD_FORCE_PROFILE();
    EXPECT_EQ(mm().TOOL_LOADING.kind(1), kv::LOADING_BY_FORCE);
    EXPECT_EQ(mm().TOOL_LOADING.kind(2), kv::LOADING_BY_FORCE);
    EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(5, 2).b, 4.5);
    EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.ramp_time(1), 0.0001);

    // More steps than a profile holds: the profile stops at its 50 points.
    w().FORCE_STEP_COUNT(1) = 30;
    BUILD_FORCE_PROFILE();
    EXPECT_EQ(mm().TOOL_LOADING.points(1), 49);
    EXPECT_LE(mm().TOOL_LOADING.points(2), kv::TOOL_PROFILE_CAPACITY);
}

TEST_F(Steps57, SingleStepLoadingTakesAThirdOfTheSqueezeTime) {
    w().STACK_OPTIONS.stack_word = 2;
    mm().PROCESS_TIMES(1) = 60.0;
    w().ELECTRODE_FORCE = 3.5;
    SET_FORCE_LOADING();
    EXPECT_EQ(mm().TOOL_LOADING.kind(1), kv::LOADING_BY_VELOCITY);
    ASSERT_EQ(mm().TOOL_LOADING.points(2), 2);
    EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(2, 2).t, 20.0);
    EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(2, 2).b, 3.5);
}

TEST_F(Steps57, ElementTargetFromTheSheets) {
    struct Case {
        int per_sheet, sheets, coated, expected;
    };
    const Case cases[] = {{500, 3, 1, 1550}, {80, 2, 0, 200}, {5000, 3, 0, 5000}, {300, 0, 0, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per_sheet);
        kv::WeldTaskInput in;
        in.SHEET_COUNT = c.sheets;
        for (int s = 1; s <= c.coated; ++s)
            in.SHEET_DIMENSIONS(3, s) = 0.01;
        EXPECT_EQ(kv::mesh_element_target(c.per_sheet, in), c.expected);
    }
}

TEST_F(Steps57, StepSixTimesInCyclesAndTheForceUnit) {
    mm().SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
    mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    mm().MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 1;
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    w().FORCE_STEP_COUNT(1) = 1;
    w().FORCE_STEP_COUNT(2) = 1;
    w().FORCE_PROFILE.force(1) = 3.0;
    save();
    const int code = step(RUN_WIZARD_STEP6, 262, [&](Dialog& d) {
        EXPECT_TRUE(d.checked(1420));
        EXPECT_FALSE(d.enabled(1347));
        d.type_text(1556, "3");
        EXPECT_DOUBLE_EQ(mm().PROCESS_TIMES(1), 60.0);
        EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.ramp_time(1), 20.0);
        EXPECT_EQ(d.text(1756), "1.000");
        EXPECT_EQ(d.text(1556), "3");
        d.click(1501);
        EXPECT_EQ(d.text(1569), "674.2785");
        d.click(1500);
        EXPECT_EQ(d.text(1569), "3.0000");
        // 1200 kN asks; No puts the old force back, Yes takes it and later ones without asking.
        boxes_->answer_box(kv::BoxAnswer::No);
        d.type_text(1569, "1200");
        EXPECT_EQ(d.text(1569), "3.0000");
        EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.force(1), 3.0);
        boxes_->answer_box(kv::BoxAnswer::Yes);
        d.type_text(1569, "1200");
        EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.force(1), 1200.0);
        d.type_text(1569, "1300");
        EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.force(1), 1300.0);
        d.type_text(1569, "4");
        // Three steps: the new ones take the times of the step shown and the box's force.
        d.type_text(1752, "3");
        EXPECT_EQ(w().FORCE_STEP_COUNT(1), 3);
        for (int j = 2; j <= 3; ++j) {
            EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.ramp_time(j), 20.0);
            EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.force(j), 4.0);
        }
        d.type_text(1752, "30");
        EXPECT_EQ(d.text(1752), "24");
        d.type_text(1752, "3");
        d.click(BACK);
    });
    EXPECT_EQ(code, kv::WIZARD_BACK);
    ASSERT_EQ(boxes_->boxes().size(), 2u);
    EXPECT_EQ(boxes_->boxes()[0].caption, "Weld Force Settings");
    EXPECT_EQ(boxes_->boxes()[0].default_button, kv::BoxAnswer::No);
    EXPECT_EQ(HIGH_FORCE_CONFIRMED, 1);
    EXPECT_EQ(mm().TOOL_LOADING.points(1), 7); // three steps in the profile
}

TEST_F(Steps57, StepSixMillisecondsOnlyWithoutAFrequency) {
    for (int kind : {kv::SOURCE_DC, kv::SOURCE_CD}) {
        SCOPED_TRACE(kind);
        mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = kind;
        mm().SUPPLY_VALUES(kv::SV_FREQUENCY) = kind == kv::SOURCE_CD ? 50.0 : 0.0;
        mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
        step(RUN_WIZARD_STEP6, 262, [](Dialog& d) {
            EXPECT_FALSE(d.enabled(1420));
            EXPECT_TRUE(d.checked(1419));
            EXPECT_EQ(d.text(1421), "(ms)");
            d.click(BACK);
        });
        EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT), 1);
    }
}

// A loading word from a file beyond 1 .. 3 shows Upper; Cancel reloads the data file.
TEST_F(Steps57, StepSixLoadingWordAndCancel) {
    w().STACK_OPTIONS.stack_word = 7;
    save();
    const int code = step(RUN_WIZARD_STEP6, 262, [](Dialog& d) {
        EXPECT_TRUE(d.checked(1535));
        EXPECT_FALSE(d.checked(1537));
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(2), kv::LOADING_BY_FORCE);
        d.click(1536);
        EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.stack_word, 2);
        d.click(CANCEL);
    });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
    EXPECT_EQ(w().STACK_OPTIONS.stack_word, 7);
}

TEST_F(Steps57, StepFiveTimeUnitSetValueQuestionAndMachineList) {
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    save();
    const int code = step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        const int machines = std::clamp(MACHINE_COUNT, 0, kv::MACHINE_CAPACITY);
        ASSERT_EQ(d.item_count(1630), machines);
        EXPECT_EQ(d.selection(1630), mm().MACHINE_SETTINGS(kv::MS_MACHINE));
        if (machines >= 3) {
            const int kind = MACHINE_DB.power_source(3);
            const char* tag = kind == kv::SOURCE_DC   ? "003 - [DC] - "
                              : kind == kv::SOURCE_CD ? "003 - [CD] - "
                                                      : "003 - [AC] - ";
            EXPECT_EQ(d.item(1630, 3).rfind(tag, 0), 0u) << d.item(1630, 3);
        }
        // 999.9999 is taken without a question; 1000 asks once, Enter at the box is No.
        d.type_text(1460, "999.9999");
        EXPECT_TRUE(boxes_->boxes().empty());
        boxes_->answer_box(kv::BoxAnswer::No);
        d.type_text(1460, "1000");
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.set_value(1), 1000.0); // 999.9999 rounded, no question
        EXPECT_EQ(d.text(1460), "1000.000");                     // No: the value before
        boxes_->answer_box(kv::BoxAnswer::Yes);
        d.type_text(1460, "1000");
        d.type_text(1460, "1100");
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.set_value(1), 1100.0);
        d.type_text(1460, "8");
        // A frequency of 0: milliseconds only, no conduction angle.
        d.type_text(1045, "0");
        FILL_WIZARD_STEP5(d);
        EXPECT_FALSE(d.enabled(1420));
        EXPECT_TRUE(d.checked(1419));
        EXPECT_EQ(d.text(1560), "(ms)");
        d.click(NEXT);
    });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    ASSERT_EQ(boxes_->boxes().size(), 2u);
    EXPECT_EQ(boxes_->boxes()[0].caption, "Weld Current Settings");
    EXPECT_EQ(boxes_->boxes()[0].default_button, kv::BoxAnswer::No);
}

TEST_F(Steps57, StepFivePulsesAndWeldSpinner) {
    mm().SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
    mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        ASSERT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC)
            << "the default machine is an AC machine";
        d.type_text(1532, "3");
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
        d.scroll_to(1544, 3);
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE), 3);
        // The last pulse has no cool time.
        EXPECT_FALSE(d.enabled(1429));
        EXPECT_EQ(d.text(1429), "");
        d.type_text(1532, "2");
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_PULSE), 2);
        // The pulse spinner stops at 1 and at 100 pulses.
        d.scroll_lines(1531, 150);
        const int one_way = mm().POWER_SUPPLY(kv::PS_PULSE_COUNT);
        d.scroll_lines(1531, -300);
        const int other_way = mm().POWER_SUPPLY(kv::PS_PULSE_COUNT);
        EXPECT_EQ(std::min(one_way, other_way), 1);
        EXPECT_EQ(std::max(one_way, other_way), kv::PULSE_CAPACITY);
        EXPECT_EQ(d.text(1532), std::to_string(other_way));
        d.type_text(1532, "1");
        ASSERT_EQ(mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT), 2);
        {
            const double before = mm().WELD_PULSES.weld(1);
            d.scroll_lines(1534, 1);
            EXPECT_NEAR(mm().WELD_PULSES.weld(1), std::max(20.0, before - 20.0), 1e-9);
            d.scroll_lines(1534, 200);
            EXPECT_NEAR(mm().WELD_PULSES.weld(1), 20.0, 1e-9);
        }
        d.click(BACK);
    });
}

TEST_F(Steps57, StepFiveCancelKeepsTheFileModel) {
    save();
    int status = 0;
    auto fresh = std::make_unique<kv::WeldTaskModel>();
    step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        d.type_text(1561, "7");
        d.click(CANCEL);
    });
    *fresh = WELD_TASK_MODEL;
    RESET_MODEL();
    LOAD_DATA_FILE(status);
    ASSERT_GT(status, 0);
    EXPECT_EQ(fresh->MACHINE_MODEL.PULSE_POINT_COUNT(1), mm().PULSE_POINT_COUNT(1));
    for (int j = 1; j <= mm().PULSE_POINT_COUNT(1); ++j)
        EXPECT_DOUBLE_EQ(fresh->MACHINE_MODEL.PULSE_CURVES(1)(j).y, mm().PULSE_CURVES(1)(j).y);
    EXPECT_DOUBLE_EQ(fresh->MACHINE_MODEL.WELD_PULSES.up_slope(1), mm().WELD_PULSES.up_slope(1));
}

TEST_F(Steps57, StepSevenTargetsWeldsAndNugget) {
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    SIM_CONTROL.NUGGET_TARGET.measure = 1;
    SIM_CONTROL.NUGGET_TARGET.mode = 1;
    const int code = step(RUN_WIZARD_STEP7, 263, [&](Dialog& d) {
        d.type_text(1026, "50");
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 50);
        FILL_WIZARD_STEP7(d);
        EXPECT_EQ(d.text(1026), "100");
        d.type_text(1026, "6000");
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
        EXPECT_EQ(d.text(1026), "5000");
        d.type_text(1699, "0");
        EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, 0); // taken as typed
        d.scroll_lines(1709, 3);
        EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, 1);
        d.scroll_lines(1709, -300);
        EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, 200);
        d.click(1670); // Height while Max.: automatic
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 0);
        EXPECT_FALSE(d.enabled(1666));
        d.click(1669); // Diameter: Min.
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 3);
        EXPECT_TRUE(d.checked(1668));
        d.click(1471);
        for (int id : {1466, 1594, 1467, 1699})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_TRUE(d.enabled(1747));
        EXPECT_EQ(d.text(1699), "");
        d.press_enter();
        EXPECT_TRUE(d.is_open());
        d.press_escape(); // the close box: Go to Edit
    });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
}

int opened = 0;

TEST_F(Steps57, StepSevenProcedureDialogs) {
    opened = 0;
    struct ProcedureDialogs : RecordingWizardHost {
        void open_current_optimization() override { ++opened; }
        void open_lobe_parameters() override { opened += 10; }
    } procedures;
    kv::ScopedHost<kv::WizardHost> installed(kv::wizard_slot(), procedures);
    step(RUN_WIZARD_STEP7, 263, [&](Dialog& d) {
        d.click(1468);
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(d.enabled(1466));
        d.click(1470);
        EXPECT_EQ(opened, 11);
        EXPECT_TRUE(d.enabled(1594));
        EXPECT_FALSE(d.enabled(1466));
        d.click(BACK);
    });
}

} // namespace

namespace {

// A capacitor-discharge machine: one pulse by its peak voltage; back on an AC machine every pulse
// takes the value the field showed, with the preferences' frequency and time unit.
TEST_F(Steps57, StepFiveCapacitorDischargeAndBack) {
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    PREFERENCES.PREF_MAINS_FREQUENCY = 60.0;
    PREFERENCES.PREF_TIME_UNIT = 2;
    save();
    step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        int cd = 0, ac = 0;
        for (int m = std::min(MACHINE_COUNT, kv::MACHINE_CAPACITY); m >= 1; --m) {
            if (MACHINE_DB.power_source(m) == kv::SOURCE_CD) cd = m;
            if (MACHINE_DB.power_source(m) == kv::SOURCE_AC) ac = m;
        }
        ASSERT_GT(cd, 0);
        ASSERT_GT(ac, 0);
        d.choose_item(1630, cd);
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
        for (int id : {1532, 1562, 1429}) {
            EXPECT_EQ(d.text(id), "") << id;
            EXPECT_FALSE(d.enabled(id)) << id;
        }
        EXPECT_TRUE(d.checked(1041));
        EXPECT_EQ(d.text(1217), "Capacitance:");
        EXPECT_FALSE(d.enabled(1045));
        EXPECT_DOUBLE_EQ(mm().SUPPLY_VALUES(kv::SV_FREQUENCY), MACHINE_DB.c_sys(cd));
        EXPECT_EQ(d.text(1533), "Peak Voltage:");
        const double v = mm().WELD_PULSES.cd_peak_voltage, up = mm().WELD_PULSES.up_slope(1);
        EXPECT_EQ(d.text(1460), kv::wizard::fixed_text(v, 10, 3));
        const kv::TableRow& profile = mm().PULSE_CURVES(1);
        if (up <= 0.0) {
            EXPECT_DOUBLE_EQ(profile(1).x, 0.0);
            EXPECT_DOUBLE_EQ(profile(1).y, v);
        } else {
            EXPECT_DOUBLE_EQ(profile(1).y, 0.0);
            EXPECT_DOUBLE_EQ(profile(2).x, up);
            EXPECT_DOUBLE_EQ(profile(2).y, v);
        }
        d.type_text(1460, "12");
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.cd_peak_voltage, 12.0);
        d.choose_item(1630, ac);
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
        for (int p = 1; p <= kv::PULSE_CAPACITY; ++p)
            ASSERT_DOUBLE_EQ(mm().WELD_PULSES.set_value(p), 12.0) << p;
        EXPECT_DOUBLE_EQ(mm().SUPPLY_VALUES(kv::SV_FREQUENCY), 60.0);
        EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT), 2);
        d.click(BACK);
    });
}

// Limited to the machine: a set value above I.max is cut to it, and the forces of the tools loaded
// by force to F.max with their signs.
TEST_F(Steps57, StepFiveLimitToTheMachine) {
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    mm().MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = 1;
    mm().MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = 1;
    PREFERENCES.PREF_FORCE_UNIT = 1;
    save();
    step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        const int m = mm().MACHINE_SETTINGS(kv::MS_MACHINE);
        ASSERT_GE(m, 1);
        MACHINE_DB.i_max(m) = 15.0; // the step reads the machines again at every refresh:
        const double f_max = MACHINE_DB.f_max(m);
        ASSERT_GT(f_max, 0.0);
        mm().TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
        mm().TOOL_LOADING.points(1) = 2;
        mm().TOOL_PROFILES(2, 1).a = 2.0 * f_max;
        mm().TOOL_PROFILES(2, 1).b = -3.0 * f_max;
        d.type_text(1460, "20");
        d.click(1656);
        EXPECT_EQ(d.text(1659), "I.max =");
        const double i_max = MACHINE_DB.i_max(m);
        EXPECT_EQ(d.text(1460), kv::wizard::fixed_text(i_max, 10, 3));
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.set_value(1), i_max);
        EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(2, 1).a, MACHINE_DB.f_max(m));
        EXPECT_DOUBLE_EQ(mm().TOOL_PROFILES(2, 1).b, -MACHINE_DB.f_max(m));
        d.click(BACK);
    });
}

// Weld planning in step 7: of the procedure controls only Go to Weld Planning, the number of welds blank;
// Enter does nothing, the close box goes to the workspace.
TEST_F(Steps57, StepSevenWeldPlanningAndItsButtons) {
    SIM_CONTROL.PROCEDURE_TYPE = 4;
    const int code = step(RUN_WIZARD_STEP7, 263, [&](Dialog& d) {
        EXPECT_TRUE(d.enabled(1747));
        for (int id : {1467, 1699, 1709, 1466, 1594})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_EQ(d.text(1699), "");
        d.click(1469); // back to process simulation
        EXPECT_FALSE(d.enabled(1747));
        EXPECT_TRUE(d.enabled(1699));
        EXPECT_EQ(d.text(1699), "     1");
        d.press_enter();
        EXPECT_TRUE(d.is_open());
        d.press_escape();
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(code, kv::WIZARD_CANCEL); // Go to Edit
}

// A slope of 0 is built as 0.0001; three steps typed with a squeeze time and then Next are written
// as three steps in the tool profile; Next pressed while the mesh is made is ignored, and a mesh that
// is refused keeps the step open.
TEST_F(Steps57, StepSixSlopeStepsAndTheMeshOfNext) {
    w().STACK_OPTIONS.stack_word = 1;
    save();
    int code = step(RUN_WIZARD_STEP6, 262, [&](Dialog& d) {
        d.type_text(1752, "3");
        d.type_text(1756, "0");
        BUILD_FORCE_PROFILE();
        EXPECT_DOUBLE_EQ(w().FORCE_PROFILE.ramp_time(w().FORCE_STEP_COUNT(2)), 0.0001);
        d.type_text(1556, "100");
        MESH_BUSY = 1; // a mesh under way
        d.click(NEXT);
        EXPECT_TRUE(d.is_open());
        EXPECT_TRUE(boxes_->boxes().empty() && ask_->shown().empty());
        // Without tools the mesh is refused with its message; the step stays open.
        MESH_BUSY = 0;
        d.click(NEXT);
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(MESH_BUSY, 0);
        ASSERT_EQ(boxes_->boxes().size(), 1u);
        EXPECT_EQ(boxes_->boxes()[0].text.rfind("ERR1004", 0), 0u);
        d.click(BACK);
    });
    EXPECT_EQ(code, kv::WIZARD_BACK);
    // Next wrote the task before it meshed.
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    EXPECT_EQ(mm().TOOL_LOADING.points(1), 7); // three steps: 2 N + 1 points
}

} // namespace

namespace {

// A machine chosen with the set-value field empty after a time typed in cycles: every pulse takes
// the value the field showed, not the length that the time gave.
TEST_F(Steps57, StepFiveMachineChosenWithAnEmptySetValue) {
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    save();
    step(RUN_WIZARD_STEP5, 261, [&](Dialog& d) {
        ASSERT_GT(mm().SUPPLY_VALUES(kv::SV_FREQUENCY), 1e-6);
        d.type_text(1428, "10");
        double shown = 0.0;
        ASSERT_TRUE(kv::wizard::read_field(d, 1460, shown));
        d.type_text(1460, "");
        d.choose_item(1630, mm().MACHINE_SETTINGS(kv::MS_MACHINE));
        for (int p = 1; p <= kv::PULSE_CAPACITY; ++p)
            ASSERT_NEAR(mm().WELD_PULSES.set_value(p), shown, 1e-3) << p;
        d.click(BACK);
    });
}

} // namespace
