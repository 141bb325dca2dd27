// The input wizard's driver and its commands: the steps in order with Back and Cancel, the finish
// with the geometry-method question, its write and the dispatch to the engine, the workspace or weld
// planning, the end of the wizard, and the New Input Wizard's first write. The engine, the workspace
// and the weld-task dialog are stand-ins that record how they were called.
#include "wizard_fixture.h"

#include "app/input_wizard_command.h"
#include "app/menu_routines.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/reset_model.h"
#include "platform/frame/test_driver.h"
#include "words/shell_state.h"
#include "workspace/workspace_entry.h"

#include <fstream>
#include <optional>
#include <sstream>

using namespace wizard_test;

namespace {

enum : int { NEXT = kv::WIZ_NEXT, BACK = kv::WIZ_BACK, CANCEL = kv::WIZ_CANCEL };
enum : int { STEP1 = 257, STEP2 = 258, STEP3 = 259, STEP4 = 260, STEP5 = 261, STEP6 = 262, STEP7 = 263 };

std::vector<std::pair<int, int>> engine_runs;
int workspace_opened = 0;
int weld_tasks = 0;
int geometry_answer = 0;

// The workspace stand-in: it counts its openings and answers the geometry-method question with
// geometry_answer (1: contour lines chosen).
class StandInWorkspace : public kv::WorkspaceEntryHost {
  public:
    void open_workspace() override { ++workspace_opened; }
    void choose_geometry_method(int& r) override {
        r = geometry_answer;
        if (r == 1) MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_CONTOURS;
    }
};

// The engine stand-in: it notes how it was called.
class StandInEngine : public kv::WizardEngineHost {
  public:
    void run_simulation(int& kind, int& resume) override { engine_runs.emplace_back(kind, resume); }
};
void weld_task(bool& done) {
    ++weld_tasks;
    done = true;
}

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WizardDriver : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        engine_runs.clear();
        workspace_opened = weld_tasks = 0;
        geometry_answer = 0;
        engine_in_.emplace(kv::wizard_engine_slot(), engine_);
        workspace_in_.emplace(kv::workspace_entry_slot(), workspace_);
        kv::bind_menu_routine("MENU_WELD_TASK", weld_task);
        kv::bind_input_wizard_commands();
        save();
    }
    void TearDown() override {
        engine_in_.reset();
        workspace_in_.reset();
        WizardTest::TearDown();
    }
    StandInEngine engine_;
    std::optional<kv::ScopedHost<kv::WizardEngineHost>> engine_in_;
    StandInWorkspace workspace_;
    std::optional<kv::ScopedHost<kv::WorkspaceEntryHost>> workspace_in_;

    void next_through(std::initializer_list<int> ids) {
        for (int id : ids)
            dialogs_->answer(id, [](Dialog& d) { d.click(NEXT); });
    }
    void edit_wizard() {
        bool result = false;
        MENU_EDIT_INPUT_WIZARD(result);
        EXPECT_TRUE(result);
        EXPECT_TRUE(dialogs_->problems().empty())
            << (dialogs_->problems().empty() ? "" : dialogs_->problems()[0]);
    }
    fs::path dat() const { return dir_ / "job.dat"; }
    // The New Input Wizard ends without a job of its own: the job open before stays with its model.
    static void new_wizard_keeps(const std::string& name, const std::string& work) {
        bool result = true;
        MENU_NEW_INPUT_WIZARD(result);
        EXPECT_FALSE(result);
        EXPECT_EQ(JOB_BASE_NAME, name);
        EXPECT_EQ(WORK_FOLDER, work);
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 1234);
    }
    kv::ScopedResponder boxes_;
};

TEST_F(WizardDriver, CancelInAStepEndsWithoutAFinish) {
    const std::string before = bytes(dat());
    next_through({STEP1, STEP2});
    dialogs_->answer(STEP3, [](Dialog& d) { d.click(BACK); });
    // Back from step 3 shows step 2 again; its Cancel ends the wizard.
    dialogs_->answer(STEP2, [](Dialog& d) { d.click(CANCEL); });
    MODEL_HEADER.SYMMETRY_LINES = 1;
    RESULT_VIEW_STATE.full_symmetry = 0;
    edit_wizard();
    EXPECT_TRUE(engine_runs.empty());
    EXPECT_EQ(workspace_opened, 0);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
    EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, 1);
    // Step 2's Next wrote the file; Cancel in step 1 writes nothing.
    const std::string after_step2 = bytes(dat());
    dialogs_->answer(STEP1, [](Dialog& d) { d.click(CANCEL); });
    edit_wizard();
    EXPECT_EQ(bytes(dat()), after_step2);
    (void)before;
}

TEST_F(WizardDriver, FullSymmetricViewByTheSymmetryLines) {
    const int lines[] = {0, 1, 2, 3}, expected[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(lines[i]);
        MODEL_HEADER.SYMMETRY_LINES = lines[i];
        RESULT_VIEW_STATE.full_symmetry = 1 - expected[i];
        dialogs_->answer(STEP1, [](Dialog& d) { d.click(CANCEL); });
        edit_wizard();
        EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, expected[i]);
    }
}

// The wizard works with the material database of the program folder, whichever was chosen before.
TEST_F(WizardDriver, TheProgramFoldersMaterialDatabase) {
    kv::MATERIAL_DB_NAME = "Other";
    kv::MATERIAL_DB_FOLDER = (dir_ / "elsewhere").string();
    dialogs_->answer(STEP1, [](Dialog& d) {
        EXPECT_EQ(kv::MATERIAL_DB_NAME, "Material");
        EXPECT_EQ(kv::MATERIAL_DB_FOLDER, PROGRAM_FOLDER);
        d.click(CANCEL);
    });
    edit_wizard();
}

TEST_F(WizardDriver, ProjectionWeldingFinishesInTheWorkspace) {
    next_through({STEP1});
    dialogs_->answer(STEP2, [](Dialog& d) {
        d.click(1515);
        d.click(NEXT);
    });
    edit_wizard();
    EXPECT_EQ(workspace_opened, 1);
    EXPECT_TRUE(engine_runs.empty());
    EXPECT_EQ(MODEL_EDITABLE, 1);
}

TEST_F(WizardDriver, BlockModelAsksForTheGeometryMethod) {
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        geometry_answer = answer;
        workspace_opened = 0;
        next_through({STEP1});
        dialogs_->answer(STEP2, [](Dialog& d) {
            d.click(1515);
            MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
            d.click(NEXT);
        });
        edit_wizard();
        // Cancelled: nothing more written, nothing opened; contour lines: written and edited.
        EXPECT_EQ(workspace_opened, answer);
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        EXPECT_EQ(MODEL_HEADER.GEOMETRY_METHOD, answer == 0 ? kv::GEOMETRY_BLOCKS : kv::GEOMETRY_CONTOURS);
    }
}

TEST_F(WizardDriver, WeldPlanningFromStepTwo) {
    next_through({STEP1});
    dialogs_->answer(STEP2, [](Dialog& d) { d.click(1747); });
    edit_wizard();
    EXPECT_EQ(weld_tasks, 1);
    EXPECT_TRUE(engine_runs.empty());
}

// The whole wizard on the default task: every step at its defaults, the mesh of step 6, then each way
// out of step 7.
TEST_F(WizardDriver, WalkToTheFinish) {
    struct Case {
        int procedure, button;
        std::pair<int, int> engine; // (-1, -1): none
        int workspace, planning;
    };
    const Case cases[] = {
        {0, NEXT, {0, 0}, 0, 0},     {1, NEXT, {8, 0}, 0, 0},     {3, NEXT, {8, 0}, 0, 0},
        {0, CANCEL, {-1, -1}, 1, 0}, {4, CANCEL, {-1, -1}, 0, 1}, {0, 1747, {-1, -1}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure * 10000 + c.button);
        engine_runs.clear();
        workspace_opened = weld_tasks = 0;
        next_through({STEP1, STEP2, STEP3, STEP4, STEP5, STEP6});
        dialogs_->answer(STEP7, [&](Dialog& d) {
            EXPECT_TRUE(fs::exists(dir_ / "job.msh"));
            SIM_CONTROL.PROCEDURE_TYPE = c.procedure;
            FILL_WIZARD_STEP7(d);
            if (c.button == 1747) d.click(1471);
            d.click(c.button);
        });
        edit_wizard();
        if (c.engine.first < 0)
            EXPECT_TRUE(engine_runs.empty());
        else
            EXPECT_EQ(engine_runs, (std::vector<std::pair<int, int>>{c.engine}));
        EXPECT_EQ(workspace_opened, c.workspace);
        EXPECT_EQ(weld_tasks, c.planning);
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 1);
    }
}

// Saved under a new name in the workspace that the finish opened: the workspace opens again on the
// new file.
TEST_F(WizardDriver, ARenamingSaveAsRunsTheFinishAgain) {
    static std::vector<std::string> names;
    names.clear();
    struct Renaming : StandInWorkspace {
        void open_workspace() override {
            names.push_back(JOB_BASE_NAME);
            if (names.size() == 1) {
                JOB_BASE_NAME = (fs::path(WORK_FOLDER) / "renamed").string();
                REPEAT_REQUEST = 1;
            }
        }
    } renaming;
    kv::ScopedHost<kv::WorkspaceEntryHost> renaming_in(kv::workspace_entry_slot(), renaming);
    WORK_FOLDER = dir_.string();
    next_through({STEP1});
    dialogs_->answer(STEP2, [](Dialog& d) {
        d.click(1515);
        d.click(NEXT);
    });
    edit_wizard();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], (dir_ / "renamed").string());
    EXPECT_EQ(DISPLAY_MODE, -1);
}

// A finish that cannot write its data file hands nothing on; the task stays in memory.
TEST_F(WizardDriver, FailedFinishWriteStopsTheDispatch) {
    next_through({STEP1, STEP2, STEP3, STEP4, STEP5, STEP6});
    dialogs_->answer(STEP7, [&](Dialog& d) {
        SIM_CONTROL.NUGGET_TARGET.object = 42;
        fs::remove(dat());
        fs::create_directory(dat()); // no file can be written there
        d.click(NEXT);
        EXPECT_FALSE(d.is_open()); // Start closes the step all the same
    });
    edit_wizard();
    EXPECT_TRUE(engine_runs.empty());
    EXPECT_EQ(workspace_opened, 0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, 42);
    EXPECT_GE(boxes_->boxes().size(), 2u); // Start's and the finish's message
}

TEST_F(WizardDriver, NewInputWizardRestoresEverythingWhenTheFirstWriteFails) {
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 1234;
    const std::string name = JOB_BASE_NAME, work = WORK_FOLDER;
    boxes_->choose_file((dir_ / "missing" / "new.dat").string());
    new_wizard_keeps(name, work);
    EXPECT_EQ(boxes_->boxes().size(), 1u); // the write's message
}

TEST_F(WizardDriver, NewInputWizardAsksBeforeOverwritingResults) {
    std::ofstream(dir_ / "old.lst") << "process list";
    std::ofstream(dir_ / "old.dat") << "kept";
    boxes_->choose_file((dir_ / "old.dat").string());
    boxes_->answer_box(kv::BoxAnswer::Yes); // the prompt's: replace the file
    boxes_->answer_box(kv::BoxAnswer::No);
    bool result = true;
    MENU_NEW_INPUT_WIZARD(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(bytes(dir_ / "old.dat"), "kept");
    ASSERT_EQ(boxes_->boxes().size(), 2u);
    EXPECT_NE(boxes_->boxes()[1].text.find("contains simulation results"), std::string::npos);
    EXPECT_EQ(boxes_->boxes()[1].default_button, kv::BoxAnswer::No);
}

TEST_F(WizardDriver, NewInputWizardWritesTheDefaultTaskAtTheFinish) {
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 1234;
    SIM_CONTROL.SIM_MODELS.mechanical = 0;
    boxes_->choose_file((dir_ / "fresh.2x1.0mm.dat").string());
    dialogs_->answer(STEP1, [this](Dialog& d) {
        EXPECT_EQ(WIZARD_EDIT_MODE, 0);
        EXPECT_EQ(NEW_INPUT_FLAG, 1);
        EXPECT_EQ(d.text(1470), (dir_ / "fresh.2x1.0mm.dat").string()); // the chosen name, not a temporary
        d.click(NEXT);
    });
    next_through({STEP2, STEP3, STEP4, STEP5, STEP6, STEP7});
    bool result = false;
    MENU_NEW_INPUT_WIZARD(result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(fs::exists(dir_ / "fresh.2x1.0mm.dat"));
    EXPECT_TRUE(fs::exists(dir_ / "fresh.2x1.0mm.msh"));
    EXPECT_EQ(JOB_BASE_NAME, (dir_ / "fresh.2x1.0mm").string());
    EXPECT_EQ(engine_runs.size(), 1u);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_FALSE(e.path().filename().string().starts_with(".~")) << e.path();
    EXPECT_NE(OBJECT_MODEL.MESH_ELEMENT_TARGET, 1234);
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 1);
    EXPECT_TRUE(dialogs_->problems().empty());
}

// Cancel in any step leaves no file of the new job, an existing file of the chosen name as it was, and
// the job open before with its model.
TEST_F(WizardDriver, NewInputWizardCancelledLeavesTheProgramAsItWas) {
    std::ofstream(dir_ / "HalfWiz.dat") << "kept";
    for (const int cancel_in : {STEP1, STEP3, STEP6}) {
        SCOPED_TRACE(cancel_in);
        OBJECT_MODEL.MESH_ELEMENT_TARGET = 1234;
        const std::string name = JOB_BASE_NAME, work = WORK_FOLDER;
        boxes_->choose_file((dir_ / "HalfWiz.dat").string());
        boxes_->answer_box(kv::BoxAnswer::Yes); // the prompt's: replace the file
        for (const int step : {STEP1, STEP2, STEP3, STEP4, STEP5, STEP6}) {
            if (step == cancel_in) {
                dialogs_->answer(step, [](Dialog& d) { d.click(CANCEL); });
                break;
            }
            dialogs_->answer(step, [](Dialog& d) { d.click(NEXT); });
        }
        new_wizard_keeps(name, work);
        EXPECT_EQ(bytes(dir_ / "HalfWiz.dat"), "kept");
        EXPECT_FALSE(fs::exists(dir_ / "HalfWiz.msh"));
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_FALSE(e.path().filename().string().starts_with(".~")) << e.path();
        EXPECT_TRUE(engine_runs.empty());
    }
    EXPECT_TRUE(dialogs_->problems().empty());
}

} // namespace
