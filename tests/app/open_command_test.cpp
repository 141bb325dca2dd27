// File > Open Data File and File > Close All through the menus, on a started program.
#include "data_file_fixture.h"

#include "../platform/frame/modal_helper.h"
#include "ui/materials/import_dialog.h"

#include <QFileDialog>
#include <QTimer>

namespace kv::test {
namespace {

constexpr unsigned kEveryViewPart =
    VIEW_RESET_FIELD_SCALES | VIEW_RESET_CURVE_SCALES | VIEW_RESET_CURVE_CHOICE | VIEW_RESET_LOBE_PLOT;

TEST_F(DataFileCommands, OpenShowsTheMostAdvancedViewTheJobsFilesAllow) {
    enum Shown { Results, Mesh, Editor };
    struct Case {
        const char* name;
        std::initializer_list<const char*> files;
        Shown shown;
    } cases[] = {
        {"simulated", {"dat", "lst", "lsg", "msh"}, Results},
        {"a process list without curves", {"dat", "lst", "msh"}, Mesh},
        {"meshed", {"dat", "msh"}, Mesh},
        {"results without a mesh", {"dat", "lst", "lsg"}, Editor},
        {"nothing but the data file", {"dat"}, Editor},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workspace_calls.clear();
        results_calls.clear();
        view_resets.clear();
        BATCH_LIST(0) = "series";
        BATCH_LIST(1) = "kept";
        BATCH_COUNT = 2;
        BATCH_INDEX = 1;
        VIEW_OPTIONS.splash = VIEW_OPTIONS.electrodes = VIEW_OPTIONS.workpieces = 0;
        ISOTHERM_KIND = 3;
        const std::string j = job("case" + std::to_string(++n), 1, c.files);
        open(j);
        EXPECT_EQ(JOB_BASE_NAME, j);
        EXPECT_EQ(frame->title(), "Kavron - Task1_Steel_2x1.0mm.dat");
        EXPECT_EQ(WORK_FOLDER, fs::path(j).parent_path().string());
        EXPECT_EQ(LAST_DATA_FOLDER, WORK_FOLDER);
        EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
        EXPECT_TRUE(BATCH_LIST(0).empty());
        EXPECT_EQ(BATCH_LIST(1), "kept"); // only the batch file's name goes
        EXPECT_EQ(BATCH_COUNT, 0);
        EXPECT_EQ(BATCH_INDEX, 0);
        EXPECT_EQ(VIEW_OPTIONS.splash + VIEW_OPTIONS.electrodes + VIEW_OPTIONS.workpieces, 3);
        EXPECT_EQ(ISOTHERM_KIND, 0);
        ASSERT_FALSE(view_resets.empty());
        EXPECT_EQ(view_resets.front(), kEveryViewPart);
        EXPECT_EQ(MESSAGES_ENABLED, 1);
        EXPECT_EQ(results_calls.size(), c.shown == Results ? 1u : 0u);
        EXPECT_EQ(workspace_calls.size(), c.shown == Editor ? 1u : 0u);
        EXPECT_EQ(DISPLAY_MODE, c.shown == Mesh ? 4 : -1);
        if (c.shown == Results) {
            EXPECT_EQ(results_calls[0].messages, 0);
        }
        if (c.shown == Editor) {
            EXPECT_EQ(workspace_calls[0].title, "Kavron - Task1_Steel_2x1.0mm.dat");
            EXPECT_EQ(NEW_INPUT_FLAG, 0);
        }
        if (c.shown == Mesh) {
            EXPECT_GT(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
            EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 1);
        }
    }
    EXPECT_TRUE(user->boxes().empty()) << box_texts().front();
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(DataFileCommands, AFailedResultsDisplayGoesToTheEditorWithoutAMessage) {
    results_status = -1;
    open(job("a", 1, {"dat", "lst", "lsg", "msh"}));
    ASSERT_EQ(results_calls.size(), 1u);
    EXPECT_EQ(results_calls[0].messages, 0);
    ASSERT_EQ(workspace_calls.size(), 1u);
    EXPECT_EQ(DISPLAY_MODE, -1);
    EXPECT_EQ(MESSAGES_ENABLED, 1);
    EXPECT_TRUE(user->boxes().empty());
}

// Open itself says nothing of the damaged mesh file; the editor's own load of the job does, once.
TEST_F(DataFileCommands, ADamagedMeshFileOpensTheEditor) {
    const std::string j = job("a", 1, {"dat", "msh"});
    std::ofstream(j + ".msh") << "12\n1 0.0\n";
    open(j);
    EXPECT_EQ(workspace_calls.size(), 1u);
    EXPECT_EQ(DISPLAY_MODE, -1);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "The mesh file is damaged!  Please regenerate the mesh.");
}

TEST_F(DataFileCommands, CancellingOpenChangesNothing) {
    const std::string a = job("a", 2, {"dat", "msh"});
    open(a);
    ASSERT_EQ(DISPLAY_MODE, 4);
    const int elements = MESH_COUNTS(MESH_ELEMENT_COUNT);
    const std::string title = frame->title(), work = WORK_FOLDER, last = LAST_DATA_FOLDER;
    fs::current_path(folder.path());
    view_resets.clear();
    user->cancel_file();
    ASSERT_TRUE(press_menu(*frame, "File > Open Data File..."));
    EXPECT_EQ(JOB_BASE_NAME, a);
    EXPECT_EQ(frame->title(), title);
    EXPECT_EQ(WORK_FOLDER, work);
    EXPECT_EQ(LAST_DATA_FOLDER, last);
    EXPECT_EQ(fs::current_path(), folder.path());
    EXPECT_EQ(DISPLAY_MODE, 4);
    EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), elements);
    EXPECT_TRUE(view_resets.empty());
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(DataFileCommands, AFileTheLoaderRefusesLeavesTheJobBeforeItOrNoJob) {
    struct Case {
        const char* name;
        bool job_open;
        bool job_deleted;
    } cases[] = {
        {"job A open", true, false}, {"job A deleted meanwhile", true, true}, {"no job open", false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        MENU_CLOSE_ALL(done);
        const std::string sub = "c" + std::to_string(++n);
        const std::string a = job(sub + "/a", 1, {"dat"});
        std::string a_problem;
        int a_objects = 0;
        if (c.job_open) {
            open(a);
            a_problem = MODEL_HEADER.PROBLEM_ID;
            a_objects = OBJECT_MODEL.OBJECT_COUNT;
            ASSERT_NE(a_problem, "Example 1");
        }
        workspace_calls.clear();
        if (c.job_deleted) fs::remove(a + ".dat");
        const std::string bad = (folder.path() / sub / "b" / "Bad").string();
        fs::create_directories(fs::path(bad).parent_path());
        std::ofstream(bad + ".dat") << "this is no data file\r\n";
        const std::string title_before = frame->title();
        const std::size_t boxes_before = user->boxes().size();
        open(bad);
        const std::vector<MessageBoxRequest> boxes = user->boxes();
        ASSERT_EQ(boxes.size(), boxes_before + (c.job_deleted ? 2u : 1u));
        EXPECT_EQ(boxes[boxes_before].caption, "Open File: " + bad + ".dat");
        EXPECT_EQ(LAST_DATA_FOLDER, fs::path(bad).parent_path().string());
        EXPECT_EQ(MESSAGES_ENABLED, 1);
        EXPECT_TRUE(workspace_calls.empty());
        if (c.job_open && !c.job_deleted) {
            EXPECT_EQ(JOB_BASE_NAME, a);
            EXPECT_EQ(frame->title(), "Kavron - Task1_Steel_2x1.0mm.dat");
            EXPECT_EQ(fs::current_path(), fs::path(a).parent_path());
            EXPECT_EQ(WORK_FOLDER, fs::path(a).parent_path().string());
            EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, a_problem);
            EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, a_objects);
            EXPECT_TRUE(enabled("Input > Edit Data File..."));
        } else {
            EXPECT_TRUE(JOB_BASE_NAME.empty());
            EXPECT_EQ(frame->title(), c.job_open ? "Kavron - Untitled" : title_before);
            EXPECT_FALSE(enabled("Input > Edit Data File..."));
            EXPECT_FALSE(enabled("File > Close All"));
        }
    }
}

// Under "All Files" a file of another kind keeps its extension in the name: the loader is asked for
// Job.txt.dat and says it cannot open it, never for the Job.dat beside it.
TEST_F(DataFileCommands, OpenOfAFileOfAnotherKindNeverOpensTheDataFileBesideIt) {
    const std::string task = job("a", 1, {"dat"});
    const fs::path dir = fs::path(task).parent_path();
    fs::copy_file(task + ".dat", dir / "Job.dat");
    fs::copy_file(task + ".dat", dir / "Job.txt");
    user->choose_file((dir / "Job.txt").string());
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "File > Open Data File..."));
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Open File: " + (dir / "Job.txt.dat").string());
    EXPECT_EQ(user->boxes()[0].text, "ERR0000: Cannot open the data file.");
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(frame->title(), "Kavron - Untitled");
    EXPECT_TRUE(workspace_calls.empty());
}

TEST_F(DataFileCommands, TheZoomQuestionIsAskedOnlyAfterAZoomedJobWhenTheNewOneHasResults) {
    struct Case {
        const char* name;
        bool job_before;
        bool close_all_between;
        int last_zoom;
        std::initializer_list<const char*> files;
        bool asked;
    } cases[] = {
        {"a simulated job after a zoomed one", true, false, 1500, {"dat", "lst", "lsg", "msh"}, true},
        {"the first job after start-up", false, false, 1500, {"dat", "lst", "lsg", "msh"}, false},
        {"after Close All", true, true, 1500, {"dat", "lst", "lsg", "msh"}, false},
        {"the last job's zoom is the reset one", true, false, 2000, {"dat", "lst", "lsg", "msh"}, false},
        {"no process list", true, false, 1500, {"dat", "msh"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        JOB_BASE_NAME.clear();
        const std::string sub = "z" + std::to_string(++n);
        if (c.job_before) open(job(sub + "/a", 1, {"dat", "msh"}));
        if (c.close_all_between) MENU_CLOSE_ALL(done);
        ZOOM_SLIDERS(6) = c.last_zoom;
        ZOOM_SLIDERS(7) = ZOOM_SLIDERS(8) = 150;
        SAVED_WORLD_WINDOWS(RECT_X1, SAVED_LAST_FILE) = -4.0;
        SAVED_WORLD_WINDOWS(RECT_X2, SAVED_LAST_FILE) = 4.0;
        results_calls.clear();
        const std::size_t before = user->boxes().size();
        if (c.asked) user->answer_box(BoxAnswer::Yes);
        open(job(sub + "/b", 3, c.files));
        ASSERT_EQ(user->boxes().size(), before + (c.asked ? 1u : 0u));
        if (c.asked) {
            const MessageBoxRequest q = user->boxes().back();
            EXPECT_EQ(q.caption, "Open datafile:");
            EXPECT_EQ(q.text, "Keep the same view zoom as the last opened datafile?         ");
            EXPECT_EQ(q.default_button, BoxAnswer::No);
            ASSERT_EQ(results_calls.size(), 1u);
            EXPECT_EQ(results_calls[0].keep_zoom, 1);
            EXPECT_EQ(results_calls[0].zoom1, 1500);
        } else if (!results_calls.empty()) {
            EXPECT_EQ(results_calls[0].keep_zoom, 0);
            EXPECT_EQ(results_calls[0].zoom1, 2000);
        }
    }
    EXPECT_EQ(user->pending(), 0u);
}

TEST_F(DataFileCommands, OpenToChooseAFolderOnlyLoadsTitlesAndEnablesTheMenus) {
    OPEN_FOLDER_ONLY = 1;
    const std::string j = job("a", 1, {"dat", "msh", "lst", "lsg"});
    open(j);
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(frame->title(), "Kavron - Task1_Steel_2x1.0mm.dat");
    EXPECT_NE(MODEL_HEADER.PROBLEM_ID, "Example 1");
    EXPECT_TRUE(enabled("Mesh > View Mesh"));
    EXPECT_EQ(DISPLAY_MODE, -1);
    EXPECT_TRUE(results_calls.empty());
    EXPECT_TRUE(workspace_calls.empty());
    EXPECT_TRUE(user->boxes().empty());
    EXPECT_EQ(MESSAGES_ENABLED, 1);
}

TEST_F(DataFileCommands, CloseAllLeavesNoJobAndTwiceIsLikeOnce) {
    open(job("a", 1, {"dat", "msh"}));
    BATCH_LIST(0) = "series";
    BATCH_LIST(2500) = "last";
    BATCH_COUNT = 2500;
    BATCH_INDEX = 3;
    SIM_CONTROL.SIM_MODELS.mechanical = 0;
    KEEP_ZOOM = 1;
    ZOOM_SLIDERS(1) = 1234;
    ISOTHERM_KIND = 2;
    const std::string work = WORK_FOLDER, last = LAST_DATA_FOLDER;
    const auto closed = [&] {
        EXPECT_TRUE(JOB_BASE_NAME.empty());
        EXPECT_TRUE(BATCH_LIST(0).empty());
        EXPECT_TRUE(BATCH_LIST(2500).empty());
        EXPECT_EQ(BATCH_COUNT, 0);
        EXPECT_EQ(BATCH_INDEX, 0);
        const auto& models = SIM_CONTROL.SIM_MODELS;
        EXPECT_EQ(models.electrical + models.thermal + models.mechanical, 3);
        EXPECT_EQ(KEEP_ZOOM, 0);
        EXPECT_EQ(ZOOM_SLIDERS(1), 2000);
        EXPECT_EQ(ZOOM_SLIDERS(2), 200);
        EXPECT_EQ(ISOTHERM_KIND, 0);
        EXPECT_EQ(DISPLAY_MODE, -1);
        EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Example 1");
        EXPECT_EQ(frame->title(), "Kavron - Untitled");
        EXPECT_EQ(WORK_FOLDER, work);
        EXPECT_EQ(LAST_DATA_FOLDER, last);
        EXPECT_EQ(view_resets, std::vector<unsigned>{VIEW_RESET_FIELD_SCALES | VIEW_RESET_CURVE_SCALES |
                                                     VIEW_RESET_CURVE_CHOICE});
        EXPECT_FALSE(enabled("File > Close All"));
        EXPECT_FALSE(enabled("Mesh > View Mesh"));
    };
    view_resets.clear();
    ASSERT_TRUE(press_menu(*frame, "File > Close All"));
    closed();
    view_resets.clear();
    bool done = false;
    MENU_CLOSE_ALL(done); // once more; its entry is greyed now
    EXPECT_TRUE(done);
    closed();
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(DataFileCommands, LoadingMaterialsFromAnotherDatabaseClosesTheTaskFirst) {
    open(job("a", 1, {"dat", "msh"}));
    user->answer_box(BoxAnswer::Yes);
    user->cancel_file();
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(frame->title(), "Kavron - Untitled");
    ASSERT_EQ(user->prompts().size(), 2u);
    const FilePromptRequest prompt = user->prompts()[1];
    EXPECT_EQ(prompt.title, "Open Database File");
    EXPECT_EQ(prompt.default_extension, "dbs");
    EXPECT_EQ(prompt.options, 6148u);
    EXPECT_EQ(user->pending(), 0u);
}

TEST_F(DataFileCommands, NoEntryOfTheDataFileCommandsIsMissing) {
    const std::string j = job("a", 1, {"dat", "msh"});
    open(j);
    user->answer_box(BoxAnswer::No); // Generate Mesh: keep the mesh file
    user->cancel_file();             // Open
    for (const char* entry : {"Mesh > View Mesh", "Mesh > Generate Mesh", "Input > Edit Data File...",
                              "File > Open Data File...", "File > Close All"})
        EXPECT_TRUE(press_menu(*frame, entry)) << entry;
    for (const std::string& text : box_texts())
        EXPECT_EQ(text.find("ERR2006"), std::string::npos) << text;
    for (const char* name : {"MENU_OPEN_DATA_FILE", "MENU_CLOSE_ALL", "MENU_EDIT_DATA_FILE",
                             "MENU_GENERATE_MESH", "MENU_VIEW_MESH", "MENU_TOGGLE_MECHANICAL_MODEL"})
        EXPECT_NE(menu_routine(name), nullptr) << name;
    EXPECT_EQ(user->pending(), 0u);
}

// The prompt on the screen is the Qt file dialog, in the folder the last prompt left current.
TEST_F(DataFileCommands, TheOpenPromptIsTheFileDialogInTheCurrentFolder) {
    const std::string j = job("Work", 1, {"dat", "msh"});
    fs::current_path(fs::path(j).parent_path());
    FrameResponder* scripted = set_frame_responder(nullptr);
    QString title, folder_shown;
    bool saved = false;
    when_modal_shows([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        folder_shown = dlg->directory().absolutePath();
        dlg->selectFile(QString::fromStdString(j + ".dat"));
        // The listing fills in while the dialog serves its events.
        for (int k = 0; k < 20; ++k)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        saved = dlg->grab().save(QString::fromStdString(screenshots_folder() + "/open_prompt.png"));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    const bool pressed = press_menu(*frame, "File > Open Data File...");
    set_frame_responder(scripted);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(title.toStdString(), "Open Data File");
    EXPECT_EQ(folder_shown.toStdString(), fs::path(j).parent_path().string());
    EXPECT_TRUE(saved);
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(DISPLAY_MODE, 4);
}

} // namespace
} // namespace kv::test
