#pragma once
// The two-sheet job in a 1280 x 1024 frame with the menu bar and the result view hooks as start-up sets
// them, simulated by the real engine through the menu; the texts of the report page last drawn.
#include "../engine/program_fixture.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "report/report_page.h"
#include "view/result_view_hooks.h"

#include <algorithm>
#include <string>

namespace kv::test {

class ReportProgramJob : public ProgramJob {
  protected:
    void SetUp() override {
        ProgramJob::SetUp();
        frame.reset();
        frame = std::make_unique<Frame>(1280, 1024);
        frame->set_exit_question(false);
        ASSERT_TRUE(BUILD_MENU_BAR());
        ASSERT_TRUE(lay_out_frame("job", false));
        install_result_drawing(); // as start-up installs it: the result loaders draw through it
        forget_report_page();
    }
    // New Simulation through the menu; its one message is "Simulation finished!".
    void simulate() {
        save_job();
        ENABLE_MENUS();
        dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
        user->answer_box(BoxAnswer::Ok);
        ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
        ASSERT_EQ(user->boxes().size(), 1u);
        ASSERT_EQ(user->boxes()[0].text, "Simulation finished!");
    }
    static bool shows(const std::string& text) {
        const auto& t = report_page_texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
};

} // namespace kv::test
