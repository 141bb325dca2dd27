#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/frame/test_driver.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/view_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kv::test {
namespace {

// The state of a program that has just started: no job, no batch, nothing shown, the new-task
// procedure words.
void fresh_program_words() {
    JOB_BASE_NAME.clear();
    BATCH_LIST(0).clear();
    BATCH_COUNT = 0;
    BATCH_INDEX = 0;
    BUSY_LEVEL = 0;
    DISPLAY_MODE = -1;
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 1;
    SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 7;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second.count = 5;
}

// The texts of the entries a user can choose: enabled, under an enabled title, not a separator.
std::set<std::string> usable(const MenuBar& bar) {
    std::set<std::string> out;
    for (const Menu& m : bar.snapshot()) {
        if (!m.title.enabled) continue;
        for (const MenuEntry& e : m.entries)
            if (e.enabled && !e.separator) out.insert(e.text);
    }
    return out;
}

TEST(MenuBarTable, EveryRowLandsAtItsPositionWithItsTextAndState) {
    MenuBar bar;
    ASSERT_TRUE(build_menu_rows(bar));
    ASSERT_EQ(bar.menu_count(), 14);
    for (const MenuRow& r : menu_table()) {
        SCOPED_TRACE(std::to_string(r.menu) + "." + std::to_string(r.position));
        auto e = bar.item(r.menu, r.position);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->separator, r.kind == MenuRowKind::Separator);
        if (!e->separator) {
            EXPECT_EQ(e->text, r.text);
        }
        EXPECT_EQ(e->enabled, !r.greyed);
        EXPECT_EQ(e->command == FrameCommand::Print, r.kind == MenuRowKind::Print);
        EXPECT_EQ(e->command == FrameCommand::Exit, r.kind == MenuRowKind::Exit);
    }
    const int expected_counts[15] = {0, 17, 9, 3, 8, 8, 8, 7, 17, 8, 10, 5, 17, 9, 1};
    for (int m = 1; m <= 14; ++m)
        EXPECT_EQ(bar.item_count(m), expected_counts[m]) << "menu " << m;
    EXPECT_EQ(bar.find("Metallurgy > Cooling Rate at 700°C"), std::make_pair(10, 2));
}

TEST(MenuBarTable, AfterStartUpEnablingOnlyTheCommandsWithoutAJobAreUsable) {
    MenuBar bar;
    ASSERT_TRUE(build_menu_rows(bar));
    fresh_program_words();
    enable_menus(bar);
    const std::set<std::string> expected = {"&New Input Wizard...",
                                            "&Open Data File...",
                                            "Ne&w Batch File...",
                                            "Open &Batch File...",
                                            "E&xit",
                                            "&Preferences...",
                                            "WTD - Weld Task Description...",
                                            "&Material Database...",
                                            "&Electrode Database...",
                                            "&Workpiece Database...",
                                            "M&achine Database...",
                                            "&About Kavron"};
    EXPECT_EQ(usable(bar), expected);
    ASSERT_EQ(bar.item_count(13), 6);
    EXPECT_EQ(bar.item(13, 6)->text, "M&achine Database...");
    enable_menus(bar); // the removed positions no longer exist; nothing else goes
    EXPECT_EQ(bar.item_count(13), 6);
}

int g_optimise_calls = 0;
void optimise(bool& done) {
    ++g_optimise_calls;
    done = true;
}

TEST(MenuBarTable, BoundRoutinesRunAndUnboundOnesSayTheyAreNotAvailable) {
    MenuBar bar;
    ASSERT_TRUE(build_menu_rows(bar));
    ScopedResponder user;
    ASSERT_TRUE(bind_menu_routine("MENU_OPTIMIZE_WELD_CURRENT", optimise));
    bar.set_enabled(6, 1, true);
    bar.set_enabled(6, 2, true);
    g_optimise_calls = 0;
    EXPECT_TRUE(bar.press(6, 1)); // "&Optimization of Weld Current"
    EXPECT_TRUE(bar.press(6, 2)); // "Generation of Weld &Growth Curve": the same routine
    EXPECT_EQ(g_optimise_calls, 2);
    EXPECT_TRUE(user->boxes().empty());
    bind_menu_routine("MENU_OPTIMIZE_WELD_CURRENT", nullptr);

    bind_menu_routine("MENU_PREFERENCES", nullptr); // bound by BUILD_MENU_BAR in other tests
    ASSERT_TRUE(bar.press(2, 9));                   // "&Preferences...", now without a routine
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_NE(user->boxes()[0].text.find("not available in this build"), std::string::npos);
    EXPECT_FALSE(bar.press(1, 4)); // greyed entries run nothing
    EXPECT_EQ(user->boxes().size(), 1u);
}

} // namespace
} // namespace kv::test
