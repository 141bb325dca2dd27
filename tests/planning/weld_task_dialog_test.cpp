// The weld task dialog driven headless as a user would: the sheet table with its entries and spin
// bars, the coating unit, the lists the model drives, the machine, Start with its write and mesh, and
// Cancel; with screenshots of both layouts.
#include "equipment/equipment_db.h"
#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "planning/preferred_parameters_dialog.h"
#include "planning/quick_test_dialog.h"
#include "planning/start_schedule.h"
#include "planning/weld_task_build.h"
#include "planning/weld_task_controls.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/standard_tasks.h"

#include <filesystem>
#include <functional>

using namespace stack_test;
using kv::dialogs::Dialog;
namespace w = kv::wtd;

namespace {

class WeldTaskDialog : public StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        kv::ensure_gui_application();
        kv::dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        set_sheets({{}, {}});
        MODEL_HEADER.WELD_TASK_NUMBER = "T-1";
    }
    void TearDown() override {
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        StackTest::TearDown();
    }
    // Opens the dialog, runs `script` on it and returns the dialog's code.
    int run(const std::function<void(Dialog&)>& script, int id = kv::DLG_WELD_TASK) {
        dialogs_->answer(id, script);
        int status = -99;
        OPEN_WELD_TASK(status);
        EXPECT_TRUE(dialogs_->problems().empty());
        return status;
    }
    static std::string shot(const std::string& name) {
        return kv::screenshots_folder() + "/" + name + ".png";
    }

    kv::dialogs::ScopedDialogResponder dialogs_;
};

TEST_F(WeldTaskDialog, SheetCountEntriesAndSpin) {
    const int code = run([](Dialog& d) {
        EXPECT_EQ(d.text(w::SHEET_COUNT_EDIT), "2");
        EXPECT_EQ(d.text(w::TASK_NUMBER), "T-1");
        d.type_text(w::SHEET_COUNT_EDIT, "0");
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 1);
        EXPECT_EQ(d.text(w::SHEET_COUNT_EDIT), "1");
        // 150 sheets are 100 at most, and the stack is cut after the sheet that passes 92 objects.
        d.type_text(w::SHEET_COUNT_EDIT, "150");
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 46);
        EXPECT_EQ(d.text(w::SHEET_COUNT_EDIT), "46");
        ASSERT_GT(OBJECT_MODEL.OBJECT_COUNT, 92);
        // At the object limit the spin adds no sheet but takes one away.
        d.scroll_lines(w::SHEET_COUNT_SPIN, -1);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 46);
        d.scroll_lines(w::SHEET_COUNT_SPIN, 1);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 45);
        // The current sheet follows a count lowered below it; the top sheet has no gap.
        d.type_text(w::SHEET_COUNT_EDIT, "3");
        d.scroll_to(w::SHEET_SELECTOR, 1); // the top of the selector is the top sheet
        EXPECT_EQ(WELD_TASK_INPUT.CURRENT_SHEET, 3);
        d.scroll_to(w::SHEET_SELECTOR, 2);
        EXPECT_EQ(WELD_TASK_INPUT.CURRENT_SHEET, 2);
        EXPECT_TRUE(d.enabled(w::GAP));
        d.type_text(w::SHEET_COUNT_EDIT, "1");
        EXPECT_EQ(WELD_TASK_INPUT.CURRENT_SHEET, 1);
        EXPECT_EQ(d.text(w::SHEET_NUMBER), "1");
        EXPECT_FALSE(d.enabled(w::GAP));
        EXPECT_FALSE(d.enabled(w::GAP_SPIN));
        EXPECT_EQ(d.text(w::GAP), "");
        d.click(kv::dialogs::kOkCommand);
    });
    EXPECT_EQ(code, kv::WELD_TASK_OK);
    EXPECT_TRUE(fs::exists(job("dat")));
}

TEST_F(WeldTaskDialog, ThicknessEntryAndSpinSteps) {
    run([](Dialog& d) {
        d.type_text(w::THICKNESS, "0.0004");
        EXPECT_EQ(d.text(w::THICKNESS), "0.001");
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 0.001);
        const struct {
            int lines;
            const char* shown;
        } spins[] = {{1, "0.009"}, {-1, "0.020"}};
        for (const auto& s : spins) {
            d.type_text(w::THICKNESS, "0.01");
            d.scroll_lines(w::THICKNESS_SPIN, s.lines);
            EXPECT_EQ(d.text(w::THICKNESS), s.shown) << s.lines;
        }
        // The gap of the lower sheet: steps of 0.1 above 0.1 mm, of 0.001 from 0.01 mm down, never below 0.
        const struct {
            const char* typed;
            int lines;
            const char* shown;
        } gaps[] = {{"0.2", 1, "0.100"}, {"0.01", 1, "0.009"}, {"0.001", 3, "0.000"}, {"-1", 0, "0.000"}};
        for (const auto& g : gaps) {
            d.type_text(w::GAP, g.typed);
            if (g.lines != 0) d.scroll_lines(w::GAP_SPIN, g.lines);
            EXPECT_EQ(d.text(w::GAP), g.shown) << g.typed;
        }
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_GAPS(1), 0.0);
        // One sheet's thickness; the objects follow at once.
        d.type_text(w::THICKNESS, "1.5");
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 1.5);
        EXPECT_NEAR(ymax(3) - ymin(3), 1.5, 1e-9);
        d.click(kv::dialogs::kOkCommand);
    });
}

TEST_F(WeldTaskDialog, CoatingUnitRoundTripAndCoatingControls) {
    run([](Dialog& d) {
        // Uncoated: one blank, greyed item in the coating lists, "Both" checked and greyed.
        EXPECT_EQ(d.item_count(w::COATING_MATERIAL), 1);
        EXPECT_EQ(d.item(w::COATING_MATERIAL, 1), "");
        EXPECT_FALSE(d.enabled(w::COATING_MATERIAL));
        EXPECT_TRUE(d.checked(w::SIDE_BOTH));
        EXPECT_FALSE(d.enabled(w::SIDE_BOTH));
        d.type_text(w::COATING, "7");
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), 0.007);
        EXPECT_TRUE(d.enabled(w::COATING_MATERIAL));
        EXPECT_TRUE(d.enabled(w::SIDE_UPPER));
        d.click(w::UNIT_GRAMS);
        EXPECT_EQ(d.text(w::COATING_LABEL), "Thickness per side (g/m2)");
        EXPECT_NEAR(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), 0.007 * 7140.0 / 1000.0, 1e-12);
        d.click(w::UNIT_UM);
        EXPECT_NEAR(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), 0.007, 1e-15);
        EXPECT_EQ(d.text(w::COATING), "7.0");
        d.click(w::SIDE_UPPER);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(1), 1);
        EXPECT_EQ(objects_of_kind(3).size(), 1u);
        EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("weld_task_229_coated")));
        d.click(kv::dialogs::kOkCommand);
    });
}

TEST_F(WeldTaskDialog, MachineElementsAndStart) {
    run([](Dialog& d) {
        ASSERT_EQ(d.item_count(w::MACHINE), MACHINE_COUNT);
        EXPECT_EQ(d.item(w::MACHINE, 2).substr(0, 13), "002 - [AC] - ");
        d.choose_item(w::MACHINE, 2);
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
        EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_AC);
        EXPECT_TRUE(d.enabled(w::START));
        d.choose_item(w::MACHINE, 3);
        EXPECT_FALSE(d.enabled(w::START)); // a capacitor discharge has no planning run
        d.choose_item(w::MACHINE, 1);
        d.type_text(w::ELEMENTS, "6000");
        EXPECT_EQ(d.text(w::ELEMENTS), "5000");
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
        d.type_text(w::ELEMENTS, "400");
        d.click(w::START);
    });
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 4);
    ASSERT_TRUE(fs::exists(job("dat")));
    ASSERT_TRUE(fs::exists(job("msh")));
    EXPECT_GE(fs::last_write_time(job("msh")), fs::last_write_time(job("dat")));
}

TEST_F(WeldTaskDialog, MeshPreviewMeshesWithAtLeast100Elements) {
    run([this](Dialog& d) {
        d.type_text(w::ELEMENTS, "50");
        d.click(w::MESH);
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 100);
        EXPECT_EQ(d.text(w::ELEMENTS), "100");
        EXPECT_EQ(DISPLAY_MODE, 4);
        EXPECT_TRUE(fs::exists(job("msh")));
        // Start goes on with the mesh the preview made of the model as it stands.
        const auto meshed = fs::last_write_time(job("msh"));
        d.click(w::START);
        EXPECT_EQ(fs::last_write_time(job("msh")), meshed);
    });
}

TEST_F(WeldTaskDialog, StartThatCannotWriteStaysOpen) {
    // The job's folder does not exist: the data file cannot be written.
    JOB_BASE_NAME = (dir_ / "missing" / "job").string();
    const int code = run([this](Dialog& d) {
        ask_->clear();
        d.click(w::START);
        EXPECT_TRUE(d.is_open());
        ASSERT_EQ(ask_->shown().size(), 1u);
        d.click(w::SAVE);
        EXPECT_TRUE(d.is_open());
        d.click(kv::dialogs::kOkCommand); // OK keeps the model in memory and closes
    });
    EXPECT_EQ(code, kv::WELD_TASK_OK);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(WeldTaskDialog, CancelReloadsTheDataFile) {
    ASSERT_TRUE(kv::build_sheet_stack());
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    std::string opened;
    const int code = run([&](Dialog& d) {
        opened = read_file(job("dat")); // as the opener wrote it
        d.type_text(w::THICKNESS, "2.5");
        d.type_text(w::SHEET_COUNT_EDIT, "3");
        d.click(kv::dialogs::kCancelCommand);
    });
    EXPECT_EQ(code, kv::WELD_TASK_CANCELLED);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 2);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 1.0);
    EXPECT_TRUE(read_file(job("dat")) == opened);
}

TEST_F(WeldTaskDialog, GermanLayoutHasNoAirBoxes) {
    LANGUAGE = kv::LANGUAGE_GERMAN;
    const int code = run(
        [](Dialog& d) {
            EXPECT_FALSE(d.has_control(w::UPPER_AIR));
            EXPECT_FALSE(d.has_control(w::LOWER_AIR));
            EXPECT_TRUE(d.checked(w::UPPER_WATER));
            EXPECT_EQ(d.text(w::COATING_LABEL), "Stärke pro Seite (um)");
            d.click(w::UPPER_WATER); // the cooling goes off without the air box
            EXPECT_EQ(WELD_TASK_INPUT.STACK_OPTIONS.cooling_upper, 0);
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("weld_task_283")));
            d.click(kv::dialogs::kOkCommand);
        },
        kv::DLG_WELD_TASK_GERMAN);
    EXPECT_EQ(code, kv::WELD_TASK_OK);
}

} // namespace

namespace {

std::string g_new_name;

TEST_F(WeldTaskDialog, SaveAsReopensUnderTheNewNameUnlessABatchIsOpen) {
    g_new_name = (dir_ / "renamed").string();
    // Save As names the job anew.
    struct Renaming : kv::HeadlessWeldTaskDialogHost {
        void save_data_as() override { JOB_BASE_NAME = g_new_name; }
    } host;
    kv::ScopedHost<kv::WeldTaskDialogHost> installed(kv::weld_task_dialog_slot(), host);
    const std::string old_name = JOB_BASE_NAME;
    EXPECT_EQ(run([](Dialog& d) { d.click(w::SAVE_AS); }), kv::WELD_TASK_REOPEN);
    EXPECT_EQ(REPEAT_REQUEST, 1);
    EXPECT_EQ(JOB_BASE_NAME, g_new_name);

    JOB_BASE_NAME = old_name;
    BATCH_LIST(0) = "series";
    const int code = run([](Dialog& d) {
        d.click(w::SAVE_AS);
        EXPECT_TRUE(d.is_open());
        d.click(kv::dialogs::kOkCommand);
    });
    EXPECT_EQ(code, kv::WELD_TASK_OK);
    EXPECT_EQ(JOB_BASE_NAME, old_name);
    BATCH_LIST(0).clear();
}

TEST_F(WeldTaskDialog, MaterialListsFollowTheModelAndTheChoice) {
    // A sheet material of no category: the last category's materials, the selections left alone.
    WELD_TASK_INPUT.SHEET_MATERIALS(1, 1) = 4711;
    run([](Dialog& d) {
        const int last = kv::MATERIAL_DB.DB_CATEGORY_COUNT;
        const auto [first, end] = w::category_span(last);
        EXPECT_EQ(d.item_count(w::SHEET_MATERIAL), end - first + 1);
        EXPECT_EQ(d.item(w::SHEET_MATERIAL, 1), std::string(kv::MATERIAL_DB.DB_MATERIAL_NAMES(first)));
        // Choosing a category takes its first material; choosing a material the chosen entry.
        d.choose_item(w::SHEET_CATEGORY, 1);
        const auto [first1, end1] = w::category_span(1);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(1, 1), kv::MATERIAL_DB.DB_MATERIAL_IDS(first1));
        ASSERT_GT(end1, first1); // the starter database's first category holds several materials
        d.choose_item(w::SHEET_MATERIAL, 2);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(1, 1), kv::MATERIAL_DB.DB_MATERIAL_IDS(first1 + 1));
        EXPECT_EQ(d.selection(w::SHEET_MATERIAL), 2);
        d.click(kv::dialogs::kOkCommand);
    });
}

} // namespace

namespace {

// User Preferred Parameters of the weld task: the preferences fixed there are in the data file that
// OK writes.
TEST_F(WeldTaskDialog, PreferredParametersReachTheDataFile) {
    struct PreferredParameters : kv::HeadlessWeldTaskDialogHost {
        void open_preferred_parameters() override { OPEN_WSS_PREFERENCES(); }
    } host;
    kv::ScopedHost<kv::WeldTaskDialogHost> installed(kv::weld_task_dialog_slot(), host);
    WINDOWS_VERSION = 6;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
    dialogs_->answer(kv::DLG_WELD_TASK, [](Dialog& d) {
        d.click(w::PREFERRED);
        d.click(kv::dialogs::kOkCommand);
    });
    dialogs_->answer(kv::DLG_WSS_PREFERENCES_NEW, [](Dialog& d) {
        d.type_text(kv::PREF_PULSES, "2");
        d.type_text(kv::PREF_FORCE, "2.5");
        d.click(kv::dialogs::kOkCommand);
    });
    int status = -99;
    OPEN_WELD_TASK(status);
    EXPECT_EQ(status, kv::WELD_TASK_OK);
    EXPECT_TRUE(dialogs_->problems().empty());
    EXPECT_EQ(START_PULSE_COUNT, 2);
    RESET_MODEL();
    int loaded = 0;
    LOAD_DATA_FILE(loaded);
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_PULSE_COUNT, 2);
    EXPECT_NEAR(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE, 2.5, 1e-6);
}

} // namespace

namespace {

TEST_F(WeldTaskDialog, QuickStartHandsOnTheScheduleOfTheQuickTest) {
    ASSERT_TRUE(kv::build_standard_task(1));
    MODEL_HEADER.WELD_TASK_NUMBER = "T-1";
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);
    struct QuickTestDialog : kv::HeadlessWeldTaskDialogHost {
        int open_quick_test() override {
            int result = 0;
            OPEN_QUICK_TEST(result);
            return result;
        }
    } host;
    kv::ScopedHost<kv::WeldTaskDialogHost> installed(kv::weld_task_dialog_slot(), host);
    dialogs_->answer(kv::DLG_WELD_TASK, [](Dialog& d) { d.click(w::QUICK); });
    dialogs_->answer(kv::DLG_QUICK_TEST, [](Dialog& d) {
        d.type_text(kv::quick_test::SET_VALUE, "8");
        d.type_text(kv::quick_test::WELD, "100");
        d.type_text(kv::quick_test::PULSES, "2");
        d.click(kv::quick_test::START);
    });
    status = -99;
    OPEN_WELD_TASK(status);
    EXPECT_EQ(status, kv::WELD_TASK_QUICK);
    EXPECT_TRUE(dialogs_->problems().empty());
    EXPECT_TRUE(fs::exists(job("msh")));
    RESET_MODEL();
    int loaded = 0;
    LOAD_DATA_FILE(loaded);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.set_value(i), 8.0);
        EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.weld(i), 100.0);
        EXPECT_NEAR(kv::effective_pulse_value(MACHINE_MODEL, i), 8.0, 1e-5);
    }
}

} // namespace
