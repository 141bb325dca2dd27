// The program's New Simulation on a saved job with the real KavronEngine: the progress window follows
// the run, the run ends with its message and the menus offer the results it left.
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "words/view_state.h"
#ifdef KV_WHOLE_WELDS
#include "bench/engine_job.h"
#endif
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "program_fixture.h"
#include "results/result_areas.h"
#ifdef KV_WHOLE_WELDS
#include "results/colour_scale.h"
#include "ui/results/selection_dialogs.h"
#include "view/palettes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>
#endif

#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

namespace kv::test {
namespace {

class ProgramRun : public ProgramJob {};

TEST_F(ProgramRun, NewSimulationRunsTheEngineAndEnablesItsResults) {
    save_job();
    ENABLE_MENUS();
    ASSERT_FALSE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    std::string phase;
    keep_first_phase(phase, [](dialogs::Dialog& d) {
        render_dialog_png(d, screenshots_folder() + "/simulation_progress_engine.png");
    });
    user->answer_box(BoxAnswer::Ok);
    // The splash of a job shown before; the run's own results have none.
    SPLASH_RESULT = {347.0, 1, 0.5};
    ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
    EXPECT_NE(phase, "");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Simulation finished!");
    EXPECT_TRUE(fs::exists(JOB_BASE_NAME + ".tem"));
    EXPECT_EQ(SPLASH_RESULT.time, 0.0);
    EXPECT_EQ(SPLASH_RESULT.flag, 0);
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
}

#ifdef KV_WHOLE_WELDS
// The same command on standard task 1 as the build meshes it (a whole weld on a coarse time line, so
// only in optimised builds): the window follows the run to its end with the nugget it forms, and the
// results of the weld are offered.
TEST_F(ProgramRun, NewSimulationWeldsAStandardJob) {
    const EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    const fs::path own = job.program_folder;
    fs::create_symlink(fs::path(KV_PROGRAM_DIR) / "KavronEngine", own / "KavronEngine");
    ASSERT_TRUE(bench::set_weld_current(job, 1, 12.0, true));
    ASSERT_TRUE(bench::set_mechanical(job, false)); // the rigid stack: a cheap whole weld
    ENABLE_MENUS();
    ASSERT_FALSE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    std::string nugget;
    dialog_user->answer(PROGRESS_DIALOG, [&](dialogs::Dialog& d) {
        // Served until the run has formed a nugget; the window then stays until the engine ends.
        dialogs::dialog_host().serve_until(
            [&] {
                const std::string t = d.text(PROGRESS_NUGGET);
                return !t.empty() && t != "-" && std::atof(t.c_str()) > 0.0;
            },
            std::chrono::milliseconds(60000));
        nugget = d.text(PROGRESS_NUGGET);
        render_dialog_png(d, screenshots_folder() + "/simulation_progress_task1.png");
    });
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
    EXPECT_GT(std::atof(nugget.c_str()), 0.0) << nugget;
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Simulation finished!");
    for (const char* ext : {".lst", ".lsg", ".tem", ".par"})
        EXPECT_TRUE(fs::exists(JOB_BASE_NAME + ext)) << ext;
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    std::error_code ec;
    fs::remove_all(own, ec);
}

// The road of the residual stresses on standard task 1 with its mechanical model on, "Unloading /
// Residuals" ticked and 20 ms of current (a short coupled weld, so only in optimised builds): the run
// leaves the restart state of the deformation solver, Residuals > Run Calculation of Residuals computes
// the residual state from it (re-calculated on Yes), and Residuals > Residual Stresses shows the
// effective value with its colour scale over the values of the file. With the mechanical model off the
// run leaves no restart state, and the calculation answers ERR5101.
TEST_F(ProgramRun, ResidualsOfACoupledWeldAreCalculatedAndShown) {
    const EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    const fs::path own = job.program_folder;
    fs::create_symlink(fs::path(KV_PROGRAM_DIR) / "KavronEngine", own / "KavronEngine");
    ASSERT_TRUE(bench::set_weld_current(job, 1, 8.5, true));
    ASSERT_TRUE(bench::edit_job(job, [] {
        bench::set_short_weld_schedule(1, 8.5);
        SIM_CONTROL.SIM_MODELS.mechanical = 1;
        SIM_CONTROL.SIM_MODELS.residuals = 1;
    }));
    ASSERT_NO_FATAL_FAILURE(show_results_frame());
    const auto simulate = [this] {
        const std::size_t before = user->boxes().size();
        dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
        user->answer_box(BoxAnswer::Ok);
        ENABLE_MENUS();
        ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
        ASSERT_EQ(user->boxes().size(), before + 1);
        ASSERT_EQ(user->boxes().back().text, "Simulation finished!");
    };
    // The boxes that `path` shows, each answered with the next of `answers`.
    const auto press = [this](const char* path, std::vector<BoxAnswer> answers) {
        const std::size_t before = user->boxes().size();
        for (BoxAnswer a : answers)
            user->answer_box(a);
        EXPECT_TRUE(press_menu(*frame, path)) << path;
        const std::vector<MessageBoxRequest> all = user->boxes();
        return std::vector<MessageBoxRequest>(all.begin() + static_cast<long>(before), all.end());
    };
    const std::string phases_incomplete = "WARNING: The phase transformations have not completed!";

    simulate();
    EXPECT_TRUE(fs::exists(JOB_BASE_NAME + ".rsg"));
    ASSERT_TRUE(fs::exists(JOB_BASE_NAME + ".rss")); // the run's own end processing
    fs::remove(JOB_BASE_NAME + ".rss");
    ENABLE_MENUS();
    // The schedule ends with the hold: the transformations have not completed, which the calculation
    // reports as its warning after writing the results.
    std::vector<MessageBoxRequest> shown = press("Residuals > Run Calculation of Residuals", {BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.rfind(phases_incomplete, 0), 0u) << shown[0].text;
    ASSERT_TRUE(fs::exists(JOB_BASE_NAME + ".rss"));
    const auto written = fs::last_write_time(JOB_BASE_NAME + ".rss");
    shown = press("Residuals > Run Calculation of Residuals", {BoxAnswer::Yes, BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Calculation of Residuals: ");
    EXPECT_EQ(shown[1].text.rfind(phases_incomplete, 0), 0u) << shown[1].text;
    EXPECT_GE(fs::last_write_time(JOB_BASE_NAME + ".rss"), written);

    // Four numbers per node, the effective value first.
    std::vector<double> effective;
    {
        std::ifstream in(JOB_BASE_NAME + ".rss");
        const std::vector<double> all{std::istream_iterator<double>(in), std::istream_iterator<double>()};
        ASSERT_EQ(all.size(), 4u * static_cast<std::size_t>(MESH_COUNTS(MESH_NODE_COUNT)));
        for (std::size_t i = 0; i < all.size(); i += 4)
            effective.push_back(all[i]);
    }
    const auto [low, high] = std::minmax_element(effective.begin(), effective.end());
    EXPECT_GT(*high, 10.0); // MPa: the weld leaves stresses
    dialog_user->answer(DLG_SELECT_COMPONENT, [](dialogs::Dialog& d) {
        EXPECT_TRUE(d.click(SC_EFFECTIVE));
        d.click(1);
    });
    ENABLE_MENUS();
    shown = press("Residuals > Residual Stresses", {BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u); // the cooling check's warning
    EXPECT_EQ(shown[0].text.rfind(phases_incomplete, 0), 0u) << shown[0].text;
    EXPECT_EQ(DISPLAY_MODE, 37);
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(FIELD_COMPONENT, 0);
    EXPECT_NEAR(COLOUR_SCALE(SCALE_UPPER), *high, 1e-3 * *high);
    EXPECT_NEAR(COLOUR_SCALE(SCALE_LOWER), *low, 1e-3 * *high);
    // The legend's top and bottom bands, and the field itself in colours between.
    const QImage img = frame->graphics().image();
    const auto count_colour = [&img](RgbWord colour) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (rgb_word(img.pixel(x, y)) == colour) ++n;
        return n;
    };
    EXPECT_GT(count_colour(COLOUR_PALETTE.colour(41)), 100);
    EXPECT_GT(count_colour(COLOUR_PALETTE.colour(1)), 100);
    save_graphics_png(*frame, "residual_stresses_task1");

    // The rigid stack: no restart state to start from.
    ASSERT_TRUE(bench::set_mechanical(job, false));
    simulate();
    EXPECT_FALSE(fs::exists(JOB_BASE_NAME + ".rsg"));
    ENABLE_MENUS();
    shown = press("Residuals > Run Calculation of Residuals", {BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Residuals");
    EXPECT_EQ(shown[0].text, "ERR5101: Some result needed for residual calculations is missing!");
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    EXPECT_TRUE(user->problems().empty()) << ::testing::PrintToString(user->problems());
    std::error_code ec;
    fs::remove_all(own, ec);
}
#endif

} // namespace
} // namespace kv::test
