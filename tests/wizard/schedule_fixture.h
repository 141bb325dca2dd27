/*
 * Prepares the state that the schedule tests share and checks the resulting curves. Before each
 * test the machine data is reset and a direct-current schedule at 50 Hz is set up; the test then
 * fills in angle rows, profiles and set values before it calls the code under test. Rows, points
 * and pulses count from 1, and the stored count alone marks where a list ends.
 */
#pragma once
// A weld schedule of two pulses on machine 1, whose conduction-angle table the tests set.
#include "equipment/equipment_db.h"
#include "wizard/pulse_profiles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kv::test {

using Points = std::vector<std::pair<double, double>>;

class ScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The machine data is global, so without this reset the rows and power sources set by one
        // test would reach the next.
        reset_machine_db(MACHINE_DB, MACHINE_COUNT, CURRENT_MACHINE);
        s.MACHINE_SETTINGS(MS_MACHINE) = 1;
        s.MACHINE_SETTINGS(MS_CONTROL_MODE) = 1;
        s.MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
        s.POWER_SUPPLY(PS_PULSE_COUNT) = 2;
        s.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
        s.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
        s.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
        for (int j = 1; j <= PULSE_CAPACITY; ++j) {
            s.WELD_PULSES.cool(j) = 40.0;
            s.WELD_PULSES.conduction_angle(j) = 100.0;
        }
    }
    // Machine 1's table rows (current kA, angle percent).
    void table(const Points& rows) {
        int j = 0;
        for (auto [current, angle] : rows)
            MACHINE_DB.angle_table(1)(++j) = {current, angle};
        MACHINE_DB.angle_rows(1) = j;
    }
    void profile(int pulse, const Points& points) {
        int i = 0;
        for (auto [t, v] : points)
            s.PULSE_CURVES(pulse)(++i) = {t, v};
        s.PULSE_POINT_COUNT(pulse) = i;
    }
    void expect_profile(int pulse, const Points& points) {
        // A wrong count ends this helper before any points are compared, but the calling test goes
        // on.
        ASSERT_EQ(s.PULSE_POINT_COUNT(pulse), static_cast<int>(points.size()));
        int i = 0;
        for (auto [t, v] : points) {
            ++i;
            EXPECT_NEAR(s.PULSE_CURVES(pulse)(i).x, t, 1e-12) << "pulse " << pulse << " point " << i;
            EXPECT_NEAR(s.PULSE_CURVES(pulse)(i).y, v, 1e-9) << "pulse " << pulse << " point " << i;
        }
    }
    void set(int pulse, double value, double base) {
        s.WELD_PULSES.set_value(pulse) = value;
        s.WELD_PULSES.base_set_value(pulse) = base;
    }

    WeldSchedule s;
};

} // namespace kv::test
