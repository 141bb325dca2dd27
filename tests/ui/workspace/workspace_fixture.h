#pragma once
// The started program with the real workspace under Edit Data File, a standard task opened from a job
// folder, and helpers that reach the workspace's pages in the scripts of the dialog responder.
#include "tests/app/data_file_fixture.h"

#include "app/workspace_install.h"
#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/frame/test_driver.h"
#include "platform/records/paths.h"
#include "ui/workspace/control_page.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "workspace/workspace_words.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::test {

class Workspace : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        install_workspace();
        LANGUAGE = LANGUAGE_ENGLISH;
        WINDOWS_VERSION = 6;
    }
    void TearDown() override {
        MOUSE_EDIT = {};
        LANGUAGE = LANGUAGE_ENGLISH;
        DataFileCommands::TearDown();
    }
    // Opens standard task `task` (its data and mesh files) in a folder of its own.
    std::string open_task(int task, const char* sub = "job") {
        const std::string path = job(sub, task, {"dat", "msh"});
        open(path);
        return path;
    }
    // Runs Edit Data File with `script` answering the workspace.
    void edit(const std::function<void(dialogs::Dialog&)>& script, int resource = WORKSPACE) {
        dialog_user->answer(resource, script);
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        process_events();
    }
    static dialogs::Dialog& tab(dialogs::Dialog& workspace, int k) {
        dialogs::Dialog* page = workspace.page_dialog(WORKSPACE_TABS, k);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The model as the data file holds it now.
    static void load_file_model() {
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0);
    }
    std::vector<int> opened() { return dialog_user->opened(); }
};

} // namespace kv::test
