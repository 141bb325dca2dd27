// The workspace dialog on a started program: opening by language and dialog layout, the menus while it
// is open, the buttons for the whole task, the tabs and the redraw page.
#include "workspace_fixture.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "platform/graphics/graphics_units.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "ui/workspace/geometry_page.h"
#include "words/shell_state.h"

#include <filesystem>

namespace kv::test {
namespace {

using dialogs::Dialog;

TEST_F(Workspace, OpensWithThePagesOfItsLanguageAndLayout) {
    struct Case {
        int language, windows;
        int workspace, geometry, control;
        const char* tab1;
        const char* tab3;
    } cases[] = {
        {1, 5, 122, 123, 125, "Geometry and Materials", "Simulation Control"},
        {1, 6, 122, 264, 125, "Geometry and Materials", "Simulation Control"},
        {2, 5, 309, 311, 314, "Geometrie und Material", "Simulationssteuerung"},
        {2, 6, 309, 312, 314, "Geometrie und Material", "Simulationssteuerung"},
    };
    open_task(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workspace * 1000 + c.geometry);
        LANGUAGE = c.language;
        WINDOWS_VERSION = c.windows;
        bool menus_greyed = false;
        edit(
            [&](Dialog& d) {
                EXPECT_EQ(BUSY_LEVEL, 1);
                EXPECT_EQ(WORKSPACE_PAGE, 1);
                menus_greyed = !frame->menus().item(1, 0)->enabled && !frame->menus().item(2, 0)->enabled;
                EXPECT_EQ(d.item(WORKSPACE_TABS, 1), c.tab1);
                EXPECT_EQ(d.item(WORKSPACE_TABS, 3), c.tab3);
                EXPECT_EQ(tab(d, 1).resource_id(), c.geometry);
                EXPECT_EQ(tab(d, 3).resource_id(), c.control);
                EXPECT_EQ(tab(d, 2).resource_id(), c.language == LANGUAGE_GERMAN ? 313 : 184);
                EXPECT_TRUE(tab(d, 1).shown());
                EXPECT_EQ(tab(d, 1).text(1019), "1"); // object 1 on the geometry page
                if (c.windows == 6) {
                    const std::string name =
                        screenshots_folder() + "/workspace_" + std::to_string(c.workspace);
                    render_dialog_png(d, name + ".png");
                    d.choose_item(WORKSPACE_TABS, 3);
                    render_dialog_png(d, name + "_control.png");
                    d.choose_item(WORKSPACE_TABS, 2);
                    render_dialog_png(d, name + "_machine.png");
                }
                d.click(WS_OK);
            },
            c.workspace);
        EXPECT_TRUE(menus_greyed);
        EXPECT_EQ(BUSY_LEVEL, 0);
        EXPECT_EQ(WORKSPACE_PAGE, 0);
        EXPECT_TRUE(frame->menus().item(1, 0)->enabled);
        EXPECT_EQ(WORKSPACE_DIALOG, nullptr);
    }
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(Workspace, AMissingTemplateOpensNothingAndKeepsTheWords) {
    open_task(1);
    dialogs::set_template_folder(folder.path() / "no templates");
    BUSY_LEVEL = 0;
    WORKSPACE_PAGE = 0;
    WIZARD_STEP = 5;
    ZOOM_SLIDERS(1) = 1234;
    testing::internal::CaptureStdout();
    int unused = 0;
    OPEN_WORKSPACE(unused);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Dialog not found."), std::string::npos);
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_EQ(WORKSPACE_PAGE, 0);
    EXPECT_EQ(WIZARD_STEP, 5);
    EXPECT_EQ(ZOOM_SLIDERS(1), 1234);
    EXPECT_TRUE(opened().empty());
}

TEST_F(Workspace, AModelKeptInTheOlderLayoutClosesWithoutWriting) {
    const std::string path = open_task(1);
    const std::string before = read_all(path + ".dat");
    MODEL_EDITABLE = 0;
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        EXPECT_FALSE(d.enabled(WS_SAVE));
        EXPECT_FALSE(tab(d, 1).enabled(1185));
        EXPECT_EQ(workspace_pages().machine, MACHINE_PAGE_OLD);
        d.type_text(WS_PROBLEM_ID, "changed");
        d.click(WS_OK);
    });
    OPEN_WORKSPACE(unused);
    EXPECT_EQ(read_all(path + ".dat"), before);
    EXPECT_EQ(WORKSPACE_PAGE, 0);
}

TEST_F(Workspace, ValuesTypedOnTheControlPageAreInTheFileAfterOkAndOnThePageAgain) {
    const std::string path = open_task(1);
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 3));
        EXPECT_EQ(WORKSPACE_PAGE, 3);
        Dialog& page = tab(d, 3);
        EXPECT_TRUE(page.type_text(1078, "12.5"));
        EXPECT_TRUE(page.type_text(1067, "7"));
        EXPECT_TRUE(page.type_text(1081, "31.25"));
        EXPECT_TRUE(d.type_text(WS_PROBLEM_ID, "Edited task"));
        d.click(WS_OK);
    });
    EXPECT_EQ(WORKSPACE_DIALOG, nullptr);
    load_file_model();
    EXPECT_EQ(SIM_CONTROL.SIM_TIME_STEPS(4), 12.5);
    EXPECT_EQ(SIM_CONTROL.SIM_SAVE_STEPS(2), 7);
    EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 31.25);
    EXPECT_EQ(trim_blanks(MODEL_HEADER.PROBLEM_ID), "Edited task");
    edit([&](Dialog& d) {
        EXPECT_EQ(d.text(WS_PROBLEM_ID), "Edited task");
        Dialog& page = tab(d, 3);
        EXPECT_EQ(page.text(1078), "12.500");
        EXPECT_EQ(page.text(1067), "7");
        d.click(WS_CANCEL);
    });
}

TEST_F(Workspace, OkThatCannotWriteStaysOpenAndKeepsTheCorrections) {
    open_task(1);
    struct Case {
        const char* name;
        std::function<void()> spoil; // makes the write fail
        int status;
    } cases[] = {
        {"folder gone", [this] { std::filesystem::remove_all(folder.path() / "job"); }, SAVE_WRITE_FAILED},
        {"overwrite declined",
         [this] {
             // An older data file whose job has a process list: the writer asks, and No keeps it.
             VERSION_TABLE(VERSION_OPEN_FILE) = f32(10.8);
             std::ofstream(JOB_BASE_NAME + ".lst") << "x";
             user->answer_box(BoxAnswer::No);
         },
         SAVE_DECLINED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_task(1);
        OBJECT_MODEL.MESH_ELEMENT_TARGET = 20; // corrected to 100 by the page's fill
        const size_t boxes_before = user->boxes().size();
        int unused = 0;
        dialog_user->answer(WORKSPACE, [&](Dialog& d) {
            c.spoil();
            d.click(WS_OK);
            EXPECT_TRUE(d.is_open());
            EXPECT_EQ(BUSY_LEVEL, 1);
            d.close(0);
        });
        OPEN_WORKSPACE(unused);
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 100);
        std::vector<std::string> texts;
        for (size_t k = boxes_before; k < user->boxes().size(); ++k)
            texts.push_back(user->boxes()[k].text);
        if (c.status == SAVE_WRITE_FAILED) {
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find("ERR0003"), std::string::npos) << texts.back();
        } else {
            ASSERT_EQ(texts.size(), 1u); // the overwrite question alone: -333 shows nothing
        }
    }
}

TEST_F(Workspace, CancelBringsBackTheFileOrLeavesNoJob) {
    const std::string path = open_task(1);
    const double step = SIM_CONTROL.SIM_TIME_STEPS(3);
    edit([&](Dialog& d) {
        d.choose_item(WORKSPACE_TABS, 3);
        tab(d, 3).type_text(1077, "99");
        EXPECT_EQ(SIM_CONTROL.SIM_TIME_STEPS(3), 99.0);
        d.click(WS_CANCEL);
    });
    EXPECT_EQ(SIM_CONTROL.SIM_TIME_STEPS(3), step);
    EXPECT_EQ(JOB_BASE_NAME, path);

    edit([&](Dialog& d) {
        std::filesystem::remove(path + ".dat");
        d.click(WS_CANCEL);
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_TRUE(trim_blanks(JOB_BASE_NAME).empty());
    EXPECT_EQ(frame->title(), "Kavron - Untitled");
    EXPECT_NE(box_texts().back().find("ERR0000"), std::string::npos);
}

TEST_F(Workspace, UndoBringsBackTheFileAndKeepsTheCurrentObject) {
    const std::string path = open_task(2);
    const std::string before = read_all(path + ".dat");
    const OutlinePoint first = OBJECT_MODEL.OBJECT_OUTLINES(1, 2);
    const double air = SIM_CONTROL.HEAT_LOSS(2);
    edit([&](Dialog& d) {
        OBJECT_MODEL.CURRENT_OBJECT = 2;
        OBJECT_MODEL.OBJECT_OUTLINES(1, 2).x += 3.0;
        OBJECT_MODEL.OBJECT_TEMPERATURE(OBJECT_CAPACITY) =
            777.0; // not in the file: the new-task value comes back
        SIM_CONTROL.HEAT_LOSS(2) = -40.0;
        d.click(WS_UNDO);
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, 2).x, first.x);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(OBJECT_CAPACITY), 20.0);
        EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), air);
        EXPECT_EQ(tab(d, 1).text(1019), "2");
        EXPECT_TRUE(d.is_open());
        d.click(WS_CANCEL);
    });
    EXPECT_EQ(read_all(path + ".dat"), before);
}

TEST_F(Workspace, UndoOfADamagedFileKeepsTheEditsSoThatSaveCanRewriteIt) {
    const std::string path = open_task(1);
    edit([&](Dialog& d) {
        d.choose_item(WORKSPACE_TABS, 3);
        tab(d, 3).type_text(1081, "55");
        std::ofstream(path + ".dat", std::ios::trunc) << "damaged\n";
        const size_t boxes = user->boxes().size();
        const long drawn =
            active_graphics()->get_pixel(VIEWPORT.pixels(RECT_X1) + 40, VIEWPORT.pixels(RECT_Y1) + 40);
        active_graphics()->set_color_rgb(0x123456);
        active_graphics()->rectangle(Paint::Filled, VIEWPORT.pixels(RECT_X1) + 30,
                                     VIEWPORT.pixels(RECT_Y1) + 30, VIEWPORT.pixels(RECT_X1) + 50,
                                     VIEWPORT.pixels(RECT_Y1) + 50);
        d.click(WS_UNDO);
        EXPECT_EQ(user->boxes().size(), boxes + 1); // the loader's message alone
        EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 55.0);
        EXPECT_EQ(JOB_BASE_NAME, path);
        EXPECT_EQ(tab(d, 3).text(1081), "55.000");
        // Undo on page 3 refills the page and leaves the picture alone.
        EXPECT_NE(drawn, 0x123456);
        EXPECT_EQ(active_graphics()->get_pixel(VIEWPORT.pixels(RECT_X1) + 40, VIEWPORT.pixels(RECT_Y1) + 40),
                  0x123456);
        d.click(WS_SAVE);
        d.click(WS_CANCEL);
    });
    load_file_model();
    EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 55.0);
}

TEST_F(Workspace, SaveAsUnderANewNameReopensOnTheNewFile) {
    const std::string path = open_task(1);
    const std::string copy = folder.file("copy");
    user->choose_file(copy + ".dat");
    int reopened = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) { d.click(WS_SAVE_AS); });
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        ++reopened;
        EXPECT_EQ(JOB_BASE_NAME, copy);
        EXPECT_EQ(REPEAT_REQUEST, 0);
        d.click(WS_OK);
    });
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
    process_events();
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(std::filesystem::exists(copy + ".dat"));
    EXPECT_EQ(frame->title(), "Kavron - copy.dat");
    EXPECT_EQ(MODEL_EDITABLE, 1);
}

TEST_F(Workspace, SaveAsWithABatchOpenWritesACopyAndStaysOnTheBatchFile) {
    const std::string path = open_task(1);
    BATCH_LIST(0) = folder.file("jobs.bat");
    const std::string copy = folder.file("copy");
    const std::string work = WORK_FOLDER;
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        user->choose_file(copy + ".dat");
        d.click(WS_SAVE_AS);
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(JOB_BASE_NAME, path);
        EXPECT_EQ(WORK_FOLDER, work);
        EXPECT_EQ(LAST_DATA_FOLDER, folder.path().string());
        EXPECT_EQ(std::filesystem::current_path().string(), work);
        EXPECT_TRUE(std::filesystem::exists(copy + ".dat"));
        // Cancelled in the file dialog: nothing changes.
        user->cancel_file();
        d.click(WS_SAVE_AS);
        EXPECT_TRUE(d.is_open());
        d.click(WS_OK);
    });
    OPEN_WORKSPACE(unused);
    EXPECT_EQ(REPEAT_REQUEST, 0);
}

TEST_F(Workspace, SaveAsThatCannotWriteShowsTheMessageAndKeepsTheNames) {
    const std::string path = open_task(1);
    const std::string work = WORK_FOLDER;
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        // A folder stands where the file would go.
        std::filesystem::create_directories(folder.path() / "copy.dat");
        user->choose_file(folder.file("copy.dat"));
        d.click(WS_SAVE_AS);
        EXPECT_TRUE(d.is_open());
        d.click(WS_CANCEL);
    });
    OPEN_WORKSPACE(unused);
    EXPECT_EQ(JOB_BASE_NAME, path);
    EXPECT_EQ(WORK_FOLDER, work);
    EXPECT_NE(box_texts().back().find("ERR0003"), std::string::npos) << box_texts().back();
}

TEST_F(Workspace, TabsSwitchTheDrawingAndRefuseADuringMouseEdit) {
    open_task(2);
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        const auto full = VIEWPORT.pixels;
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 2));
        EXPECT_EQ(WORKSPACE_PAGE, 2);
        const PixelRect shrunk = active_graphics()->viewport();
        EXPECT_EQ(shrunk.y2, static_cast<int>(0.618f * static_cast<float>(full(RECT_Y2))) - 16);
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 1));
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 2));
        EXPECT_EQ(active_graphics()->viewport(), shrunk);
        for (int w = 1; w <= 4; ++w)
            EXPECT_EQ(VIEWPORT.pixels(w), full(w));
        d.click(WS_RESET);
        EXPECT_EQ(active_graphics()->viewport(), shrunk);

        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 1));
        MOUSE_EDIT.mode = EDIT_MOVING_POINTS;
        const size_t boxes = user->boxes().size();
        ASSERT_TRUE(d.choose_item(WORKSPACE_TABS, 3));
        EXPECT_EQ(d.selection(WORKSPACE_TABS), 1);
        EXPECT_EQ(WORKSPACE_PAGE, 1);
        EXPECT_TRUE(tab(d, 1).shown());
        EXPECT_EQ(user->boxes().size(), boxes);

        d.click(WS_ZOOM);
        ASSERT_EQ(user->boxes().size(), boxes + 1);
        EXPECT_EQ(user->boxes().back().caption, "Mouse Event");
        EXPECT_EQ(user->boxes().back().text,
                  "Please click the right button to finish the ongoing mouse event        "
                  "\n\nand then try again.         ");
        MOUSE_EDIT.mode = EDIT_NONE;
        d.click(WS_OK);
    });
    OPEN_WORKSPACE(unused);
}

TEST_F(Workspace, ZoomRunsTheZoomToolWithoutThePanelAndEscapeKeepsTheWorkspace) {
    open_task(1);
    // The zoom tool notes whether the panel was off while it ran.
    struct ZoomNoting : ProgramWorkspaceHost {
        int panel_during_zoom = -1;
        void run_zoom_control() override { panel_during_zoom = PROFILE_PANEL_OFF; }
    } host;
    ScopedHost<WorkspaceHost> installed(workspace_slot(), host);
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        d.click(WS_ZOOM);
        EXPECT_EQ(host.panel_during_zoom, 1);
        EXPECT_EQ(PROFILE_PANEL_OFF, 0);
        EXPECT_TRUE(d.press_escape());
        EXPECT_TRUE(d.is_open());
        EXPECT_TRUE(d.press_enter());
        EXPECT_TRUE(d.is_open());
        tab(d, 1).press_enter();
        tab(d, 1).press_escape();
        EXPECT_TRUE(tab(d, 1).shown());
        d.type_text(WS_PROBLEM_ID, "A");
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "A");
        d.type_text(WS_NOTE, std::string(300, 'n'));
        EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE.size(), 256u);
        d.click(WS_CANCEL);
    });
    OPEN_WORKSPACE(unused);
}

TEST_F(Workspace, ResetRedrawsTheMeshWhenTheMeshIsShown) {
    open_task(1);
    int unused = 0;
    dialog_user->answer(WORKSPACE, [&](Dialog& d) {
        DISPLAY_MODE = 4;
        RESULT_VIEW_STATE.mesh_overlay = 0;
        d.click(WS_RESET);
        EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 1);
        d.click(WS_CANCEL);
    });
    OPEN_WORKSPACE(unused);
}

TEST(RedrawPage, ThePageArgumentFollowsThePageAndThePointsView) {
    struct Case {
        int page, points_view, interfaces, expected;
    } cases[] = {
        {1, 1, 0, 8}, {1, 0, 0, 1}, {2, 1, 0, 8}, {2, 0, 0, 2}, {3, 0, 2, 3}, {3, 1, 0, 8}, {0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        WORKSPACE_PAGE = c.page;
        POINTS_VIEW = c.points_view;
        SIM_CONTROL.CONTACT_LIST(0) = c.interfaces;
        EXPECT_EQ(redraw_page_argument(), c.expected) << c.page << " " << c.points_view;
    }
    WORKSPACE_PAGE = 0;
    POINTS_VIEW = 0;
    SIM_CONTROL.CONTACT_LIST(0) = 0;
}

} // namespace
} // namespace kv::test
