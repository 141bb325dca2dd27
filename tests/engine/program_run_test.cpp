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

#include <QAction>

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
    ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
    EXPECT_NE(phase, "");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Simulation finished!");
    EXPECT_TRUE(fs::exists(JOB_BASE_NAME + ".tem"));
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
#endif

} // namespace
} // namespace kv::test
