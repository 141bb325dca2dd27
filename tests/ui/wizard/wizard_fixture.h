#pragma once
// The wizard's dialogs driven headless: a fresh model with the starter databases in a job folder of
// its own, the templates of the program folder, the model drawing recorded, and the app's reload.
#include "app/data_file_commands.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/view_state.h"

#include <functional>
#include <string>

namespace wizard_test {

using kv::dialogs::Dialog;
using namespace stack_test;

inline int redraws = 0;
inline std::vector<int> drawing_areas;

// The program's side of the steps: the model drawing and the drawing areas recorded, the app's reload.
struct RecordingWizardHost : kv::HeadlessWizardHost {
    void redraw_model() override { ++redraws; }
    void set_drawing_area(int layout) override { drawing_areas.push_back(layout); }
    void reload_job(int& status) override { kv::reload_job(status); }
};

class WizardTest : public StackTest {
  protected:
    RecordingWizardHost host_;
    void SetUp() override {
        StackTest::SetUp();
        kv::ensure_gui_application();
        kv::dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        WINDOWS_VERSION = 6;
        WIZARD_EDIT_MODE = 0;
        redraws = 0;
        drawing_areas.clear();
        kv::wizard_slot().install(&host_);
        JOB_BASE_NAME = (dir_ / "job").string();
    }
    void TearDown() override {
        kv::wizard_slot().install(nullptr);
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        WIZARD_EDIT_MODE = 0;
        StackTest::TearDown();
    }

    // Runs `open` with `script` answering dialog `id`; the script's dialog must have opened.
    int run(void (*open)(int&), int id, const std::function<void(Dialog&)>& script) {
        dialogs_->answer(id, script);
        int code = -99;
        open(code);
        EXPECT_TRUE(dialogs_->problems().empty())
            << (dialogs_->problems().empty() ? "" : dialogs_->problems()[0]);
        return code;
    }
    void run_dialog(void (*open)(), int id, const std::function<void(Dialog&)>& script) {
        dialogs_->answer(id, script);
        open();
        EXPECT_TRUE(dialogs_->problems().empty());
    }
    // Writes the model as the job's data file.
    static void save() {
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_GE(status, 0);
    }
    static std::string shot(const std::string& name) {
        return kv::screenshots_folder() + "/" + name + ".png";
    }

    kv::dialogs::ScopedDialogResponder dialogs_;
};

} // namespace wizard_test
