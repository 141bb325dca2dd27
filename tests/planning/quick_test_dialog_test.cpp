// The quick test driven headless on standard task 1 as a user would: the time units, the step and
// pulse counts, the high-value questions, negative entries, the force unit, times in cycles, the
// conduction angle by machine, the last pulse, Start, Save and Back and Cancel with the data file;
// the German labels, and screenshots of both layouts filled from standard task 2.
#include "equipment/equipment_db.h"
#include "equipment/machine_edit.h"
#include "loader/datafile_loader.h"
#include "model/machine_forces.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "planning/dialog_fields.h"
#include "planning/quick_test_dialog.h"
#include "planning/weld_task_dialog.h"
#include "platform/records/f32.h"
#include "tests/planning/planning_dialog_fixture.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/standard_tasks.h"

#include <cmath>
#include <functional>

using namespace stack_test;
using kv::dialogs::Dialog;
using planning_test::PlanningDialogTest;
namespace q = kv::quick_test;

namespace {

kv::MachineModel& mm() {
    return MACHINE_MODEL;
}
auto& steps() {
    return WELD_TASK_INPUT.FORCE_PROFILE;
}

class QuickTest : public PlanningDialogTest {
  protected:
    // The dialog's host with the model drawing counted.
    struct CountingRedraws : kv::HeadlessWeldTaskDialogHost {
        void redraw_model() override { ++redraws; }
    };
    CountingRedraws host_;
    void SetUp() override {
        PlanningDialogTest::SetUp();
        ASSERT_TRUE(kv::build_standard_task(1));
        mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
        save();
        kv::weld_task_dialog_slot().install(&host_);
        redraws = 0;
    }
    void TearDown() override {
        kv::weld_task_dialog_slot().install(nullptr);
        PlanningDialogTest::TearDown();
    }
    static void save() {
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
    }
    // Opens the quick test, runs `script` and returns the result; Cancel when the script leaves it open.
    int run(const std::function<void(Dialog&)>& script) {
        int result = -99;
        dialogs_->answer([&](Dialog& d) {
            script(d);
            if (d.is_open()) d.click(q::CANCEL);
        });
        OPEN_QUICK_TEST(result);
        EXPECT_TRUE(dialogs_->problems().empty());
        return result;
    }
    static double effective(int i) { return kv::effective_pulse_value(mm(), i); }
    static std::string shown(double v) { return kv::shown_real(v, 10, 3); }
    static void reload() {
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_EQ(status, 1);
    }
    static inline int redraws = 0;
};

TEST_F(QuickTest, OpensOnTheTaskAndCyclesNeedAFrequency) {
    const int result = run([](Dialog& d) {
        EXPECT_EQ(d.caption(), "Quick Test Simulation with User Specified Parameters");
        EXPECT_EQ(WIZARD_STEP, 6);
        EXPECT_EQ(WORKSPACE_PAGE, 2);
        EXPECT_FALSE(d.enabled(q::WELD_TIME));
        EXPECT_EQ(d.text(q::PULSES), "1");
        EXPECT_EQ(d.text(q::SET_VALUE), "8.500");
        EXPECT_EQ(d.text(q::WELD), "200.000");
        EXPECT_EQ(d.text(q::FORCE), "2.5000");
        EXPECT_EQ(d.text(q::SET_LABEL), "RMS:");
        EXPECT_EQ(d.text(q::SET_UNIT), "(kA)");
        EXPECT_TRUE(d.checked(q::BY_CURRENT));
        EXPECT_TRUE(d.enabled(q::CYCLES));
        d.click(q::CYCLES);
        EXPECT_EQ(d.text(q::WELD), "10.000");
        EXPECT_EQ(d.text(q::SQUEEZE), "10.000");
        EXPECT_EQ(d.text(q::PROCESS_UNIT), "(cycle)");
        EXPECT_EQ(d.text(q::PULSE_UNIT), "(cycle)");
        // Without a frequency every time is in ms.
        d.type_text(q::FREQUENCY, "0");
        EXPECT_FALSE(d.enabled(q::CYCLES));
        EXPECT_TRUE(d.checked(q::MILLISECONDS));
        EXPECT_EQ(d.text(q::WELD), "200.000");
        EXPECT_EQ(d.text(q::PROCESS_UNIT), "(ms)");
    });
    EXPECT_EQ(result, 0);
    EXPECT_GT(redraws, 0);
}

TEST_F(QuickTest, CapacitorDischargeShowsThePeakVoltageInMs) {
    mm().MACHINE_SETTINGS(kv::MS_MACHINE) = 3;
    mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    mm().MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    mm().WELD_PULSES.cd_peak_voltage = 300.0;
    run([](Dialog& d) {
        EXPECT_FALSE(d.enabled(q::CYCLES));
        EXPECT_TRUE(d.checked(q::MILLISECONDS));
        EXPECT_EQ(d.text(q::FREQUENCY_LABEL), "Capacitance:");
        EXPECT_EQ(d.text(q::FREQUENCY), "48.000");
        EXPECT_FALSE(d.enabled(q::FREQUENCY));
        EXPECT_EQ(d.text(q::SET_LABEL), "Peak Voltage:");
        EXPECT_EQ(d.text(q::SET_VALUE), "300.000");
        EXPECT_EQ(d.text(q::PULSES), "");
        EXPECT_FALSE(d.enabled(q::PULSES));
        EXPECT_FALSE(d.enabled(q::COOL));
        EXPECT_EQ(d.text(q::ANGLE), "");
        d.type_text(q::UP_SLOPE, "2");
        d.type_text(q::WELD, "8");
        EXPECT_EQ(d.text(q::WELD_TIME), "10.000");
        d.type_text(q::SET_VALUE, "1200"); // no current question for a capacitor discharge
        EXPECT_EQ(mm().WELD_PULSES.cd_peak_voltage, 1200.0);
    });
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_F(QuickTest, StepAndPulseCounts) {
    run([](Dialog& d) {
        d.type_text(q::STEPS, "0");
        EXPECT_EQ(d.text(q::STEPS), "1");
        EXPECT_FALSE(d.enabled(q::STEP_BAR));
        d.type_text(q::FORCE, "3");
        d.type_text(q::STEPS, "150");
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 24);
        EXPECT_EQ(d.text(q::STEPS), "24");
        EXPECT_TRUE(d.enabled(q::STEP_BAR));
        EXPECT_EQ(steps().force(24), 3.0);
        EXPECT_LE(mm().TOOL_LOADING.points(1), kv::TOOL_PROFILE_CAPACITY);
        d.scroll_lines(q::STEPS_SPIN, 1); // down: one step fewer
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 23);
        // Pulses 1 -> 3 take the value of the field and the times of the current pulse.
        d.type_text(q::SET_VALUE, "7.5");
        d.type_text(q::PULSES, "3");
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
        for (int i = 2; i <= 3; ++i) {
            EXPECT_EQ(mm().WELD_PULSES.set_value(i), 7.5);
            EXPECT_EQ(mm().WELD_PULSES.weld(i), 200.0);
            EXPECT_NEAR(effective(i), 7.5, 1e-5);
        }
        EXPECT_EQ(d.text(q::WELD_TIME), shown(600.0 + 2 * mm().WELD_PULSES.cool(1)));
        d.type_text(q::PULSES, "150");
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 100);
        d.scroll_lines(q::PULSES_SPIN, -2); // up: more pulses, never past 100
        EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 100);
    });
}

TEST_F(QuickTest, CurrentQuestionAsksOnceWithNoAsDefault) {
    ask_->push_answer(kv::BoxAnswer::No);
    ask_->push_answer(kv::BoxAnswer::Yes);
    run([](Dialog& d) {
        d.type_text(q::SET_VALUE, "1200");
        EXPECT_EQ(mm().WELD_PULSES.set_value(1), 8.5);
        EXPECT_EQ(d.text(q::SET_VALUE), "8.500");
        d.type_text(q::SET_VALUE, "1200");
        EXPECT_EQ(mm().WELD_PULSES.set_value(1), 1200.0);
        d.type_text(q::SET_VALUE, "1300");
        EXPECT_EQ(mm().WELD_PULSES.set_value(1), 1300.0);
        // A negative value is raised to 0.001.
        d.type_text(q::SET_VALUE, "-5");
        EXPECT_EQ(mm().WELD_PULSES.set_value(1), 0.001);
        EXPECT_EQ(d.text(q::SET_VALUE), "0.001");
    });
    const auto boxes = ask_->shown();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Weld Current Settings");
    EXPECT_EQ(boxes[0].default_button, kv::BoxAnswer::No);
}

TEST_F(QuickTest, ForcesAndTheirUnit) {
    ask_->push_answer(kv::BoxAnswer::No);
    run([](Dialog& d) {
        d.type_text(q::FORCE, "1200"); // kN: the question, answered No
        EXPECT_EQ(steps().force(1), 2.5);
        EXPECT_EQ(d.text(q::FORCE), "2.5000");
        d.type_text(q::FORCE, "0");
        EXPECT_EQ(steps().force(1), kv::f32(0.0001));
        EXPECT_EQ(d.text(q::FORCE), "0.0001");
        d.type_text(q::FORCE, "2.5");
        d.scroll_lines(q::FORCE_SPIN, -2); // up: 0.1 kN a line
        EXPECT_DOUBLE_EQ(steps().force(1), 2.7);
        EXPECT_EQ(d.text(q::FORCE), "2.7000");
        // With the machine limit a typed force is cut to F.max (6 kN).
        mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
        d.type_text(q::FORCE, "8");
        EXPECT_EQ(steps().force(1), 6.0);
        EXPECT_EQ(d.text(q::FORCE), "6.0000");
        mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 0;
        d.type_text(q::FORCE, "2.5");
        d.type_text(q::SQUEEZE, "-20");
        EXPECT_EQ(mm().PROCESS_TIMES(1), 20.0);
        EXPECT_EQ(d.text(q::SQUEEZE), "20.000");
        d.click(q::UNIT_POUNDS);
        EXPECT_NEAR(steps().force(1), 2.5 / kv::FORCE_KN_PER_POUND, 1e-9);
        d.type_text(q::FORCE, "1200"); // pounds: no question
        EXPECT_EQ(steps().force(1), 1200.0);
        d.click(q::UNIT_KN);
        EXPECT_NEAR(steps().force(1), 1200.0 * kv::FORCE_KN_PER_POUND, 1e-9);
        d.type_text(q::FORCE, "2.5");
        d.click(q::UNIT_POUNDS);
        d.click(q::UNIT_KN);
    });
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].caption, "Weld Force Settings");
    EXPECT_EQ(ask_->shown()[0].default_button, kv::BoxAnswer::No);
    EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_FORCE_UNIT), kv::FORCE_UNIT_KN);
}

TEST_F(QuickTest, ForceUnitRoundTripConvertsEveryForce) {
    WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE = 3.0;
    SIM_CONTROL.PROCEDURE_PARAMETERS.force = {2.0, 4.0, 0.5, 5};
    save();
    run([](Dialog& d) {
        d.click(q::UNIT_POUNDS);
        EXPECT_NEAR(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE, 3.0 / kv::FORCE_KN_PER_POUND, 1e-9);
        d.click(q::UNIT_KN);
        EXPECT_NEAR(steps().force(1), 2.5, 1e-9);
        EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 2.5, 1e-9);
        EXPECT_NEAR(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE, 3.0, 1e-9);
        EXPECT_NEAR(SIM_CONTROL.PROCEDURE_PARAMETERS.force.end, 4.0, 1e-9);
        EXPECT_NEAR(std::fabs(mm().TOOL_PROFILES(3, 1).b), 2.5, 1e-9);
        d.click(q::SAVE_AND_BACK);
    });
}

TEST_F(QuickTest, TimesInCyclesAt16Point7Hz) {
    run([](Dialog& d) {
        d.type_text(q::FREQUENCY, "16.7");
        d.click(q::CYCLES);
        d.type_text(q::WELD, "2");
        EXPECT_DOUBLE_EQ(mm().WELD_PULSES.weld(1), 125.0); // 1000 x 2 / 16
        d.type_text(q::SQUEEZE, "2");
        EXPECT_NEAR(mm().PROCESS_TIMES(1), 119.76, 0.005); // 2 x 1000 / 16.7
        d.type_text(q::STEP_TIME, "2");
        EXPECT_DOUBLE_EQ(steps().hold_time(1), 125.0);
        // The weld spin moves by whole cycles, never below one.
        d.scroll_lines(q::WELD_SPIN, -1);
        EXPECT_NEAR(mm().WELD_PULSES.weld(1), 3 * 1000.0 / 16.7, 1e-9);
        d.scroll_lines(q::WELD_SPIN, 10);
        EXPECT_NEAR(mm().WELD_PULSES.weld(1), 1000.0 / 16.7, 1e-9);
        EXPECT_NEAR(effective(1), 8.5, 1e-5);
    });
}

TEST_F(QuickTest, MachineLimitsAtTheRefresh) {
    MACHINE_DB.i_max(2) = 15.0;
    mm().MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    run([](Dialog& d) {
        d.scroll_to(q::SET_VALUE_SPIN, 5000 - 115); // 8.5 + 11.5 = 20 kA, cut by the refresh that follows
        EXPECT_EQ(mm().WELD_PULSES.set_value(1), 15.0);
        EXPECT_EQ(d.text(q::SET_VALUE), "15.000");
        d.type_text(q::PULSES, "2");
        d.scroll_to(q::PULSE_BAR, 2);
        d.type_text(q::SET_VALUE, "10");
        d.scroll_to(q::PULSE_BAR, 1);
        d.type_text(q::SET_VALUE, "20"); // typed: cut at once
        EXPECT_EQ(d.text(q::SET_VALUE), "15.000");
        d.click(q::MILLISECONDS);
        d.click(q::MILLISECONDS);
        EXPECT_NEAR(effective(1), 15.0, 1e-5);
        EXPECT_NEAR(effective(2), 10.0, 1e-5);
    });
}

TEST_F(QuickTest, ConductionAngleByMachine) {
    int current = 2;
    ASSERT_TRUE(kv::duplicate_machine(MACHINE_DB, MACHINE_COUNT, current));
    MACHINE_DB.angle_rows(current) = 0;
    const struct {
        int machine, angle_unit;
        const char *angle, *unit;
    } cases[] = {
        {1, 1, "", ""},                // DC
        {2, 1, "46.6", "(%)"},         // from the table at 8.5 kA
        {2, 2, "83.8", "( \xC2\xB0)"}, // the same in degrees
        {current, 1, "100.0", "(%)"},  // no rows: full conduction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        MACHINE_DB.angle_unit(c.machine) = c.angle_unit;
        mm().MACHINE_SETTINGS(kv::MS_MACHINE) = c.machine;
        mm().POWER_SUPPLY(kv::PS_CURRENT_KIND) = MACHINE_DB.power_source(c.machine);
        run([&](Dialog& d) {
            EXPECT_EQ(d.text(q::ANGLE), c.angle);
            EXPECT_EQ(d.text(q::ANGLE_UNIT), c.unit);
            EXPECT_NEAR(effective(1), 8.5, 1e-5);
            d.click(q::SAVE_AND_BACK); // Cancel would reload the machines
        });
    }
}

TEST_F(QuickTest, LastPulseHasNoCoolTime) {
    run([](Dialog& d) {
        d.type_text(q::PULSES, "2");
        EXPECT_TRUE(d.enabled(q::COOL));
        d.type_text(q::COOL, "40");
        EXPECT_EQ(mm().WELD_PULSES.cool(1), 40.0);
        d.scroll_to(q::PULSE_BAR, 2);
        EXPECT_EQ(d.text(q::PULSE_NUMBER), "2");
        EXPECT_EQ(d.text(q::COOL), "");
        EXPECT_FALSE(d.enabled(q::COOL));
    });
}

TEST_F(QuickTest, StartWritesTheStepsAfterASqueezeEdit) {
    const int result = run([](Dialog& d) {
        // Three steps of 2.5, 4 and 5 kN.
        d.type_text(q::STEPS, "3");
        for (int k : {2, 3}) {
            d.scroll_to(q::STEP_BAR, k);
            d.type_text(q::FORCE, k == 2 ? "4" : "5");
        }
        d.type_text(q::SQUEEZE, "300"); // the electrodes get a single ramp until the next refresh
        EXPECT_EQ(mm().TOOL_LOADING.points(1), 2);
        d.click(q::START);
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(result, 1);
    reload();
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 3);
    EXPECT_EQ(mm().PROCESS_TIMES(1), 300.0);
    EXPECT_NEAR(steps().ramp_time(1), 100.0, 1e-9);
    EXPECT_EQ(steps().force(3), 5.0);
    EXPECT_EQ(mm().TOOL_LOADING.points(1), 7); // every step in the electrode profile
}

TEST_F(QuickTest, StartThatCannotWriteStaysOpen) {
    JOB_BASE_NAME = (dir_ / "missing" / "job").string();
    const int result = run([this](Dialog& d) {
        d.type_text(q::SET_VALUE, "9");
        d.click(q::START);
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(ask_->shown().size(), 1u); // the status message
        d.click(q::SAVE_AND_BACK);           // the edits stay in memory
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mm().WELD_PULSES.set_value(1), 9.0);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(QuickTest, SaveAndBackWritesAndCancelReloads) {
    EXPECT_EQ(run([](Dialog& d) {
                  d.type_text(q::PULSES, "2");
                  d.type_text(q::SET_VALUE, "8");
                  d.click(q::SAVE_AND_BACK);
              }),
              0);
    reload();
    EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 2);
    const std::string saved = read_file(job("dat"));
    redraws = 0;
    const int result = run([](Dialog& d) {
        d.type_text(q::PULSES, "5");
        d.type_text(q::HOLD, "999");
        d.click(q::UNIT_POUNDS);
        d.click(q::CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mm().POWER_SUPPLY(kv::PS_PULSE_COUNT), 2);
    EXPECT_EQ(mm().PROCESS_TIMES(3), 200.0);
    EXPECT_EQ(mm().MACHINE_SETTINGS(kv::MS_FORCE_UNIT), kv::FORCE_UNIT_KN);
    EXPECT_NEAR(effective(1), 8.0, 1e-5);
    EXPECT_TRUE(read_file(job("dat")) == saved);
}

TEST_F(QuickTest, GermanLabels) {
    LANGUAGE = kv::LANGUAGE_GERMAN;
    run([](Dialog& d) {
        EXPECT_EQ(d.resource_id(), kv::DLG_QUICK_TEST_GERMAN);
        EXPECT_EQ(d.caption(), "Quick Test Simulation mit Benutzer angegebenen Parameter");
        EXPECT_EQ(d.text(q::SET_LABEL), "Schwei\xC3\x9F"
                                        "strom (RMS):");
        EXPECT_EQ(d.text(q::FREQUENCY_LABEL), "Frequenz:");
        d.click(q::CYCLES);
        EXPECT_EQ(d.text(q::PULSE_UNIT), "(Zyklen)");
        d.click(q::BY_POWER);
        EXPECT_EQ(d.text(q::SET_LABEL), "Leistung:");
        EXPECT_EQ(d.text(q::SET_UNIT), "(kW)");
        d.click(q::BY_VOLTAGE);
        EXPECT_EQ(d.text(q::SET_LABEL), "Spannung:");
        EXPECT_EQ(d.text(q::SET_UNIT), "(V)");
    });
}

TEST_F(QuickTest, ScreenshotsOfBothLayoutsOnTask2) {
    ASSERT_TRUE(kv::build_standard_task(2));
    save();
    for (const auto& [language, name] : {std::pair{kv::LANGUAGE_ENGLISH, "quick_test_268"},
                                         std::pair{kv::LANGUAGE_GERMAN, "quick_test_347"}}) {
        LANGUAGE = language;
        run([&](Dialog& d) {
            d.type_text(q::PULSES, "2");
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot(name)));
        });
    }
}

} // namespace
