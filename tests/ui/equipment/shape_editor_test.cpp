// The electrode and workpiece editors in the started program: opening beside the drawn entry, the point
// buttons, objects and cooling, entries, the tip-face calculator, Save, OK, Cancel, Undo, Enter and
// Escape, Insert through a stand-in of the Inserting dialog, and an empty database.
#include "shape_editor_fixture.h"

#include "model/program_state.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/paths.h"
#include "ui/workspace/inserting.h"
#include "view/zoom_control.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;

constexpr QRgb kYellow = qRgb(255, 255, 0);

TEST_F(ShapeEditors, TheEditorOpensBesideTheDrawnCapAndOkWritesTheEditsAndGivesTheMenusBack) {
    const int count = ELECTRODE_COUNT;
    ASSERT_GE(count, 2);
    electrode_editor([&](Dialog& d) {
        EXPECT_EQ(BUSY_LEVEL, 1);
        EXPECT_EQ(DISPLAY_MODE, 5);
        EXPECT_FALSE(press_menu(*frame, "Database > Machine Database...")); // greyed while open
        EXPECT_EQ(d.item_count(SE_ELECTRODE_LIST), count);
        EXPECT_EQ(d.text(SE_ELECTRODE_COUNT), std::to_string(count));
        EXPECT_EQ(d.text(SE_OBJECT_COUNT), "2");
        EXPECT_EQ(d.item_count(SE_POINT_LIST), current_electrode().point_count(1));
        // the cap, its current object filled yellow, and its water channel in the water colour
        EXPECT_GT(colour_count(kYellow), 500);
        EXPECT_GT(colour_count(qRgb(204, 238, 255)), 100);
        render_frame_png(*frame, "electrode_editor_open");
        // the channel gets air cooling, a point is added, the cap duplicated
        ASSERT_TRUE(d.scroll_to(SE_OBJECT_SCROLL, 2));
        ASSERT_TRUE(d.click(SE_AIR));
        ASSERT_TRUE(d.scroll_to(SE_OBJECT_SCROLL, 1));
        ASSERT_TRUE(d.type_text(SE_POINT, "1.23456, 40, 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        ASSERT_TRUE(d.click(SE_DUPLICATE));
        EXPECT_EQ(d.text(SE_ELECTRODE_NUMBER), std::to_string(count + 1));
        ASSERT_TRUE(d.click(SE_OK));
    });
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(DISPLAY_MODE, -1);
    EXPECT_TRUE(dialog_user->problems().empty());
    reload_electrodes();
    ASSERT_EQ(ELECTRODE_COUNT, count + 1);
    for (int e : {1, count + 1}) {
        const ShapeEntry& cap = ELECTRODE_DB.entry(e);
        EXPECT_EQ(cap.cooling(2), COOLING_AIR) << e;
        const int n = cap.point_count(1);
        EXPECT_EQ(cap.points(n, 1).x, 1.235) << e; // rounded to 3 decimals, appended
        EXPECT_EQ(cap.points(n, 1).y, 40.0) << e;
    }
    EXPECT_EQ(trim_right(ELECTRODE_DB.entry(count + 1).name),
              std::string(trim_blanks(ELECTRODE_DB.entry(1).name)) + "_1");
    // the menus act again
    dialog_user->answer([](Dialog& d) { EXPECT_TRUE(d.click(SE_CANCEL)); });
    EXPECT_TRUE(press_menu(*frame, "Database > Electrode Database..."));
}

TEST_F(ShapeEditors, ThePointButtons) {
    electrode_editor([&](Dialog& d) {
        ShapeEntry& cap = current_electrode();
        const int n = cap.point_count(1);
        cap.points(2, 1) = {4.5, 0.25, 0.0};
        const OutlinePoint p2 = cap.points(2, 1);
        // equal x and y after rounding: only r changes, and the view shows the new arc
        ASSERT_TRUE(d.type_text(SE_POINT, shape_point_text({p2.x + 0.0002, p2.y, 0.5})));
        const QImage before = frame->graphics().image().copy();
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        EXPECT_EQ(cap.point_count(1), n);
        EXPECT_EQ(cap.points(2, 1).r, 0.5);
        EXPECT_EQ(d.text(SE_POINT), "");
        EXPECT_NE(frame->graphics().image(), before);
        // with point 1 selected the new point goes after it and becomes the selected one, unmarked
        ASSERT_TRUE(d.choose_item(SE_POINT_LIST, 1));
        EXPECT_EQ(SHAPE_PICK_WORDS.point_selected, 1);
        ASSERT_TRUE(d.type_text(SE_POINT, "0.5 0.25 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        EXPECT_EQ(cap.point_count(1), n + 1);
        EXPECT_EQ(cap.points(2, 1).x, 0.5);
        EXPECT_EQ(SELECTED_ELECTRODE_POINT, 2);
        EXPECT_EQ(SHAPE_PICK_WORDS.point_selected, 0);
        // "==" on the selected point, "<<" removes it
        ASSERT_TRUE(d.choose_item(SE_POINT_LIST, 2));
        EXPECT_EQ(d.text(SE_POINT), "0.500       0.250       0.000");
        ASSERT_TRUE(d.type_text(SE_POINT, "0.5 0.3 0"));
        ASSERT_TRUE(d.click(SE_POINT_REPLACE));
        EXPECT_EQ(cap.points(2, 1).y, 0.3);
        ASSERT_TRUE(d.choose_item(SE_POINT_LIST, 2));
        ASSERT_TRUE(d.click(SE_POINT_REMOVE));
        EXPECT_EQ(cap.point_count(1), n);
        // unreadable entries change nothing
        for (const char* text : {"", "1 2", "nan 1 1", "1 inf 0", "x y z"}) {
            ASSERT_TRUE(d.type_text(SE_POINT, text));
            ASSERT_TRUE(d.click(SE_POINT_ADD));
            EXPECT_EQ(cap.point_count(1), n) << text;
        }
        // a full object
        cap.point_count(1) = SHAPE_POINT_CAPACITY;
        ASSERT_TRUE(d.type_text(SE_POINT, "7 7 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        EXPECT_EQ(d.text(SE_POINT), "List full!");
        EXPECT_EQ(cap.point_count(1), SHAPE_POINT_CAPACITY);
        cap.point_count(1) = n;
        // one point left: "<<" makes it (0, 0, 0) and is disabled until the next ">>"
        ASSERT_TRUE(d.click(SE_ADD_NEW));
        ASSERT_TRUE(d.type_text(SE_POINT, "3 4 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        ASSERT_TRUE(d.choose_item(SE_POINT_LIST, 1));
        ASSERT_TRUE(d.click(SE_POINT_REMOVE));
        ASSERT_TRUE(d.click(SE_POINT_REMOVE));
        EXPECT_EQ(current_electrode().point_count(1), 1);
        EXPECT_EQ(current_electrode().points(1, 1).x, 0.0);
        EXPECT_FALSE(d.enabled(SE_POINT_REMOVE));
        ASSERT_TRUE(d.type_text(SE_POINT, "1 1 0"));
        ASSERT_TRUE(d.click(SE_POINT_ADD));
        EXPECT_TRUE(d.enabled(SE_POINT_REMOVE));
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
}

TEST_F(ShapeEditors, CoolingOnlyOnObjectsAfterTheFirst) {
    electrode_editor([&](Dialog& d) {
        ShapeEntry& cap = current_electrode();
        EXPECT_FALSE(d.enabled(SE_AIR));
        EXPECT_FALSE(d.enabled(SE_WATER));
        EXPECT_EQ(cap.cooling(1), COOLING_NONE);
        ASSERT_TRUE(d.scroll_to(SE_OBJECT_SCROLL, 2));
        EXPECT_TRUE(d.checked(SE_WATER)); // the channel of the starter cap
        ASSERT_TRUE(d.click(SE_WATER));   // off
        EXPECT_EQ(cap.cooling(2), COOLING_NONE);
        ASSERT_TRUE(d.click(SE_WATER));
        EXPECT_EQ(cap.cooling(2), COOLING_WATER);
        ASSERT_TRUE(d.click(SE_AIR));
        EXPECT_EQ(cap.cooling(2), COOLING_AIR);
        EXPECT_FALSE(d.checked(SE_WATER));
        ASSERT_TRUE(d.click(SE_AIR));
        EXPECT_EQ(cap.cooling(2), COOLING_NONE);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
}

TEST_F(ShapeEditors, AnotherElectrodeKeepsTheObjectNumberFromTheListAndStartsAtOneFromTheScrollBar) {
    ELECTRODE_DB.entry(3).object_count = 1;
    electrode_editor([&](Dialog& d) {
        ASSERT_TRUE(d.scroll_to(SE_OBJECT_SCROLL, 2));
        ASSERT_TRUE(d.choose_item(SE_ELECTRODE_LIST, 2));
        EXPECT_EQ(CURRENT_ELECTRODE, 2);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 2);
        EXPECT_EQ(d.text(SE_OBJECT), "2");
        ASSERT_TRUE(d.scroll_to(SE_ELECTRODE_SCROLL, 4));
        EXPECT_EQ(CURRENT_ELECTRODE, 4);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 1);
        EXPECT_EQ(d.text(SE_ELECTRODE_NUMBER), "4");
        // renaming shows in the list
        ASSERT_TRUE(d.type_text(SE_ELECTRODE_NAME, "  My cap  "));
        EXPECT_EQ(d.item(SE_ELECTRODE_LIST, 4), "My cap");
        EXPECT_EQ(ELECTRODE_DB.entry(4).name, "  My cap  ");
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
}

TEST_F(ShapeEditors, EntriesAreRemovedWithTheOneBeforeCurrentButNeverTheLast) {
    const int count = ELECTRODE_COUNT;
    electrode_editor([&](Dialog& d) {
        ASSERT_TRUE(d.scroll_to(SE_ELECTRODE_SCROLL, 3));
        const std::string second = ELECTRODE_DB.entry(2).name;
        ASSERT_TRUE(d.click(SE_REMOVE));
        EXPECT_EQ(ELECTRODE_COUNT, count - 1);
        EXPECT_EQ(CURRENT_ELECTRODE, 2);
        EXPECT_EQ(current_electrode().name, second);
        while (ELECTRODE_COUNT > 1)
            ASSERT_TRUE(d.click(SE_REMOVE));
        ASSERT_TRUE(d.click(SE_REMOVE));
        EXPECT_EQ(ELECTRODE_COUNT, 1);
        ASSERT_TRUE(d.click(SE_DELETE)); // the channel
        ASSERT_TRUE(d.click(SE_DELETE)); // the last object stays
        EXPECT_EQ(current_electrode().object_count, 1);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    EXPECT_EQ(ELECTRODE_COUNT, count); // Cancel read the file again
}

TEST_F(ShapeEditors, TheTipFaceCalculator) {
    struct Case {
        const char* curvature;
        const char* radius;
        const char* shown;
    };
    const Case cases[] = {{"5", "3", "1.000"}, {"3", "5", "0.000"},   {"", "", "0.000"},
                          {"5", "4", "2.000"}, {"abc", "3", "2.000"}, {"nan", "1", "2.000"}};
    electrode_editor([&](Dialog& d) {
        for (const Case& c : cases) {
            ASSERT_TRUE(d.type_text(SE_TIP_CURVATURE, c.curvature));
            ASSERT_TRUE(d.type_text(SE_TIP_RADIUS, c.radius));
            EXPECT_EQ(d.text(SE_TIP_HEIGHT), c.shown) << c.curvature << " / " << c.radius;
        }
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
}

TEST_F(ShapeEditors, AFailedSaveNamesTheElectrodeFileAndKeepsTheDialogAndTheEdits) {
    namespace fs = std::filesystem;
    electrode_editor([&](Dialog& d) {
        fs::remove(folder.file("Electrode.dbs"));
        fs::create_directory(folder.file("Electrode.dbs")); // a folder where the file should be
        ASSERT_TRUE(d.click(SE_ADD_NEW));
        ASSERT_TRUE(d.click(SE_OK));
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(BUSY_LEVEL, 1);
        ASSERT_EQ(user->boxes().size(), 1u);
        EXPECT_EQ(user->boxes()[0].caption, "Save Electrode Database: Electrode.dbs");
        EXPECT_EQ(STATUS_TEXT, "ERR0003: Cannot write to file: Electrode.dbs");
        const int count = ELECTRODE_COUNT;
        // Cancel cannot read the file: its message, and the dialog stays open with the edits
        ASSERT_TRUE(d.click(SE_CANCEL));
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(ELECTRODE_COUNT, count);
        EXPECT_EQ(boxes_captioned("Error Loading Database"), 1);
        // Undo the same, nothing changes
        ASSERT_TRUE(d.click(SE_UNDO));
        EXPECT_EQ(ELECTRODE_COUNT, count);
        fs::remove(folder.file("Electrode.dbs"));
        fs::copy_file(fs::path(KV_PROGRAM_DIR) / "Electrode.dbs", folder.file("Electrode.dbs"));
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    EXPECT_EQ(BUSY_LEVEL, 0);
}

TEST_F(ShapeEditors, EnterDoesNothingEscapeCancelsAndTheMenusComeBack) {
    const std::string first = ELECTRODE_DB.entry(1).name;
    electrode_editor([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(SE_ELECTRODE_NAME, "changed"));
        d.press_enter();
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(BUSY_LEVEL, 1);
        ASSERT_TRUE(d.press_escape());
    });
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(ELECTRODE_DB.entry(1).name, first);
    EXPECT_TRUE(dialog_user->problems().empty());
    dialog_user->answer([](Dialog& d) { EXPECT_TRUE(d.click(SE_CANCEL)); });
    EXPECT_TRUE(press_menu(*frame, "Database > Machine Database..."));
}

TEST_F(ShapeEditors, TheWorkpieceEditorHasNoCoolingNorCalculatorAndUndoShowsTheFilesFirstWorkpiece) {
    ASSERT_GE(WORKPIECE_COUNT, 2);
    workpiece_editor([&](Dialog& d) {
        EXPECT_EQ(DISPLAY_MODE, 6);
        for (int id : {SE_AIR, SE_WATER, SE_TIP_CURVATURE, SE_TIP_RADIUS, SE_TIP_HEIGHT})
            EXPECT_FALSE(d.has_control(id)) << id;
        render_frame_png(*frame, "workpiece_editor_open");
        ASSERT_TRUE(d.scroll_to(SE_WORKPIECE_SCROLL, 2));
        const std::string first = WORKPIECE_DB.entry(1).name;
        ASSERT_TRUE(d.type_text(SE_WORKPIECE_NAME, "changed"));
        ASSERT_TRUE(d.click(SE_UNDO));
        EXPECT_EQ(CURRENT_WORKPIECE, 1);
        EXPECT_EQ(CURRENT_WORKPIECE_OBJECT, 1);
        EXPECT_EQ(WORKPIECE_DB.entry(2).name == "changed", false);
        EXPECT_EQ(d.text(SE_WORKPIECE_NAME), first);
        EXPECT_EQ(d.text(SE_WORKPIECE_NUMBER), "1");
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    EXPECT_EQ(BUSY_LEVEL, 0);
}

// A stand-in of the Inserting dialog: the request of the test, noting that it was asked.
ShapeInsertRequest g_request;
int g_insert_calls = 0;
struct StandInInserting : ProgramShapeEditorHost {
    void insert_object(ShapeInsertRequest& r) override {
        ++g_insert_calls;
        r = g_request;
    }
};
// A build without the Inserting dialog.
struct WithoutInserting : ProgramShapeEditorHost {
    void insert_object(ShapeInsertRequest&) override { show_not_available(); }
};

TEST_F(ShapeEditors, InsertTakesTheRequestAndACancelKeepsTheObjectWithoutARedraw) {
    StandInInserting stand_in;
    ScopedHost<ShapeEditorHost> installed(shape_editor_slot(), stand_in);
    g_insert_calls = 0;
    electrode_editor([&](Dialog& d) {
        ShapeEntry& cap = current_electrode();
        ASSERT_TRUE(d.scroll_to(SE_OBJECT_SCROLL, 2));
        g_request = {}; // cancelled
        const QImage before = frame->graphics().image().copy();
        ASSERT_TRUE(d.click(SE_INSERT));
        EXPECT_EQ(g_insert_calls, 1);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 2);
        EXPECT_EQ(cap.object_count, 2);
        EXPECT_EQ(frame->graphics().image(), before);
        g_request.kind = 1;
        g_request.position = 1;
        ASSERT_TRUE(d.click(SE_INSERT));
        EXPECT_EQ(cap.object_count, 3);
        EXPECT_EQ(CURRENT_ELECTRODE_OBJECT, 3);
        EXPECT_EQ(d.text(SE_OBJECT), "3");
        EXPECT_EQ(cap.point_count(3), 4);
        EXPECT_NE(frame->graphics().image(), before);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    // without the dialog in the build: the notice, nothing inserted
    WithoutInserting without;
    ScopedHost<ShapeEditorHost> installed_without(shape_editor_slot(), without);
    electrode_editor([&](Dialog& d) {
        ASSERT_TRUE(d.click(SE_INSERT));
        EXPECT_EQ(current_electrode().object_count, 2);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    ASSERT_FALSE(user->boxes().empty());
    EXPECT_NE(user->boxes().back().text.find("ERR2006"), std::string::npos);
}

TEST_F(ShapeEditors, ZoomAndImageRedrawInTheEditorsModeAndResetFitsAgain) {
    // stand-ins: the zoom control leaves a window twice as wide, the image saving a cleared mode
    struct StandIns : ProgramShapeEditorHost {
        void run_zoom_control() override {
            WORLD_WINDOW(RECT_X2) += WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1);
        }
        void save_image() override { DISPLAY_MODE = -1; }
    } stand_ins;
    ScopedHost<ShapeEditorHost> installed(shape_editor_slot(), stand_ins);
    workpiece_editor([&](Dialog& d) {
        const double fitted = WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1);
        ASSERT_TRUE(d.click(SE_ZOOM));
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1), 2 * fitted); // kept by the redraw
        ASSERT_TRUE(d.click(SE_IMAGE));
        EXPECT_EQ(DISPLAY_MODE, 6);
        ASSERT_TRUE(d.click(SE_RESET));
        EXPECT_DOUBLE_EQ(WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1), fitted);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    EXPECT_TRUE(user->boxes().empty());
}

// The buttons as the program installs them: Insert opens the Inserting dialog without the database
// entries, Zoom the zoom control (its Reset fits the editor's entry again), Image the image prompt.
TEST_F(ShapeEditors, InsertZoomAndImageRunTheProgramsOwnDialogs) {
    electrode_editor([&](Dialog& d) {
        ShapeEntry& cap = current_electrode();
        const int objects = cap.object_count;
        double left = 1e10, top = -1e10;
        for (int k = 1; k <= objects; ++k)
            for (int j = 1; j <= cap.point_count(k); ++j) {
                left = std::min(left, cap.points(j, k).x);
                top = std::max(top, cap.points(j, k).y);
            }
        dialog_user->answer(INSERTING_SECOND, [](Dialog& i) {
            EXPECT_FALSE(i.enabled(1332)); // Workpiece Database
            EXPECT_FALSE(i.enabled(1333)); // Electrode Database
            EXPECT_TRUE(i.click(1331));    // Sheet / Rectangle
            EXPECT_TRUE(i.type_text(1323, "8"));
            EXPECT_TRUE(i.type_text(1322, "2"));
            EXPECT_TRUE(i.click(1336)); // On Top
            EXPECT_TRUE(i.click(1));
        });
        ASSERT_TRUE(d.click(SE_INSERT));
        ASSERT_EQ(cap.object_count, objects + 1);
        const int k = CURRENT_ELECTRODE_OBJECT;
        ASSERT_EQ(cap.point_count(k), 4);
        const double want[4][2] = {{left, top + 2}, {left, top}, {left + 8, top}, {left + 8, top + 2}};
        for (int j = 1; j <= 4; ++j) {
            EXPECT_NEAR(cap.points(j, k).x, want[j - 1][0], 1e-9) << j;
            EXPECT_NEAR(cap.points(j, k).y, want[j - 1][1], 1e-9) << j;
        }
        EXPECT_EQ(d.text(SE_OBJECT_COUNT), std::to_string(objects + 1));
        render_frame_png(*frame, "electrode_editor_inserted_sheet");
        // a cancelled dialog inserts nothing
        dialog_user->answer(INSERTING_SECOND, [](Dialog& i) { EXPECT_TRUE(i.click(2)); });
        ASSERT_TRUE(d.click(SE_INSERT));
        EXPECT_EQ(cap.object_count, objects + 1);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });

    const auto width = [] { return WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1); };
    const std::string image = folder.file("workpiece.bmp");
    workpiece_editor([&](Dialog& d) {
        const double fitted = width();
        dialog_user->answer([&](Dialog& z) {
            EXPECT_TRUE(z.click(ZC_IN));
            EXPECT_LT(width(), fitted);
            EXPECT_TRUE(z.click(ZC_RESET));
            EXPECT_NEAR(width(), fitted, 1e-9 * fitted);
            EXPECT_TRUE(z.click(ZC_IN));
            EXPECT_TRUE(z.click(ZC_OK));
        });
        const QImage before = frame->graphics().image().copy();
        ASSERT_TRUE(d.click(SE_ZOOM));
        EXPECT_EQ(dialog_user->opened().back(), zoom_template());
        EXPECT_LT(width(), fitted); // the editor's redraw keeps the zoom
        EXPECT_NE(frame->graphics().image(), before);
        user->choose_file(image);
        ASSERT_TRUE(d.click(SE_IMAGE));
        EXPECT_EQ(DISPLAY_MODE, 6);
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    ASSERT_TRUE(fs::exists(image));
    EXPECT_GT(fs::file_size(image), 1000u);
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    for (const MessageBoxRequest& b : user->boxes())
        EXPECT_EQ(b.text.find("ERR2006"), std::string::npos) << b.text;
}

TEST_F(ShapeEditors, WithoutAnEntryOnlyAddNewAndTheLoadingAct) {
    ELECTRODE_COUNT = 0;
    dialog_user->answer(ELECTRODE_EDITOR_ENGLISH_NEW, [&](Dialog& d) {
        for (int id :
             {SE_REMOVE, SE_DUPLICATE, SE_DELETE, SE_INSERT, SE_POINT_ADD, SE_MOVE_P, SE_ELECTRODE_NAME})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_TRUE(d.enabled(SE_ELECTRODE_LOAD));
        EXPECT_EQ(d.item_count(SE_ELECTRODE_LIST), 0);
        ASSERT_TRUE(d.click(SE_ADD_NEW));
        EXPECT_EQ(ELECTRODE_COUNT, 1);
        EXPECT_TRUE(d.enabled(SE_POINT_ADD));
        ASSERT_TRUE(d.click(SE_REMOVE)); // the only entry stays
        EXPECT_EQ(ELECTRODE_COUNT, 1);
        d.close(SE_CANCEL);
    });
    OPEN_ELECTRODE_EDITOR(); // on the table in memory, as after a failed reload
    EXPECT_EQ(BUSY_LEVEL, 0);
}

TEST_F(ShapeEditors, TheTemplateByLanguageAndWindowsVersion) {
    struct Case {
        int language, windows, electrode, workpiece;
    };
    const Case cases[] = {{LANGUAGE_ENGLISH, 5, 133, 136},
                          {LANGUAGE_ENGLISH, 6, 244, 136},
                          {LANGUAGE_GERMAN, 5, 341, 342},
                          {LANGUAGE_GERMAN, 10, 340, 342}};
    std::vector<int> expected;
    const auto cancel = [](Dialog& d) { EXPECT_TRUE(d.click(SE_CANCEL)); };
    for (const Case& c : cases) {
        LANGUAGE = c.language;
        WINDOWS_VERSION = c.windows;
        dialog_user->answer(c.electrode, cancel);
        OPEN_ELECTRODE_EDITOR();
        dialog_user->answer(c.workpiece, cancel);
        OPEN_WORKPIECE_EDITOR();
        expected.insert(expected.end(), {c.electrode, c.workpiece});
    }
    EXPECT_EQ(dialog_user->opened(), expected);
    EXPECT_TRUE(dialog_user->problems().empty());
    EXPECT_EQ(BUSY_LEVEL, 0);
}

TEST_F(ShapeEditors, TheTemplatesRenderAndAMissingOneOpensNothing) {
    for (int id : {133, 244, 341, 340, 136, 342, 177, 345, 178, 346})
        EXPECT_TRUE(
            dialogs::render_template_png(id, screenshots_folder() + "/dialog_" + std::to_string(id) + ".png"))
            << id;
    dialogs::set_template_folder(folder.path()); // no templates here
    testing::internal::CaptureStdout();
    OPEN_ELECTRODE_EDITOR();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Dialog not found.\n");
    EXPECT_EQ(BUSY_LEVEL, 0);
}

} // namespace
} // namespace kv::test
