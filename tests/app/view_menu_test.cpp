// The View menu of a started program: every entry has its command, and the mesh-overlay entry and the
// zoom control act through the real menus.
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "data_file_fixture.h"
#include "platform/dialogs/dialog.h"
#include "results/result_files.h"
#include "view/zoom_control.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using dialogs::Dialog;

class ViewMenu : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        redraws = 0;
        counting_.emplace(result_drawing_host());
        counting_in_.emplace(result_drawing_slot(), *counting_);
        // A data file is open: the View entries follow the display mode.
        folder.touch("job.dat");
        JOB_BASE_NAME = folder.file("job");
    }
    void TearDown() override {
        counting_in_.reset();
        DISPLAY_MODE = -1;
        RESULT_VIEW_STATE.mesh_overlay = 0;
        DataFileCommands::TearDown();
    }
    // The program's drawing, with the redraws of the field counted in place of drawn.
    class CountingField : public ResultDrawingHost {
      public:
        explicit CountingField(ResultDrawingHost& program) : program_(program) {}
        void draw_result_panel(double time) override { program_.draw_result_panel(time); }
        void draw_result_field() override { ++redraws; }

      private:
        ResultDrawingHost& program_;
    };
    std::optional<CountingField> counting_;
    std::optional<ScopedHost<ResultDrawingHost>> counting_in_;
    static inline int redraws = 0;
};

TEST_F(ViewMenu, EveryEntryHasItsCommand) {
    for (const char* name : {"MENU_SAVE_IMAGE", "MENU_ZOOM", "MENU_MESH_NUMBERS", "MENU_ISOTHERM_LINE",
                             "MENU_NUGGET_FILL", "MENU_NUGGET_SIZES", "MENU_SHOW_SPLASH", "MENU_SET_SCALE",
                             "MENU_FULL_SYMMETRY", "MENU_HIDE_ELECTRODES", "MENU_HIDE_WORKPIECES"})
        EXPECT_NE(menu_routine(name), nullptr) << name;
}

TEST_F(ViewMenu, MeshOverlayStepsWithItsCheckMark) {
    DISPLAY_MODE = 11;
    ENABLE_MENUS();
    std::vector<int> overlay;
    std::vector<bool> checked;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press_menu(*frame, "View > &Mesh / Nodal Number"));
        overlay.push_back(RESULT_VIEW_STATE.mesh_overlay);
        QAction* a = menu_action(*frame, "View > &Mesh / Nodal Number");
        ASSERT_NE(a, nullptr);
        checked.push_back(a->isChecked());
    }
    EXPECT_EQ(overlay, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(checked, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(redraws, 3);
    EXPECT_TRUE(user->boxes().empty()); // no not-available notice
}

TEST_F(ViewMenu, ZoomOpensTheModelessControlAndGreysTheMenusWhileItIsOpen) {
    DISPLAY_MODE = 4;
    ENABLE_MENUS();
    dialog_user->answer([this](Dialog& d) {
        EXPECT_TRUE(d.resource_id() == DLG_ZOOM_SCREEN || d.resource_id() == DLG_ZOOM_OWNER);
        EXPECT_EQ(BUSY_LEVEL, 2);
        EXPECT_FALSE(press_menu(*frame, "View > &Zoom..."));
        EXPECT_TRUE(d.click(ZC_OK));
    });
    ASSERT_TRUE(press_menu(*frame, "View > &Zoom..."));
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_TRUE(dialog_user->problems().empty());
    EXPECT_TRUE(user->boxes().empty());
}

} // namespace
} // namespace kv::test
