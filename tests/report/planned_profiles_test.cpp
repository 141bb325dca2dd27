// The planned force and current profiles: the samples of DC, AC and capacitor-discharge pulses, the
// force of the tools, the axis limits kept for the scale dialog, the labels and the report lines.
#include "../view/view_fixture.h"
#include "image_counts.h"
#include "report/planned_profiles.h"
#include "results/colour_scale.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = rgb_word(255, 255, 255), kMagenta = rgb_word(204, 0, 204),
                  kDarkRed = rgb_word(170, 0, 0);

class PlannedProfiles : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        fill(kWhite);
        WIZARD_STEP = 99;
        LANGUAGE = LANGUAGE_ENGLISH;
        USER_SCALES(101).flag = 0;
        PROFILE_SCALES.fill(0.0);
        MachineModel& m = MACHINE_MODEL;
        m.MACHINE_SETTINGS(MS_CONTROL_MODE) = 1;
        m.MACHINE_SETTINGS(MS_FORCE_UNIT) = 1;
        m.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
        m.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
        times(40, 200, 100, 0);
    }
    void TearDown() override {
        USER_SCALES(101).flag = 0;
        LANGUAGE = LANGUAGE_ENGLISH;
        ViewTest::TearDown();
    }
    static void times(double squeeze, double weld, double hold, double off) {
        MACHINE_MODEL.PROCESS_TIMES(1) = squeeze;
        MACHINE_MODEL.PROCESS_TIMES(2) = weld;
        MACHINE_MODEL.PROCESS_TIMES(3) = hold;
        MACHINE_MODEL.PROCESS_TIMES(4) = off;
    }
    // Pulse p of `duration` ms and its cool time, flat at `value`.
    static void pulse(int p, double duration, double cool, double value) {
        MachineModel& m = MACHINE_MODEL;
        m.POWER_SUPPLY(PS_PULSE_COUNT) = std::max(m.POWER_SUPPLY(PS_PULSE_COUNT), p);
        m.WELD_PULSES.duration(p) = duration;
        m.WELD_PULSES.cool(p) = cool;
        m.WELD_PULSES.set_value(p) = value;
        m.WELD_PULSES.conduction_angle(p) = 100.0;
        m.PULSE_POINT_COUNT(p) = 2;
        m.PULSE_CURVES(p)(1) = {0.0, value};
        m.PULSE_CURVES(p)(2) = {duration, value};
    }
    // Tool c loaded by `kind` with a constant profile value (a, b).
    static void constant_tool(int c, int kind, double a, double b) {
        MACHINE_MODEL.TOOL_COUNT = std::max(MACHINE_MODEL.TOOL_COUNT, c);
        MACHINE_MODEL.TOOL_LOADING.kind(c) = kind;
        MACHINE_MODEL.TOOL_LOADING.points(c) = 1;
        MACHINE_MODEL.TOOL_PROFILES(1, c) = {0.0, a, b};
    }
    static void draw() {
        PLOT_PLANNED_FORCE();
        double scratch = 0.0;
        PLOT_PLANNED_CURRENT(scratch, scratch, scratch);
    }
    static double dt() {
        const auto& t = MACHINE_MODEL.PROCESS_TIMES;
        return (t(1) + t(2) + t(3) + t(4)) / PROFILE_SAMPLES;
    }
    static bool has_text(const std::vector<ProfileText>& texts, const std::string& s) {
        return std::any_of(texts.begin(), texts.end(), [&](const ProfileText& t) { return t.text == s; });
    }
    static std::vector<std::string> texts_starting(const std::vector<ProfileText>& texts, char c) {
        std::vector<std::string> out;
        for (const ProfileText& t : texts)
            if (!t.text.empty() && t.text[0] == c) out.push_back(t.text);
        return out;
    }
    int count(RgbWord colour, int y_from = 0) const { return count_colour(unit_->image(), colour, y_from); }
};

TEST_F(PlannedProfiles, OneDcPulseStepsUpOverTheWeldTimeOnAnAxisToNine) {
    pulse(1, 200, 0, 8.0);
    draw();
    const PlannedProfileView v = planned_profile_view();
    ASSERT_EQ(v.current.size(), 2000u);
    for (int i = 0; i < PROFILE_SAMPLES; ++i) {
        const double t = (i + 1) * dt();
        EXPECT_DOUBLE_EQ(v.current[i], t < 40.0 || t > 240.0 ? 0.0 : 8.0) << t;
    }
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_CURRENT_LOWER), 0.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_CURRENT_UPPER), 8.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_CURRENT_UPPER), 8.0); // copied while no user scale is set
    // Ticks every eighth of the range from 0 to 8; the axis ends one step above, at 9.
    EXPECT_TRUE(has_text(v.current_texts, "     0.000"));
    EXPECT_TRUE(has_text(v.current_texts, "     8.000"));
    EXPECT_FALSE(has_text(v.current_texts, "     9.000"));
    EXPECT_TRUE(has_text(v.current_texts, "    Current  (kA)"));
    EXPECT_TRUE(has_text(v.current_texts, "Process time (ms)"));
    // One pulse: no pulse current labels; no report lines below display mode 100.
    EXPECT_TRUE(texts_starting(v.current_texts, '[').empty());
    EXPECT_TRUE(texts_starting(v.current_texts, 'I').empty());
}

TEST_F(PlannedProfiles, ProcessTimesAreLabelledInCyclesOrMilliseconds) {
    pulse(1, 200, 0, 8.0);
    const struct {
        double frequency;
        int kind;
        std::vector<std::string> labels; // squeeze, hold, off, then the pulse
    } cases[] = {
        {50.0, SOURCE_DC, {"<2>", "<5>", "<0>", "<10>"}},
        {0.0, SOURCE_DC, {"<40>", "<100>", "<0>", "<200>"}},
        {50.0, SOURCE_CD, {"<40>", "<100>", "<0>", "<200>"}}, // a discharge has no mains cycles
    };
    for (const auto& c : cases) {
        MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY) = c.frequency;
        MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = c.kind;
        draw();
        EXPECT_EQ(texts_starting(planned_profile_view().current_texts, '<'), c.labels) << c.frequency;
    }
}

TEST_F(PlannedProfiles, PulseCurrentsAreLabelledOnlyWhenTheyDiffer) {
    pulse(1, 100, 20, 8.0);
    pulse(2, 80, 0, 10.0);
    draw();
    PlannedProfileView v = planned_profile_view();
    EXPECT_EQ(texts_starting(v.current_texts, '['), (std::vector<std::string>{"[ 8.0 ]", "[ 10.0 ]"}));
    // The cool time between the pulses is labelled, none after the last.
    EXPECT_EQ(texts_starting(v.current_texts, '<'),
              (std::vector<std::string>{"<2>", "<5>", "<0>", "<5>", "<1>", "<4>"}));
    pulse(2, 80, 0, 8.0);
    draw();
    EXPECT_TRUE(texts_starting(planned_profile_view().current_texts, '[').empty());
}

TEST_F(PlannedProfiles, TheSelectedPulseIsMagentaOnlyInTheModelDrawings) {
    pulse(1, 100, 20, 8.0);
    pulse(2, 80, 0, 10.0);
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_PULSE) = 2;
    draw();
    const PlannedProfileView v = planned_profile_view();
    for (int i = 0; i < PROFILE_SAMPLES; ++i) {
        const double t = (i + 1) * dt();
        EXPECT_EQ(v.marks[i], t >= 160.0 && t <= 240.0 ? 1 : 0) << t;
    }
    EXPECT_GT(count(kMagenta), 20);
    EXPECT_GT(count(kDarkRed), 20);
    fill(kWhite);
    DISPLAY_MODE = 101;
    SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT) = 2;
    draw();
    EXPECT_EQ(count(kMagenta), 0);
    EXPECT_GT(count(kDarkRed), 20);
}

TEST_F(PlannedProfiles, AlternatingCurrentFollowsTheSineWithinTheConductionAngle) {
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    MACHINE_MODEL.SUPPLY_VALUES(SV_SECOND) = 2.0;
    pulse(1, 200, 0, 8.0);
    for (double angle : {100.0, 60.0}) {
        MACHINE_MODEL.WELD_PULSES.conduction_angle(1) = angle;
        draw();
        const PlannedProfileView v = planned_profile_view();
        double lowest = 0.0, highest = 0.0;
        for (int i = 0; i < PROFILE_SAMPLES; ++i) {
            const double t = (i + 1) * dt();
            if (t < 40.0 || t > 240.0) continue;
            const double d = t - 40.0;
            const bool blocked = std::fmod(d, 10.0) < 10.0 * (100.0 - angle) / 100.0;
            const double expected =
                blocked ? 0.0 : 8.0 * std::sin(2.0 * std::numbers::pi * 50.0 * d / 1000.0);
            EXPECT_NEAR(v.current[i], expected, 1e-9) << angle << " " << d;
            lowest = std::min(lowest, v.current[i]);
            highest = std::max(highest, v.current[i]);
        }
        EXPECT_LT(lowest, -7.9); // negative half waves included
        // Both signs: the axis is symmetric about 0.
        EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_CURRENT_LOWER),
                         -PROFILE_SCALES(PROFILE_AUTO_CURRENT_UPPER));
        EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_CURRENT_UPPER), std::max(-lowest, highest));
    }
}

TEST_F(PlannedProfiles, CapacitorDischargeEndsWithItsLastPointAndIsAVoltage) {
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_CD;
    pulse(1, 200, 0, 0.0);
    MACHINE_MODEL.PULSE_POINT_COUNT(1) = 2;
    MACHINE_MODEL.PULSE_CURVES(1)(1) = {0.0, 300.0};
    MACHINE_MODEL.PULSE_CURVES(1)(2) = {5.0, 100.0};
    draw();
    const PlannedProfileView v = planned_profile_view();
    const double h = dt();
    for (int i = 0; i < PROFILE_SAMPLES; ++i) {
        const double tw = (i + 1) * h - 40.0;
        if (tw < 0.0) continue;
        if (tw > 5.0 + h) {
            EXPECT_EQ(v.current[i], 0.0) << tw;
        } else if (tw <= 5.0) {
            EXPECT_GE(v.current[i], 100.0) << tw;
        }
    }
    EXPECT_TRUE(has_text(v.current_texts, "    Voltage  (V)")); // whatever the electrical control
    MACHINE_MODEL.MACHINE_SETTINGS(MS_CONTROL_MODE) = 3;
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
    draw();
    EXPECT_TRUE(has_text(planned_profile_view().current_texts, "    Power  (kW)"));
}

TEST_F(PlannedProfiles, ConstantForceRunsOverSqueezeWeldAndHold) {
    times(40, 200, 100, 60);
    constant_tool(1, LOADING_BY_FORCE, 0.0, 3.5);
    pulse(1, 200, 0, 8.0);
    const struct {
        int unit;
        std::string title;
    } units[] = {{1, "      Force (kN)"}, {2, "      Force (pounds)"}, {7, "      Force (kN)"}};
    for (const auto& u : units) {
        MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) = u.unit;
        draw();
        const PlannedProfileView v = planned_profile_view();
        EXPECT_EQ(v.force_tool, 1);
        for (int k = 1; k <= PROFILE_SAMPLES; ++k)
            EXPECT_DOUBLE_EQ(v.force[k - 1], k * dt() > 340.0 + 1e-6 ? 0.0 : 3.5) << k;
        EXPECT_TRUE(has_text(v.force_texts, u.title)) << u.unit;
        EXPECT_TRUE(has_text(v.force_texts, "0.3500    ")); // ticks every tenth, left-aligned
        EXPECT_TRUE(has_text(v.force_texts, "3.5000    "));
    }
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_FORCE_LOWER), 0.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_FORCE_UPPER), 3.5);
    // The tool of the larger profile is followed; a velocity tool is titled so.
    constant_tool(2, LOADING_BY_VELOCITY, 3.0, 4.0);
    draw();
    EXPECT_EQ(planned_profile_view().force_tool, 2);
    EXPECT_DOUBLE_EQ(planned_profile_view().force[0], 5.0);
    EXPECT_TRUE(has_text(planned_profile_view().force_texts, "   Velocity (mm/s)"));
}

TEST_F(PlannedProfiles, UserLimitsTakeTheAxesAndTheAutomaticOnesAreStillKept) {
    constant_tool(1, LOADING_BY_FORCE, 0.0, 3.5);
    pulse(1, 200, 0, 8.0);
    USER_SCALES(101).flag = 1;
    PROFILE_SCALES(PROFILE_CURRENT_LOWER) = 0.0;
    PROFILE_SCALES(PROFILE_CURRENT_UPPER) = 16.0;
    PROFILE_SCALES(PROFILE_FORCE_LOWER) = 0.0;
    PROFILE_SCALES(PROFILE_FORCE_UPPER) = 4.0;
    draw();
    const PlannedProfileView v = planned_profile_view();
    EXPECT_TRUE(has_text(v.current_texts, "    16.000"));
    EXPECT_TRUE(has_text(v.force_texts, "0.4000    "));
    EXPECT_TRUE(has_text(v.force_texts, "4.0000    "));
    EXPECT_FALSE(has_text(v.force_texts, "3.5000    "));
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_CURRENT_UPPER), 16.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_FORCE_UPPER), 4.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_CURRENT_UPPER), 8.0);
    EXPECT_DOUBLE_EQ(PROFILE_SCALES(PROFILE_AUTO_FORCE_UPPER), 3.5);
}

TEST_F(PlannedProfiles, ProfilesWithoutPointsGiveZerosWhateverWasDrawnBefore) {
    constant_tool(2, LOADING_BY_FORCE, 0.0, 3.5);
    pulse(1, 200, 0, 8.0);
    draw();
    ASSERT_EQ(planned_profile_view().force_tool, 2);
    MACHINE_MODEL.TOOL_LOADING.points(2) = 0;
    MACHINE_MODEL.PULSE_POINT_COUNT(1) = 0;
    draw();
    const PlannedProfileView v = planned_profile_view();
    EXPECT_EQ(v.force_tool, 1);
    EXPECT_TRUE(std::all_of(v.force.begin(), v.force.end(), [](double s) { return s == 0.0; }));
    EXPECT_TRUE(std::all_of(v.current.begin(), v.current.end(), [](double s) { return s == 0.0; }));
    // A discharge without points ends at once.
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_CD;
    draw();
    const PlannedProfileView cd = planned_profile_view();
    EXPECT_TRUE(std::all_of(cd.current.begin(), cd.current.end(), [](double s) { return s == 0.0; }));
}

TEST_F(PlannedProfiles, ReportModePrintsTheShownPulseAndTheSimulatedValues) {
    DISPLAY_MODE = 101;
    pulse(1, 60, 20, 6.0);
    pulse(2, 120, 0, 9.0); // the longest: shown when no reference pulse is set
    const struct {
        int kind;
        double peak_power;
        std::string rms_line;
        double rms_after;
    } cases[] = {
        {SOURCE_DC, 0.0, "I_rms = 9.0 (kA)  -- 50Hz", 9.0},
        {SOURCE_DC, 12.34, "I_rms = 9.0 (kA)  -- 50Hz", 9.0},
        {SOURCE_CD, 0.0, "I_rms = 0.512 (kA)", 0.512}, // the caller's value stays and is printed
    };
    for (const auto& c : cases) {
        MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = c.kind;
        MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
        double rms = 0.512, peak = c.peak_power, energy = 456.78;
        PLOT_PLANNED_FORCE();
        PLOT_PLANNED_CURRENT(rms, peak, energy);
        const PlannedProfileView v = planned_profile_view();
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_PULSE), 2);
        EXPECT_NEAR(rms, c.rms_after, 1e-9);
        EXPECT_TRUE(has_text(v.current_texts, c.rms_line)) << c.rms_line;
        EXPECT_EQ(has_text(v.current_texts, "= 12.3 (KVA)"), c.peak_power > 0.0);
        EXPECT_EQ(has_text(v.current_texts, "= 456.8 (J)"), c.peak_power > 0.0);
    }
    // The reference pulse of the current range is shown before the longest.
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
    SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT) = 1;
    double rms = 0.0, peak = 0.0, energy = 0.0;
    PLOT_PLANNED_CURRENT(rms, peak, energy);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_PULSE), 1);
    EXPECT_TRUE(has_text(planned_profile_view().current_texts, "I_rms = 6.0 (kA)  -- 50Hz"));
    // Alternating current: the RMS value of the sine of that peak over its conduction angle.
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    PLOT_PLANNED_CURRENT(rms, peak, energy);
    EXPECT_NEAR(rms, 6.0 / std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(has_text(planned_profile_view().current_texts, "I_rms = 4.2 (kA)  ~ 50Hz"));
}

TEST_F(PlannedProfiles, AnEmptyScheduleDrawsNothing) {
    times(0, 0, 0, 0);
    pulse(1, 200, 0, 8.0);
    draw();
    EXPECT_EQ(count(kWhite), unit_->image().width() * unit_->image().height());
}

} // namespace
} // namespace kv::test
