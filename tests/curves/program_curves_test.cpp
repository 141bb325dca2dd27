// The eight curve entries of the Results menu in the program, on a job the real engine simulated:
// each opens its curve (no not-available notice), draws it in the frame's graphics window and, for
// the nodal curves, asks for the node pair first.
#include "../engine/program_fixture.h"
#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/simulation_commands.h"
#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "words/view_state.h"

#include <QAction>

namespace kv::test {
namespace {

class ProgramCurves : public ProgramJob {
  protected:
    void SetUp() override {
        ProgramJob::SetUp();
        // The program's frame: a graphics image as large as the screen, laid out as start-up does.
        frame.reset();
        frame = std::make_unique<Frame>(1280, 1024);
        frame->set_exit_question(false);
        ASSERT_TRUE(BUILD_MENU_BAR());
        ASSERT_TRUE(lay_out_frame("job", false));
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

TEST_F(ProgramCurves, EveryCurveEntryDrawsItsCurveOnAnEngineRun) {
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
        int node_dialog;         // 0 none
        bool mechanical = false; // drawn only where the run steps the deformation
    };
    const Entry entries[] = {
        {"Results > Process Parameter Curves", 61, 0},
        {"Results > Peak Temperature in Materials", 62, 0},
        {"Results > Contact Resistance of Interfaces", 63, 0},
        {"Results > Nodal Temperature Curves", 91, DLG_TEMPERATURE_NODES},
        {"Results > Nodal Current Density Curves", 94, DLG_CURRENT_NODES},
        {"Results > Nodal Voltage Curve (between two nodes)", 93, DLG_VOLTAGE_NODES},
        {"Results > Nodal Resistance Curve (between two nodes)", 95, DLG_RESISTANCE_NODES},
        {"Results > Nodal Displacement Curve (between two nodes)", 92, DLG_DISPLACEMENT_NODES, true},
    };
    // The two-sheet job is a rigid stack (the mechanical model off): its displacement curve is offered
    // only once the task has the mechanical model on, and then draws the node positions the run wrote.
    ASSERT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 0);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path);
        if (e.mechanical) {
            EXPECT_FALSE(menu_action(*frame, e.path)->isEnabled());
            SIM_CONTROL.SIM_MODELS.mechanical = 1;
            ENABLE_MENUS();
        }
        if (e.node_dialog != 0) {
            dialog_user->answer(e.node_dialog, [](dialogs::Dialog& d) {
                d.type_text(ID_NODE1, "1");
                d.type_text(ID_NODE2, "20");
                d.click(dialogs::kOkCommand);
            });
        }
        int blue = 0;
        dialog_user->answer(DLG_PARAMETER_CURVES, [&](dialogs::Dialog& d) {
            EXPECT_EQ(DISPLAY_MODE, e.mode);
            blue = count_colour(rgb_word(0, 0, 255));
            d.click(ID_CURVES_OK);
        });
        ASSERT_TRUE(menu_action(*frame, e.path)->isEnabled());
        ASSERT_TRUE(press_menu(*frame, e.path));
        EXPECT_GT(blue, 0);
        EXPECT_GT(CURVE_POINT_COUNT, 1);
        save_graphics_png(*frame, "curves_engine_mode" + std::to_string(e.mode));
    }
    EXPECT_EQ(user->boxes().size(), 1u); // no notice beside the end of the run
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
}

} // namespace
} // namespace kv::test
