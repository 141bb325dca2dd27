// The Preferences dialog on a started program with the starter databases, driven through its
// controls as a user would; the fields in memory and Prefers.dbs checked afterwards.
#include "app/preferences_dialog.h"
#include "data_file_fixture.h"
#include "equipment/equipment_db.h"
#include "materials/import/import_loads.h"
#include "materials/material_db.h"
#include "materials/material_files.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/paths.h"
#include "words/preferences.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

using dialogs::Dialog;

std::string trimmed(const std::string& s) {
    return std::string(trim_blanks(s));
}

class PreferencesDialog : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        saved_processors_ = PROCESSOR_COUNT;
        PROCESSOR_COUNT = 4;
        user->boxes(); // start-up showed nothing (checked by the fixture)
    }
    void TearDown() override {
        PROCESSOR_COUNT = saved_processors_;
        LANGUAGE = LANGUAGE_ENGLISH;
        DataFileCommands::TearDown();
    }
    // Opens the dialog through the menu and runs `script` in it; the script must close it.
    void run(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(LANGUAGE == LANGUAGE_GERMAN ? PREFERENCES_GERMAN : PREFERENCES_ENGLISH, script);
        ASSERT_TRUE(press_menu(*frame, "Input > Preferences..."));
        EXPECT_TRUE(dialog_user->problems().empty());
    }
    // The preferences written as they are now, as a user would have saved them.
    static void store() {
        int status = 0;
        WRITE_PREFERENCES(status);
        ASSERT_EQ(status, 1);
    }
    int not_found_messages(const char* role) {
        int n = 0;
        for (const MessageBoxRequest& b : user->boxes())
            n += b.text.rfind(std::string("The ") + role + " material in the Preferences is not found", 0) ==
                 0;
        return n;
    }
    int saved_processors_ = 0;
};

TEST_F(PreferencesDialog, TheRefreshShowsTheStarterDatabasesAndTheFields) {
    for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        SCOPED_TRACE(language);
        LANGUAGE = language;
        run([&](Dialog& d) {
            EXPECT_EQ(d.item_count(PC_WORKPIECE_CATEGORY), MATERIAL_DB.DB_CATEGORY_COUNT);
            EXPECT_GT(d.item_count(PC_WORKPIECE_MATERIAL), 0);
            EXPECT_EQ(d.item_count(PC_ELECTRODE_FORM), ELECTRODE_COUNT);
            ASSERT_EQ(d.item_count(PC_MACHINE), MACHINE_COUNT);
            const std::string first_machine = d.item(PC_MACHINE, 1);
            EXPECT_EQ(first_machine.substr(0, 3), "001");
            EXPECT_TRUE(first_machine.find(" - [DC] - ") == 3 || first_machine.find(" - [AC] - ") == 3 ||
                        first_machine.find(" - [CD] - ") == 3);
            EXPECT_EQ(first_machine.substr(13), trimmed(MACHINE_DB.name(1)));
            // The preferred materials of the file stand selected.
            const MaterialRange shown = category_materials(MATERIAL_DB, d.selection(PC_WORKPIECE_CATEGORY));
            const int m = d.selection(PC_WORKPIECE_MATERIAL);
            ASSERT_GE(m, 1);
            EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_IDS(shown.first + m - 1), PREFERENCES.PREF_WORKPIECE_MATERIAL);
            EXPECT_EQ(d.text(PC_ELEMENTS_PER_SHEET), preference_integer(PREFERENCES.PREF_ELEMENTS_PER_SHEET));
            EXPECT_EQ(d.text(PC_SPLASH_TEXT).size(), 8u);
            EXPECT_EQ(d.has_control(PC_WINDOW_SIZE), language == LANGUAGE_ENGLISH);
            EXPECT_EQ(d.has_control(PC_INTERFACE_THICKNESS), language == LANGUAGE_ENGLISH);
            EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/preferences_" +
                                                          std::to_string(d.resource_id()) + ".png"));
            EXPECT_TRUE(d.click(PC_CANCEL));
        });
    }
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(PreferencesDialog, EditsAreClampedWhileTheUserTypes) {
    run([&](Dialog& d) {
        Preferences& p = PREFERENCES;
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "6000"));
        EXPECT_EQ(p.PREF_ELEMENTS_PER_SHEET, 5000);
        EXPECT_EQ(trimmed(d.text(PC_ELEMENTS_PER_SHEET)), "5000");
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "50"));
        EXPECT_EQ(p.PREF_ELEMENTS_PER_SHEET, 50); // accepted until the next refresh
        EXPECT_EQ(d.text(PC_ELEMENTS_PER_SHEET), "50");
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "abc")); // not a number: nothing happens
        EXPECT_EQ(p.PREF_ELEMENTS_PER_SHEET, 50);
        EXPECT_TRUE(d.click(PC_KN)); // a refresh
        EXPECT_EQ(p.PREF_ELEMENTS_PER_SHEET, 100);
        EXPECT_EQ(trimmed(d.text(PC_ELEMENTS_PER_SHEET)), "100");

        EXPECT_TRUE(d.type_text(PC_CPUS, "8"));
        EXPECT_EQ(SOLVER_THREADS, 4);
        EXPECT_EQ(trimmed(d.text(PC_CPUS)), "4");

        EXPECT_TRUE(d.type_text(PC_SAVE_STEPS[0], "0"));
        EXPECT_EQ(p.PREF_SAVE_STEPS(1), 1);
        EXPECT_TRUE(d.type_text(PC_SAVE_STEPS[4], "12345"));
        EXPECT_EQ(p.PREF_SAVE_STEPS(5), 9999);
        EXPECT_EQ(trimmed(d.text(PC_SAVE_STEPS[4])), "9999");
        EXPECT_TRUE(d.type_text(PC_TIME_STEPS[1], "-1"));
        EXPECT_EQ(p.PREF_TIME_STEPS(2), 0.0);
        EXPECT_EQ(d.text(PC_TIME_STEPS[1]), "       0.000");
        EXPECT_TRUE(d.type_text(PC_INTERFACE_THICKNESS, "0.5"));
        EXPECT_EQ(p.PREF_MAX_INTERFACE_THICKNESS, 0.05);
        EXPECT_EQ(d.text(PC_INTERFACE_THICKNESS), "0.5"); // stays as typed until the next refresh
        EXPECT_TRUE(d.type_text(PC_SPLASH_TEXT, "9"));
        EXPECT_EQ(p.PREF_SPLASH_MODIFIER, 5.0);
        EXPECT_EQ(d.text(PC_SPLASH_TEXT), "+      5");
        EXPECT_TRUE(d.type_text(PC_SPLASH_TEXT, "-2.6"));
        EXPECT_EQ(p.PREF_SPLASH_MODIFIER, -3.0);
        EXPECT_EQ(d.text(PC_SPLASH_TEXT), "-2.6");
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
}

TEST_F(PreferencesDialog, StoredThreadCountsBelowOneShowAsZero) {
    for (const int stored : {0, -2, 3, 9}) {
        SCOPED_TRACE(stored);
        SOLVER_THREADS = stored;
        store();
        run([&](Dialog& d) {
            EXPECT_EQ(trimmed(d.text(PC_CPUS)), std::to_string(std::clamp(stored, 0, 4)));
            EXPECT_TRUE(d.click(PC_CANCEL));
        });
    }
}

TEST_F(PreferencesDialog, ProcessTimesInCyclesOfTheMainsFrequency) {
    PREFERENCES.PREF_TIME_UNIT = 2;
    PREFERENCES.PREF_MAINS_FREQUENCY = 50.0;
    PREFERENCES.PREF_PROCESS_TIMES(PHASE_WELD) = 200.0;
    store();
    run([&](Dialog& d) {
        EXPECT_TRUE(d.checked(PC_CYCLES));
        EXPECT_EQ(d.text(PC_PROCESS_TIMES[1]), "      10.000");
        EXPECT_EQ(d.text(PC_TIME_UNIT_LABEL), "(cycle)");
        EXPECT_TRUE(d.type_text(PC_PROCESS_TIMES[1], "12"));
        EXPECT_DOUBLE_EQ(PREFERENCES.PREF_PROCESS_TIMES(PHASE_WELD), 240.0);
        EXPECT_TRUE(d.type_text(PC_FREQUENCY, "60"));
        EXPECT_EQ(d.text(PC_PROCESS_TIMES[1]), "      14.400");
        EXPECT_TRUE(d.click(PC_MILLISECONDS));
        EXPECT_EQ(d.text(PC_PROCESS_TIMES[1]), "     240.000");
        EXPECT_EQ(d.text(PC_TIME_UNIT_LABEL), "(ms)");
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
}

TEST_F(PreferencesDialog, TheSplashBarMovesTheModifierByWholeStepsWithinFive) {
    struct Case {
        double stored;
        double after;
        const char* text;
    };
    for (const Case c :
         {Case{0.0, 3.0, "+      3"}, Case{4.0, 5.0, "+      5"}, Case{-5.0, -2.0, "     -2"}}) {
        SCOPED_TRACE(c.stored);
        PREFERENCES.PREF_SPLASH_MODIFIER = c.stored;
        store();
        run([&](Dialog& d) {
            EXPECT_EQ(d.position(PC_SPLASH_BAR), SPLASH_BAR_CENTRE);
            EXPECT_TRUE(d.scroll_lines(PC_SPLASH_BAR, 3));
            EXPECT_EQ(PREFERENCES.PREF_SPLASH_MODIFIER, c.after);
            EXPECT_EQ(d.text(PC_SPLASH_TEXT), c.text);
            EXPECT_TRUE(d.click(PC_CANCEL));
        });
    }
}

TEST_F(PreferencesDialog, ChoosingACategoryMakesItsFirstMaterialThePreference) {
    ASSERT_GE(MATERIAL_DB.DB_CATEGORY_COUNT, 2);
    run([&](Dialog& d) {
        const int first_of_2 = MATERIAL_DB.DB_CATEGORY_LAST(1) + 1;
        const struct {
            int category, material;
            int32_t& preferred;
        } lists[] = {{PC_WORKPIECE_CATEGORY, PC_WORKPIECE_MATERIAL, PREFERENCES.PREF_WORKPIECE_MATERIAL},
                     {PC_COATING_CATEGORY, PC_COATING_MATERIAL, PREFERENCES.PREF_COATING_MATERIAL},
                     {PC_ELECTRODE_CATEGORY, PC_ELECTRODE_MATERIAL, PREFERENCES.PREF_ELECTRODE_MATERIAL}};
        for (const auto& l : lists) {
            SCOPED_TRACE(l.category);
            EXPECT_TRUE(d.choose_item(l.category, 2));
            EXPECT_EQ(l.preferred, MATERIAL_DB.DB_MATERIAL_IDS(first_of_2));
            EXPECT_EQ(d.selection(l.category), 2);
            EXPECT_EQ(d.selection(l.material), 1);
            EXPECT_EQ(d.text(l.material), trimmed(MATERIAL_DB.DB_MATERIAL_NAMES(first_of_2)));
            if (d.item_count(l.material) >= 2) {
                EXPECT_TRUE(d.choose_item(l.material, 2));
                EXPECT_EQ(l.preferred, MATERIAL_DB.DB_MATERIAL_IDS(first_of_2 + 1));
            }
        }
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(PreferencesDialog, EquipmentAndNuggetChoices) {
    ASSERT_GE(ELECTRODE_COUNT, 2);
    ASSERT_GE(MACHINE_COUNT, 2);
    PREFERENCES.PREF_NUGGET_AT_INTERFACE = 0;
    PREFERENCES.PREF_MACHINE = 1;
    PREFERENCES.PREF_ELECTRODE_FORM = 1;
    CURRENT_MACHINE = CURRENT_ELECTRODE = 1;
    VIEW_OPTIONS.nugget_sizes = 2;
    store();
    run([&](Dialog& d) {
        EXPECT_TRUE(d.choose_item(PC_MACHINE, 2));
        EXPECT_EQ(PREFERENCES.PREF_MACHINE, 2);
        EXPECT_EQ(CURRENT_MACHINE, 2);
        EXPECT_TRUE(d.choose_item(PC_ELECTRODE_FORM, 2));
        EXPECT_EQ(PREFERENCES.PREF_ELECTRODE_FORM, 2);
        EXPECT_EQ(CURRENT_ELECTRODE, 2);
        // the chosen electrode is drawn beside the dialog, its current object filled yellow
        const QImage image = frame->graphics().image().copy();
        int yellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                yellow += (image.pixel(x, y) | 0xFF000000u) == qRgb(255, 255, 0);
        EXPECT_GT(yellow, 500);
        EXPECT_FALSE(d.enabled(PC_NUGGET_SLIDER)); // only with nugget sizes at the interfaces
        EXPECT_TRUE(d.click(PC_NUGGET_AT_INTERFACE));
        EXPECT_EQ(PREFERENCES.PREF_NUGGET_AT_INTERFACE, 1);
        EXPECT_EQ(VIEW_OPTIONS.nugget_sizes, 2);
        EXPECT_TRUE(d.enabled(PC_NUGGET_SLIDER));
        EXPECT_TRUE(d.scroll_to(PC_NUGGET_SLIDER, 2));
        EXPECT_EQ(PREFERENCES.PREF_NUGGET_CRITERION, 2);
        EXPECT_EQ(d.text(PC_NUGGET_TEXT), "larger");
        EXPECT_TRUE(d.click(PC_NUGGET_AT_INTERFACE));
        EXPECT_EQ(VIEW_OPTIONS.nugget_sizes, 1);
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(PreferencesDialog, ThePreferredSizeSwitch) {
    FRAME_SIZE.measured_width = 1280;
    FRAME_SIZE.measured_height = 1000;
    FRAME_SIZE.use_preferred = 0;
    store();
    run([&](Dialog& d) {
        EXPECT_FALSE(d.checked(PC_WINDOW_SIZE));
        for (const int id : {PC_WINDOW_WIDTH, PC_WINDOW_HEIGHT}) {
            EXPECT_FALSE(d.enabled(id));
            EXPECT_EQ(d.text(id), "");
        }
        EXPECT_TRUE(d.click(PC_WINDOW_SIZE));
        EXPECT_EQ(trimmed(d.text(PC_WINDOW_WIDTH)), "1280");
        EXPECT_EQ(trimmed(d.text(PC_WINDOW_HEIGHT)), "1000");
        EXPECT_TRUE(d.type_text(PC_WINDOW_WIDTH, "2000")); // beyond the screen
        EXPECT_EQ(FRAME_SIZE.width, 1280);
        EXPECT_EQ(trimmed(d.text(PC_WINDOW_WIDTH)), "1280");
        EXPECT_TRUE(d.type_text(PC_WINDOW_HEIGHT, "600"));
        EXPECT_TRUE(d.click(PC_KN)); // the refresh raises it to the smallest frame
        EXPECT_EQ(FRAME_SIZE.height, MIN_PREFERRED_HEIGHT);
        EXPECT_EQ(trimmed(d.text(PC_WINDOW_HEIGHT)), "768");
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
}

TEST_F(PreferencesDialog, APreferredMaterialNoCategoryHoldsFallsBackToTheFirstOnce) {
    PREFERENCES.PREF_WORKPIECE_MATERIAL = 987654;
    store();
    run([&](Dialog& d) {
        EXPECT_EQ(not_found_messages("workpiece"), 1);
        EXPECT_EQ(PREFERENCES.PREF_WORKPIECE_MATERIAL, MATERIAL_DB.DB_MATERIAL_IDS(1));
        EXPECT_EQ(d.selection(PC_WORKPIECE_CATEGORY), 1);
        EXPECT_EQ(d.selection(PC_WORKPIECE_MATERIAL), 1);
        EXPECT_TRUE(d.click(PC_KN)); // the next refresh finds material 1
        EXPECT_EQ(not_found_messages("workpiece"), 1);
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
    ASSERT_FALSE(user->boxes().empty());
    EXPECT_EQ(user->boxes()[0].caption, "Error Loading Database");
    EXPECT_EQ(user->boxes()[0].text,
              "The workpiece material in the Preferences is not found in the Material database.        \n\n"
              "The default material no.1 will be used in stead. Please correct manually.");
    EXPECT_EQ(not_found_messages("coating") + not_found_messages("electrode"), 0);
}

TEST_F(PreferencesDialog, ADatabaseWithoutMaterialsLeavesTheListsEmptyAndSaysSoOnce) {
    const int32_t preferred = PREFERENCES.PREF_WORKPIECE_MATERIAL;
    auto empty = std::make_unique<MaterialDb>();
    reset_material_db(*empty);
    empty->DB_CATEGORY_COUNT = 0;
    empty->DB_MATERIAL_COUNT = 0;
    std::swap(*empty, MATERIAL_DB);
    int status = 1;
    WRITE_MATERIAL_DB(status);
    std::swap(*empty, MATERIAL_DB);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    run([&](Dialog& d) {
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 0);
        for (const int id : {PC_WORKPIECE_MATERIAL, PC_COATING_MATERIAL, PC_ELECTRODE_MATERIAL})
            EXPECT_EQ(d.item_count(id), 0);
        EXPECT_EQ(PREFERENCES.PREF_WORKPIECE_MATERIAL, preferred);
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Error Loading Database");
}

TEST_F(PreferencesDialog, CancelGoesBackToTheFileAndOkWritesWhatMemoryHolds) {
    const Preferences stored = PREFERENCES;
    run([&](Dialog& d) {
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "777"));
        EXPECT_TRUE(d.click(PC_POUNDS));
        EXPECT_TRUE(d.click(PC_THERMAL_STRESSES));
        EXPECT_TRUE(d.click(PC_CANCEL));
    });
    EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, stored.PREF_ELEMENTS_PER_SHEET);
    EXPECT_EQ(PREFERENCES.PREF_FORCE_UNIT, stored.PREF_FORCE_UNIT);
    EXPECT_EQ(PREFERENCES.PREF_THERMAL_STRESSES, stored.PREF_THERMAL_STRESSES);

    run([&](Dialog& d) {
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "50"));
        EXPECT_TRUE(d.click(PC_POUNDS));
        EXPECT_TRUE(d.type_text(PC_ELEMENTS_PER_SHEET, "50")); // typed last: not refreshed before OK
        EXPECT_TRUE(d.click(PC_OK));
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, 100);
    PREFERENCES.PREF_ELEMENTS_PER_SHEET = 1;
    PREFERENCES.PREF_FORCE_UNIT = 1;
    LOAD_PREFERENCES();
    EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, 100); // the file agrees with memory
    EXPECT_EQ(PREFERENCES.PREF_FORCE_UNIT, 2);
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(PreferencesDialog, OkThatCannotWriteShowsTheErrorAndKeepsTheDialogOpen) {
    bool open_after_ok = false;
    run([&](Dialog& d) {
        fs::remove(preferences_path());
        fs::create_directory(preferences_path()); // a folder where the file should be
        EXPECT_TRUE(d.click(PC_OK));
        open_after_ok = d.is_open();
        fs::remove(preferences_path());
        EXPECT_TRUE(d.click(PC_OK));
    });
    EXPECT_TRUE(open_after_ok);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Save Preferences Database: Prefers.dbs");
    EXPECT_TRUE(fs::is_regular_file(preferences_path()));
}

TEST_F(PreferencesDialog, AfterTheDialogTheFrameTakesThePreferredSize) {
    DISPLAY_MODE = 2; // a view shown: cleared before the dialog
    FRAME_SIZE.use_preferred = 1;
    FRAME_SIZE.width = 1100;
    FRAME_SIZE.height = 800;
    store();
    int shown_while_open = 0;
    run([&](Dialog& d) {
        shown_while_open = DISPLAY_MODE;
        EXPECT_TRUE(d.click(PC_OK));
    });
    EXPECT_EQ(shown_while_open, -1);
    EXPECT_EQ(frame->rect().size(), QSize(1100, 800));
    EXPECT_EQ(FRAME_SIZE.child_width, 1096);
    EXPECT_EQ(FRAME_SIZE.child_height, 752);
    EXPECT_EQ(VIEWPORT.pixels(RECT_X2), 1096);
    EXPECT_EQ(VIEWPORT.pixels(RECT_Y2), 752);
    EXPECT_EQ(DISPLAY_MODE, -1);

    run([&](Dialog& d) {
        EXPECT_TRUE(d.click(PC_WINDOW_SIZE)); // switched off: the measured size
        EXPECT_TRUE(d.click(PC_OK));
    });
    EXPECT_EQ(frame->rect().size(), QSize(FRAME_SIZE.measured_width, FRAME_SIZE.measured_height));
}

} // namespace
} // namespace kv::test
