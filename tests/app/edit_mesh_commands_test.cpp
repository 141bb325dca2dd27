// Input > Edit Data File, Mesh > Generate Mesh, Mesh > View Mesh and the mechanical-model toggle, on a
// started program with the standard weld tasks.
#include "data_file_fixture.h"

#include "app/menu_enabling.h"
#include "equipment/equipment_db.h"
#include "model/save_data_file.h"
#include "platform/frame/test_driver.h"
#include "platform/records/f32.h"
#include "wizard/pulse_profiles.h"
#include "words/preferences.h"
#include "workspace/standard_tasks.h"

namespace kv::test {
namespace {

// A job that has no data file yet: Edit and View Mesh work on the model in memory.
class UnsavedTask : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        ASSERT_TRUE(build_standard_task(1));
        JOB_BASE_NAME = folder.file("New");
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
    }
};

TEST_F(UnsavedTask, EditAsksAboutALineFrequencyOtherThanThePreferencesOne) {
    // Machine 2 of the starter database works on the mains, machine 3 discharges a capacitor bank; the
    // database check gives the task its machine's kind of supply.
    struct Case {
        const char* name;
        double file, preferred;
        int machine;
        const char* question; // nullptr: none
    } cases[] = {
        {"0.001 Hz apart", 50.0, 50.001, 2, nullptr},
        {"50 Hz file, 60 Hz preferences", 50.0, 60.0, 2,
         "WARNING: The Frequency in the data file (50Hz) is different from the value in the Preferences "
         "(60Hz).      \n\nDo you want to update it to the value in the Preferences?      "},
        {"fractions are cut", 59.9, 50.4, 2,
         "WARNING: The Frequency in the data file (59Hz) is different from the value in the Preferences "
         "(50Hz).      \n\nDo you want to update it to the value in the Preferences?      "},
        {"capacitor discharge", 50.0, 60.0, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY) = c.file;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE) = c.machine;
        PREFERENCES.PREF_MAINS_FREQUENCY = c.preferred;
        if (c.question) user->answer_box(BoxAnswer::Yes);
        const std::size_t before = user->boxes().size();
        bool done = false;
        MENU_EDIT_DATA_FILE(done);
        EXPECT_TRUE(done);
        // The database check may speak of a machine that differs from the database's; only the
        // frequency question is Edit's own.
        std::vector<MessageBoxRequest> questions;
        for (std::size_t k = before; k < user->boxes().size(); ++k)
            if (user->boxes()[k].caption == "Edit Data File") questions.push_back(user->boxes()[k]);
        ASSERT_EQ(questions.size(), c.question ? 1u : 0u);
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD, c.machine == 3);
        if (c.question) {
            EXPECT_EQ(questions[0].text, c.question);
            EXPECT_EQ(questions[0].icon, BoxIcon::Warning);
            EXPECT_EQ(questions[0].default_button, BoxAnswer::No);
            EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY), c.preferred);
        } else {
            EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY), c.file);
        }
    }
    EXPECT_EQ(workspace_calls.size(), std::size(cases));
}

TEST_F(UnsavedTask, EditOffersToConvertADataFileOlderThanVersion8) {
    struct Case {
        double version;
        BoxAnswer answer; // Cancel: no question expected
        int editable;
    } cases[] = {
        {f32(8.0), BoxAnswer::Cancel, 1}, {f32(7.0), BoxAnswer::No, 0}, {f32(7.0), BoxAnswer::Yes, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        VERSION_TABLE(VERSION_OPEN_FILE) = c.version;
        MODEL_EDITABLE = 7;
        PREFERENCES.PREF_MAINS_FREQUENCY = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
        const std::size_t before = user->boxes().size();
        const bool asked = c.answer != BoxAnswer::Cancel;
        if (asked) user->answer_box(c.answer);
        bool done = false;
        MENU_EDIT_DATA_FILE(done);
        ASSERT_EQ(user->boxes().size(), before + (asked ? 1u : 0u));
        if (asked) {
            EXPECT_EQ(user->boxes().back().text, "The data file is from a version older than 8.0.        \n\n"
                                                 "Do you want to convert it to the new version ?           ");
            EXPECT_EQ(user->boxes().back().caption, "Edit Data File");
        }
        EXPECT_EQ(MODEL_EDITABLE, c.editable);
    }
}

TEST_F(UnsavedTask, ABlockModelChoosesItsGeometryMethodBeforeTheWorkspace) {
    static int answer = 0, method = 0;
    static std::size_t boxes_before = 0;
    static std::vector<std::string> order;
    static ScriptedResponder* scripted = nullptr;
    scripted = &*user;
    // The task's machine differs from the database's, so the database check speaks when it runs.
    struct MethodNoted : StandInWorkspace {
        using StandInWorkspace::StandInWorkspace;
        void choose_geometry_method(int& result) override {
            order.push_back(scripted->boxes().size() == boxes_before ? "method" : "method after the check");
            MODEL_HEADER.GEOMETRY_METHOD = method;
            result = answer;
        }
    } method_noted(*workspace_);
    ScopedHost<WorkspaceEntryHost> method_noted_in(workspace_entry_slot(), method_noted);
    workspace_action = [] { order.push_back("workspace " + std::to_string(OBJECT_MODEL.OBJECT_COUNT)); };
    struct Case {
        const char* name;
        int geometry_method, answer, chosen;
        std::vector<std::string> order;
    } cases[] = {
        {"contour lines chosen", GEOMETRY_BLOCKS, 1, GEOMETRY_CONTOURS, {"method", "workspace 2"}},
        {"blocks kept", GEOMETRY_BLOCKS, 1, GEOMETRY_BLOCKS, {"method", "workspace 0"}},
        {"dialog closed", GEOMETRY_BLOCKS, 0, GEOMETRY_BLOCKS, {"method"}},
        {"a contour-line model", GEOMETRY_CONTOURS, 1, GEOMETRY_CONTOURS, {"workspace 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        order.clear();
        answer = c.answer;
        method = c.chosen;
        // Two blocks of two materials side by side.
        BlockModel& b = BLOCK_MODEL;
        b.BLOCK_COUNT = 2;
        for (int k = 1; k <= 2; ++k) {
            const double x0 = k - 1.0, x1 = k;
            b.BLOCK_CORNERS(1, k) = {x0, 0.0};
            b.BLOCK_CORNERS(2, k) = {x1, 0.0};
            b.BLOCK_CORNERS(3, k) = {x1, 1.0};
            b.BLOCK_CORNERS(4, k) = {x0, 1.0};
            b.BLOCK_ATTRIBUTES.material(k) = k;
            b.BLOCK_ATTRIBUTES.kind(k) = 2;
        }
        OBJECT_MODEL.OBJECT_COUNT = 0;
        MODEL_HEADER.GEOMETRY_METHOD = c.geometry_method;
        MACHINE_MODEL.MACHINE_LIMITS(1) += 1.0;
        boxes_before = user->boxes().size();
        PREFERENCES.PREF_MAINS_FREQUENCY = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
        bool done = false;
        MENU_EDIT_DATA_FILE(done);
        EXPECT_EQ(order, c.order);
        const bool checked = c.order.back() != "method";
        if (checked)
            EXPECT_GT(user->boxes().size(), boxes_before);
        else
            EXPECT_EQ(user->boxes().size(), boxes_before);
    }
}

TEST_F(DataFileCommands, SaveAsInTheWorkspaceGoesOnWithTheNewNameUnlessABatchIsOpen) {
    const std::string a = job("a", 1, {"dat", "msh"});
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch open" : "no batch");
        open(a);
        workspace_calls.clear();
        view_resets.clear();
        if (batch) {
            BATCH_LIST(0) = "series";
            BATCH_LIST(1) = "Task1_Steel_2x1.0mm";
            BATCH_COUNT = BATCH_INDEX = 1;
        }
        // The workspace's Save As: with a batch open the data file stays on the batch and the new file
        // is a copy; without one the editor goes on with the new name.
        workspace_action = [this, batch] {
            if (workspace_calls.size() > 1) return;
            const std::string kept = JOB_BASE_NAME;
            JOB_BASE_NAME = folder.file(batch ? "a/Copy" : "a/Renamed");
            int status = 0;
            SAVE_DATA_FILE(status);
            ASSERT_EQ(status, 0);
            if (batch)
                JOB_BASE_NAME = kept;
            else
                REPEAT_REQUEST = 1;
        };
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        if (batch) {
            ASSERT_EQ(workspace_calls.size(), 1u);
            EXPECT_EQ(JOB_BASE_NAME, a);
            EXPECT_EQ(frame->title(), "Kavron - Task1_Steel_2x1.0mm.dat");
            EXPECT_TRUE(fs::exists(folder.file("a/Copy.dat")));
        } else {
            ASSERT_EQ(workspace_calls.size(), 2u);
            EXPECT_EQ(workspace_calls[1].job, folder.file("a/Renamed"));
            EXPECT_EQ(workspace_calls[1].title, "Kavron - Renamed.dat");
            EXPECT_EQ(view_resets, std::vector<unsigned>{VIEW_RESET_FIELD_SCALES});
        }
        EXPECT_EQ(DISPLAY_MODE, -1);
        EXPECT_TRUE(weld_task_calls.empty());
    }
}

TEST_F(DataFileCommands, GoToWeldPlanningOpensTheWeldTaskDescription) {
    open(job("a", 1, {"dat"}));
    ASSERT_EQ(workspace_calls.size(), 1u);
    workspace_action = [] { WELD_PLANNING_REQUEST = WELD_PLANNING_CHOSEN; };
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
    EXPECT_EQ(workspace_calls.size(), 2u);
    ASSERT_EQ(weld_task_calls.size(), 1u);
    EXPECT_EQ(DISPLAY_MODE, -1);
}

TEST_F(DataFileCommands, WithoutTheWorkspaceEditSaysItIsNotAvailableAndEnds) {
    open(job("a", 1, {"dat", "msh"}));
    HeadlessWorkspaceEntryHost no_workspace;
    ScopedHost<WorkspaceEntryHost> no_workspace_in(workspace_entry_slot(), no_workspace);
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_NE(user->boxes()[0].text.find("ERR2006"), std::string::npos);
    EXPECT_EQ(DISPLAY_MODE, -1);
    EXPECT_TRUE(enabled("Mesh > View Mesh"));
}

TEST_F(DataFileCommands, AJobThatCannotBeLoadedAgainLeavesNoJob) {
    struct Case {
        const char* entry;
        bool msh;
    } cases[] = {
        {"Input > Edit Data File...", false}, {"Mesh > View Mesh", true}, {"Mesh > Generate Mesh", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string j = job("j" + std::to_string(++n), 1, {"dat"});
        open(j);
        if (c.msh) {
            std::ofstream(j + ".msh") << "x";
            ENABLE_MENUS();
        }
        workspace_calls.clear();
        std::ofstream(j + ".dat") << "damaged\r\n";
        const std::size_t before = user->boxes().size();
        ASSERT_TRUE(press_menu(*frame, c.entry));
        ASSERT_EQ(user->boxes().size(), before + 1);
        EXPECT_EQ(user->boxes().back().caption, "Open File: " + j + ".dat");
        EXPECT_TRUE(JOB_BASE_NAME.empty());
        EXPECT_EQ(frame->title(), "Kavron - Untitled");
        EXPECT_FALSE(enabled("Input > Edit Data File..."));
        EXPECT_TRUE(workspace_calls.empty());
    }
}

TEST_F(DataFileCommands, GenerateMeshAsksBeforeItReplacesAMeshAndChangesNothingOnNo) {
    struct Case {
        const char* name;
        bool lst;
        bool old_numbers;
        std::vector<BoxAnswer> answers;
        std::vector<std::string> captions;
    } cases[] = {
        {"No to the overwrite question", false, false, {BoxAnswer::No}, {"Mesh Generation: "}},
        {"older results, No",
         true,
         true,
         {BoxAnswer::Yes, BoxAnswer::No},
         {"Mesh Generation: ", "Mesh Generation: "}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string j = job("g" + std::to_string(++n), 1, {"dat", "msh"});
        open(j);
        if (c.lst) std::ofstream(j + ".lst") << "x";
        if (c.old_numbers) MESH_ELEMENTS(ELEMENT_OBJECT_WORD, 1) = -MESH_ELEMENTS(ELEMENT_OBJECT_WORD, 1);
        const std::string dat = read_all(j + ".dat"), msh = read_all(j + ".msh");
        const std::size_t before = user->boxes().size();
        for (BoxAnswer a : c.answers)
            user->answer_box(a);
        ASSERT_TRUE(press_menu(*frame, "Mesh > Generate Mesh"));
        const std::vector<MessageBoxRequest> boxes = user->boxes();
        ASSERT_EQ(boxes.size(), before + c.answers.size());
        EXPECT_EQ(boxes[before].caption, "Mesh Generation: Task1_Steel_2x1.0mm.msh");
        EXPECT_EQ(boxes[before].text, "Mesh file exists! Overwrite it?        ");
        EXPECT_EQ(boxes[before].default_button, BoxAnswer::No);
        if (c.old_numbers) {
            EXPECT_EQ(boxes[before + 1].text,
                      "There exist simlation reults made from older version.   \n"
                      "Re-generating the mesh may cause the old results unable to be displayed.     \n\n"
                      "Do you still want to continue?    ");
            EXPECT_EQ(VERSION_TABLE(VERSION_OPEN_FILE), f32(4.79));
        }
        EXPECT_EQ(read_all(j + ".dat"), dat);
        EXPECT_EQ(read_all(j + ".msh"), msh);
    }
    EXPECT_EQ(user->pending(), 0u);
}

TEST_F(DataFileCommands, GenerateMeshRefusesADataFileOlderThan499EvenWithoutAMesh) {
    const std::string j = job("a", 1, {"dat"});
    open(j);
    VERSION_TABLE(VERSION_OPEN_FILE) = f32(4.9);
    ASSERT_TRUE(press_menu(*frame, "Mesh > Generate Mesh"));
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Error Mesh Generation");
    EXPECT_EQ(
        user->boxes()[0].text,
        "The data file is too old.   \n\nPlease first edit the data file with the new version.        ");
    EXPECT_EQ(user->boxes()[0].icon, BoxIcon::Error);
    EXPECT_FALSE(fs::exists(j + ".msh"));
}

TEST_F(UnsavedTask, ViewMeshWithoutFilesMeshesTheModelInMemory) {
    ASSERT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
    bool done = false;
    MENU_VIEW_MESH(done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(fs::exists(folder.file("New.dat")));
    EXPECT_TRUE(fs::exists(folder.file("New.msh")));
    EXPECT_GT(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
    EXPECT_EQ(DISPLAY_MODE, 4);
    EXPECT_TRUE(user->boxes().empty()) << box_texts().front();
}

TEST_F(DataFileCommands, ViewMeshOfADamagedMeshFileSaysSoOnceAndDrawsNothing) {
    const std::string j = job("a", 1, {"dat"});
    open(j);
    std::ofstream(j + ".msh") << "3\n1 0.0 0.0\n";
    ENABLE_MENUS();
    ASSERT_TRUE(press_menu(*frame, "Mesh > View Mesh"));
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "The mesh file is damaged!  Please regenerate the mesh.");
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(DISPLAY_MODE, -1);
}

TEST_F(DataFileCommands, TheToggleSwitchesTheMechanicalModel) {
    const std::pair<int, int> cases[] = {{2, 1}, {1, 0}, {0, 1}};
    for (auto [before, after] : cases) {
        SIM_CONTROL.SIM_MODELS.mechanical = before;
        bool done = false;
        run_menu_routine("MENU_TOGGLE_MECHANICAL_MODEL", done);
        EXPECT_TRUE(done);
        EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, after) << before;
    }
}

// Each standard task opens into its mesh view, meshes again after the overwrite question, and opens
// into the mesh view once more; without its mesh file it opens into the editor.
TEST_F(DataFileCommands, EachStandardTaskOpensMeshesAndOpensAgain) {
    for (int task = 1; task <= STANDARD_TASK_COUNT; ++task) {
        SCOPED_TRACE(task_name(task));
        const std::string title = "Kavron - " + task_name(task) + ".dat";
        const std::string j = job("Work", task, {"dat", "msh"});
        open(j);
        EXPECT_EQ(frame->title(), title);
        EXPECT_EQ(DISPLAY_MODE, 4);
        const int elements = MESH_COUNTS(MESH_ELEMENT_COUNT);
        EXPECT_GT(elements, 0);
        EXPECT_FALSE(render_frame_png(*frame, "open_mesh_view_" + std::to_string(task)).empty());

        user->answer_box(BoxAnswer::Yes);
        ASSERT_TRUE(press_menu(*frame, "Mesh > Generate Mesh"));
        EXPECT_EQ(DISPLAY_MODE, 4);
        EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), elements);
        EXPECT_TRUE(enabled("Mesh > View Mesh"));

        open(j);
        EXPECT_EQ(frame->title(), title);
        EXPECT_EQ(DISPLAY_MODE, 4);
        EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), elements);

        workspace_calls.clear();
        open(job("Unmeshed", task, {"dat"}));
        EXPECT_EQ(workspace_calls.size(), 1u);
        EXPECT_EQ(frame->title(), title);
    }
    EXPECT_EQ(user->pending(), 0u);
    EXPECT_EQ(user->boxes().size(), static_cast<std::size_t>(STANDARD_TASK_COUNT)) << box_texts().back();
}

} // namespace
} // namespace kv::test
