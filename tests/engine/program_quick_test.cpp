// The quick test of weld planning in the started program with the real KavronEngine: standard task 1
// opened, Weld Planning > WTD, Quick, two pulses of 8 kA and 100 ms, Start; the engine welds the task to
// its end and the data file opened again holds the two pulses. A whole weld, so only in optimised
// builds.
#include "program_fixture.h"

#ifdef KV_WHOLE_WELDS
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "bench/engine_job.h"
#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "planning/quick_test_dialog.h"
#include "planning/weld_task_controls.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/qt_dialogs.h"

#include <QAction>

namespace kv::test {
namespace {

class ProgramRunQuickTest : public ProgramJob {};

TEST_F(ProgramRunQuickTest, TwoPulsesOfTask1WeldToTheEndAndStayInTheDataFile) {
    const EngineRequest job = bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    const fs::path own = job.program_folder;
    fs::create_symlink(fs::path(KV_PROGRAM_DIR) / "KavronEngine", own / "KavronEngine");
    // The task as File > Open leaves it: loaded, its folder the work folder; the rigid stack (the
    // mechanical model off) keeps the two pulses' weld cheap.
    ASSERT_TRUE(bench::set_mechanical(job, false));
    WORK_FOLDER = own.string();
    LANGUAGE = LANGUAGE_ENGLISH;
    WINDOWS_VERSION = 6;
    ENABLE_MENUS();
    ASSERT_FALSE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());

    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) { d.click(wtd::QUICK); });
    dialog_user->answer(DLG_QUICK_TEST, [](dialogs::Dialog& d) {
        d.click(quick_test::MILLISECONDS);
        d.type_text(quick_test::SET_VALUE, "8");
        d.type_text(quick_test::WELD, "100");
        d.type_text(quick_test::PULSES, "2");
        d.click(quick_test::START);
    });
    std::string phase;
    keep_first_phase(phase);
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Weld Planning > WTD - Weld Task Description..."));
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    EXPECT_NE(phase, "");
    ASSERT_FALSE(user->boxes().empty());
    EXPECT_EQ(user->boxes().back().text, "Simulation finished!");
    for (const char* ext : {".lst", ".tem", ".par"})
        EXPECT_TRUE(fs::exists(job.job + ext)) << ext;
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());

    // The data file opened again holds the schedule that was welded.
    JOB_BASE_NAME = job.job;
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.WELD_PULSES.set_value(i), 8.0) << i;
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.WELD_PULSES.weld(i), 100.0) << i;
    }
    EXPECT_TRUE(user->problems().empty()) << ::testing::PrintToString(user->problems());
    std::error_code ec;
    fs::remove_all(own, ec);
}

} // namespace
} // namespace kv::test
#endif
