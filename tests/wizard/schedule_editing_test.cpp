// The editing rules of the schedule editors.
#include "platform/ask/ask.h"
#include "schedule_fixture.h"
#include "wizard/schedule_editing.h"

#include <numbers>

namespace {

using kv::SOURCE_AC;
using kv::SOURCE_CD;

using EditingTest = kv::test::ScheduleTest;

TEST_F(EditingTest, TimesInCycles) {
    // Unit 2 means cycles, while stored times are milliseconds: 10 cycles at 50 Hz are 10 * 1000 /
    // 50 = 200.
    s.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    EXPECT_DOUBLE_EQ(kv::time_stored(s, 10.0), 200.0);
    EXPECT_DOUBLE_EQ(kv::time_shown(s, 200.0), 10.0);
    // With a fractional frequency the shown time differs from the typed one: 10 cycles are stored
    // as 10 * 1000 / 50 = 200 and shown as 200 * 50.5 / 1000 = 10.1.
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = 50.5; // entry by the whole-number part, display by the frequency
    EXPECT_DOUBLE_EQ(kv::time_stored(s, 10.0), 200.0);
    EXPECT_DOUBLE_EQ(kv::time_shown(s, 200.0), 10.1);
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = 0.5; // whole part 0: the frequency itself
    EXPECT_DOUBLE_EQ(kv::time_stored(s, 1.0), 2000.0);
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = 0.0; // no frequency: ms only
    EXPECT_DOUBLE_EQ(kv::time_stored(s, 10.0), 10.0);
    kv::restrict_time_unit(s);
    EXPECT_EQ(s.MACHINE_SETTINGS(kv::MS_TIME_UNIT), 1);
}

TEST_F(EditingTest, DurationsWeldTimeAndChaining) {
    kv::WeldPulses& p = s.WELD_PULSES;
    p.up_slope(1) = 5, p.weld(1) = 100, p.down_slope(1) = 10, p.cool(1) = 0;
    p.up_slope(2) = 20, p.weld(2) = 50, p.down_slope(2) = 0, p.cool(2) = 40;
    profile(1, {{0, 0}, {5, 8}, {105, 8}, {115, 3}});
    profile(2, {{0, 0}, {20, 6}, {70, 6}});
    kv::update_weld_time(s);
    // A duration is up-slope, weld and down-slope without the cool time: 5 + 100 + 10 and 20 + 50
    // + 0.
    EXPECT_EQ(p.duration(1), 115.0);
    EXPECT_EQ(p.duration(2), 70.0);
    EXPECT_EQ(s.PROCESS_TIMES(kv::PT_WELD_TIME), 185.0); // the last cool time does not count
    // Pulse 1 has no cool time and pulse 2 has an up-slope, so pulse 2 starts at the value 3 where
    // pulse 1 ended; its own time still starts at 0.
    kv::chain_pulses(s);
    EXPECT_EQ(s.PULSE_CURVES(2)(1).y, 3.0);
    EXPECT_EQ(s.PULSE_CURVES(2)(1).x, 0.0);

    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_CD;
    kv::update_weld_time(s);
    // Only the up-slope and weld of pulse 1 count here, 5 + 100; its down-slope and pulse 2 do
    // not.
    EXPECT_EQ(s.PROCESS_TIMES(kv::PT_WELD_TIME), 105.0);
}

TEST_F(EditingTest, HighSetValueAsksOncePerModel) {
    // Answers are queued before the question comes, and the boxes shown are recorded, so the test
    // can count them.
    kv::ScopedHeadlessAsk ask;
    profile(1, {{0, 0.1}, {100, 0.1}});
    // The caller keeps this flag: No leaves it at 0, so 1200 asks again, while Yes sets it to 1
    // and lets 1500 pass without a question.
    int confirmed = 0;
    double x = 999.99994; // rounds to 1000.0
    ask->push_answer(kv::BoxAnswer::No);
    EXPECT_FALSE(kv::enter_set_value(s, 1, confirmed, x));
    EXPECT_EQ(s.WELD_PULSES.set_value(1), 0.0);
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].caption, "Weld Current Settings");
    // Only the first sentence, 38 characters, is compared; the rest of the message may vary.
    EXPECT_EQ(ask->shown()[0].text.substr(0, 38), "The given weld current seems too high.");
    EXPECT_EQ(ask->shown()[0].buttons, kv::BoxButtons::YesNo);
    EXPECT_EQ(ask->shown()[0].default_button, kv::BoxAnswer::No); // the safe answer is the default

    x = 1200.0;
    ask->push_answer(kv::BoxAnswer::Yes);
    EXPECT_TRUE(kv::enter_set_value(s, 1, confirmed, x));
    EXPECT_EQ(confirmed, 1);
    x = 1500.0;
    EXPECT_TRUE(kv::enter_set_value(s, 1, confirmed, x));
    EXPECT_EQ(ask->shown().size(), 2u);
    EXPECT_EQ(s.WELD_PULSES.base_set_value(1), 1500.0);
    EXPECT_NEAR(s.PULSE_CURVES(1)(2).y, 1500.0, 1e-9);

    // The bound applies to the rounded value: 999.999 needs no question. The machine limit cuts a value
    // above its maximum.
    confirmed = 0;
    x = 999.999;
    EXPECT_TRUE(kv::enter_set_value(s, 1, confirmed, x));
    s.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    x = 25.0;
    EXPECT_TRUE(kv::enter_set_value(s, 1, confirmed, x));
    // The cut value also comes back through x, so the caller sees what was stored.
    EXPECT_EQ(x, MACHINE_DB.i_max(1));
    EXPECT_EQ(s.WELD_PULSES.set_value(1), 20.0);
    EXPECT_EQ(ask->shown().size(), 2u);
}

TEST_F(EditingTest, TypedWeldTimeRebuildsTheProfileAtItsValue) {
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_AC;
    // One row at 100 percent gives full conduction at any current, so a peak of 8 * sqrt(2) is an
    // effective value of 8.
    table({{8, 100}});
    set(1, 8, 8);
    profile(1, {{0, 8 * std::numbers::sqrt2}, {100, 8 * std::numbers::sqrt2}});
    s.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 2;
    // The sign is dropped and the positive value handed back; 12 cycles at 50 Hz are 240 ms.
    double t = -12.0; // cycles
    kv::enter_pulse_time(s, 1, kv::PulseTime::Weld, t);
    EXPECT_EQ(t, 12.0);
    EXPECT_EQ(s.WELD_PULSES.weld(1), 240.0);
    expect_profile(1, {{0, 8 * std::numbers::sqrt2}, {240, 8 * std::numbers::sqrt2}});
    EXPECT_EQ(s.PROCESS_TIMES(kv::PT_WELD_TIME), 240.0 + 40.0 + s.WELD_PULSES.duration(2));

    t = 0.0; // a weld time of nothing is ignored
    kv::enter_pulse_time(s, 1, kv::PulseTime::Weld, t);
    EXPECT_EQ(s.WELD_PULSES.weld(1), 240.0);

    t = 1.0; // the cool time changes the weld time only
    kv::enter_pulse_time(s, 1, kv::PulseTime::Cool, t);
    EXPECT_EQ(s.WELD_PULSES.cool(1), 20.0);
    EXPECT_EQ(s.PULSE_POINT_COUNT(1), 2);
}

TEST_F(EditingTest, NewPulsesTakeTheFieldValueAndTheCurrentPulsesTimes) {
    kv::WeldPulses& p = s.WELD_PULSES;
    s.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 1;
    p.up_slope(1) = 10, p.weld(1) = 80, p.cool(1) = 20, p.down_slope(1) = 0;
    for (int j = 2; j <= 3; ++j)
        profile(j, {{0, 0}, {10, 1}, {90, 1}});
    double x = 6.54321;
    // The field value is rounded to three decimals and handed back. The new pulses 2 and 3 take it
    // as their set value and copy the times of pulse 1, the current pulse.
    kv::set_pulse_count(s, 2, 3, x);
    EXPECT_EQ(x, 6.543);
    EXPECT_EQ(s.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
    for (int j = 2; j <= 3; ++j) {
        EXPECT_EQ(p.set_value(j), 6.543);
        EXPECT_EQ(p.weld(j), 80.0);
        EXPECT_EQ(p.cool(j), 20.0);
    }
    // Each pulse lasts 10 + 80 + 0 = 90, and the two cool times between the three pulses count:
    // 310 in all.
    EXPECT_EQ(s.PROCESS_TIMES(kv::PT_WELD_TIME), 3 * 90.0 + 2 * 20.0);

    // Pulse 3 goes out of use when the count drops to 1, so the current pulse has to move back
    // into the range.
    s.POWER_SUPPLY(kv::PS_CURRENT_PULSE) = 3;
    kv::set_pulse_count(s, 2, 1, x);
    EXPECT_EQ(s.POWER_SUPPLY(kv::PS_CURRENT_PULSE), 1);
    EXPECT_EQ(s.PROCESS_TIMES(kv::PT_WELD_TIME), 90.0);
    kv::set_pulse_count(s, 2, 500, x);
    EXPECT_EQ(s.POWER_SUPPLY(kv::PS_PULSE_COUNT), 100);
}

TEST_F(EditingTest, FrequencyChangeKeepsEveryEffectiveValue) {
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_AC;
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = 0.0; // AC without a frequency: values are peaks
    table({{8, 100}});
    for (int j = 1; j <= 2; ++j) {
        set(j, 8, 8);
        profile(j, {{0, 8}, {100, 8}});
    }
    double f = -50.0004;
    kv::change_frequency(s, 1, f);
    EXPECT_EQ(f, 50.0);
    // Without a frequency a peak of 8 is an effective 8; at 50 Hz the same effective value needs a
    // peak of about 11.31. Both pulses must follow, not just the reference pulse.
    for (int j = 1; j <= 2; ++j) {
        EXPECT_NEAR(kv::effective_pulse_value(s, j), 8.0, 1e-6);
        EXPECT_NEAR(s.PULSE_CURVES(j)(1).y, 8 * std::numbers::sqrt2, 1e-6);
    }
    // For a capacitor discharge the value is the capacitance and nothing else changes.
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_CD;
    f = 48.0;
    kv::change_frequency(s, 1, f);
    EXPECT_EQ(s.SUPPLY_VALUES(kv::SV_FREQUENCY), 48.0);
    EXPECT_NEAR(s.PULSE_CURVES(1)(1).y, 8 * std::numbers::sqrt2, 1e-6);
}

TEST_F(EditingTest, LeavingACapacitorDischargeTakesThePreferences) {
    MACHINE_DB.power_source(2) = SOURCE_AC;
    table({{8, 100}});
    MACHINE_DB.angle_table(2) = MACHINE_DB.angle_table(1);
    MACHINE_DB.angle_rows(2) = 1;
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_CD;
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = 48.0; // the capacitance
    s.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    for (int j = 1; j <= 2; ++j) {
        set(j, 300, 300);
        profile(j, {{0, 1}, {100, 1}});
    }
    double x = 7.0;
    // The old 48 is a capacitance and cannot serve as a frequency, so the call takes 60 Hz and
    // time unit 2 from its arguments. It also switches the machine limit off.
    kv::choose_machine(s, 1, 2, 60.0, 2, x);
    EXPECT_EQ(s.MACHINE_SETTINGS(kv::MS_MACHINE), 2);
    EXPECT_EQ(s.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE), 0);
    EXPECT_EQ(s.POWER_SUPPLY(kv::PS_CURRENT_KIND), SOURCE_AC);
    EXPECT_EQ(s.SUPPLY_VALUES(kv::SV_FREQUENCY), 60.0);
    EXPECT_EQ(s.MACHINE_SETTINGS(kv::MS_TIME_UNIT), 2);
    // The field value reaches pulse 100 too, although only two pulses are in use.
    EXPECT_EQ(s.WELD_PULSES.set_value(100), 7.0);
    // The base set values still say 300: the profiles follow the reference pulse's ratio.
    EXPECT_NEAR(kv::effective_pulse_value(s, 2), 300.0 * 7.0 / 300.0, 1e-6);

    // Choosing a capacitor-discharge machine builds its voltage profile from the field.
    MACHINE_DB.power_source(3) = SOURCE_CD;
    x = 250.0;
    // The field value is now a peak voltage, and without an up-slope the profile is a single point
    // at time 0.
    kv::choose_machine(s, 1, 3, 60.0, 2, x);
    EXPECT_EQ(s.WELD_PULSES.cd_peak_voltage, 250.0);
    expect_profile(1, {{0, 250}});
}

TEST_F(EditingTest, ControlModeKeepsTheThirdSupplyValueTo100) {
    // 150 is above the limit and is cut to 100; the later 75 lies below it and stays.
    s.SUPPLY_VALUES(kv::SV_THIRD) = 150.0;
    kv::set_control_mode(s, 3);
    EXPECT_EQ(s.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 3);
    EXPECT_EQ(s.SUPPLY_VALUES(kv::SV_THIRD), 100.0);
    s.SUPPLY_VALUES(kv::SV_THIRD) = 75.0;
    kv::set_control_mode(s, 0);
    EXPECT_EQ(s.SUPPLY_VALUES(kv::SV_THIRD), 75.0);
}

TEST_F(EditingTest, RefreshScalesEveryPulseToItsSetValue) {
    for (int j = 1; j <= kv::PULSE_CAPACITY; ++j) {
        set(j, j, 1.0);
        profile(j, {{0, 1}, {10, 1}});
    }
    // Reference pulse 1 has set value 1 and base 1, so its ratio is 1 and pulse j ends at its own
    // value j. Pulses beyond the two in use are scaled as well.
    kv::rescale_all_pulses(s, 1);
    for (int j : {1, 2, 50, 100}) {
        EXPECT_EQ(s.WELD_PULSES.base_set_value(j), j);
        EXPECT_NEAR(s.PULSE_CURVES(j)(1).y, j, 1e-9);
    }
}

} // namespace
