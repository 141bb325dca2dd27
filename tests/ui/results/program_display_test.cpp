// The result entries of the program's menus on a job the real engine simulated: every view whose files
// the run leaves shows its field with the legend, in English and German; the others name their missing
// file. No entry shows the not-available notice.
#include "../../engine/program_fixture.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/graphics/graphics_units.h"
#include "ui/results/animation_control.h"
#include "ui/results/animation_thread.h"
#include "ui/results/display_shell.h"
#include "view/palettes.h"

#include <QAction>

namespace kv::test {
namespace {

class ProgramDisplay : public ProgramJob {
  protected:
    void SetUp() override {
        ProgramJob::SetUp();
        ASSERT_NO_FATAL_FAILURE(show_results_frame());
    }
    void TearDown() override {
        stop_animation();
        LANGUAGE = LANGUAGE_ENGLISH;
        ProgramJob::TearDown();
    }
    int count_colour(RgbWord colour) const {
        const QImage img = frame->graphics().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (rgb_word(img.pixel(x, y)) == colour) ++n;
        return n;
    }
};

TEST_F(ProgramDisplay, EveryResultEntryShowsItsFieldAfterAnEngineRun) {
    save_job();
    ENABLE_MENUS();
    dialog_user->answer(PROGRESS_DIALOG, [](dialogs::Dialog&) {});
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
    ASSERT_EQ(user->boxes().size(), 1u);
    ASSERT_EQ(user->boxes()[0].text, "Simulation finished!");
    struct Entry {
        const char* path;
        int mode;
        const char* missing; // the file the run does not leave, or nullptr
    };
    const Entry entries[] = {
        {"Results > Final Temperature Distribution and Weld Results", 10, nullptr},
        {"Animations > Animation of Temperature Distribution", 11, nullptr},
        {"Animations > Animation of Temperature Rate Distribution", 14, nullptr},
        {"Animations > Animation of Current Distribution", 12, nullptr},
        {"Animations > Animation of Voltage Distribution", 13, nullptr},
        {"Animations > Animation of Deformation", 20, "bcd"},
        {"Animations > Animation of Strain Distribution", 21, "stn"},
        {"Metallurgy > Peak Temperature Distribution", 31, nullptr},
        {"Metallurgy > Cooling Rate at 700°C", 32, nullptr},
        {"Metallurgy > Cooling Time (t8/5) from 800°C to 500°C", 33, nullptr},
        {"Metallurgy > Austenization Distribution", 34, nullptr},
        {"Metallurgy > Martensite Distribution", 35, nullptr},
        {"Metallurgy > Bainite Distribution", 41, nullptr},
        {"Metallurgy > Pearlite/Ferrite Distribution", 42, nullptr},
        {"Metallurgy > Hardness Distribution", 36, nullptr},
        {"Residuals > Residual Stresses", 37, "rss"},
        {"Residuals > Cracking Risks", 39, "crk"},
    };
    for (int language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.path);
            const std::size_t before = user->boxes().size();
            if (!e.missing) DISPLAY_STATUS = 0;
            QAction* action = menu_action(*frame, e.path);
            ASSERT_NE(action, nullptr);
            // An entry whose files the run cannot have left is greyed, or names the missing file.
            if (e.missing && !action->isEnabled()) continue;
            // An animated view opens the animation control over its first step; OK closes it.
            if (!e.missing && animated_mode(e.mode))
                dialog_user->answer(
                    language == LANGUAGE_GERMAN ? DLG_ANIMATION_CONTROL_DE : DLG_ANIMATION_CONTROL,
                    [this, &e, language](dialogs::Dialog& d) {
                        while (animation_running() || animation_command() == ANIMATION_ONE_MOVE)
                            process_events();
                        EXPECT_EQ(BUSY_LEVEL, 1);
                        if (e.mode == 11 && language == LANGUAGE_ENGLISH)
                            render_frame_png(*frame, "animation_control_over_view");
                        EXPECT_TRUE(d.click(AC_OK));
                    });
            ASSERT_TRUE(press_menu(*frame, e.path));
            // Boxes without a scripted answer are answered OK and listed as the responder's problems.
            const std::vector<MessageBoxRequest> all = user->boxes();
            const std::vector<MessageBoxRequest> shown(all.begin() + static_cast<long>(before), all.end());
            for (const MessageBoxRequest& b : shown)
                EXPECT_EQ(b.text.find("ERR2006"), std::string::npos) << b.text;
            if (e.missing) {
                ASSERT_FALSE(shown.empty());
                EXPECT_EQ(shown.back().text, "Result file does not exist!");
                continue;
            }
            for (const MessageBoxRequest& b : shown)
                EXPECT_EQ(b.text.rfind("WARNING", 0), 0u) << b.text;
            EXPECT_EQ(DISPLAY_MODE, e.mode);
            EXPECT_EQ(DISPLAY_STATUS, 1);
            EXPECT_GT(count_colour(COLOUR_PALETTE.colour(41)), 100); // the legend's top band at least
            save_graphics_png(*frame, std::string("result_view_") +
                                          (language == LANGUAGE_GERMAN ? "de_" : "en_") +
                                          std::to_string(e.mode));
        }
    }
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    for (const std::string& p : user->problems())
        EXPECT_NE(p.find("Result file does not exist!"), std::string::npos) << p;
}

} // namespace
} // namespace kv::test
