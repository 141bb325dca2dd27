// The growth dialog driven headless on the fixture series, the batch test of the growth command and
// the reload of the batch's data file after the dialog.
#include "series_fixture.h"

#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "curves/curve_dialogs.h"
#include "curves/growth_dialog.h"
#include "curves/growth_table.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "results/splash.h"

namespace {

using kv::dialogs::Dialog;
using kv_test::SeriesTest;

class GrowthDialog : public SeriesTest {
  protected:
    void SetUp() override {
        SeriesTest::SetUp();
        kv::dialogs::set_template_folder(std::filesystem::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        // The task's work pieces: the bottom sheet 3, then the top sheet 5.
        ASSERT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 2);
        ASSERT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(1), 3);
        ASSERT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(2), 5);
    }
    static std::string shot(const std::string& name) {
        return kv::screenshots_folder() + "/curves_" + name + ".png";
    }
    kv::dialogs::ScopedDialogResponder dialogs_;
};

TEST_F(GrowthDialog, DefaultsTypedValuesCriterionAndUpdate) {
    write_series(growing(5));
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.nugget_min_diameter = p.nugget_min_height = p.nugget_max_diameter = 0.0;
    SIM_CONTROL.NUGGET_TARGET.splash_modifier = -2.0;
    long long loads = 0;
    dialogs_->answer(kv::DLG_GROWTH_CURVES, [&](Dialog& d) {
        // No table: the procedure's targets with their defaults and the model's splash limit.
        EXPECT_EQ(d.text(kv::ID_QUALITY_LOWER), "      3.50");
        EXPECT_EQ(d.text(kv::ID_QUALITY_SECOND), "       5.0");
        EXPECT_EQ(d.text(kv::ID_QUALITY_UPPER), "      6.50");
        EXPECT_EQ(d.text(kv::ID_SPLASH_LIMIT), "-2");
        EXPECT_EQ(d.item_count(kv::ID_QUANTITY), 4); // overall min., max., two sheets
        EXPECT_EQ(d.item(kv::ID_QUANTITY, 3), "Sheet/Object    3");
        EXPECT_EQ(d.item(kv::ID_SECOND_CHOICE, 4), "Obj.    5");
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("growth_223")));
        // The splash limit: clamped to 5, negative without a sign, positive with one.
        const struct {
            const char* typed;
            const char* shown;
            double stored;
        } splash[] = {{"7", "5", 5.0}, {"-3", "-3", -3.0}, {"2", "+2", 2.0}};
        for (const auto& s : splash) {
            d.type_text(kv::ID_SPLASH_LIMIT, s.typed);
            EXPECT_EQ(d.text(kv::ID_SPLASH_LIMIT), s.shown) << s.typed;
            EXPECT_EQ(SPLASH_FACTOR, s.stored) << s.typed;
        }
        // A strength empties and disables "% thin" and the splash controls; the nugget enables them.
        d.choose_item(kv::ID_CRITERION, 2);
        EXPECT_EQ(QUALITY_CRITERION, kv::CRITERION_CTS);
        EXPECT_FALSE(d.enabled(kv::ID_QUALITY_SECOND));
        EXPECT_EQ(d.text(kv::ID_QUALITY_SECOND), "");
        EXPECT_FALSE(d.enabled(kv::ID_SPLASH_LIMIT));
        EXPECT_FALSE(d.enabled(kv::ID_SPLASH_SPIN));
        EXPECT_TRUE(std::filesystem::exists(table_path("_Weld-cross-tension-strength.wgc")));
        d.choose_item(kv::ID_CRITERION, 1);
        EXPECT_TRUE(d.enabled(kv::ID_QUALITY_SECOND));
        EXPECT_TRUE(d.enabled(kv::ID_SPLASH_LIMIT));
        // The nugget table written by the redraw gives the quality values back: Update changes nothing.
        loads = kv::series_loads();
        d.click(kv::ID_UPDATE);
        d.type_text(kv::ID_QUALITY_LOWER, "4.1234");
        EXPECT_DOUBLE_EQ(QUALITY_RANGE.lower, 4.123);
        d.click(kv::ID_UPDATE);
        EXPECT_EQ(kv::series_loads(), loads + 5);
        EXPECT_DOUBLE_EQ(QUALITY_RANGE.applied.lower, 4.123);
        d.click(kv::ID_UPDATE); // nothing changed since
        EXPECT_EQ(kv::series_loads(), loads + 5);
        // Moving the cursor redraws from the kept tables.
        d.scroll_to(kv::ID_STEP_BAR, 4);
        EXPECT_EQ(d.text(kv::ID_SELECTED_FILE), "4");
        EXPECT_EQ(kv::series_loads(), loads + 5);
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_GROWTH_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
    EXPECT_EQ(p.nugget_min_diameter, 3.5);
    EXPECT_EQ(BATCH_INDEX, 4);
    std::array<double, 4> q{};
    ASSERT_TRUE(kv::read_quality_line(table_path("_Weld-nugget-diameter.wgc"), q));
    EXPECT_DOUBLE_EQ(q[0], 4.123);
}

TEST_F(GrowthDialog, QualityLineOfATableAndOfAHalfWrittenOne) {
    const std::string path = table_path("_Weld-nugget-diameter.wgc");
    put(path, kv::growth_table_text(0, false, {3.25, 12.0, 7.5, 1.0}, {}));
    std::array<double, 4> q{};
    ASSERT_TRUE(kv::read_quality_line(path, q));
    EXPECT_EQ(q, (std::array<double, 4>{3.25, 12.0, 7.5, 1.0}));
    // A line with three numbers gives none of them.
    put(path, "a\nb\nc\nd\ne\nf\n 1.0 2.0 3.0\n");
    q = {9, 9, 9, 9};
    EXPECT_FALSE(kv::read_quality_line(path, q));
    EXPECT_EQ(q, (std::array<double, 4>{9, 9, 9, 9}));
    EXPECT_FALSE(kv::read_quality_line(table_path("_missing.wgc"), q));
}

TEST_F(GrowthDialog, GermanDialogAndChoicesKeptWithinTheirLists) {
    write_series(growing(3));
    LANGUAGE = kv::LANGUAGE_GERMAN;
    dialogs_->answer(kv::DLG_GROWTH_CURVES_DE, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Wachstumskurven");
        EXPECT_EQ(d.item(kv::ID_CRITERION, 1), "Durchmesser der Schweißlinse  (mm)");
        EXPECT_EQ(d.item(kv::ID_QUANTITY, 1), "Gesamt min.");
        // The last sheet of the list is a valid choice.
        d.choose_item(kv::ID_QUANTITY, 4);
        EXPECT_EQ(GROWTH_CHOICES(1), 4);
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("growth_329")));
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_GROWTH_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
    // Item 4, work piece entry 2, is the top sheet 5.
    EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[0], 2 * 2.0);
}

TEST_F(GrowthDialog, CommandRefusesAnotherBatchAndReloadsTheChosenEntry) {
    write_series(growing(4));
    // An entry of another name: the one box and nothing else.
    const std::string kept = BATCH_LIST(3);
    BATCH_LIST(3) = (dir_ / "C_03").string();
    bool done = false;
    MENU_GROWTH_CURVES(done);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "Result files do not match the weld growth curve.");
    EXPECT_EQ(ask_->shown()[0].caption, "Open File: " + BATCH_LIST(4));
    EXPECT_FALSE(done);
    EXPECT_TRUE(dialogs_->opened().empty());
    BATCH_LIST(3) = kept;
    // A count that is not the number of currents.
    SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 5;
    EXPECT_FALSE(kv::is_growth_series());
    SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 4;
    EXPECT_TRUE(kv::is_growth_series());

    // The dialog moves to entry 3: that entry is loaded afterwards, and the shell shows it.
    struct CountingShell : kv::HeadlessGrowthShellHost {
        int shown = 0;
        void show_batch_entry() override { ++shown; }
    } shell;
    kv::ScopedHost<kv::GrowthShellHost> shell_in(kv::growth_shell_slot(), shell);
    BATCH_INDEX = 1;
    CURVE_QUANTITY = 7;
    dialogs_->answer(kv::DLG_GROWTH_CURVES, [](Dialog& d) {
        d.scroll_to(kv::ID_STEP_BAR, 3);
        d.click(kv::ID_CURVES_OK);
    });
    MENU_GROWTH_CURVES(done);
    EXPECT_TRUE(done);
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, entry_base(3));
    EXPECT_EQ(shell.shown, 1);
    EXPECT_EQ(CURVE_QUANTITY, kv::current_curve_plan(11).B() + kv::GROWTH_CURVES);

    // An entry that cannot be loaded: back to the entry that was open.
    put(entry_base(2) + ".dat", "damaged\n");
    dialogs_->answer(kv::DLG_GROWTH_CURVES, [](Dialog& d) {
        d.scroll_to(kv::ID_STEP_BAR, 2);
        d.click(kv::ID_CURVES_OK);
    });
    MENU_GROWTH_CURVES(done);
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, entry_base(3));
    EXPECT_EQ(shell.shown, 1);
    EXPECT_TRUE(dialogs_->problems().empty());
}

// Both growth entries of the menu bar run the command on the fixture series, on the frame the program
// shows: the growth view, and no notice of a missing command.
TEST_F(GrowthDialog, MenuEntriesOpenTheGrowthView) {
    write_series(growing(3));
    kv::Frame::set_screen_size_for_tests(QSize(1280, 1024));
    auto frame = std::make_unique<kv::Frame>(1200, 900);
    frame->set_exit_question(false);
    ASSERT_TRUE(BUILD_MENU_BAR());
    ENABLE_MENUS();
    for (const char* path :
         {"Weld Planning > WGC - Weld Growth Curves", "Results > WGC - Weld Growth Curves"}) {
        DISPLAY_MODE = 0;
        const long long loads = kv::series_loads();
        dialogs_->answer(kv::DLG_GROWTH_CURVES, [](Dialog& d) { d.click(kv::ID_CURVES_OK); });
        ASSERT_TRUE(kv::press_menu(*frame, path)) << path;
        EXPECT_EQ(DISPLAY_MODE, 96) << path;
        EXPECT_EQ(kv::series_loads() - loads, 3) << path;
    }
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_TRUE(dialogs_->problems().empty());
    frame.reset();
    kv::process_events();
    kv::Frame::set_screen_size_for_tests(QSize());
}

} // namespace
