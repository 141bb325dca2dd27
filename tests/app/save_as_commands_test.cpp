// File > Save As and the version commands through the menus and by direct calls, on a started program.
#include "app/save_as_commands.h"
#include "data_file_fixture.h"
#include "loader/datafile_loader.h"
#include "loader/datafile_printout.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"

#include <cmath>

namespace kv::test {
namespace {

class SaveAsCommands : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        bind_menu_routine("MENU_EDIT_INPUT_WIZARD", [](bool& done) {
            static_cast<SaveAsCommands*>(current)->wizard_jobs.push_back(JOB_BASE_NAME);
            done = true;
        });
    }
    void TearDown() override {
        bind_menu_routine("MENU_EDIT_INPUT_WIZARD", nullptr);
        DataFileCommands::TearDown();
    }
    // The job's task saved again as a projection-welding task.
    static void make_projection_task() {
        WELD_TASK_INPUT.PROCESS_TYPE = 2;
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
    }
    std::vector<std::string> wizard_jobs;
};

TEST_F(SaveAsCommands, SaveAsEndsInTheWizardForSpotWeldingAndInTheEditorOtherwise) {
    for (const bool projection : {false, true}) {
        SCOPED_TRACE(projection ? "projection" : "spot");
        workspace_calls.clear();
        wizard_jobs.clear();
        const std::string j = job(projection ? "p" : "s", 1, {"dat"});
        open(j);
        if (projection) make_projection_task();
        workspace_calls.clear();
        const std::string target = (fs::path(j).parent_path() / "copy").string();
        user->choose_file(target + ".dat");
        ASSERT_TRUE(press_menu(*frame, "File > Save As..."));
        EXPECT_TRUE(fs::exists(target + ".dat"));
        EXPECT_EQ(JOB_BASE_NAME, target);
        EXPECT_EQ(frame->title(), "Kavron - copy.dat");
        EXPECT_EQ(wizard_jobs, projection ? std::vector<std::string>{} : std::vector<std::string>{target});
        ASSERT_EQ(workspace_calls.size(), projection ? 1u : 0u);
        if (projection) {
            EXPECT_EQ(workspace_calls[0].job, target);
        }
    }
    EXPECT_TRUE(user->boxes().empty()) << box_texts().front();
}

TEST_F(SaveAsCommands, WithABatchOpenTheNewFileIsACopy) {
    const std::string j = job("b", 1, {"dat"});
    open(j);
    workspace_calls.clear();
    BATCH_LIST(0) = "B";
    BATCH_LIST(1) = fs::path(j).filename().string();
    BATCH_COUNT = BATCH_INDEX = 1;
    frame->set_title("Task1_Steel_2x1.0mm.dat << B.fil");
    const fs::path other = folder.path() / "other";
    fs::create_directories(other);
    user->choose_file((other / "copy.dat").string());
    ASSERT_TRUE(press_menu(*frame, "File > Save As..."));
    EXPECT_TRUE(fs::exists(other / "copy.dat"));
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(WORK_FOLDER, fs::path(j).parent_path().string());
    EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
    EXPECT_EQ(LAST_DATA_FOLDER, other.string());
    EXPECT_EQ(frame->title(), "Task1_Steel_2x1.0mm.dat << B.fil");
    EXPECT_TRUE(workspace_calls.empty());
    EXPECT_TRUE(wizard_jobs.empty());
}

TEST_F(SaveAsCommands, CancelAfterTheReloadChangesNothingElse) {
    const std::string j = job("c", 2, {"dat"});
    open(j);
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    OBJECT_MODEL.OBJECT_COUNT = 0; // edited in memory, not saved
    const std::string title = frame->title();
    workspace_calls.clear();
    user->cancel_file();
    ASSERT_TRUE(press_menu(*frame, "File > Save As Version 10.6..."));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, objects); // the task of the data file
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(frame->title(), title);
    EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
    ASSERT_EQ(user->prompts().size(), 2u);
    EXPECT_EQ(user->prompts()[1].title, "Save Data File as Version 9.0");
    EXPECT_TRUE(workspace_calls.empty());
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(SaveAsCommands, EveryVersionCommandLeavesItsFileCurrentInItsVersion) {
    const struct {
        void (*command)(bool&);
        const char* prompt_title;
        double version;
    } cases[] = {
        {MENU_SAVE_AS_V10_6, "Save Data File as Version 9.0", 10.6},
        {MENU_SAVE_AS_V10_0, "Save Data File as Version 9.0", 10.0},
        {MENU_SAVE_AS_V9_0, "Save Data File as Version 9.0", 9.0},
        {MENU_SAVE_AS_V8_0, "Save Data File as Version 8.0", 8.0},
        {MENU_SAVE_AS_V7_0, "Save Data File as Version 7.0", 7.02},
        {MENU_SAVE_AS_V6_0, "Save Data File as Version 6.0", 6.0},
    };
    const std::string j = job("v", 1, {"dat"});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt_title + std::string(" ") + std::to_string(c.version));
        open(j);
        workspace_calls.clear();
        const std::string target = (folder.path() / "v" / ("old" + std::to_string(++n))).string();
        user->choose_file(target + ".dat");
        bool done = false;
        c.command(done);
        EXPECT_TRUE(done);
        EXPECT_EQ(user->prompts().back().title, c.prompt_title);
        EXPECT_EQ(JOB_BASE_NAME, target);
        EXPECT_EQ(frame->title(), "Kavron - old" + std::to_string(n) + ".dat");
        EXPECT_EQ(DISPLAY_MODE, -1);
        EXPECT_TRUE(workspace_calls.empty());
        EXPECT_TRUE(wizard_jobs.empty());
        int status = 0;
        reload_job(status);
        ASSERT_GE(status, 0);
        EXPECT_NEAR(VERSION_TABLE(VERSION_OPEN_FILE), f32(c.version), 1e-5);
        EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 0);
    }
    EXPECT_TRUE(user->boxes().empty()) << box_texts().front();
}

TEST_F(SaveAsCommands, AFailedOrDeclinedWriteGivesTheNamesBack) {
    const std::string j = job("f", 1, {"dat"});
    open(j);
    // A folder where the new data file should be: the file cannot be written.
    fs::create_directories(folder.path() / "f" / "blocked.dat");
    for (void (*command)(bool&) : {MENU_SAVE_AS, MENU_SAVE_AS_V10_0, MENU_SAVE_AS_V8_0, MENU_SAVE_AS_V6_0}) {
        const std::size_t boxes = user->boxes().size();
        user->choose_file((folder.path() / "f" / "blocked.dat").string());
        user->answer_box(BoxAnswer::Yes); // the prompt's question before a file is replaced
        user->answer_box(BoxAnswer::Ok);
        bool done = false;
        command(done);
        EXPECT_EQ(JOB_BASE_NAME, j);
        EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
        ASSERT_EQ(user->boxes().size(), boxes + 2);
        EXPECT_EQ(user->boxes().back().caption,
                  "Save Data File: " + (folder.path() / "f" / "blocked").string() + ".dat");
        EXPECT_EQ(user->boxes().back().text.rfind("ERR0003: Cannot write to file!", 0), 0u);
    }

    // The current job in version 10.0; an older file over a job with results asks, and No is silent.
    user->choose_file((folder.path() / "f" / "ten.dat").string());
    bool done = false;
    MENU_SAVE_AS_V10_0(done);
    const std::string ten = JOB_BASE_NAME;
    ASSERT_EQ(ten, (folder.path() / "f" / "ten").string());
    std::ofstream(folder.path() / "f" / "results.dat") << "kept";
    std::ofstream(folder.path() / "f" / "results.lst") << "x";
    for (void (*command)(bool&) : {MENU_SAVE_AS_V10_6, MENU_SAVE_AS_V10_0, MENU_SAVE_AS_V9_0}) {
        const std::size_t boxes = user->boxes().size();
        user->choose_file((folder.path() / "f" / "results.dat").string());
        user->answer_box(BoxAnswer::Yes);
        user->answer_box(BoxAnswer::No);
        command(done);
        EXPECT_EQ(JOB_BASE_NAME, ten);
        ASSERT_EQ(user->boxes().size(), boxes + 2); // the prompt's question and the writer's alone
        EXPECT_EQ(user->boxes().back().text, OVERWRITE_TEXT);
        EXPECT_EQ(read_all((folder.path() / "f" / "results.dat").string()), "kept");
    }
    EXPECT_EQ(workspace_calls.size(), 1u); // the editor of the open command only
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(SaveAsCommands, ThePrintoutGoesToTheFallbackFileWithoutAPrinter) {
    open(job("p", 1, {"dat"}));
    bool done = false;
    MENU_PRINT_DATA_FILE(done);
    EXPECT_TRUE(done);
    EXPECT_EQ(read_all(printout_fallback_file()), compose_printout(PRINT_ALL));
}

} // namespace
} // namespace kv::test
