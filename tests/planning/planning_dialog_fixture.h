#pragma once
// A fresh model with the starter databases for a planning dialog driven headless: the templates of
// the source tree, English, the second layouts, the questions answered by a headless box, and a run
// of one dialog that presses OK when its script leaves it open.
#include "model/program_state.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "words/view_state.h"

#include <functional>
#include <string>

namespace planning_test {

class PlanningDialogTest : public stack_test::StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        kv::ensure_gui_application();
        kv::dialogs::set_template_folder(stack_test::fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        WINDOWS_VERSION = 6;
        HIGH_CURRENT_CONFIRMED = 0;
        HIGH_FORCE_CONFIRMED = 0;
    }
    void TearDown() override {
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        StackTest::TearDown();
    }
    // Opens a dialog through `open`, runs `script` on it and returns the dialog's code.
    int run(const std::function<void(kv::dialogs::Dialog&)>& script, void (*open)()) {
        int code = -99;
        dialogs_->answer([&](kv::dialogs::Dialog& d) {
            script(d);
            if (d.is_open()) d.click(kv::dialogs::kOkCommand);
            code = d.return_code();
        });
        open();
        EXPECT_TRUE(dialogs_->problems().empty());
        return code;
    }
    static std::string shot(const std::string& name) {
        return kv::screenshots_folder() + "/" + name + ".png";
    }

    kv::dialogs::ScopedDialogResponder dialogs_;
    kv::ScopedHeadlessAsk ask_;
};

} // namespace planning_test
