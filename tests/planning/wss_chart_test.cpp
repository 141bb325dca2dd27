// The weld planning chart: the axes from the points of the file alone, the order of the curve and the
// markers by point, the process window and its note, the schedule lines, and the damaged file.
#include "../report/image_counts.h"
#include "../results/planning_chart_fixture.h"
#include "curves/curve_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "planning/wss_chart.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace kv::test {
namespace {

namespace fs = std::filesystem;

constexpr RgbWord kWhite = rgb_word(255, 255, 255), kBlue = rgb_word(0, 68, 255), kRed = rgb_word(204, 0, 0),
                  kGreen = rgb_word(0, 136, 0), kBlack = rgb_word(0, 0, 0);

// The chart in an 800 x 600 viewport of a white graphics unit.
class WssChart : public ::testing::Test {
  protected:
    static constexpr int kWidth = 800, kHeight = 600, kUnit = 41;
    void SetUp() override {
        ensure_gui_application();
        unit_ = open_graphics_unit(kUnit, kWidth + 1, kHeight + 1);
        ASSERT_TRUE(set_active_graphics_unit(kUnit));
        static const auto fresh = std::make_unique<WeldTaskModel>();
        WELD_TASK_MODEL = *fresh;
        gfx::set_viewport(0, 0, kWidth, kHeight);
        fill(kWhite);
        dir_ = fs::temp_directory_path() / ("kv_wss_chart_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        kept_job_ = JOB_BASE_NAME;
        JOB_BASE_NAME = (dir_ / "job").string();
        LANGUAGE = LANGUAGE_ENGLISH;
        DISPLAY_MODE = 101;
        DISPLAY_STATUS = 0;
        FRAME_SIZE.child_height = 900;
        MachineModel& m = MACHINE_MODEL;
        m.MACHINE_SETTINGS(MS_FORCE_UNIT) = FORCE_UNIT_KN;
        m.MACHINE_SETTINGS(MS_TIME_UNIT) = 1;
        m.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
        m.POWER_SUPPLY(PS_PULSE_COUNT) = 2;
        m.WELD_PULSES.duration(1) = 100.0;
        m.WELD_PULSES.duration(2) = 110.0;
        m.WELD_PULSES.set_value(1) = 8.25;
        m.WELD_PULSES.set_value(2) = 9.0;
        m.PROCESS_TIMES(3) = 150.0;
        SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT) = 1;
        WELD_TASK_INPUT.ELECTRODE_FORCE = 3.5;
    }
    void TearDown() override {
        JOB_BASE_NAME = kept_job_;
        LANGUAGE = LANGUAGE_ENGLISH;
        DISPLAY_STATUS = 0;
        fs::remove_all(dir_);
        close_graphics_unit(kUnit);
    }
    void fill(RgbWord colour) {
        unit_->set_bk_color_rgb(colour);
        unit_->clear();
    }
    std::string wss() const { return (dir_ / "job.wss").string(); }
    // Three points: minimum size at 7 kA, splash at 10 kA, the third at 8.5 kA.
    void three_points(double p1 = 7.0, double p2 = 10.0, double p3 = 8.5, int32_t criterion = 1) const {
        write_planning_chart(wss(), 3, {{p1, 4.0, 3}, {p2, 6.4, 3}, {p3, 5.5, 3}}, criterion);
    }
    static bool has_text(const std::string& s) {
        const auto& t = last_wss_chart().texts;
        return std::any_of(t.begin(), t.end(), [&](const ProfileText& x) { return x.text == s; });
    }
    // The colour in a small box around a world point of the chart's window.
    bool near(double x, double y, RgbWord colour) const {
        const WssChartView& v = last_wss_chart();
        const double X = v.X, Y = v.Y;
        const QImage img = unit_->image();
        const int px = static_cast<int>((x + 0.25 * X) / (1.33 * X) * kWidth);
        const int py = static_cast<int>((1.03 * Y - y) / (1.23 * Y) * kHeight);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.valid(px + dx, py + dy) && rgb_word(img.pixel(px + dx, py + dy)) == colour)
                    return true;
        return false;
    }
    int count(RgbWord colour) const { return count_colour(unit_->image(), colour); }
    std::shared_ptr<GraphicsUnit> unit_;
    fs::path dir_;
    std::string kept_job_;
};

TEST_F(WssChart, AxesComeFromThePointsOfTheFileAlone) {
    three_points();
    LOBE_PLOT_SHOWN = 1;
    DRAW_WSS_CHART();
    EXPECT_EQ(LOBE_PLOT_SHOWN, 0);
    EXPECT_EQ(last_wss_chart().X, 12.0); // 10 times the single-precision 1.3 is just below 13
    EXPECT_EQ(last_wss_chart().Y, 8.0);  // 6.4 + 1.6
    EXPECT_GT(count(kBlue), 20);
    EXPECT_GT(count(kGreen), 20); // the process window
    // A file without points after one with three: nothing of the earlier file is drawn.
    fill(kWhite);
    write_planning_chart(wss(), 0, {}, 1);
    DRAW_WSS_CHART();
    EXPECT_EQ(last_wss_chart().chart.points, 0);
    EXPECT_EQ(last_wss_chart().X, 0.000001);
    EXPECT_EQ(last_wss_chart().Y, 1.0);
    EXPECT_EQ(count(kBlue), 0);
    EXPECT_EQ(count(kGreen), 0);
    EXPECT_EQ(count(kRed), 0);
    EXPECT_GT(count(kBlack), 50); // the axes and their labels
}

TEST_F(WssChart, TheCurveRunsByCurrentAndTheMarkersFollowThePoints) {
    three_points(7.0, 10.0, 8.5); // points 2 and 3 in descending current
    DRAW_WSS_CHART();
    EXPECT_TRUE(near(10.0, 6.4, kRed));   // the red square at point 2
    EXPECT_TRUE(near(8.5, 5.5, kGreen));  // the green dot at point 3
    EXPECT_TRUE(near(7.0, 4.0, kBlack));  // the black dot at point 1
    EXPECT_TRUE(near(9.25, 5.95, kBlue)); // between points 3 and 2: the curve is ascending
    EXPECT_FALSE(near(8.5, 5.2, kBlue));  // not on a line from point 1 straight to point 2
    EXPECT_TRUE(has_text("  3.00 kA"));   // the window from 7 to 10 kA
    EXPECT_TRUE(has_text("  6.40"));
    EXPECT_TRUE(has_text("  10.0"));
    EXPECT_FALSE(has_text("Note: Negative process window means"));
}

TEST_F(WssChart, DropLinesReachTheWindowOnlyForTheWindowsPoints) {
    // Small sizes below 0.21 Y: points 1 and 2 carry their lines up to 0.22 Y, point 3 does not.
    write_planning_chart(wss(), 3, {{4.0, 0.5, 3}, {10.0, 6.0, 3}, {2.0, 0.5, 3}}, 1);
    DRAW_WSS_CHART();
    ASSERT_EQ(last_wss_chart().Y, 7.0);
    EXPECT_TRUE(near(4.0, 0.75, kBlack)); // above the point, below its size label
    EXPECT_FALSE(near(2.0, 0.75, kGreen));
    EXPECT_TRUE(near(2.0, 0.3, kGreen)); // its own line up to its size
}

TEST_F(WssChart, ANegativeWindowIsLabelledAndExplained) {
    for (int32_t criterion : {1, 2}) {
        three_points(11.0, 9.0, 8.0, criterion);
        DRAW_WSS_CHART();
        EXPECT_TRUE(has_text(" -2.00 kA"));
        EXPECT_TRUE(has_text("Note: Negative process window means"));
        EXPECT_TRUE(has_text(criterion == 2 ? "the requested minimum nugget height"
                                            : "the requested minimum nugget diameter"));
        EXPECT_TRUE(has_text("is unreachable before splash."));
    }
}

TEST_F(WssChart, OnlyAScheduleThatReachesTheMinimumBelowSplashIsOptimal) {
    // The header's minimum size is 1.5 mm; point 1 holds 4.0 mm, point 2 6.4 mm.
    const struct {
        const char* label;
        int32_t count;
        double p1, p2, p3, p3_size;
        bool optimal;
        const char* note; // the first line of the note drawn, or none
    } cases[] = {
        {"planned inside the window", 3, 7.0, 10.0, 8.5, 5.5, true, nullptr},
        {"planned below the current of the minimum size", 3, 7.0, 10.0, 6.65, 3.4, false,
         "Note: No optimal weld schedule:"},
        {"planned nugget below the minimum", 3, 7.0, 10.0, 8.5, 1.2, false,
         "Note: No optimal weld schedule:"},
        {"negative window", 3, 11.0, 9.0, 8.0, 5.5, false, "Note: Negative process window means"},
        {"planning not finished", 2, 7.0, 10.0, 0.0, 0.0, false, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<ChartPointRecord> points{{c.p1, 4.0, c.count}, {c.p2, 6.4, c.count}};
        if (c.count == 3) points.push_back({c.p3, c.p3_size, c.count});
        write_planning_chart(wss(), c.count, points, 1);
        DRAW_WSS_CHART();
        EXPECT_EQ(planning_chart_optimal(last_wss_chart().chart), c.optimal) << c.label;
        const auto& t = last_wss_chart().texts;
        const auto note = std::find_if(t.begin(), t.end(),
                                       [](const ProfileText& x) { return x.text.starts_with("Note:"); });
        if (c.note) {
            ASSERT_NE(note, t.end()) << c.label;
            EXPECT_EQ(note->text, c.note) << c.label;
            EXPECT_EQ(std::count_if(t.begin(), t.end(),
                                    [](const ProfileText& x) { return x.text.starts_with("Note:"); }),
                      1)
                << c.label;
        } else {
            EXPECT_EQ(note, t.end()) << c.label;
        }
    }
    // With the height criterion the note names the height.
    write_planning_chart(wss(), 3, {{7.0, 4.0, 3}, {10.0, 6.4, 3}, {6.65, 3.4, 3}}, 2);
    DRAW_WSS_CHART();
    EXPECT_TRUE(has_text("nugget height."));
}

TEST_F(WssChart, ScheduleLinesInTheModelsUnits) {
    three_points();
    const struct {
        int language, force_unit, time_unit;
        std::vector<std::string> lines;
    } cases[] = {
        {LANGUAGE_ENGLISH,
         FORCE_UNIT_KN,
         1,
         {"Current      =       8.25 (kA)", "Force         =       3.50 (kN)", "Weld Time  =        210 (ms)",
          "Hold Time   =        150 (ms)"}},
        {LANGUAGE_ENGLISH,
         FORCE_UNIT_POUND,
         2,
         {"Force         =       3.50 (pounds)", "Weld Time  =         11 (cycles)",
          "Hold Time   =          8 (cycles)"}},
        {LANGUAGE_GERMAN,
         FORCE_UNIT_POUND,
         2,
         {"Stromstärke    =       8.25 (kA)", "Kraft               =       3.50 (pounds)",
          "Schweißzeit    =         11 (Zyklen)", "Nachhaltezeit  =          8 (Zyklen)"}},
    };
    for (const auto& c : cases) {
        LANGUAGE = c.language;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) = c.force_unit;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_TIME_UNIT) = c.time_unit;
        DRAW_WSS_CHART();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has_text(line)) << line;
    }
    // A reference pulse outside the schedule has no current line.
    SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT) = 101;
    LANGUAGE = LANGUAGE_ENGLISH;
    DRAW_WSS_CHART();
    const auto& t = last_wss_chart().texts;
    EXPECT_FALSE(
        std::any_of(t.begin(), t.end(), [](const ProfileText& x) { return x.text.starts_with("Current"); }));
}

TEST_F(WssChart, ADamagedFileShowsTheMessageAndDrawsNothing) {
    ScopedHeadlessAsk ask;
    // A header of 24 bytes.
    {
        RecordWriter w(wss());
        w.put(1.0).put(2.0).put(3.0);
        w.end_record();
        ASSERT_EQ(w.commit(), IO_OK);
    }
    DRAW_WSS_CHART();
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].caption, "Results Display Error");
    EXPECT_EQ(ask->shown()[0].text,
              "The result file is damaged or being opened by another program.\nCannot display the results.");
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(count(kWhite), unit_->image().width() * unit_->image().height());
}

} // namespace
} // namespace kv::test
