#pragma once
// The two-sheet job in the program's frame with its menu bar, the dialog templates of the program
// folder and the real engine program beside the job, the user answered by the scripted responders.
#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/simulation_commands.h"
#include "job_fixture.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "view/result_view_hooks.h"
#include "words/view_state.h"

#include <chrono>
#include <functional>
#include <string>

namespace kv::test {

class ProgramJob : public TwoSheetJob {
  protected:
    static void SetUpTestSuite() { ensure_gui_application(); }
    void SetUp() override {
        TwoSheetJob::SetUp();
        Frame::set_screen_size_for_tests(QSize(1280, 1024));
        frame = std::make_unique<Frame>(1200, 900);
        frame->set_exit_question(false);
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        fs::create_symlink(fs::path(KV_PROGRAM_DIR) / "KavronEngine",
                           fs::path(PROGRAM_FOLDER) / "KavronEngine");
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        BUSY_LEVEL = 0;
        DISPLAY_MODE = -1;
        // A whole run of the real engine can outlast the responder's default wait on a busy machine:
        // the progress window stays open until the run ends.
        dialog_user->set_timeout(std::chrono::minutes(5));
    }
    void TearDown() override {
        frame.reset();
        process_events();
        Frame::set_screen_size_for_tests(QSize());
        TwoSheetJob::TearDown();
    }
    // The frame of the program's full size laid out for a job, with the result views' drawing hooks,
    // as the result displays draw in it.
    void show_results_frame() {
        frame.reset();
        frame = std::make_unique<Frame>(1280, 1024);
        frame->set_exit_question(false);
        ASSERT_TRUE(BUILD_MENU_BAR());
        ASSERT_TRUE(lay_out_frame("job", false));
        install_result_drawing();
    }
    // Answers the progress window of the next run: keeps in `phase` the first step it shows (the steps
    // are shown while the window is open, whichever comes first), then does `also` with the window.
    void keep_first_phase(std::string& phase, std::function<void(dialogs::Dialog&)> also = {}) {
        dialog_user->answer(PROGRESS_DIALOG, [&phase, also](dialogs::Dialog& d) {
            dialogs::dialog_host().serve_until([&] { return !d.text(PROGRESS_PHASE).empty(); },
                                               std::chrono::milliseconds(20000));
            phase = d.text(PROGRESS_PHASE);
            if (also) also(d);
        });
    }
    ScopedResponder user;
    dialogs::ScopedDialogResponder dialog_user;
    std::unique_ptr<Frame> frame;
};

} // namespace kv::test
