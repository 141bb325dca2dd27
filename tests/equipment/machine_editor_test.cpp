// The Machine Database editor driven as a user would, headless: the dialog answered by the scripted
// responder, the store and Machine.dbs checked afterwards.
#include "equipment/equipment_db.h"
#include "equipment/machine_db_file.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "ui/equipment/machine_editor.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;
using dialogs::Dialog;

std::vector<std::string> items(const Dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 1; i <= d.item_count(id); ++i)
        out.push_back(d.item(id, i));
    return out;
}

class MachineEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kv_machine_editor_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        saved_folder_ = PROGRAM_FOLDER;
        saved_preferences_ = PREFERENCES;
        PROGRAM_FOLDER = folder_;
        PREFERENCES.PREF_FORCE_UNIT = 1;
        PREFERENCES.PREF_TIME_UNIT = 1;
        PREFERENCES.PREF_MAINS_FREQUENCY = 50.0;
        LANGUAGE = LANGUAGE_ENGLISH;
        ensure_gui_application();
        dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        store();
        write_and_load();
    }
    void TearDown() override {
        LANGUAGE = LANGUAGE_ENGLISH;
        PROGRAM_FOLDER = saved_folder_;
        PREFERENCES = saved_preferences_;
        fs::remove_all(folder_);
    }
    // Eight machines: 1 AC in percent, 2 AC in degrees, 3 DC, 4 CD, 5 of power source 7, 6 .. 8 AC.
    static void store() {
        reset_machine_db(MACHINE_DB, MACHINE_COUNT, CURRENT_MACHINE);
        const int sources[8] = {SOURCE_AC, SOURCE_AC, SOURCE_DC, SOURCE_CD,
                                7,         SOURCE_AC, SOURCE_AC, SOURCE_AC};
        for (int m = 1; m <= 8; ++m) {
            MACHINE_DB.name(m) = m == 1 ? "Spot welding machine" : "Machine " + std::to_string(m);
            MACHINE_DB.power_source(m) = sources[m - 1];
            MACHINE_DB.angle_unit(m) = m == 2 ? 2 : 1;
            MACHINE_DB.i_max(m) = 12.0;
            MACHINE_DB.f_max(m) = 5.0;
            MACHINE_DB.t_min(m) = 20.0;
            MACHINE_DB.t_max(m) = 1000.0;
            MACHINE_DB.angle_rows(m) = 2;
            MACHINE_DB.angle_table(m)(1) = {4.0, 30.0};
            MACHINE_DB.angle_table(m)(2) = {8.0, 60.0};
        }
        MACHINE_COUNT = 8;
        CURRENT_MACHINE = 1;
    }
    void write_and_load() {
        int status = 0;
        WRITE_MACHINE_DB(folder_, PREFERENCES.PREF_FORCE_UNIT, status);
        ASSERT_EQ(status, 1);
        ASSERT_EQ(LOAD_MACHINE_DB(folder_, PREFERENCES.PREF_FORCE_UNIT), DB_LOADED);
    }
    // Opens the editor on MACHINE_DB and runs the script in it.
    void edit(const std::function<void(Dialog&)>& script, int resource = MACHINE_EDITOR_ENGLISH) {
        const std::size_t opened = dialogs->opened().size();
        dialogs->answer(resource, script);
        OPEN_MACHINE_EDITOR();
        EXPECT_TRUE(dialogs->problems().empty());
        ASSERT_EQ(dialogs->opened().size(), opened + 1);
        EXPECT_EQ(dialogs->opened().back(), resource);
    }
    // The store of the file, read without disturbing the one in memory.
    std::unique_ptr<MachineDb> file_store(int32_t& count, int force_unit = 1) {
        auto saved = std::make_unique<MachineDb>(MACHINE_DB);
        const int32_t saved_count = MACHINE_COUNT;
        const int32_t saved_current = CURRENT_MACHINE;
        EXPECT_EQ(LOAD_MACHINE_DB(folder_, force_unit), DB_LOADED);
        auto on_disk = std::make_unique<MachineDb>(MACHINE_DB);
        count = MACHINE_COUNT;
        MACHINE_DB = *saved;
        MACHINE_COUNT = saved_count;
        CURRENT_MACHINE = saved_current;
        return on_disk;
    }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

    std::string folder_;
    std::string saved_folder_;
    Preferences saved_preferences_;
    ScopedResponder user;
    dialogs::ScopedDialogResponder dialogs;
};

TEST_F(MachineEditor, ShowsTheMachinesByTheirPowerSource) {
    edit([&](Dialog& d) {
        EXPECT_EQ(d.item_count(MC_LIST), 8);
        EXPECT_EQ(d.item(MC_LIST, 1), "001 - [AC] - Spot welding machine");
        EXPECT_EQ(d.item(MC_LIST, 3), "003 - [DC] - Machine 3");
        EXPECT_EQ(d.item(MC_LIST, 4), "004 - [CD] - Machine 4");
        EXPECT_EQ(d.item(MC_LIST, 5), "005 - [AC] - Machine 5");
        EXPECT_EQ(d.text(MC_NUMBER), "1");
        EXPECT_EQ(d.text(MC_COUNT), "8");
        EXPECT_EQ(d.max_position(MC_SCROLL), 8);
        EXPECT_EQ(d.text(MC_I_MAX), "12.000");
        EXPECT_EQ(d.text(MC_FORCE_UNIT), "(kN)");
        EXPECT_EQ(d.text(MC_T_MIN_UNIT), "(ms)");
        EXPECT_EQ(d.text(MC_TABLE_HEADING), "I.rms (kA), Cond.Angle (%)");
        EXPECT_EQ(items(d, MC_TABLE),
                  (std::vector<std::string>{"       4.000      30.000", "       8.000      60.000"}));
        EXPECT_TRUE(d.checked(MC_PERCENT));

        ASSERT_TRUE(d.scroll_to(MC_SCROLL, 2)); // AC in degrees
        EXPECT_EQ(d.selection(MC_LIST), 2);
        EXPECT_TRUE(d.checked(MC_DEGREES));
        EXPECT_EQ(d.text(MC_TABLE_HEADING), "I.rms (kA), Cond.Angle ( \xC2\xB0)");
        EXPECT_EQ(d.item(MC_TABLE, 2), "       8.000     108.000");
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/machine_editor_182_ac.png"));

        for (int m : {3, 4}) {
            ASSERT_TRUE(d.choose_item(MC_LIST, m));
            EXPECT_EQ(d.checked(MC_DC), m == 3);
            EXPECT_EQ(d.checked(MC_CD), m == 4);
            EXPECT_EQ(items(d, MC_TABLE), (std::vector<std::string>{""}));
            for (int id :
                 {MC_TABLE, MC_ROW, MC_ROW_ADD, MC_ROW_REPLACE, MC_ROW_REMOVE, MC_PERCENT, MC_DEGREES})
                EXPECT_FALSE(d.enabled(id)) << id;
            EXPECT_EQ(d.enabled(1690), m == 4);
            EXPECT_EQ(d.enabled(1696), m == 4);
        }
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/machine_editor_182_cd.png"));
        ASSERT_TRUE(d.choose_item(MC_LIST, 5));
        EXPECT_TRUE(d.checked(MC_AC));
        EXPECT_EQ(MACHINE_DB.power_source(5), SOURCE_AC);
        EXPECT_TRUE(d.enabled(MC_TABLE));
        ASSERT_TRUE(d.click(MC_CANCEL));
    });
}

TEST_F(MachineEditor, BoxesStoreMagnitudesAndIgnoreBlankOrUnreadableText) {
    PREFERENCES.PREF_TIME_UNIT = 2;
    PREFERENCES.PREF_MAINS_FREQUENCY = 50.0;
    PREFERENCES.PREF_FORCE_UNIT = 2;
    edit([&](Dialog& d) {
        EXPECT_EQ(d.text(MC_T_MIN), "1.000"); // 20 ms at 50 Hz
        EXPECT_EQ(d.text(MC_T_MIN_UNIT), "(cycle)");
        EXPECT_EQ(d.text(MC_FORCE_UNIT), "(pounds)");
        ASSERT_TRUE(d.type_text(MC_I_MAX, "-20"));
        EXPECT_EQ(MACHINE_DB.i_max(1), 20.0);
        ASSERT_TRUE(d.type_text(MC_FRICTION, "0.5"));
        ASSERT_TRUE(d.type_text(MC_I_MAX, ""));
        EXPECT_EQ(MACHINE_DB.i_max(1), 20.0);
        for (const char* text : {"abc", "nan", "1e999"}) {
            ASSERT_TRUE(d.type_text(MC_P_MAX, text));
            EXPECT_EQ(MACHINE_DB.p_max(1), 0.0 + MACHINE_DB.p_max(2)) << text;
        }
        ASSERT_TRUE(d.type_text(MC_T_MIN, "0.5"));
        EXPECT_EQ(MACHINE_DB.t_min(1), 20.0);
        ASSERT_TRUE(d.type_text(MC_T_MIN, "10"));
        EXPECT_DOUBLE_EQ(MACHINE_DB.t_min(1), 200.0);
        ASSERT_TRUE(d.type_text(MC_F_MAX, "100"));
        ASSERT_TRUE(d.click(MC_SAVE));
        ASSERT_TRUE(d.choose_item(MC_LIST, 2)); // and back: a refresh
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        EXPECT_EQ(d.text(MC_T_MIN), "10.000");
        ASSERT_TRUE(d.click(MC_OK));
    });
    int32_t count = 0;
    EXPECT_NEAR(file_store(count, 1)->f_max(1), 100.0 * NEWTONS_PER_POUND / 1000.0, 1e-9);
    EXPECT_TRUE(user->boxes().empty());

    // At 59.94 Hz the typed cycles come back as typed; without a frequency the boxes hold ms.
    PREFERENCES.PREF_MAINS_FREQUENCY = 59.94;
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(MC_T_MAX, "10"));
        EXPECT_NEAR(MACHINE_DB.t_max(1), 166.834, 1e-3);
        ASSERT_TRUE(d.choose_item(MC_LIST, 2));
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        EXPECT_EQ(d.text(MC_T_MAX), "10.000");
        PREFERENCES.PREF_MAINS_FREQUENCY = 0.0;
        ASSERT_TRUE(d.choose_item(MC_LIST, 2));
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        EXPECT_EQ(d.text(MC_T_MAX_UNIT), "(ms)");
        ASSERT_TRUE(d.type_text(MC_T_MAX, "10"));
        EXPECT_EQ(MACHINE_DB.t_max(1), 10.0);
        ASSERT_TRUE(d.click(MC_CANCEL));
    });
}

TEST_F(MachineEditor, TableButtonsAddReplaceAndRemoveRows) {
    CURRENT_MACHINE = 2; // degrees
    MACHINE_DB.i_max(2) = 8.0;
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(MC_ROW, "10 90"));
        ASSERT_TRUE(d.click(MC_ROW_ADD)); // held to I.max 8: replaces the row of 8 kA
        EXPECT_EQ(MACHINE_DB.angle_rows(2), 2);
        EXPECT_EQ(MACHINE_DB.angle_table(2)(2).y, 50.0);
        EXPECT_EQ(d.text(MC_ROW), "");
        ASSERT_TRUE(d.type_text(MC_ROW, "6 -9"));
        ASSERT_TRUE(d.click(MC_ROW_ADD));
        EXPECT_EQ(MACHINE_DB.angle_rows(2), 2);

        ASSERT_TRUE(d.choose_item(MC_TABLE, 1));
        EXPECT_EQ(d.text(MC_ROW), "       4.000      54.000");
        ASSERT_TRUE(d.type_text(MC_ROW, "8 36"));
        ASSERT_TRUE(d.click(MC_ROW_REPLACE)); // onto the current of row 2: one row less
        EXPECT_EQ(MACHINE_DB.angle_rows(2), 1);
        EXPECT_EQ(d.item_count(MC_TABLE), 1);

        ASSERT_TRUE(d.choose_item(MC_TABLE, 1));
        ASSERT_TRUE(d.click(MC_ROW_REMOVE));
        EXPECT_EQ(MACHINE_DB.angle_rows(2), 1);
        EXPECT_EQ(MACHINE_DB.angle_table(2)(1).x, 0.0);
        EXPECT_FALSE(d.enabled(MC_ROW_REMOVE));

        MACHINE_DB.angle_rows(2) = ANGLE_ROW_CAPACITY;
        ASSERT_TRUE(d.type_text(MC_ROW, "1 1"));
        ASSERT_TRUE(d.click(MC_ROW_ADD));
        EXPECT_EQ(d.text(MC_ROW), "List full!");
        EXPECT_EQ(MACHINE_DB.angle_rows(2), ANGLE_ROW_CAPACITY);
        MACHINE_DB.angle_rows(2) = 1;

        // Switched to DC, the rows stay in memory and in the file.
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        ASSERT_TRUE(d.click(MC_DC));
        EXPECT_FALSE(d.enabled(MC_TABLE));
        EXPECT_EQ(MACHINE_DB.angle_rows(1), 2);
        ASSERT_TRUE(d.click(MC_OK));
    });
    int32_t count = 0;
    const auto on_disk = file_store(count);
    EXPECT_EQ(on_disk->power_source(1), SOURCE_DC);
    EXPECT_EQ(on_disk->angle_rows(1), 2);
    EXPECT_EQ(on_disk->angle_table(1)(2).x, 8.0);
}

TEST_F(MachineEditor, MachinesAreRemovedAddedAndDuplicated) {
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.choose_item(MC_LIST, 5));
        ASSERT_TRUE(d.click(MC_REMOVE));
        EXPECT_EQ(d.text(MC_COUNT), "7");
        EXPECT_EQ(d.selection(MC_LIST), 4);
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        ASSERT_TRUE(d.click(MC_DUPLICATE));
        ASSERT_TRUE(d.choose_item(MC_LIST, 1));
        ASSERT_TRUE(d.click(MC_DUPLICATE));
        EXPECT_EQ(d.item(MC_LIST, 8), "008 - [AC] - Spot welding machine_1");
        EXPECT_EQ(d.item(MC_LIST, 9), "009 - [AC] - Spot welding machine_2");
        EXPECT_EQ(d.text(MC_NAME), "Spot welding machine_2");
        ASSERT_TRUE(d.type_text(MC_NAME, "Pedestal"));
        EXPECT_EQ(d.item(MC_LIST, 9), "009 - [AC] - Pedestal");
        ASSERT_TRUE(d.click(MC_ADD));
        EXPECT_EQ(d.item(MC_LIST, 10), "010 - [AC] - New Machine");
        EXPECT_EQ(d.item_count(MC_TABLE), 1);
        ASSERT_TRUE(d.click(MC_OK));
    });
    int32_t count = 0;
    const auto on_disk = file_store(count);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(on_disk->name(9), "Pedestal");
    EXPECT_EQ(on_disk->angle_table(9)(2).y, 60.0);
}

TEST_F(MachineEditor, AnEmptyStoreShowsNothingToEditUntilAMachineIsAdded) {
    MACHINE_COUNT = 0;
    edit([&](Dialog& d) {
        for (int id : {MC_NAME, MC_I_MAX, MC_T_MIN, MC_AC, MC_TABLE, MC_ROW_ADD, MC_REMOVE, MC_DUPLICATE})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_FALSE(d.type_text(MC_I_MAX, "3")); // a disabled box takes no text
        EXPECT_EQ(MACHINE_COUNT, 0);
        ASSERT_TRUE(d.click(MC_ADD));
        EXPECT_EQ(MACHINE_COUNT, 1);
        EXPECT_EQ(d.item(MC_LIST, 1), "001 - [AC] - New Machine");
        for (int id : {MC_NAME, MC_I_MAX, MC_T_MIN, MC_AC, MC_TABLE, MC_ROW_ADD})
            EXPECT_TRUE(d.enabled(id)) << id;
        ASSERT_TRUE(d.click(MC_CANCEL));
    });
}

TEST_F(MachineEditor, AFailedWriteNamesTheMachineFileAndKeepsTheDialogOpen) {
    fs::remove(file("Machine.dbs"));
    fs::create_directory(file("Machine.dbs")); // nothing can be renamed onto it
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(MC_I_MAX, "15"));
        ASSERT_TRUE(d.click(MC_SAVE));
        ASSERT_TRUE(d.click(MC_OK));
        ASSERT_EQ(user->boxes().size(), 2u);
        EXPECT_EQ(user->boxes()[0].caption, "Save Machine Database: Machine.dbs");
        EXPECT_NE(user->boxes()[0].text.find("ERR0003"), std::string::npos);
        EXPECT_TRUE(fs::is_directory(file("Machine.dbs")));
        EXPECT_EQ(MACHINE_DB.i_max(1), 15.0);
        fs::remove(file("Machine.dbs"));
        ASSERT_TRUE(d.click(MC_OK)); // closes
    });
    int32_t count = 0;
    EXPECT_EQ(file_store(count)->i_max(1), 15.0);
}

TEST_F(MachineEditor, CancelAndEscapeReloadEnterDoesNothing) {
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(MC_I_MAX, "15"));
        ASSERT_TRUE(d.press_enter());
        EXPECT_EQ(MACHINE_DB.i_max(1), 15.0);
        // A damaged file: the loader's message, the dialog open with the edits.
        const std::string good = [&] {
            std::ifstream in(file("Machine.dbs"), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        std::ofstream(file("Machine.dbs"), std::ios::binary | std::ios::trunc) << "damaged";
        ASSERT_TRUE(d.click(MC_CANCEL));
        EXPECT_EQ(user->boxes().size(), 1u);
        EXPECT_EQ(MACHINE_DB.i_max(1), 15.0);
        std::ofstream(file("Machine.dbs"), std::ios::binary | std::ios::trunc) << good;
        ASSERT_TRUE(d.press_escape());
    });
    EXPECT_EQ(MACHINE_DB.i_max(1), 12.0);
}

TEST_F(MachineEditor, TheGermanDialogHasNoSecondaryVoltageBox) {
    LANGUAGE = LANGUAGE_GERMAN;
    PREFERENCES.PREF_TIME_UNIT = 2;
    MACHINE_DB.v_max(2) = 9.5;
    CURRENT_MACHINE = 2;
    edit(
        [&](Dialog& d) {
            EXPECT_EQ(d.text(MC_T_MIN_UNIT), "(Zyklen)");
            EXPECT_EQ(d.text(MC_TABLE_HEADING), "I.rms (kA), Phasenanschnitt ( \xC2\xB0)");
            EXPECT_FALSE(d.set_text(MC_V_MAX, "1")); // no such box
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/machine_editor_343_ac.png"));
            ASSERT_TRUE(d.choose_item(MC_LIST, 4));
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/machine_editor_343_cd.png"));
            ASSERT_TRUE(d.click(MC_OK));
        },
        MACHINE_EDITOR_GERMAN);
    int32_t count = 0;
    EXPECT_EQ(file_store(count)->v_max(2), 9.5);
}

TEST_F(MachineEditor, EveryValueOfAMachineSurvivesTheFile) {
    PREFERENCES.PREF_FORCE_UNIT = 2;
    ASSERT_EQ(LOAD_MACHINE_DB(folder_, 2), DB_LOADED);
    CURRENT_MACHINE = 2;
    const std::vector<std::pair<int, double>> values = {
        {MC_V_MAX, 7.5},     {MC_I_MAX, 14.0},     {MC_P_MAX, 90.0},   {MC_F_MAX, 1200.0},
        {MC_T_MIN, 30.0},    {MC_T_MAX, 800.0},    {MC_R_SYS, 80.0},   {MC_LW_SYS, 250.0},
        {MC_C_SYS, 0.5},     {MC_M_SYS, 20.0},     {MC_D_SYS, 1000.0}, {MC_K_SYS, 2500.0},
        {MC_VEL_MAX, 100.0}, {MC_ACC_MAX, 5000.0}, {MC_FRICTION, 0.1}};
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(MC_NAME, "Pedestal 2"));
        for (const auto& [id, v] : values)
            ASSERT_TRUE(d.type_text(id, std::to_string(v)));
        ASSERT_TRUE(d.click(MC_PERCENT));
        ASSERT_TRUE(d.type_text(MC_ROW, "11 77"));
        ASSERT_TRUE(d.click(MC_ROW_ADD));
        ASSERT_TRUE(d.click(MC_OK));
    });
    const MachineDb edited = MACHINE_DB;
    ASSERT_EQ(LOAD_MACHINE_DB(folder_, 2), DB_LOADED);
    EXPECT_EQ(MACHINE_COUNT, 8);
    EXPECT_EQ(CURRENT_MACHINE, 1);
    EXPECT_EQ(MACHINE_DB.name(2), "Pedestal 2");
    EXPECT_EQ(MACHINE_DB.angle_unit(2), 1);
    EXPECT_NEAR(MACHINE_DB.f_max(2), 1200.0, 1e-9);
    for (int m = 1; m <= 8; ++m) {
        EXPECT_EQ(MACHINE_DB.i_max(m), edited.i_max(m)) << m;
        EXPECT_EQ(MACHINE_DB.t_min(m), edited.t_min(m)) << m;
        EXPECT_EQ(MACHINE_DB.friction(m), edited.friction(m)) << m;
        EXPECT_EQ(MACHINE_DB.c_sys(m), edited.c_sys(m)) << m;
        EXPECT_EQ(MACHINE_DB.acc_max(m), edited.acc_max(m)) << m;
        EXPECT_EQ(MACHINE_DB.angle_rows(m), edited.angle_rows(m)) << m;
    }
    EXPECT_EQ(MACHINE_DB.v_max(2), 7.5);
    EXPECT_EQ(MACHINE_DB.k_sys(2), 2500.0);
    EXPECT_EQ(MACHINE_DB.angle_rows(2), 3);
    EXPECT_EQ(MACHINE_DB.angle_table(2)(3).x, 11.0);
    EXPECT_EQ(MACHINE_DB.angle_table(2)(3).y, 77.0);
    // Read in the other force unit, the same force in kN.
    ASSERT_EQ(LOAD_MACHINE_DB(folder_, 1), DB_LOADED);
    EXPECT_NEAR(MACHINE_DB.f_max(2), 1200.0 * NEWTONS_PER_POUND / 1000.0, 1e-9);
    EXPECT_EQ(MACHINE_DB.name(2), "Pedestal 2");
}

} // namespace
} // namespace kv
