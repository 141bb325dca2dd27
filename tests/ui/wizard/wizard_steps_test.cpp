// Steps 1 and 2 of the input wizard and the protocol every step follows: the resource and caption
// by language, layout and mode, a missing template, the close box, step 1's questions and its Next
// guard, and step 2's process choice, writes and Cancel.
#include "wizard_fixture.h"

#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "platform/dialogs/dialog_template.h"
#include "words/shell_state.h"

#include <fstream>
#include <iostream>
#include <sstream>

using namespace wizard_test;

namespace {

enum : int { NEXT = kv::WIZ_NEXT, BACK = kv::WIZ_BACK, SAVE = kv::WIZ_SAVE, CANCEL = kv::WIZ_CANCEL };

// The controls each step's handlers address, in every layout of the step.
const std::vector<int> step_controls[4] = {
    {1712, 1470, 1062, 1418, NEXT, CANCEL, SAVE, BACK},
    {1514, 1515, 1747, NEXT, BACK, SAVE, CANCEL},
    {1576, 1587, 1583, 1582, 1568, 1521, 1527, 1528, 1366, 1248, 1558, 1541, 1433, 1522, 1590,
     1591, 1592, 1535, 1536, 1537, 1569, 1523, 1529, 1713, 1714, 1767, SAVE, BACK, NEXT, CANCEL},
    {1311, 1552, 1504, 1581, 1585, 1586, 1366, 1248, 1558, 1541,  1729,
     1730, 1470, 1471, 1472, 1473, 1762, SAVE, BACK, NEXT, CANCEL},
};

void (*const openers[2])(int&) = {RUN_WIZARD_STEP1, RUN_WIZARD_STEP2};

TEST_F(WizardTest, EveryStepHasItsResourceCaptionAndControls) {
    struct Case {
        int step, language, windows, mode, id;
        const char* caption;
    };
    const Case cases[] = {
        {1, 1, 5, 0, 227, "Kavron (R) - New Input Wizard: Step 1"},
        {1, 1, 6, 1, 257, "Kavron (R) - Edit Input Wizard: Step 1"},
        {1, 2, 5, 0, 286, "Kavron (R) - Neuer Eingabeassistent: Schritt 1"},
        {1, 2, 10, 1, 287, "Kavron (R) - Eingabeassistent bearbeiten: Schritt 1"},
        {2, 1, 5, 1, 157, "Kavron (R) - Edit Input Wizard: Step 2"},
        {2, 1, 6, 0, 258, "Kavron (R) - New Input Wizard: Step 2"},
        {2, 2, 5, 1, 288, "Kavron (R) - Eingabeassistent bearbeiten: Schritt 2"},
        {2, 2, 6, 0, 289, "Kavron (R) - Neuer Eingabeassistent: Schritt 2"},
        {3, 1, 5, 0, 159, "Kavron (R) - New Input Wizard: Step 3"},
        {3, 1, 6, 1, 259, "Kavron (R) - Edit Input Wizard: Step 3"},
        {3, 2, 5, 0, 290, "Kavron (R) - Neuer Eingabeassistent: Schritt 3"},
        {3, 2, 6, 1, 291, "Kavron (R) - Eingabeassistent bearbeiten: Schritt 3"},
        {4, 1, 5, 1, 161, "Kavron (R) - Edit Input Wizard: Step 4"},
        {4, 1, 6, 0, 260, "Kavron (R) - New Input Wizard: Step 4"},
        {4, 2, 5, 1, 292, "Kavron (R) - Eingabeassistent bearbeiten: Schritt 4"},
        {4, 2, 6, 0, 293, "Kavron (R) - Neuer Eingabeassistent: Schritt 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LANGUAGE = c.language;
        WINDOWS_VERSION = c.windows;
        WIZARD_EDIT_MODE = c.mode;
        EXPECT_EQ(kv::wizard_step_resource(c.step), c.id);
        EXPECT_EQ(kv::wizard_step_caption(c.step), c.caption);
        auto d = kv::dialogs::load_dialog(c.id);
        ASSERT_TRUE(d);
        for (int id : step_controls[c.step - 1])
            EXPECT_TRUE(d->has_control(id)) << id;
        // The English layouts of step 4 have the air-cooling boxes, the German ones do not.
        if (c.step == 4) {
            EXPECT_EQ(d->has_control(1781) && d->has_control(1782), c.language == 1);
        }
        // The step opens on the panel left of the model drawing.
        EXPECT_EQ(d->layout().placement, kv::dialogs::Placement::Owner);
    }
    LANGUAGE = kv::LANGUAGE_ENGLISH;
    EXPECT_EQ(kv::wizard_step_resource(5), 261);
    EXPECT_EQ(kv::wizard_step_resource(8), 0);
}

TEST_F(WizardTest, StepsOpenWithTheirCaptionAndStepWord) {
    LANGUAGE = kv::LANGUAGE_GERMAN;
    WIZARD_EDIT_MODE = 1;
    for (int step = 1; step <= 2; ++step) {
        std::string caption;
        int seen_step = 0;
        const int code = run(openers[step - 1], kv::wizard_step_resource(step), [&](Dialog& d) {
            caption = d.caption();
            seen_step = WIZARD_STEP;
            d.press_escape();
        });
        EXPECT_EQ(caption, kv::wizard_step_caption(step));
        EXPECT_EQ(seen_step, step);
        EXPECT_EQ(code, kv::WIZARD_CANCEL);
        EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP); // Escape is the Cancel of the step
    }
}

TEST_F(WizardTest, MissingTemplateEndsTheWizard) {
    const fs::path empty = dir_ / "no_templates";
    fs::create_directories(empty);
    kv::dialogs::set_template_folder(empty);
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    int code = kv::WIZARD_NEXT; // what the driver's word held before
    RUN_WIZARD_STEP2(code);
    std::cout.rdbuf(old);
    EXPECT_EQ(out.str(), "ERROR: Dialog not found.\n");
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_TRUE(dialogs_->opened().empty());
}

TEST_F(WizardTest, StepOneShowsTheJobAndTakesNameAndNote) {
    WIZARD_EDIT_MODE = 1;
    MODEL_HEADER.PROBLEM_ID = "Task A   ";
    const int code = run(RUN_WIZARD_STEP1, 257, [&](Dialog& d) {
        EXPECT_EQ(d.text(1712), "The currently opened data file is:");
        EXPECT_EQ(d.text(1470), (dir_ / "job.dat").string());
        EXPECT_EQ(d.text(1062), "Task A");
        EXPECT_FALSE(d.enabled(SAVE));
        EXPECT_FALSE(d.enabled(BACK));
        d.type_text(1062, "Lap joint");
        d.type_text(1418, "two sheets");
        d.click(NEXT);
    });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Lap joint");
    EXPECT_EQ(MODEL_HEADER.PROBLEM_NOTE, "two sheets");
    EXPECT_TRUE(ask_->shown().empty());
}

// A backend that answers from a queue and, while its first box is open, lets a test act (a second
// press of Next that the window messages deliver while the question waits).
class ReentrantAsk : public kv::AskBackend {
  public:
    std::function<void()> while_open;
    std::vector<kv::BoxAnswer> answers;
    std::vector<kv::MessageBoxRequest> shown;
    kv::BoxAnswer message_box(const kv::MessageBoxRequest& r) override {
        shown.push_back(r);
        if (while_open) std::exchange(while_open, nullptr)();
        const kv::BoxAnswer a = answers.empty() ? kv::BoxAnswer::No : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    }
};

TEST_F(WizardTest, StepOneWarnsBeforeOverwritingResults) {
    std::ofstream(dir_ / "job.lst") << "process list";
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 10.8;
    // The Edit Input Wizard asks in step 1; the New Input Wizard asked after its file prompt.
    WIZARD_EDIT_MODE = 1;
    ReentrantAsk asker;
    kv::AskBackend* previous = kv::set_ask_backend(&asker);
    asker.answers = {kv::BoxAnswer::No, kv::BoxAnswer::Yes};
    const int code = run(RUN_WIZARD_STEP1, 257, [&](Dialog& d) {
        asker.while_open = [&] { d.click(NEXT); }; // ignored: the first press is still being handled
        d.click(NEXT);
        ASSERT_EQ(asker.shown.size(), 1u);
        EXPECT_EQ(asker.shown[0].caption, "New Input Wizard:");
        EXPECT_EQ(asker.shown[0].icon, kv::BoxIcon::Warning);
        EXPECT_EQ(asker.shown[0].default_button, kv::BoxAnswer::No);
        EXPECT_NE(asker.shown[0].text.find("contains simulation results"), std::string::npos);
        EXPECT_TRUE(d.is_open()); // No: the step stays, nothing changed
        EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 10.8);
        d.click(NEXT); // Yes
    });
    kv::set_ask_backend(previous);
    EXPECT_EQ(asker.shown.size(), 2u);
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    EXPECT_DOUBLE_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), kv::PROGRAM_VERSION);
    // In the New Input Wizard the same file goes on without the question.
    WIZARD_EDIT_MODE = 0;
    asker.answers = {};
    kv::set_ask_backend(&asker);
    const int again = run(RUN_WIZARD_STEP1, 257, [&](Dialog& d) { d.click(NEXT); });
    kv::set_ask_backend(previous);
    EXPECT_EQ(asker.shown.size(), 2u);
    EXPECT_EQ(again, kv::WIZARD_NEXT);
}

TEST_F(WizardTest, StepOneAsksAboutFilesBeforeTheWizardVersion) {
    for (const double version : {kv::f32(6.5), kv::f32(6.6)}) {
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = version;
        ask_->clear();
        ask_->push_answer(kv::BoxAnswer::Yes);
        const int code = run(RUN_WIZARD_STEP1, 257, [](Dialog& d) { d.click(NEXT); });
        EXPECT_EQ(code, kv::WIZARD_NEXT);
        const auto shown = ask_->shown();
        ASSERT_EQ(shown.size(), version < 6.55 ? 1u : 0u) << version;
        if (!shown.empty()) {
            EXPECT_NE(shown[0].text.find("earlier version"), std::string::npos);
        }
    }
}

int inner_wizard_result = 0;
int inner_wizard_calls = 0;

TEST_F(WizardTest, StepOneWithoutAJobRunsTheNewInputWizard) {
    JOB_BASE_NAME.clear();
    struct InnerWizard : RecordingWizardHost {
        int new_input_wizard() override {
            ++inner_wizard_calls;
            if (inner_wizard_result != 0) JOB_BASE_NAME = "/tmp/kv_new_task";
            return inner_wizard_result;
        }
    } inner;
    kv::ScopedHost<kv::WizardHost> installed(kv::wizard_slot(), inner);
    inner_wizard_calls = 0;
    inner_wizard_result = 0;
    std::string shown;
    const int code = run(RUN_WIZARD_STEP1, 257, [&](Dialog& d) {
        EXPECT_EQ(d.text(1470), "None");
        d.click(NEXT); // the inner wizard cancelled: the step stays open
        EXPECT_TRUE(d.is_open());
        inner_wizard_result = 1;
        d.click(NEXT); // the guard was cleared: Next works again
        shown = d.text(1470);
    });
    EXPECT_EQ(inner_wizard_calls, 2);
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    EXPECT_EQ(shown, "/tmp/kv_new_task.dat");
}

TEST_F(WizardTest, StepOneCancelWritesANewTask) {
    NEW_INPUT_FLAG = 1;
    const int code = run(RUN_WIZARD_STEP1, 257, [](Dialog& d) { d.click(CANCEL); });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
    EXPECT_TRUE(fs::exists(dir_ / "job.dat"));
}

TEST_F(WizardTest, StepTwoProjectionWeldingFinishesTheWizard) {
    save();
    const int code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) {
        EXPECT_TRUE(d.checked(1514));
        EXPECT_EQ(d.text(NEXT), "Next >");
        d.click(1515);
        EXPECT_EQ(WELD_TASK_INPUT.PROCESS_TYPE, 2);
        EXPECT_EQ(d.text(NEXT), "Go to Edit");
        EXPECT_FALSE(d.enabled(1747));
        d.click(NEXT);
    });
    EXPECT_EQ(code, kv::WIZARD_FINISH);
    // Back after choosing keeps the choice, and the German step shows its own label.
    LANGUAGE = kv::LANGUAGE_GERMAN;
    const int back = run(RUN_WIZARD_STEP2, 289, [](Dialog& d) {
        EXPECT_TRUE(d.checked(1515));
        EXPECT_EQ(d.text(NEXT), "Bearbeiten");
        d.click(BACK);
    });
    EXPECT_EQ(back, kv::WIZARD_BACK);
    EXPECT_EQ(WELD_TASK_INPUT.PROCESS_TYPE, 2);
}

TEST_F(WizardTest, StepTwoNextBuildsAMissingStackThenWrites) {
    OBJECT_MODEL.OBJECT_COUNT = 1;
    WELD_TASK_INPUT.PROCESS_TYPE = 1;
    int code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(NEXT); });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    ASSERT_GT(OBJECT_MODEL.OBJECT_COUNT, 1); // the builder ran
    ASSERT_TRUE(fs::exists(dir_ / "job.dat"));
    // A built stack is only written: edits of its objects stay.
    OBJECT_MODEL.OBJECT_TEMPERATURE(3) = 123.0;
    code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(NEXT); });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(3), 123.0);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(3), 123.0);
}

TEST_F(WizardTest, StepTwoStaysOpenWhenTheWriteFails) {
    JOB_BASE_NAME = (dir_ / "missing_folder" / "job").string();
    OBJECT_MODEL.OBJECT_COUNT = 1;
    bool open_after = false;
    const int code = run(RUN_WIZARD_STEP2, 258, [&](Dialog& d) {
        d.click(NEXT);
        open_after = d.is_open();
        d.click(BACK);
    });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(code, kv::WIZARD_BACK);
    EXPECT_FALSE(STATUS_TEXT.empty()); // the failure was shown
}

TEST_F(WizardTest, StepTwoGoToWeldPlanningWritesAndLeaves) {
    const int code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(1747); });
    EXPECT_EQ(code, kv::WIZARD_PLANNING);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
    EXPECT_TRUE(fs::exists(dir_ / "job.dat"));
}

TEST_F(WizardTest, StepTwoCancelRestoresTheDataFile) {
    // Edit mode: the data file as last written comes back.
    MODEL_HEADER.PROBLEM_ID = "saved";
    save();
    MODEL_HEADER.PROBLEM_ID = "changed";
    int code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(CANCEL); });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "saved");

    // A new spot-welding task: the default task with its stack is written.
    NEW_INPUT_FLAG = 1;
    MODEL_HEADER.PROBLEM_ID = "changed";
    code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(CANCEL); });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    EXPECT_TRUE(MODEL_HEADER.PROBLEM_ID.empty() || MODEL_HEADER.PROBLEM_ID != "changed");
    EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 1);

    // The data file deleted meanwhile: no job is left.
    NEW_INPUT_FLAG = 0;
    fs::remove(dir_ / "job.dat");
    code = run(RUN_WIZARD_STEP2, 258, [](Dialog& d) { d.click(CANCEL); });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_TRUE(JOB_BASE_NAME.empty());
}

TEST_F(WizardTest, StepTwoSaveWritesAndStaysOpen) {
    bool open_after = false;
    run(RUN_WIZARD_STEP2, 258, [&](Dialog& d) {
        d.click(SAVE);
        open_after = d.is_open();
        d.click(BACK);
    });
    EXPECT_TRUE(open_after);
    EXPECT_TRUE(fs::exists(dir_ / "job.dat"));
}

TEST_F(WizardTest, ScreenshotsOfStepsOneAndTwo) {
    for (const int language : {kv::LANGUAGE_ENGLISH, kv::LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        for (int step = 1; step <= 2; ++step) {
            const int id = kv::wizard_step_resource(step);
            run(openers[step - 1], id, [&](Dialog& d) {
                EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("wizard_step" + std::to_string(id))));
                d.click(BACK);
                if (d.is_open()) d.press_escape();
            });
        }
    }
}

} // namespace
