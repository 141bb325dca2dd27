// The report page in the program on a job the real engine simulated: the menu entry, the header with
// the run's computation time, the panels in both languages, and the user's model left as it was.
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/graphics/graphics_units.h"
#include "platform/records/format.h"
#include "platform/records/text_io.h"
#include "report/planned_profiles.h"
#include "report/report_page.h"
#include "report/report_scale_dialog.h"
#include "report/report_texts.h"
#include "report_program_fixture.h"
#include "results/colour_scale.h"
#include "results/results_list.h"
#include "view/result_view_hooks.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kv::test {
namespace {

class ReportProgram : public ReportProgramJob {
  protected:
    // Rewrites the computation-time values of the results list (positions 12, 13, 14 and 25).
    void set_list_times(double h12, double h13, double h14, int h25) {
        TextReader in;
        ASSERT_EQ(in.open(job("lst").string()), IO_OK);
        ResultsList list;
        ASSERT_EQ(read_results_list(in, VERSION_TABLE(2), current_list_shape(), list), READ_DONE);
        list.middle[2] = h12;
        list.middle[3] = h13;
        list.middle[4] = h14;
        list.words[3] = h25;
        ASSERT_EQ(write_results_list(job("lst").string(), VERSION_TABLE(2), list), IO_OK);
    }
    int count_colour(RgbWord colour) const {
        const QImage img = frame->graphics().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (rgb_word(img.pixel(x, y)) == colour) ++n;
        return n;
    }
};

TEST_F(ReportProgram, TheMenuDrawsThePageOfTheRunAndKeepsTheUsersModel) {
    simulate();
    // The run wrote its elapsed whole seconds into position 14 of the list (12, of earlier runs, is 0
    // for a new run); the page shows them.
    double run_seconds = -1.0;
    {
        TextReader in;
        ASSERT_EQ(in.open(job("lst").string()), IO_OK);
        ResultsList list;
        ASSERT_EQ(read_results_list(in, VERSION_TABLE(2), current_list_shape(), list), READ_DONE);
        run_seconds = list.middle[4];
        EXPECT_EQ(list.middle[2], 0.0);
    }
    EXPECT_GE(run_seconds, 0.0);
    EXPECT_EQ(run_seconds, std::floor(run_seconds));
    ASSERT_TRUE(press_menu(*frame, "Results > Report of Simulation"));
    EXPECT_TRUE(shows(computation_time_text(static_cast<long long>(run_seconds))));
    set_list_times(5.0, 0.0, 3720.0, 0);
    // An unsaved change of the user's model.
    MODEL_HEADER.PROBLEM_NOTE = "edited, not saved";
    const double version = VERSION_TABLE(2);
    const size_t boxes = user->boxes().size();
    ASSERT_TRUE(press_menu(*frame, "Results > Report of Simulation"));
    EXPECT_EQ(user->boxes().size(), boxes) << user->boxes().back().text;
    EXPECT_EQ(DISPLAY_MODE, 101);
    EXPECT_TRUE(shows("Report of Simulation"));
    EXPECT_TRUE(shows("Kavron (R) Version 11.6"));
    EXPECT_TRUE(shows(job("dat").string())); // the data file's path once, not behind its folder again
    EXPECT_TRUE(shows("1:02:05"));
    EXPECT_TRUE(shows("Electrodes:"));
    EXPECT_TRUE(shows("Workpieces:"));
    EXPECT_TRUE(shows("Simulation Result - Process Parameter Curve:"));
    EXPECT_FALSE(shows("edited, not saved")); // the page shows the job as saved
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "edited, not saved");
    EXPECT_EQ(VERSION_TABLE(2), version);
    // The frame: the double lines of the header band in black across the page.
    const QImage img = frame->graphics().image();
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    for (int y : {41, 42, 91, 92, 151, 152})
        EXPECT_EQ(rgb_word(img.pixel(x1 + 300, y1 + y)), rgb_word(0, 0, 0)) << y;
    EXPECT_EQ(rgb_word(img.pixel(x1 + 300, y1 + 60)) == rgb_word(0, 0, 0) ? 1 : 0, 0);
    EXPECT_GT(count_colour(rgb_word(255, 255, 255)), 100000);
    save_graphics_png(*frame, "report_task_en");

    LANGUAGE = LANGUAGE_GERMAN;
    ASSERT_TRUE(press_menu(*frame, "Results > Report of Simulation"));
    LANGUAGE = LANGUAGE_ENGLISH;
    EXPECT_TRUE(shows("Simulationsergebnisse"));
    EXPECT_TRUE(shows("Werkstücke:"));
    save_graphics_png(*frame, "report_task_de");

    // A redraw of the planning panels keeps the page; with the date switch off the date strip is white.
    VIEW_OPTIONS.report_date = 0;
    DRAW_SIMULATION_REPORT(8);
    const QImage after = frame->graphics().image();
    const int W = last_report_layout().W;
    bool white = true;
    for (int x = W - 355; x < W - 4; x += 7)
        for (int y = 39; y < 66; y += 3)
            white = white && rgb_word(after.pixel(x, y)) == rgb_word(255, 255, 255);
    EXPECT_TRUE(white);
    VIEW_OPTIONS.report_date = 1;
}

TEST_F(ReportProgram, AListThatCannotBeReadOrIsMissingEndsThePage) {
    simulate();
    // The 25th value written with decimals: a marker value put there and replaced by "1.5".
    ResultsList list;
    {
        TextReader in;
        ASSERT_EQ(in.open(job("lst").string()), IO_OK);
        ASSERT_EQ(read_results_list(in, VERSION_TABLE(2), current_list_shape(), list), READ_DONE);
    }
    std::string text;
    list.words[3] = 987654;
    ASSERT_EQ(write_results_list(job("lst").string(), VERSION_TABLE(2), list), IO_OK);
    {
        std::ifstream in(job("lst"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find("987654");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "1.5");
    {
        std::ofstream out(job("lst"), std::ios::binary | std::ios::trunc);
        out << text;
    }
    const size_t boxes = user->boxes().size();
    ASSERT_TRUE(press_menu(*frame, "Results > Report of Simulation"));
    ASSERT_EQ(user->boxes().size(), boxes + 1);
    EXPECT_EQ(user->boxes().back().caption, "Results Display Error");
    EXPECT_EQ(
        user->boxes().back().text,
        "The result file does not exist or is being opened by another program.\nCannot display the results.");
    EXPECT_FALSE(shows("Materials:"));

    // Without the list the page stops after the label of the computation time, without a message.
    fs::remove(job("lst"));
    DISPLAY_MODE = 101;
    DRAW_SIMULATION_REPORT(1);
    EXPECT_EQ(user->boxes().size(), boxes + 1);
    ASSERT_FALSE(report_page_texts().empty());
    EXPECT_EQ(report_page_texts().back(), "Computation time:");
}

TEST_F(ReportProgram, ADamagedDataFileLeavesTheModelAndTheJobAsTheyWere) {
    simulate();
    const std::string name = JOB_BASE_NAME;
    MODEL_HEADER.PROBLEM_NOTE = "edited, not saved";
    {
        std::ofstream out(job("dat"), std::ios::binary | std::ios::trunc);
        out << "not a data file\r\n";
    }
    const size_t boxes = user->boxes().size();
    DISPLAY_MODE = 101;
    DRAW_SIMULATION_REPORT(1);
    EXPECT_GT(user->boxes().size(), boxes); // the loader's message
    EXPECT_EQ(JOB_BASE_NAME, name);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "edited, not saved");
    EXPECT_TRUE(last_report_layout().job.empty());
    // A redraw without a page of this job draws no page either (it tries the full page again).
    DRAW_SIMULATION_REPORT(8);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "edited, not saved");
}

} // namespace
} // namespace kv::test

TEST_F(ReportProgram, TheScaleDialogSetsTheChartLimitsAndTheDateSwitch) {
    using dialogs::Dialog;
    simulate();
    ASSERT_TRUE(press_menu(*frame, "Results > Report of Simulation"));
    const ProfileLimits automatic = automatic_profile_limits();
    ASSERT_GT(automatic.current_upper, automatic.current_lower);
    ASSERT_GT(automatic.force_upper, automatic.force_lower);

    // A bad current limit keeps the dialog open; a blank force field keeps the limit shown in it, not
    // the current typed above it.
    dialog_user->answer(DLG_REPORT_SCALE, [&](Dialog& d) {
        EXPECT_EQ(d.text(RS_CURRENT_UPPER), std::string(trim_blanks(edit_f(automatic.current_upper, 16, 3))));
        EXPECT_TRUE(d.checked(RS_SHOW_DATE));
        d.type_text(RS_CURRENT_LOWER, "x");
        d.click(dialogs::kOkCommand);
        EXPECT_TRUE(d.is_open());
        d.type_text(RS_CURRENT_LOWER, "20");
        d.type_text(RS_CURRENT_UPPER, "0");
        d.type_text(RS_FORCE_UPPER, "");
        d.click(dialogs::kOkCommand);
        EXPECT_FALSE(d.is_open());
    });
    ASSERT_TRUE(press_menu(*frame, "View > Set Scale..."));
    EXPECT_TRUE(dialog_user->problems().empty());
    ProfileLimits l = profile_limits_in_effect();
    EXPECT_EQ(l.current_lower, 0.0);
    EXPECT_EQ(l.current_upper, 20.0);
    EXPECT_NEAR(l.force_upper, automatic.force_upper, 1e-3);
    EXPECT_EQ(USER_SCALES(101).flag, 1);
    DRAW_SIMULATION_REPORT(8); // the chart keeps the user's limits
    EXPECT_EQ(profile_limits_in_effect().current_upper, 20.0);

    // Opening returns to the automatic limits; the date switch follows its box at once, Cancel keeps
    // the automatic limits.
    dialog_user->answer(DLG_REPORT_SCALE, [&](Dialog& d) {
        EXPECT_EQ(d.text(RS_CURRENT_UPPER), "20.000");
        EXPECT_EQ(USER_SCALES(101).flag, 0);
        d.click(RS_SHOW_DATE);
        EXPECT_EQ(VIEW_OPTIONS.report_date, 0);
        d.click(RS_RESET);
        EXPECT_EQ(d.text(RS_CURRENT_UPPER), std::string(trim_blanks(edit_f(automatic.current_upper, 16, 3))));
        EXPECT_TRUE(d.is_open());
        d.click(dialogs::kCancelCommand);
    });
    ASSERT_TRUE(press_menu(*frame, "View > Set Scale..."));
    EXPECT_EQ(USER_SCALES(101).flag, 0);
    EXPECT_EQ(VIEW_OPTIONS.report_date, 0);
    DRAW_SIMULATION_REPORT(8);
    EXPECT_NEAR(profile_limits_in_effect().current_upper, automatic.current_upper, 1e-9);

    // Switching the date on again redraws the whole page; the automatic limits typed back leave the
    // report on its automatic scale.
    forget_report_page();
    dialog_user->answer(DLG_REPORT_SCALE, [&](Dialog& d) {
        d.click(RS_SHOW_DATE);
        d.click(dialogs::kOkCommand);
    });
    ASSERT_TRUE(press_menu(*frame, "View > Set Scale..."));
    EXPECT_EQ(VIEW_OPTIONS.report_date, 1);
    EXPECT_EQ(USER_SCALES(101).flag, 0);
    EXPECT_TRUE(shows("Report of Simulation"));
}
