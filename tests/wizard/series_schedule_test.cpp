// The schedule of a series entry: the reference pulse takes the entry's current or weld time, the
// other pulses of the range keep their ratio to it, the pulses outside the range are left alone.
#include "schedule_fixture.h"
#include "wizard/schedule_editing.h"
#include "wizard/series_schedule.h"

namespace kv {
namespace {

using test::ScheduleTest;

class SeriesSchedule : public ScheduleTest {
  protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        s.POWER_SUPPLY(PS_PULSE_COUNT) = 3;
        const double values[] = {4.0, 8.0, 6.0};
        for (int j = 1; j <= 3; ++j) {
            set(j, values[j - 1], values[j - 1]);
            s.WELD_PULSES.weld(j) = 10.0 * j;
            s.WELD_PULSES.cool(j) = 5.0;
            profile(j, {{0.0, values[j - 1]}, {10.0 * j, values[j - 1]}});
        }
        update_weld_time(s);
    }
};

TEST_F(SeriesSchedule, TheReferenceTakesTheCurrentAndTheRangeKeepsItsRatio) {
    set_range_current(s, 1, 2, 2, 10.0); // pulses 1 and 2, reference 2: 8 -> 10 kA
    EXPECT_EQ(s.WELD_PULSES.set_value(2), 10.0);
    EXPECT_DOUBLE_EQ(s.WELD_PULSES.set_value(1), 5.0);
    EXPECT_EQ(s.WELD_PULSES.set_value(3), 6.0);
    expect_profile(1, {{0.0, 5.0}, {10.0, 5.0}});
    expect_profile(2, {{0.0, 10.0}, {20.0, 10.0}});
    expect_profile(3, {{0.0, 6.0}, {30.0, 6.0}});
    EXPECT_EQ(s.WELD_PULSES.base_set_value(1), s.WELD_PULSES.set_value(1));
}

TEST_F(SeriesSchedule, AReferenceOutsideTheRangeIsSetToo) {
    set_range_current(s, 3, 3, 2, 4.0); // pulse 3 with reference 2: factor 0.5
    EXPECT_EQ(s.WELD_PULSES.set_value(2), 4.0);
    EXPECT_DOUBLE_EQ(s.WELD_PULSES.set_value(3), 3.0);
    EXPECT_EQ(s.WELD_PULSES.set_value(1), 4.0);
}

TEST_F(SeriesSchedule, TheWeldTimeScalesTheRangeAndTheProcessTime) {
    const double before = s.PROCESS_TIMES(PT_WELD_TIME); // 10 + 20 + 30 + 2 cool times of 5
    ASSERT_DOUBLE_EQ(before, 70.0);
    set_range_weld_time(s, 1, 2, 1, 30.0); // reference 1: 10 -> 30 ms, pulse 2 20 -> 60 ms
    EXPECT_EQ(s.WELD_PULSES.weld(1), 30.0);
    EXPECT_DOUBLE_EQ(s.WELD_PULSES.weld(2), 60.0);
    EXPECT_EQ(s.WELD_PULSES.weld(3), 30.0);
    EXPECT_DOUBLE_EQ(s.PROCESS_TIMES(PT_WELD_TIME), 30.0 + 60.0 + 30.0 + 10.0);
    // The profiles follow their new times at their set values.
    expect_profile(1, {{0.0, 4.0}, {30.0, 4.0}});
    expect_profile(2, {{0.0, 8.0}, {60.0, 8.0}});
}

} // namespace
} // namespace kv
