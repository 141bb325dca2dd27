// Scaling of the pulse profiles to their set values, the effective value of AC pulses, the table
// lookups and the default profiles.
#include "schedule_fixture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kv::SOURCE_AC;
using kv::SOURCE_CD;
using kv::SOURCE_DC;
using kv::test::Points;

// With the defaults the reference pulse's ratio is 8 / 8 = 1 and changes nothing.
struct ScaleCase {
    const char* label;
    int kind;
    double frequency;
    Points table;   // machine 1: current kA -> angle percent
    int pulse;      // the pulse scaled, with set value = base set value = 8
    Points profile; // of that pulse
    Points expected;
    int reference = 1; // reference pulse, set value / base set value below
    double ref_set = 8.0, ref_base = 8.0;
    bool chained = false; // the pulse follows pulse 1 without cool time and with an up-slope
};

class ScaleTest : public kv::test::ScheduleTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, ProfileEndsAtItsTarget) {
    const ScaleCase& c = GetParam();
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = c.kind;
    s.SUPPLY_VALUES(kv::SV_FREQUENCY) = c.frequency;
    table(c.table);
    profile(c.pulse, c.profile);
    // The scaled pulse's own target is 8, so an end value of 10 can only come from the reference
    // pulse's ratio: 8 * 10 / 8.
    if (c.pulse != c.reference) set(c.pulse, 8.0, 8.0);
    set(c.reference, c.ref_set, c.ref_base);
    // The two settings together make the pulse start at the end of the previous one, which needs
    // pulse 2 or higher because pulses count from 1.
    if (c.chained) {
        s.WELD_PULSES.cool(c.pulse - 1) = 0.0;
        s.WELD_PULSES.up_slope(c.pulse) = 2.0;
    }
    // The range goes in as variables because the call can write to last, as the range test below
    // shows with 1000.
    int first = c.pulse, last = c.pulse;
    SCALE_PULSE_PROFILES(s, c.reference, first, last, 8.0);
    expect_profile(c.pulse, c.expected);
}

// The plateau of 0.1 is far from the target 8, so scaled and untouched profiles are easy to tell
// apart.
const Points kTrapezoid = {{0, 0}, {2, 0.1}, {12, 0.1}, {14, 0}};
const double kRoot2 = std::numbers::sqrt2;

// The factor is the target divided by the value of largest magnitude, sign included. For {1, -2}
// and target 8 it is 8 / -2 = -4, which gives {-4, 8}; for {-4, 4} the first of the equal
// magnitudes wins, so 8 / -4 = -2 gives {8, -8}. In the chained case 20 is passed over and 4 is
// the peak, so the factor 2 also turns 20 into 40. An all-zero profile has no peak to divide by,
// so its first point is set to the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleTest,
    ::testing::Values(
        ScaleCase{
            "dc_trapezoid", SOURCE_DC, 50.0, {{8, 75}}, 1, kTrapezoid, {{0, 0}, {2, 8}, {12, 8}, {14, 0}}},
        ScaleCase{"ac_full_conduction",
                  SOURCE_AC,
                  50.0,
                  {{4, 50}, {8, 100}},
                  1,
                  kTrapezoid,
                  {{0, 0}, {2, 8 * kRoot2}, {12, 8 * kRoot2}, {14, 0}}},
        // Half conduction: the RMS of the last quarter of each half wave is peak / 2.
        ScaleCase{"ac_half_conduction",
                  SOURCE_AC,
                  50.0,
                  {{8, 50}},
                  1,
                  kTrapezoid,
                  {{0, 0}, {2, 16}, {12, 16}, {14, 0}}},
        ScaleCase{"ac_without_frequency_is_peak",
                  SOURCE_AC,
                  0.0,
                  {{8, 50}},
                  1,
                  kTrapezoid,
                  {{0, 0}, {2, 8}, {12, 8}, {14, 0}}},
        ScaleCase{"all_zero_profile_becomes_a_spike",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  1,
                  {{0, 0}, {5, 0}, {10, 0}},
                  {{0, 8}, {5, 0}, {10, 0}}},
        ScaleCase{"negative_peak_changes_sign",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  1,
                  {{0, 1}, {5, -2}},
                  {{0, -4}, {5, 8}}},
        ScaleCase{"equal_magnitudes_take_the_first",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  1,
                  {{0, -4}, {5, 4}},
                  {{0, 8}, {5, -8}}},
        ScaleCase{"follows_the_reference_pulse",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  2,
                  kTrapezoid,
                  {{0, 0}, {2, 10}, {12, 10}, {14, 0}},
                  1,
                  10.0,
                  8.0},
        ScaleCase{"reference_base_zero_keeps_own_target",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  2,
                  kTrapezoid,
                  {{0, 0}, {2, 8}, {12, 8}, {14, 0}},
                  1,
                  5.0,
                  0.0},
        // The first point (the end of pulse 1) does not count for the peak but is scaled.
        ScaleCase{"chained_pulse_skips_its_first_point",
                  SOURCE_DC,
                  50.0,
                  {{8, 75}},
                  2,
                  {{0, 20}, {2, 4}, {10, 4}},
                  {{0, 40}, {2, 8}, {10, 8}},
                  1,
                  8.0,
                  8.0,
                  true},
        ScaleCase{
            "capacitor_discharge_is_left_alone", SOURCE_CD, 48.0, {{8, 75}}, 1, kTrapezoid, kTrapezoid}),
    [](const auto& info) { return std::string(info.param.label); });

using ProfileTest = kv::test::ScheduleTest;

// The RMS over a half wave of a sine of peak 1 that conducts over the last `percent` of it.
double rms_by_integration(double percent) {
    const double theta = percent * std::numbers::pi / 100.0, a = std::numbers::pi - theta;
    // Simpson's rule needs an even number of intervals.
    const int n = 2000;
    const double h = theta / n;
    double sum = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double v = std::sin(a + k * h);
        sum += (k == 0 || k == n ? 1 : k % 2 ? 4 : 2) * v * v;
    }
    // The integral, sum * h / 3, is divided by pi, the whole half wave, and not by theta, so the
    // idle part lowers the result: 50 percent gives sqrt(1 / 4) = 0.5.
    return std::sqrt(sum * h / 3.0 / std::numbers::pi);
}

// Checks the effective value against a numerical integral, from almost no conduction to the full
// half wave. The fixture's 50 Hz matters: without a frequency an AC value counts as the peak.
TEST_F(ProfileTest, AcEffectiveValueIsTheRmsOverTheConductionAngle) {
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_AC;
    profile(1, {{0, 0}, {5, 12.5}, {10, 0}});
    for (double percent : {1.0, 10.0, 33.3, 50.0, 75.0, 99.0, 100.0}) {
        s.WELD_PULSES.conduction_angle(1) = percent;
        EXPECT_NEAR(kv::effective_pulse_value(s, 1), 12.5 * rms_by_integration(percent), 1e-10) << percent;
    }
}

TEST_F(ProfileTest, AngleComesFromTheMachineTable) {
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_AC;
    // The set value 8 lies halfway between 4 and 12, so the angle is 40 + 4 / 8 * 40 = 60 percent.
    table({{4, 40}, {12, 80}});
    profile(1, kTrapezoid);
    set(1, 8, 8);
    int first = 1, last = 1;
    SCALE_PULSE_PROFILES(s, 1, first, last, 8.0);
    EXPECT_DOUBLE_EQ(s.WELD_PULSES.conduction_angle(1), 60.0);
    EXPECT_NEAR(kv::effective_pulse_value(s, 1), 8.0, 1e-6);
    // A machine without rows conducts fully.
    MACHINE_DB.angle_rows(1) = 0;
    // This call starts from the curve the first one left. The angle rises from 60 to 100 percent,
    // so the same effective 8 now needs a lower peak.
    SCALE_PULSE_PROFILES(s, 1, first, last, 8.0);
    EXPECT_EQ(s.WELD_PULSES.conduction_angle(1), 100.0);
    EXPECT_NEAR(s.PULSE_CURVES(1)(2).y, 8 * kRoot2, 1e-9);
}

TEST_F(ProfileTest, RangeOf1000MeansTheFirstPulseAlone) {
    for (int j = 1; j <= 4; ++j) {
        profile(j, kTrapezoid);
        set(j, 8, 8);
    }
    // An end of 1000 stands for a range of one pulse, and the call replaces it with the start,
    // here 3. The neighbours 2 and 4 must keep their plateau of 0.1.
    int first = 3, last = 1000;
    SCALE_PULSE_PROFILES(s, 1, first, last, 8.0);
    EXPECT_EQ(last, 3);
    EXPECT_NEAR(s.PULSE_CURVES(3)(2).y, 8.0, 1e-9);
    EXPECT_EQ(s.PULSE_CURVES(2)(2).y, 0.1);
    EXPECT_EQ(s.PULSE_CURVES(4)(2).y, 0.1);

    double result = -1.0;
    first = 2, last = 1000;
    AVERAGE_PULSE_VALUE(s, first, last, result);
    EXPECT_EQ(last, 2);
    EXPECT_DOUBLE_EQ(result, 0.1);
    first = 2, last = 3;
    AVERAGE_PULSE_VALUE(s, first, last, result);
    // For direct current the peak is the effective value: pulse 2 was never scaled and gives 0.1,
    // pulse 3 gives 8, so the mean is 4.05.
    EXPECT_NEAR(result, (0.1 + 8.0) / 2, 1e-12);
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_CD;
    result = -1.0;
    AVERAGE_PULSE_VALUE(s, first, last, result);
    EXPECT_EQ(result, -1.0);
}

// Starting at -5 shows whether a lookup wrote anything. With no points the table lookup keeps -5,
// while the profile lookup returns its floor of 1e-6; that floor also replaces the interpolated -2
// of the negative case.
struct LookupCase {
    const char* label;
    Points row;
    double x;
    double table_result;   // INTERPOLATE_TABLE, starting from -5
    double profile_result; // INTERPOLATE_PROFILE, starting from -5
};

class LookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, PiecewiseLinear) {
    const LookupCase& c = GetParam();
    // Static arrays live on from case to case, so points of an earlier, longer case can remain
    // beyond the current count. The lookups must stop at the count, or the single row could not
    // give 75 at 30.
    static kv::Array1<kv::TableRow, 3> rows;
    static kv::Array1<int32_t, 3> counts;
    int i = 0;
    for (auto [x, y] : c.row)
        rows(2)(++i) = {x, y};
    counts(2) = i;
    double r = -5.0;
    INTERPOLATE_TABLE(2, c.x, i, rows, r);
    EXPECT_DOUBLE_EQ(r, c.table_result);
    r = -5.0;
    INTERPOLATE_PROFILE(c.x, counts, rows, 2, r);
    EXPECT_DOUBLE_EQ(r, c.profile_result);
}

// At 10 the value is 80 + 2 / 4 * 10 = 85. The repeated x of 4 makes a step, and at 6 the segment
// starts from its second value: 60 + 2 / 4 * 20 = 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(LookupCase{"below_the_first_point", {{4, 40}, {8, 80}, {12, 90}}, 1.0, 40, 40},
                      LookupCase{"above_the_last_point", {{4, 40}, {8, 80}, {12, 90}}, 20.0, 90, 90},
                      LookupCase{"between_points", {{4, 40}, {8, 80}, {12, 90}}, 10.0, 85, 85},
                      LookupCase{"on_an_inner_point", {{4, 40}, {8, 80}, {12, 90}}, 8.0, 80, 80},
                      LookupCase{"single_row", {{8, 75}}, 30.0, 75, 75},
                      LookupCase{"no_points", {}, 3.0, -5, 1e-6},
                      LookupCase{"repeated_point", {{4, 40}, {4, 60}, {8, 80}}, 6.0, 70, 70},
                      LookupCase{"negative_result_floored", {{0, -3}, {10, -1}}, 5.0, -2, 1e-6}),
    [](const auto& info) {
        std::string name = info.param.label;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

struct BuildCase {
    const char* label;
    double up, weld, down;
    Points expected; // after scaling to 8
};

class BuildTest : public kv::test::ScheduleTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildTest, TrapezoidScaledToTheOldEffectiveValue) {
    const BuildCase& c = GetParam();
    s.POWER_SUPPLY(kv::PS_CURRENT_PULSE) = 2;
    s.WELD_PULSES.up_slope(2) = c.up;
    s.WELD_PULSES.weld(2) = c.weld;
    s.WELD_PULSES.down_slope(2) = c.down;
    profile(2, {{0, 8}, {50, 8}}); // old profile: effective value 8
    set(2, 8, 8);
    // This comes in as -1 and must return as 8, the effective value of the old profile, which the
    // new trapezoid keeps.
    double current = -1.0;
    BUILD_PULSE_PROFILE(s, 1, current);
    EXPECT_DOUBLE_EQ(current, 8.0);
    EXPECT_DOUBLE_EQ(s.WELD_PULSES.duration(2), c.up + c.weld + c.down);
    expect_profile(2, c.expected);
}

// Point times are running sums: 10, 100 and 20 give 0, 10, 110 and 130. A slope of exactly 1e-6 is
// the limit: as an up-slope it adds a point of value 0, as a down-slope it adds none, although the
// duration still includes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildTest,
    ::testing::Values(
        BuildCase{"weld_only", 0, 100, 0, {{0, 8}, {100, 8}}},
        BuildCase{"with_down_slope", 0, 100, 20, {{0, 8}, {100, 8}, {120, 0}}},
        BuildCase{"with_up_slope", 10, 100, 0, {{0, 0}, {10, 8}, {110, 8}}},
        BuildCase{"up_and_down_slope", 10, 100, 20, {{0, 0}, {10, 8}, {110, 8}, {130, 0}}},
        BuildCase{"up_slope_of_exactly_1e_6_counts", 1e-6, 100, 0, {{0, 0}, {1e-6, 8}, {100.000001, 8}}},
        BuildCase{"down_slope_of_exactly_1e_6_does_not", 0, 100, 1e-6, {{0, 8}, {100, 8}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileTest, CapacitorDischargeProfileIsThePeakVoltage) {
    s.POWER_SUPPLY(kv::PS_CURRENT_KIND) = SOURCE_CD;
    s.WELD_PULSES.cd_peak_voltage = 300.0;
    s.WELD_PULSES.weld(1) = 8.0;
    // The times set here do not add up to 77, so the last check shows that a capacitor discharge
    // leaves the duration alone, just as it leaves current at 5.
    s.WELD_PULSES.duration(1) = 77.0;
    double current = 5.0;
    BUILD_PULSE_PROFILE(s, 1, current);
    expect_profile(1, {{0, 300}});
    s.WELD_PULSES.up_slope(1) = 2.0;
    BUILD_PULSE_PROFILE(s, 1, current);
    expect_profile(1, {{0, 0}, {2, 300}});
    EXPECT_EQ(current, 5.0);
    EXPECT_EQ(s.WELD_PULSES.duration(1), 77.0);
}

} // namespace
