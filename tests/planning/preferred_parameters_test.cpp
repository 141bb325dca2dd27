// The preferred parameters of the start weld schedule driven headless: the time unit and its
// conversion, the force question, the pulse count with its selection, the quick-test profile, the
// force unit with every force of the model, Cancel and OK; with screenshots of each layout.
#include "model/machine_forces.h"
#include "model/program_state.h"
#include "planning/preferred_parameters_dialog.h"
#include "planning/start_schedule.h"
#include "tests/planning/planning_dialog_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <functional>

using namespace stack_test;
using kv::dialogs::Dialog;
using planning_test::PlanningDialogTest;

namespace {

auto& choice() {
    return WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
}

class PreferredParameters : public PlanningDialogTest {
  protected:
    void SetUp() override {
        PlanningDialogTest::SetUp();
        set_sheets({{}, {}});
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
        MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.0;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 4;
        choice().PREFERRED_FORCE = 3.0;
        choice().PREFERRED_PULSE_COUNT = 0;
        choice().PREFERRED_PULSE_TIME = 0.0;
        choice().USE_QUICK_PROFILE = 0;
    }
    int run(const std::function<void(Dialog&)>& script) {
        return PlanningDialogTest::run(script, OPEN_WSS_PREFERENCES);
    }
};

TEST_F(PreferredParameters, TimeUnitAndPulseTime) {
    run([](Dialog& d) {
        EXPECT_TRUE(d.checked(kv::PREF_CYCLES));
        d.type_text(kv::PREF_TIME, "8");
        EXPECT_DOUBLE_EQ(choice().PREFERRED_PULSE_TIME, 160.0);
        EXPECT_EQ(d.text(kv::PREF_PULSES), "1"); // a fixed time asks for at least one pulse
        d.click(kv::PREF_MS);
        EXPECT_EQ(d.text(kv::PREF_TIME), "160.000");
        EXPECT_EQ(d.text(kv::PREF_TIME_UNIT), "(ms)");
        d.type_text(kv::PREF_TIME, "");
        EXPECT_DOUBLE_EQ(choice().PREFERRED_PULSE_TIME, 160.0);
    });
    // A capacitor discharge has no cycles.
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
    run([](Dialog& d) {
        EXPECT_TRUE(d.checked(kv::PREF_MS));
        EXPECT_FALSE(d.enabled(kv::PREF_CYCLES));
        d.type_text(kv::PREF_TIME, "8");
        EXPECT_DOUBLE_EQ(choice().PREFERRED_PULSE_TIME, 8.0);
    });
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT), 1);
}

TEST_F(PreferredParameters, ForceQuestion) {
    ask_->push_answer(kv::BoxAnswer::No);
    ask_->push_answer(kv::BoxAnswer::Yes);
    run([](Dialog& d) {
        d.type_text(kv::PREF_FORCE, "1000");
        EXPECT_EQ(choice().PREFERRED_FORCE, 3.0);
        EXPECT_EQ(d.text(kv::PREF_FORCE), "3.0000"); // the force kept
        d.type_text(kv::PREF_FORCE, "1000");
        EXPECT_EQ(choice().PREFERRED_FORCE, 1000.0);
        d.type_text(kv::PREF_FORCE, "1100");
        EXPECT_EQ(choice().PREFERRED_FORCE, 1100.0);
    });
    ASSERT_EQ(ask_->shown().size(), 2u);
    EXPECT_EQ(ask_->shown()[0].caption, "Weld Force Settings");
    EXPECT_EQ(ask_->shown()[0].default_button, kv::BoxAnswer::No);
    // In pounds nothing is asked.
    ask_->clear();
    HIGH_FORCE_CONFIRMED = 0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    run([](Dialog& d) { d.type_text(kv::PREF_FORCE, "1000"); });
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_EQ(choice().PREFERRED_FORCE, 1000.0);
}

TEST_F(PreferredParameters, PulseCountSelectionAndQuickProfile) {
    auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    run([&](Dialog& d) {
        // No preferred count: the selection fields are disabled and empty.
        EXPECT_FALSE(d.enabled(kv::PREF_FROM));
        EXPECT_EQ(d.text(kv::PREF_TO), "");
        d.type_text(kv::PREF_PULSES, "6");
        d.type_text(kv::PREF_TO, "6");
        d.type_text(kv::PREF_FROM, "5");
        d.type_text(kv::PREF_PULSES, "3");
        EXPECT_EQ(d.text(kv::PREF_FROM), "3");
        EXPECT_EQ(d.text(kv::PREF_TO), "3");
        EXPECT_EQ(d.text(kv::PREF_REFERENCE), "3");
        EXPECT_EQ(r(kv::RANGE_REFERENCE, kv::RANGE_CURRENT), 3);
        // The quick-test profile: every pulse of the model, the time of pulse 1.
        MACHINE_MODEL.WELD_PULSES.up_slope(1) = 10;
        MACHINE_MODEL.WELD_PULSES.weld(1) = 60;
        MACHINE_MODEL.WELD_PULSES.down_slope(1) = 10;
        d.click(kv::PREF_MS);
        d.click(kv::PREF_QUICK);
        EXPECT_EQ(d.text(kv::PREF_PULSES), "4");
        EXPECT_FALSE(d.enabled(kv::PREF_PULSES));
        EXPECT_EQ(d.text(kv::PREF_FROM), "1");
        EXPECT_EQ(d.text(kv::PREF_TO), "4");
        EXPECT_EQ(d.text(kv::PREF_REFERENCE), "1");
        EXPECT_EQ(d.text(kv::PREF_TIME), "80.000");
    });
    EXPECT_EQ(choice().PREFERRED_PULSE_COUNT, 4);
    EXPECT_EQ(START_PULSE_COUNT, 4); // OK recomputes the start schedule with the preference
}

TEST_F(PreferredParameters, ForceUnitConvertsEveryForceAndCancelKeepsIt) {
    WELD_TASK_INPUT.ELECTRODE_FORCE = 3.0;
    WELD_TASK_INPUT.FORCE_PROFILE.force(100) = 2.0;
    WELD_TASK_INPUT.FORCE_PROFILE.further(4) = 1.0;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second_word = 1;
    SIM_CONTROL.PROCEDURE_PARAMETERS.force = {2.0, 6.0, 1.0, 5};
    run([](Dialog& d) {
        d.click(kv::PREF_POUNDS);
        EXPECT_EQ(d.text(kv::PREF_FORCE_UNIT), "(pounds)");
        EXPECT_NEAR(choice().PREFERRED_FORCE, 3.0 / kv::FORCE_KN_PER_POUND, 1e-9);
        EXPECT_NEAR(SIM_CONTROL.PROCEDURE_PARAMETERS.force.end, 6.0 / kv::FORCE_KN_PER_POUND, 1e-9);
        d.click(kv::PREF_KN);
    });
    EXPECT_NEAR(choice().PREFERRED_FORCE, 3.0, 1e-12);
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0, 1e-12);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.force(100), 2.0, 1e-12);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.further(4), 1.0, 1e-12);
    EXPECT_NEAR(SIM_CONTROL.PROCEDURE_PARAMETERS.force.start, 2.0, 1e-12);

    // Cancel after a switch: the unit and the converted forces stay, the preferred force is the one
    // the dialog opened with, in pounds.
    run([](Dialog& d) {
        d.type_text(kv::PREF_FORCE, "5");
        d.click(kv::PREF_POUNDS);
        d.click(kv::dialogs::kCancelCommand);
    });
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT), kv::FORCE_UNIT_POUND);
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0 / kv::FORCE_KN_PER_POUND, 1e-9);
    EXPECT_NEAR(choice().PREFERRED_FORCE, 3.0 / kv::FORCE_KN_PER_POUND, 1e-9);
}

TEST_F(PreferredParameters, Layouts) {
    const struct {
        int language, version, id;
        const char* name;
    } layouts[] = {
        {kv::LANGUAGE_ENGLISH, 5, kv::DLG_WSS_PREFERENCES, "wss_preferences_230"},
        {kv::LANGUAGE_ENGLISH, 6, kv::DLG_WSS_PREFERENCES_NEW, "wss_preferences_252"},
        {kv::LANGUAGE_GERMAN, 5, kv::DLG_WSS_PREFERENCES_GERMAN, "wss_preferences_285"},
        {kv::LANGUAGE_GERMAN, 6, kv::DLG_WSS_PREFERENCES_GERMAN_NEW, "wss_preferences_284"},
    };
    for (const auto& l : layouts) {
        LANGUAGE = l.language;
        WINDOWS_VERSION = l.version;
        run([&](Dialog& d) {
            EXPECT_EQ(d.resource_id(), l.id);
            EXPECT_EQ(d.has_control(kv::PREF_QUICK), l.language == kv::LANGUAGE_ENGLISH);
            EXPECT_FALSE(d.visible(kv::PREF_THICKNESS));
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot(l.name)));
        });
    }
}

} // namespace
