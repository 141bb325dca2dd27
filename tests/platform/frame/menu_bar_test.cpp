#include "platform/frame/menu_bar.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// File: New, separator, Save (greyed), Exit command; View: Grid (checked); Help title with a routine.
class Menus : public ::testing::Test {
  protected:
    void SetUp() override {
        bar.set_change_listener([this] { ++changes; });
        bar.set_command_handler([this](FrameCommand c) { commands.push_back(c); });
        ASSERT_TRUE(bar.append(1, "&File"));
        bar.append(1, "&New", kMenuEnabled, [this](bool& done) {
            log += "new ";
            done = true;
        });
        bar.append(1, "", kMenuSeparator);
        bar.append(1, "&Save", kMenuGreyed, [this](bool&) { log += "save "; });
        bar.append_command(1, "E&xit", FrameCommand::Exit);
        bar.append(2, "&View");
        bar.append(2, "Show &Grid", kMenuChecked,
                   [this](bool& checked) { log += checked ? "grid-on " : "grid-off "; });
        bar.append(3, "&Help", kMenuEnabled, [this](bool&) { log += "help "; });
    }
    MenuBar bar;
    std::string log;
    int changes = 0;
    std::vector<FrameCommand> commands;
};

TEST_F(Menus, EntriesAreAddressedByMenuAndPositionWithSeparatorsCounted) {
    EXPECT_EQ(bar.menu_count(), 3);
    EXPECT_EQ(bar.item_count(1), 4);
    EXPECT_EQ(bar.item(1, 0)->text, "&File");
    EXPECT_TRUE(bar.item(1, 2)->separator);
    EXPECT_FALSE(bar.item(1, 3)->enabled);
    EXPECT_TRUE(bar.item(2, 1)->checked);
    EXPECT_FALSE(bar.item(1, 5).has_value());
    EXPECT_FALSE(bar.item(4, 0).has_value());
    EXPECT_FALSE(bar.append(5, "&Far")); // only the next menu number makes a menu
    EXPECT_EQ(changes, 8);
}

TEST_F(Menus, PressingRunsOnlyReachableEntries) {
    struct Case {
        int menu, position;
        bool runs;
    } cases[] = {
        {1, 1, true},  // New
        {1, 2, false}, // separator
        {1, 3, false}, // greyed
        {1, 0, false}, // a title with entries opens its menu
        {3, 0, true},  // a title without entries runs its routine
        {1, 9, false}, // no such entry
        {2, 1, true},  // Grid, with its check state
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.press(c.menu, c.position), c.runs) << c.menu << "." << c.position;
    EXPECT_EQ(log, "new help grid-on ");
    EXPECT_TRUE(bar.press(1, 4));
    EXPECT_EQ(commands, std::vector<FrameCommand>{FrameCommand::Exit});

    bar.set_enabled(1, 0, false); // a greyed title makes its menu unreachable
    EXPECT_FALSE(bar.press(1, 1));
    bar.set_enabled(1, 0, true);
    bar.set_enabled(1, 3, true);
    bar.set_checked(2, 1, false);
    EXPECT_TRUE(bar.press(1, 3));
    EXPECT_TRUE(bar.press(2, 1));
    EXPECT_EQ(log, "new help grid-on save grid-off ");
}

TEST_F(Menus, EntriesAreFoundByTextWithOrWithoutMnemonics) {
    EXPECT_EQ(bar.find("&File > &New"), (std::pair{1, 1}));
    EXPECT_EQ(bar.find("File > Exit"), (std::pair{1, 4}));
    EXPECT_EQ(bar.find(" View >  Show Grid "), (std::pair{2, 1}));
    EXPECT_EQ(bar.find("Help"), (std::pair{3, 0}));
    EXPECT_FALSE(bar.find("File > Open").has_value());
    EXPECT_FALSE(bar.find("Edit > New").has_value());
    EXPECT_EQ(strip_mnemonic("Fish && &Chips"), "Fish & Chips");
}

TEST_F(Menus, EntriesAreInsertedRemovedAndRenamedAndMissingPositionsAreTolerated) {
    ASSERT_TRUE(bar.insert(1, 1, "&Open..."));
    EXPECT_EQ(bar.item(1, 2)->text, "&New");
    ASSERT_TRUE(bar.remove(1, 1));
    ASSERT_TRUE(bar.set_text(1, 1, "&New Input Wizard..."));
    EXPECT_EQ(bar.find("File > New Input Wizard..."), (std::pair{1, 1}));
    // Removing the last three entries of a menu, as the program does at start, then once more.
    EXPECT_TRUE(bar.remove(1, 4));
    EXPECT_TRUE(bar.remove(1, 3));
    EXPECT_TRUE(bar.remove(1, 2));
    EXPECT_FALSE(bar.remove(1, 2));
    EXPECT_FALSE(bar.remove(1, 0)); // a title is not removed
    EXPECT_FALSE(bar.set_enabled(1, 7, true));
    EXPECT_FALSE(bar.set_checked(9, 1, true));
    EXPECT_FALSE(bar.insert(1, 5, "x"));
    EXPECT_EQ(bar.item_count(1), 1);
}

TEST_F(Menus, ARoutineMayChangeTheBarWhileItRuns) {
    bar.append(2, "&Add", kMenuEnabled, [this](bool&) {
        bar.append(2, "&Added");
        bar.set_enabled(2, 2, false);
    });
    EXPECT_TRUE(bar.press(2, 2));
    EXPECT_EQ(bar.item(2, 3)->text, "&Added");
    EXPECT_FALSE(bar.press(2, 2));
}

} // namespace
} // namespace kv
