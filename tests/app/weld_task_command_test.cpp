// Weld Planning > "WTD - Weld Task Description..." through the menu routine: the dialog on the current
// job, Start and a confirmed Quick handing the meshed job to a stand-in engine (a script named
// KavronEngine that notes its arguments), and a screenshot of the dialog on the frame.
#include "app/menu_bar_table.h"
#include "app/menu_routines.h"
#include "app/simulation_commands.h"
#include "app/weld_task_command.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/quick_test_dialog.h"
#include "planning/weld_task_controls.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/paths.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/sheet_stack.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace kv::test {
namespace {

namespace w = kv::wtd;

class WeldTaskCommand : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        for (const char* db :
             {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"})
            if (fs::exists(fs::path(KV_PROGRAM_DIR) / db))
                fs::copy_file(fs::path(KV_PROGRAM_DIR) / db, folder.path() / db);
        PROGRAM_FOLDER = folder.path().string();
        RESET_MODEL();
        JOB_BASE_NAME = folder.file("job");
        WORK_FOLDER = folder.path().string();
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        BATCH_SCOPE = 7;
        LANGUAGE = LANGUAGE_ENGLISH;
        ASSERT_TRUE(build_sheet_stack());
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
        const std::string path = folder.file("KavronEngine");
        std::ofstream(path) << "#!/bin/sh\necho \"$*\" >> \"$2/calls.txt\"\necho -104\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        ShellFrameTest::TearDown();
    }
    std::string calls() const {
        std::ifstream in(folder.file("calls.txt"));
        std::string all, line;
        while (std::getline(in, line))
            all += line + "\n";
        return all;
    }
    void run_command() {
        user->answer_box(BoxAnswer::Ok);
        bool done = false;
        run_menu_routine("MENU_WELD_TASK", done);
        EXPECT_TRUE(done);
    }
    fs::file_time_type written(const char* ext) const {
        return fs::last_write_time(folder.path() / (std::string("job.") + ext));
    }
};

TEST_F(WeldTaskCommand, StartMeshesTheEditedTaskAndRunsThePlanning) {
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) {
        d.type_text(w::SHEET_COUNT_EDIT, "3");
        d.type_text(w::THICKNESS, "1.2");
        EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/weld_task_three_sheets.png"));
        d.click(w::START);
    });
    dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
    run_command();
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 4);
    EXPECT_EQ(calls(), "job " + folder.path().string() + " 8 0 7\n");
    ASSERT_TRUE(fs::exists(folder.file("job.msh")));
    EXPECT_GE(written("msh"), written("dat"));
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 3);
    // The engine's refusal is shown: the planning run is not in this build yet.
    ASSERT_FALSE(user->boxes().empty());
    EXPECT_NE(user->boxes().back().text.find("not available"), std::string::npos);
}

TEST_F(WeldTaskCommand, ConfirmedQuickRunsOneSimulation) {
    // The quick test confirmed.
    struct Confirmed : ProgramWeldTaskDialogHost {
        int open_quick_test() override { return 1; }
    } host;
    ScopedHost<WeldTaskDialogHost> installed(weld_task_dialog_slot(), host);
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) {
        d.type_text(w::THICKNESS, "0.8");
        d.click(w::QUICK);
    });
    dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
    run_command();
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 0);
    EXPECT_EQ(calls(), "job " + folder.path().string() + " 0 0 7\n");
    EXPECT_GE(written("msh"), written("dat"));
}

TEST_F(WeldTaskCommand, QuickTestStartRunsOneSimulationOfItsSchedule) {
    // The quick test the menu binds: two pulses of 8 kA and 100 ms, then Start.
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) { d.click(w::QUICK); });
    dialog_user->answer(DLG_QUICK_TEST, [](dialogs::Dialog& d) {
        d.click(quick_test::MILLISECONDS);
        d.type_text(quick_test::SET_VALUE, "8");
        d.type_text(quick_test::WELD, "100");
        d.type_text(quick_test::PULSES, "2");
        d.click(quick_test::START);
    });
    dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
    run_command();
    EXPECT_EQ(calls(), "job " + folder.path().string() + " 0 0 7\n");
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.set_value(i), 8.0);
        EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.weld(i), 100.0);
    }
}

TEST_F(WeldTaskCommand, CancelRunsNothing) {
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) { d.click(dialogs::kCancelCommand); });
    bool done = false;
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_TRUE(done);
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(fs::exists(folder.file("job.msh")));
}

TEST_F(WeldTaskCommand, CancelWithTheDataFileDamagedLeavesNoJob) {
    dialog_user->answer(DLG_WELD_TASK, [this](dialogs::Dialog& d) {
        std::ofstream(folder.file("job.dat")) << "damaged\n";
        d.click(dialogs::kCancelCommand);
    });
    user->answer_box(BoxAnswer::Ok); // the loader's message about the damaged file
    bool done = false;
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(kv::trim_blanks(JOB_BASE_NAME).empty());
    EXPECT_FALSE(user->boxes().empty());
    EXPECT_EQ(calls(), "");
}

TEST_F(WeldTaskCommand, EachStandardTaskOpensInTheDialogAndSaves) {
    for (const char* task : {"Task1_Steel_2x1.0mm", "Task2_Galvanised_3_sheets", "Task3_DP600_2x1.5mm"}) {
        SCOPED_TRACE(task);
        const fs::path from = fs::path(KV_PROGRAM_DIR) / "Work" / (std::string(task) + ".dat");
        ASSERT_TRUE(fs::exists(from)) << "the build writes the standard tasks into Work";
        fs::copy_file(from, folder.path() / "job.dat", fs::copy_options::overwrite_existing);
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_EQ(status, 1);
        const int sheets = WELD_TASK_INPUT.SHEET_COUNT;
        const std::vector<int> kinds = [] {
            std::vector<int> k;
            for (int i = 1; i <= OBJECT_MODEL.OBJECT_COUNT; ++i)
                k.push_back(OBJECT_MODEL.OBJECT_KIND(i));
            return k;
        }();
        const bool galvanised = std::string(task).find("Galvanised") != std::string::npos;
        for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
            LANGUAGE = language;
            dialog_user->answer(
                language == LANGUAGE_GERMAN ? DLG_WELD_TASK_GERMAN : DLG_WELD_TASK, [&](dialogs::Dialog& d) {
                    EXPECT_EQ(d.text(w::SHEET_COUNT_EDIT), std::to_string(sheets));
                    if (galvanised) {
                        EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/weld_task_" +
                                                                      std::to_string(d.resource_id()) +
                                                                      "_task2.png"));
                    }
                    d.click(dialogs::kOkCommand);
                });
            bool done = false;
            run_menu_routine("MENU_WELD_TASK", done);
            EXPECT_TRUE(done);
        }
        LANGUAGE = LANGUAGE_ENGLISH;
        // The task saved by the dialog loads again with the same stack.
        RESET_MODEL();
        LOAD_DATA_FILE(status);
        ASSERT_EQ(status, 1);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, sheets);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 4);
        std::vector<int> now;
        for (int i = 1; i <= OBJECT_MODEL.OBJECT_COUNT; ++i)
            now.push_back(OBJECT_MODEL.OBJECT_KIND(i));
        EXPECT_EQ(now, kinds);
    }
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

// Another process than spot welding is described only when the user agrees: No changes nothing.
TEST_F(WeldTaskCommand, ProjectionWeldingAsksFirst) {
    WELD_TASK_INPUT.PROCESS_TYPE = 2;
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    user->answer_box(BoxAnswer::No);
    bool done = false;
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_TRUE(done);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "WTD - Weld Task Description");
    EXPECT_EQ(user->boxes()[0].default_button, BoxAnswer::No);
    EXPECT_EQ(WELD_TASK_INPUT.PROCESS_TYPE, 2);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, objects);
    EXPECT_TRUE(dialog_user->problems().empty());
}

// A task of a single object is described anew from the default task and its sheet stack.
TEST_F(WeldTaskCommand, ASingleObjectTaskIsRebuiltBeforeTheDialog) {
    OBJECT_MODEL.OBJECT_COUNT = 1;
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) {
        EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 1);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 2);
        d.click(dialogs::kCancelCommand);
    });
    bool done = false;
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_TRUE(done);
    RESET_MODEL();
    LOAD_DATA_FILE(status);
    EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 1); // written before the dialog
}

// Without a job: a cancelled prompt gives 0; a new file that cannot be written gives 0 and leaves the
// task and its name; a written one opens the dialog on the default task with its stack.
TEST_F(WeldTaskCommand, WithoutAJobANewDataFile) {
    JOB_BASE_NAME.clear();
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 1234;
    bool done = true;
    user->cancel_file();
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_FALSE(done);
    user->choose_file(folder.file("missing/new.dat"));
    user->answer_box(BoxAnswer::Ok); // the write's message
    done = true;
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(kv::trim_blanks(JOB_BASE_NAME).empty());
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 1234);
    user->choose_file(folder.file("new.dat"));
    dialog_user->answer(DLG_WELD_TASK, [](dialogs::Dialog& d) {
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 2);
        d.click(dialogs::kCancelCommand);
    });
    run_menu_routine("MENU_WELD_TASK", done);
    EXPECT_TRUE(done);
    EXPECT_EQ(JOB_BASE_NAME, folder.file("new"));
    EXPECT_TRUE(fs::exists(folder.file("new.dat")));
    EXPECT_NE(frame->title().find("new.dat"), std::string::npos) << frame->title();
    EXPECT_EQ(calls(), "");
}

// Saved under a new name in the dialog: the dialog opens again on the new file, the frame retitled.
TEST_F(WeldTaskCommand, ARenamingSaveAsOpensTheDialogAgain) {
    struct Renaming : ProgramWeldTaskDialogHost {
        void save_data_as() override {
            JOB_BASE_NAME = (fs::path(WORK_FOLDER) / "renamed").string();
            int status = 0;
            SAVE_DATA_FILE(status);
        }
    } host;
    ScopedHost<WeldTaskDialogHost> installed(weld_task_dialog_slot(), host);
    int opened = 0;
    std::string second_title;
    dialog_user->answer(DLG_WELD_TASK, [&](dialogs::Dialog& d) {
        ++opened;
        d.click(w::SAVE_AS);
    });
    dialog_user->answer(DLG_WELD_TASK, [&](dialogs::Dialog& d) {
        ++opened;
        second_title = frame->title();
        d.click(dialogs::kCancelCommand);
    });
    bool done = false;
    run_menu_routine("MENU_WELD_TASK", done);
    bind_weld_task_command(); // the shell's Save As again
    EXPECT_TRUE(done);
    EXPECT_EQ(opened, 2);
    EXPECT_NE(second_title.find("renamed.dat"), std::string::npos) << second_title;
    EXPECT_EQ(REPEAT_REQUEST, 0);
    EXPECT_EQ(calls(), "");
}

} // namespace
} // namespace kv::test
