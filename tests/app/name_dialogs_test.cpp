// The small name dialogs driven as a user would, and the refresh of the thin-layer ends.
#include "app/name_dialogs.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using dialogs::Dialog;

class NameDialogs : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        BATCH_LIST(0).clear();
        ShellFrameTest::TearDown();
    }
};

TEST_F(NameDialogs, TheFileNameMustStayInTheWorkingFolder) {
    struct Case {
        const char* text;
        bool closes;
    };
    const Case cases[] = {{"C:\\Jobs\\Weld1", false},
                          {"../Weld1", false},
                          {"/x", false},
                          {"..", false},
                          {".", false},
                          {"Weld1", true},
                          {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JOB_BASE_NAME = "previous";
        bool open_after_ok = false;
        std::string name_while_open;
        dialog_user->answer(FILE_NAME_DIALOG, [&](Dialog& d) {
            EXPECT_TRUE(d.type_text(FILE_NAME_EDIT, c.text));
            EXPECT_TRUE(d.click(dialogs::kOkCommand));
            open_after_ok = d.is_open();
            name_while_open = JOB_BASE_NAME;
            if (open_after_ok) d.close(dialogs::kCancelCommand);
        });
        ASK_FILE_NAME();
        EXPECT_EQ(open_after_ok, !c.closes);
        EXPECT_EQ(JOB_BASE_NAME, c.closes ? c.text : "");
        if (!c.closes) {
            EXPECT_EQ(name_while_open, ""); // a refused name never becomes the job's
        }
    }
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(NameDialogs, WorkFolderAndListNameFollowEveryKeystroke) {
    WORK_FOLDER = "old";
    std::vector<std::string> seen;
    dialog_user->answer(WORK_FOLDER_DIALOG, [&](Dialog& d) {
        EXPECT_EQ(d.text(WORK_FOLDER_EDIT), folder.path().string());
        seen.push_back(WORK_FOLDER);
        for (const char* typed : {"/d", "/da", "/data"}) {
            EXPECT_TRUE(d.type_text(WORK_FOLDER_EDIT, typed));
            seen.push_back(WORK_FOLDER);
        }
        EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/work_folder_119.png"));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    ASK_WORK_FOLDER();
    EXPECT_EQ(seen, (std::vector<std::string>{folder.path().string(), "/d", "/da", "/data"}));
    EXPECT_EQ(fs::current_path(), folder.path()); // the process's folder stays

    BATCH_LIST(0) = "old";
    std::vector<std::string> batch;
    dialog_user->answer(LIST_FILE_NAME_DIALOG, [&](Dialog& d) {
        batch.push_back(BATCH_LIST(0));
        EXPECT_TRUE(d.type_text(LIST_FILE_NAME_EDIT, "Ser"));
        batch.push_back(BATCH_LIST(0));
        EXPECT_TRUE(d.type_text(LIST_FILE_NAME_EDIT, "Series"));
        EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/list_file_name_113.png"));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    ASK_LIST_FILE_NAME();
    EXPECT_EQ(batch, (std::vector<std::string>{"", "Ser"}));
    EXPECT_EQ(BATCH_LIST(0), "Series");
    dialog_user->answer(FILE_NAME_DIALOG, [&](Dialog& d) {
        EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/file_name_106.png"));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    ASK_FILE_NAME();
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(NameDialogs, ThinLayerEndsAreKeptWithinTheOutline) {
    // A dialog of the two corner fields, made from a template of its own.
    const fs::path dir = folder.path() / "templates";
    fs::create_directories(dir);
    std::ofstream(dir / "143.dlg")
        << "dialog 143 100 40 \"\"\nedit 1425 \"\" 4 4 40 12\nedit 1426 \"\" 4 20 40 12\n";
    dialogs::set_template_folder(dir);
    auto d = dialogs::load_dialog(143);
    ASSERT_TRUE(d);
    ObjectModel& om = OBJECT_MODEL;
    om.OBJECT_COUNT = 2;
    om.OUTLINE_POINT_COUNT(2) = 8;
    struct Case {
        int current, first, second;
        int stored_first, stored_second;
        const char* shown_first;
        const char* shown_second;
    };
    const Case cases[] = {
        {2, 12, 3, 8, 3, "8", "3"},  {2, 5, 0, 5, 0, "5", ""},    {2, 0, 4, 0, 4, "", ""},
        {3, 12, 3, 12, 3, "x", "x"}, {0, 12, 3, 12, 3, "x", "x"}, // no such object: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + ": " + std::to_string(c.first) + "," +
                     std::to_string(c.second));
        om.CURRENT_OBJECT = c.current;
        const int i = std::clamp(c.current, 1, 2);
        om.THIN_LAYER_ENDS(1, i) = c.first;
        om.THIN_LAYER_ENDS(2, i) = c.second;
        d->set_text(1425, "x");
        d->set_text(1426, "x");
        FILL_THIN_LAYER_ENDS(*d);
        EXPECT_EQ(om.THIN_LAYER_ENDS(1, i), c.stored_first);
        EXPECT_EQ(om.THIN_LAYER_ENDS(2, i), c.stored_second);
        EXPECT_EQ(d->text(1425), c.shown_first);
        EXPECT_EQ(d->text(1426), c.shown_second);
    }
}

} // namespace
} // namespace kv::test
