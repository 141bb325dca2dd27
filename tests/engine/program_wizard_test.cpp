// The input wizard in the started program with the real KavronEngine: File > New Input Wizard on a
// fresh program folder, every step at its defaults, the mesh of the last step and Start to the end
// of the weld; then Edit Input Wizard cancelled in its first, second and fifth step, and the job
// opened again. Whole welds, so only in optimised builds.
#include "program_fixture.h"

#ifdef KV_WHOLE_WELDS
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "loader/datafile_loader.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/qt_dialogs.h"
#include "ui/wizard/wizard_dialogs.h"
#include "workspace/mesh_model.h"

#include <QAction>

#include <chrono>
#include <fstream>
#include <sstream>

namespace kv::test {
namespace {

class ProgramRunWizard : public ProgramJob {
  protected:
    void SetUp() override {
        ProgramJob::SetUp();
        LANGUAGE = LANGUAGE_ENGLISH;
        WINDOWS_VERSION = 6;
        // The wizard starts from a program folder without a job.
        JOB_BASE_NAME.clear();
        for (const char* ext : {".dat", ".msh"})
            fs::remove(dir_ / ("job" + std::string(ext)));
    }

    static std::string bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The data file that the model in memory makes, written aside.
    std::string model_text() {
        const std::string job = JOB_BASE_NAME;
        JOB_BASE_NAME = (dir_ / "aside" / "model").string();
        fs::create_directories(dir_ / "aside");
        int status = 0;
        SAVE_DATA_FILE(status);
        JOB_BASE_NAME = job;
        EXPECT_GE(status, 0);
        return bytes(dir_ / "aside" / "model.dat");
    }
    void answer_step(int step, std::function<void(dialogs::Dialog&)> script) {
        dialog_user->answer(wizard_step_resource(step), std::move(script));
    }
    // Next in steps 1 .. last_step; step 1's Next on a job with results asks before it goes on.
    void next_through(int last_step, bool results = false) {
        if (results && last_step >= 1) user->answer_box(BoxAnswer::Yes);
        for (int step = 1; step <= last_step; ++step)
            answer_step(step, [](dialogs::Dialog& d) { d.click(WIZ_NEXT); });
    }
    void edit_wizard() {
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Input Wizard..."));
        EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    }
};

TEST_F(ProgramRunWizard, NewInputWizardAtItsDefaultsWeldsToTheEnd) {
    ENABLE_MENUS();
    const fs::path dat = dir_ / "wizard.dat";
    user->choose_file(dat.string());
    // Steps 1 to 6 at their defaults; step 6's Next meshes the task.
    next_through(6);
    int elements = 0;
    answer_step(7, [&](dialogs::Dialog& d) {
        // Until the wizard finishes, the new job's files stand under a temporary name beside it.
        EXPECT_TRUE(fs::exists(dir_ / ".~wizard.msh"));
        EXPECT_FALSE(fs::exists(dir_ / "wizard.msh"));
        d.click(1185); // Mesh
        elements = MESH_COUNTS(MESH_ELEMENT_COUNT);
        // The weld runs as the rigid stack (the mechanical model off), so that this test of the wizard
        // stays cheap; the coupled weld has its own whole-weld tests.
        SIM_CONTROL.SIM_MODELS.mechanical = 0;
        d.click(WIZ_NEXT); // Start
    });
    std::string phase;
    keep_first_phase(phase);
    user->answer_box(BoxAnswer::Ok);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(press_menu(*frame, "File > New Input Wizard..."));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("wizard_and_weld_seconds", std::to_string(seconds));
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    EXPECT_EQ(fs::path(JOB_BASE_NAME), dir_ / "wizard");
    // The defaults: two 1 mm sheets between the electrodes of entry 6 on machine 2.
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 2);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2), 1.0);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(3), 6);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(4), 6);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE), 2);
    EXPECT_GT(elements, 200);
    EXPECT_NE(phase, "");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Simulation finished!");
    for (const char* ext : {".dat", ".msh", ".lst"})
        EXPECT_TRUE(fs::exists(dir_ / ("wizard" + std::string(ext)))) << ext;
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    // The data file reads back to the model the wizard made.
    const std::string written = bytes(dat);
    EXPECT_EQ(model_text(), written);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    EXPECT_EQ(model_text(), written);
    EXPECT_EQ(bytes(dat), written);

    // Edit Input Wizard: Cancel in step 1, and in step 2 after step 1's Next, leave the file as it was.
    for (const int cancelled : {1, 2}) {
        SCOPED_TRACE(cancelled);
        next_through(cancelled - 1, true);
        answer_step(cancelled, [](dialogs::Dialog& d) { d.click(WIZ_CANCEL); });
        edit_wizard();
        EXPECT_EQ(bytes(dat), written);
        EXPECT_EQ(model_text(), written);
    }
    // Cancel in step 5 after a changed up-slope: the file as step 4's Next wrote it, the model a fresh
    // load of it.
    std::string after_step4;
    next_through(4, true);
    answer_step(5, [&](dialogs::Dialog& d) {
        after_step4 = bytes(dat);
        d.type_text(1561, "7");
        d.click(WIZ_CANCEL);
    });
    edit_wizard();
    EXPECT_FALSE(after_step4.empty());
    EXPECT_EQ(bytes(dat), after_step4);
    EXPECT_EQ(model_text(), after_step4);
    // The two Next of step 1 asked about the results.
    ASSERT_EQ(user->boxes().size(), 3u);
    for (int i : {1, 2})
        EXPECT_NE(user->boxes()[i].text.find("contains simulation results"), std::string::npos);

    // Closed and opened again: the task of the file with its results offered.
    ASSERT_TRUE(press_menu(*frame, "File > Close All"));
    EXPECT_FALSE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    user->choose_file(dat.string());
    ASSERT_TRUE(press_menu(*frame, "File > Open Data File..."));
    EXPECT_EQ(fs::path(JOB_BASE_NAME), dir_ / "wizard");
    EXPECT_EQ(model_text(), after_step4);
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    EXPECT_TRUE(user->problems().empty()) << ::testing::PrintToString(user->problems());
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
}

} // namespace
} // namespace kv::test
#endif
