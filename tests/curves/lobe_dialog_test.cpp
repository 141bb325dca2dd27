// The lobe dialog driven headless on a fixture lobe, the lobe cell of a selection, the batch test of
// the lobe command, and the command through the menu entries of the program's frame.
#include "series_fixture.h"

#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "curves/curve_dialogs.h"
#include "curves/growth_dialog.h"
#include "curves/lobe_dialog.h"
#include "curves/lobe_series.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "results/splash.h"

namespace {

using kv::dialogs::Dialog;
using kv_test::SeriesEntry;
using kv_test::SeriesTest;

class LobeDialog : public SeriesTest {
  protected:
    void SetUp() override {
        SeriesTest::SetUp();
        kv::dialogs::set_template_folder(std::filesystem::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        LOBE_KEPT_KEY.clear();
        kv::register_curve_reset(); // as the program's shell does
    }
    void write_lobe(int ni, int n2) {
        std::vector<SeriesEntry> entries;
        for (int k = 1; k <= ni * n2; ++k)
            entries.push_back({1.0 + 0.1 * k, 1.2 + 0.1 * k, 0.4, 0.0, false});
        write_lobe_series(entries, ni, n2);
    }
    static std::string shot(const std::string& name) {
        return kv::screenshots_folder() + "/curves_" + name + ".png";
    }
    kv::dialogs::ScopedDialogResponder dialogs_;
};

TEST(LobeCell, OfASelection) {
    const struct { int s, column, row; } cases[] = {{14, 7, 1}, {15, 1, 2}, {0, 1, 0}, {1, 1, 0}, {-3, 1, 0}};
    for (const auto& c : cases) {
        int column = 0, row = 0;
        kv::lobe_cell_of(c.s, 7, column, row);
        EXPECT_EQ(column, c.column) << c.s;
        EXPECT_EQ(row, c.row) << c.s;
    }
}

TEST_F(LobeDialog, OpensAtTheSelectedCellMovesTheCellAndTogglesTheStyle) {
    write_lobe(3, 2);
    CURVE_SELECTION(kv::SELECTED_DATA_FILE) = 5; // column 2, row 1
    LOBE_PLOT_VARIANT = kv::LOBE_CELLS;
    long long loads = 0;
    dialogs_->answer(kv::DLG_LOBE_CURVES, [&](Dialog& d) {
        EXPECT_EQ(d.text(kv::ID_LOBE_COLUMN_LABEL), "2");
        EXPECT_EQ(d.text(kv::ID_LOBE_ROW_LABEL), "2");
        EXPECT_EQ(d.position(kv::ID_STEP_BAR), 2);
        EXPECT_EQ(d.position(kv::ID_LOBE_ROW), 1); // rows less the row
        EXPECT_EQ(d.text(kv::ID_SCALE), "Style");
        EXPECT_EQ(d.item_count(kv::ID_QUANTITY), 4); // overall min., max., two sheets
        EXPECT_EQ(d.item(kv::ID_QUANTITY, 4), "Sheet/Object no.    5");
        EXPECT_EQ(d.item(kv::ID_CRITERION, 2), "Weld Cross Tension Strength   (kN)");
        EXPECT_EQ(LOBE_TABLES.ni, 3);
        EXPECT_EQ(LOBE_TABLES.n2, 2);
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("lobe_222")));
        // The cell: column 3, row 0 is entry 3; drawn without gathering.
        loads = kv::series_loads();
        d.scroll_to(kv::ID_STEP_BAR, 3);
        d.scroll_to(kv::ID_LOBE_ROW, 2);
        EXPECT_EQ(CURVE_SELECTION(kv::SELECTED_DATA_FILE), 3);
        EXPECT_EQ(LOBE_CELL(1), 3);
        EXPECT_EQ(LOBE_CELL(2), 0);
        EXPECT_EQ(d.text(kv::ID_LOBE_ROW_LABEL), "1");
        // The style: the marker variant from the kept tables.
        d.click(kv::ID_SCALE);
        EXPECT_EQ(LOBE_PLOT_VARIANT, kv::LOBE_MARKERS);
        EXPECT_EQ(kv::series_loads(), loads);
        // The last sheet of the list is a choice of its own, kept as it is.
        d.choose_item(kv::ID_QUANTITY, 4);
        EXPECT_EQ(QUALITY_SHEET, 4);
        EXPECT_NEAR(LOBE_TABLES.Q(1, 1), 2 * 1.1, 1e-12); // sheet 5, the top sheet
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_LOBE_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
    EXPECT_EQ(LOBE_PLOT_SHOWN, 1);
}

TEST_F(LobeDialog, GermanDialog) {
    write_lobe(3, 2);
    LANGUAGE = kv::LANGUAGE_GERMAN;
    dialogs_->answer(kv::DLG_LOBE_CURVES_DE, [&](Dialog& d) {
        EXPECT_EQ(d.text(kv::ID_SCALE), "Darstellung");
        EXPECT_EQ(d.item(kv::ID_QUANTITY, 1), "Gesamt min.");
        EXPECT_EQ(d.item(kv::ID_QUANTITY, 3), "Blech/Objekt nr.    3");
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("lobe_330")));
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_LOBE_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
    EXPECT_EQ(dialogs_->opened().size(), 1u);
}

TEST_F(LobeDialog, CommandRefusesAnotherBatchAndShowsTheEntryOfTheChosenCell) {
    write_lobe(3, 2);
    BATCH_COUNT = 5; // not 3 x 2
    bool done = false;
    MENU_LOBE_CURVES(done);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "Result files do not match the weld growth curve.");
    EXPECT_FALSE(done);
    EXPECT_TRUE(dialogs_->opened().empty());
    BATCH_COUNT = 6;
    EXPECT_TRUE(kv::is_lobe_series());

    struct CountingShell : kv::HeadlessGrowthShellHost {
        int shown = 0;
        void show_batch_entry() override { ++shown; }
    } shell;
    kv::ScopedHost<kv::GrowthShellHost> shell_in(kv::growth_shell_slot(), shell);
    BATCH_INDEX = 1;
    CURVE_QUANTITY = 12;
    dialogs_->answer(kv::DLG_LOBE_CURVES, [](Dialog& d) {
        d.scroll_to(kv::ID_STEP_BAR, 2);
        d.scroll_to(kv::ID_LOBE_ROW, 1);    // row 1
        d.click(kv::ID_UPDATE);             // nothing changed: no redraw
        d.choose_item(kv::ID_CRITERION, 2); // a strength: the table written moves the batch entry
        d.click(kv::ID_CURVES_OK);
    });
    MENU_LOBE_CURVES(done);
    EXPECT_TRUE(done);
    EXPECT_EQ(BATCH_INDEX, 5);
    EXPECT_EQ(JOB_BASE_NAME, entry_base(5));
    EXPECT_EQ(shell.shown, 1);
    EXPECT_EQ(CURVE_QUANTITY, 7); // the reset value after the reload
    EXPECT_TRUE(std::filesystem::exists(table_path("_Weld-cross-tension-strength.wbl")));
    EXPECT_TRUE(dialogs_->problems().empty());
}

TEST_F(LobeDialog, MenuEntriesOpenTheLobeView) {
    write_lobe(3, 2);
    kv::Frame::set_screen_size_for_tests(QSize(1280, 1024));
    auto frame = std::make_unique<kv::Frame>(1200, 900);
    frame->set_exit_question(false);
    ASSERT_TRUE(BUILD_MENU_BAR());
    ENABLE_MENUS();
    for (const char* path :
         {"Weld Planning > WLC - Weldability Lobe Curves", "Results > WBL - Weldability Lobe Curves"}) {
        DISPLAY_MODE = 0;
        LOBE_KEPT_KEY.clear();
        const long long loads = kv::series_loads();
        dialogs_->answer(kv::DLG_LOBE_CURVES, [](Dialog& d) { d.click(kv::ID_CURVES_OK); });
        ASSERT_TRUE(kv::press_menu(*frame, path)) << path;
        EXPECT_EQ(DISPLAY_MODE, 97) << path;
        EXPECT_EQ(kv::series_loads() - loads, 6) << path;
    }
    for (const auto& b : ask_->shown())
        ADD_FAILURE() << b.caption << ": " << b.text;
    EXPECT_TRUE(dialogs_->problems().empty());
    frame.reset();
    kv::process_events();
    kv::Frame::set_screen_size_for_tests(QSize());
}

} // namespace
