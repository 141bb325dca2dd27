// The Database menu on a started program: clearing the view, reading each database again, the
// editors, a damaged database at the command, and pointing the material database to another file.
#include "app/about_command.h"
#include "app/database_commands.h"
#include "app/frame_layout.h"
#include "app/menu_routines.h"
#include "data_file_fixture.h"
#include "equipment/equipment_db.h"
#include "materials/material_db.h"
#include "ui/equipment/machine_editor.h"
#include "ui/equipment/shape_editor.h"
#include "ui/materials/material_editor.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using dialogs::Dialog;

class DatabaseCommands : public DataFileCommands {
  protected:
    void TearDown() override {
        MATERIAL_DB_NAME = "Material";
        MATERIAL_DB_FOLDER = PROGRAM_FOLDER;
        DataFileCommands::TearDown();
    }
    QRgb pixel(int x, int y) { return frame->graphics().image().pixel(x, y) | 0xFF000000u; }
    // The editor answered with Cancel.
    void cancel_material_editor() {
        dialog_user->answer(MATERIAL_EDITOR_ENGLISH, [](Dialog& d) { EXPECT_TRUE(d.click(ED_CANCEL)); });
    }
    int not_available_notices() {
        int n = 0;
        for (const MessageBoxRequest& b : user->boxes())
            n += b.text.find("ERR2006") != std::string::npos;
        return n;
    }
};

TEST_F(DatabaseCommands, AShownViewIsClearedFirstAndAnEmptyOneIsLeftAlone) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "a view shown" : "nothing shown");
        SET_DRAWING_AREA(LAYOUT_FULL); // a white result area
        DISPLAY_MODE = shown ? 3 : -1;
        ASSERT_EQ(pixel(100, 100), qRgb(255, 255, 255));
        cancel_material_editor();
        ASSERT_TRUE(press_menu(*frame, "Database > Material Database..."));
        EXPECT_EQ(DISPLAY_MODE, -1);
        EXPECT_EQ(pixel(100, 100), shown ? qRgb(128, 128, 128) : qRgb(255, 255, 255));
    }
    EXPECT_EQ(dialog_user->opened(), (std::vector<int>{105, 105}));
    EXPECT_TRUE(dialog_user->problems().empty());
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(DatabaseCommands, EachCommandReadsItsDatabaseAgainSoUnsavedEditsAreGone) {
    struct Case {
        const char* entry;
        std::string* name;
        int editor; // the dialog that opens, 0 for an editor not in this build
    };
    const Case cases[] = {
        {"Database > Electrode Database...", &ELECTRODE_DB.entry(1).name,
         WINDOWS_VERSION >= 6 ? ELECTRODE_EDITOR_ENGLISH_NEW : ELECTRODE_EDITOR_ENGLISH},
        {"Database > Workpiece Database...", &WORKPIECE_DB.entry(1).name, WORKPIECE_EDITOR_ENGLISH},
        {"Database > Machine Database...", &MACHINE_DB.name(1), MACHINE_EDITOR_ENGLISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string stored = *c.name;
        ASSERT_FALSE(stored.empty());
        *c.name = "edited, not saved";
        const int before = not_available_notices();
        std::string shown;
        if (c.editor != 0)
            dialog_user->answer(c.editor, [&](Dialog& d) {
                shown = *c.name;
                EXPECT_TRUE(d.click(MC_CANCEL));
            });
        ASSERT_TRUE(press_menu(*frame, c.entry));
        EXPECT_EQ(*c.name, stored);
        if (c.editor != 0) {
            EXPECT_EQ(shown, stored); // the editor opened on the file's store
        }
        EXPECT_EQ(not_available_notices(), before + (c.editor == 0 ? 1 : 0));
    }
    const std::string stored = MATERIAL_DB.DB_MATERIAL_NAMES(1);
    dialog_user->answer(MATERIAL_EDITOR_ENGLISH, [&](Dialog& d) {
        EXPECT_EQ(d.text(ED_MATERIAL_NAME), stored); // the editor opens on the file's store
        MATERIAL_DB.DB_MATERIAL_NAMES(1) = "edited, not saved";
        d.close(ED_OK);
    });
    ASSERT_TRUE(press_menu(*frame, "Database > Material Database..."));
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "edited, not saved");
    cancel_material_editor();
    ASSERT_TRUE(press_menu(*frame, "Database > Material Database..."));
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), stored);
}

TEST_F(DatabaseCommands, ADamagedMaterialDatabaseIsReportedAndTheStoreInMemoryKept) {
    const int count = MATERIAL_DB.DB_MATERIAL_COUNT;
    const std::string first = MATERIAL_DB.DB_MATERIAL_NAMES(1);
    std::ofstream(folder.file("Material.dbs"), std::ios::binary | std::ios::trunc) << "damaged";
    int editor_count = -1;
    dialog_user->answer(MATERIAL_EDITOR_ENGLISH, [&](Dialog& d) {
        editor_count = MATERIAL_DB.DB_MATERIAL_COUNT;
        d.close(ED_OK);
    });
    ASSERT_TRUE(press_menu(*frame, "Database > Material Database..."));
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Error Loading Database");
    EXPECT_EQ(editor_count, count);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, count);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), first);
    // The program runs on: the next command is served.
    dialog_user->answer([](Dialog& d) { EXPECT_TRUE(d.click(SE_CANCEL)); });
    EXPECT_TRUE(press_menu(*frame, "Database > Electrode Database..."));
}

TEST_F(DatabaseCommands, SelectMaterialDatabaseTakesTheNameAndFolderAndReadsNothing) {
    const fs::path d = folder.path() / "D";
    fs::create_directories(d);
    std::ofstream(d / "Steels.dbs") << "not a database"; // reading it would show a message
    const int count = MATERIAL_DB.DB_MATERIAL_COUNT;
    user->choose_file((d / "Steels.dbs").string());
    bool done = false;
    MENU_SELECT_MATERIAL_DB(done);
    EXPECT_TRUE(done);
    EXPECT_EQ(MATERIAL_DB_NAME, "Steels");
    EXPECT_EQ(MATERIAL_DB_FOLDER, d.string());
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, count);
    EXPECT_TRUE(user->boxes().empty());
    ASSERT_EQ(user->prompts().size(), 1u);
    EXPECT_EQ(user->prompts()[0].title, "Open Database File");

    user->cancel_file();
    done = false;
    MENU_SELECT_MATERIAL_DB(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(MATERIAL_DB_NAME, "Steels");
}

TEST_F(DatabaseCommands, EveryEntryOfTheShellIsBoundToItsDialog) {
    for (const char* name : {"MENU_ABOUT", "MENU_HELP", "MENU_PREFERENCES", "MENU_MATERIAL_DATABASE",
                             "MENU_ELECTRODE_DATABASE", "MENU_WORKPIECE_DATABASE", "MENU_MACHINE_DATABASE",
                             "MENU_STRESS_STRAIN", "MENU_SELECT_MATERIAL_DB"})
        EXPECT_NE(menu_routine(name), nullptr) << name;
    dialog_user->answer(235, [](Dialog& d) { EXPECT_TRUE(d.click(dialogs::kOkCommand)); });
    WINDOWS_VERSION = 6;
    ASSERT_TRUE(press_menu(*frame, "Help > About Kavron"));
    dialog_user->answer(180, [](Dialog& d) { EXPECT_TRUE(d.click(2)); });
    ASSERT_TRUE(press_menu(*frame, "Input > Preferences..."));
    cancel_material_editor();
    ASSERT_TRUE(press_menu(*frame, "Database > Material Database..."));
    bool done = false;
    MENU_HELP(done);
    user->cancel_file();
    MENU_SELECT_MATERIAL_DB(done);
    dialog_user->answer(179, [](Dialog& d) {
        EXPECT_EQ(d.caption(), "Stress Strain Curve Calculation");
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    MENU_STRESS_STRAIN(done);
    EXPECT_EQ(not_available_notices(), 0);
    EXPECT_EQ(dialog_user->opened(), (std::vector<int>{235, 180, 105, 179}));
    EXPECT_TRUE(dialog_user->problems().empty());
}

} // namespace
} // namespace kv::test
