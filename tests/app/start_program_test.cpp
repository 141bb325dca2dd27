#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/start_program.h"
#include "model/program_state.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/f32.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kv::test {
namespace {

// The program folder that the build lays out: databases, pictures, Sentry.
const char* const kProgramFiles[] = {"Material.dbs",  "Material.nam",  "Kavrons.dll", "Kavrona.dll",
                                     "Electrode.dbs", "Workpiece.dbs", "Machine.dbs", "Sentry.exe"};

class StartUp : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    }
    void TearDown() override {
        drop_welcome_dialog();
        JOB_BASE_NAME.clear();
        ShellFrameTest::TearDown();
    }
    void copy_program_files() {
        for (const char* name : kProgramFiles)
            fs::copy_file(fs::path(KV_PROGRAM_DIR) / name, folder.path() / name);
    }
    std::vector<MessageBoxRequest> boxes() { return user->boxes(); }
};

TEST_F(StartUp, AMissingRequiredFileStopsWithItsOneMessage) {
    struct Case {
        const char* name;
        std::set<std::string> present;
        const char* message;
    };
    const Case cases[] = {
        {"nothing", {}, "A required database file, MATERIAL.DBS, was not found. "},
        {"the text material database is enough",
         {"Material_txt.dbs"},
         "A required .DLL file, KAVRONS.DLL, was not found. "},
        {"electrode and machine missing",
         {"Material.dbs", "Kavrons.dll", "Workpiece.dbs", "Sentry.exe"},
         "A required database file, ELECTRODE.DBS, was not found. "},
        {"workpiece missing",
         {"Material.dbs", "Kavrons.dll", "Electrode.dbs", "Machine.dbs", "Sentry.exe"},
         "A required database file, WORKPIECE.DBS, was not found. "},
        {"machine missing",
         {"Material.dbs", "Kavrons.dll", "Electrode.dbs", "Workpiece.dbs"},
         "A required database file, MACHINE.DBS, was not found. "},
        {"Sentry missing",
         {"Material.dbs", "Kavrons.dll", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"},
         "A required program component, Sentry.exe, was not found. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : fs::directory_iterator(folder.path()))
            fs::remove_all(f.path());
        for (const std::string& name : c.present)
            folder.touch(name);
        const std::size_t before = boxes().size();
        EXPECT_FALSE(start_up());
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().caption, "Error Starting Kavron");
        EXPECT_EQ(boxes().back().text, c.message);
        EXPECT_EQ(boxes().back().icon, BoxIcon::Error);
        EXPECT_FALSE(fs::exists(folder.path() / "Work"));
        EXPECT_EQ(welcome_dialog(), nullptr);
    }
}

TEST_F(StartUp, AFullProgramFolderOpensTheFrameTheMenusAndTheWelcomeDialog) {
    copy_program_files();
    JOB_BASE_NAME = "left over";
    ZOOM_SLIDERS(6) = 5;
    ASSERT_TRUE(start_up());
    EXPECT_TRUE(boxes().empty()) << boxes().front().caption << ": " << boxes().front().text;
    EXPECT_EQ(frame->title(), "Kavron - Untitled");
    EXPECT_FALSE(frame->status_bar_shown());
    EXPECT_EQ(PROGRAM_FOLDER, folder.path().string());
    EXPECT_EQ(WORK_FOLDER, folder.file("Work"));
    EXPECT_EQ(fs::current_path(), folder.path() / "Work");
    EXPECT_EQ(LANGUAGE, 1);
    EXPECT_EQ(WINDOWS_VERSION, 6);
    EXPECT_GE(PROCESSOR_COUNT, 1);
    EXPECT_EQ(VERSION_TABLE(VERSION_MACHINE_DB), f32(11.35));
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(ZOOM_SLIDERS(6), 2000);
    EXPECT_EQ(VIEW_OPTIONS.nugget_sizes, 2);
    EXPECT_EQ(DISPLAY_MODE, -1);
    EXPECT_EQ(frame->menus().item_count(13), 6);
    EXPECT_FALSE(frame->menus().item(1, 4)->enabled);

    dialogs::Dialog* welcome = welcome_dialog();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->resource_id(), 253);
    EXPECT_EQ(welcome->caption(), "Welcome to Use Kavron");
    EXPECT_EQ(welcome->text(WELCOME_VERSION_CONTROL), "Kavron (R)  Version  11.6");
    EXPECT_TRUE(welcome->is_open());
    EXPECT_TRUE(welcome->click(1));
    EXPECT_FALSE(welcome->is_open());
    EXPECT_EQ(frame->title(), "Kavron - Untitled"); // the program goes on

    // A job appears in Work: its commands become usable in the Qt menus.
    QAction* edit = menu_action(*frame, "Input > Edit Data File...");
    QAction* view_mesh = menu_action(*frame, "Mesh > View Mesh");
    ASSERT_TRUE(edit && view_mesh);
    EXPECT_FALSE(edit->isEnabled());
    JOB_BASE_NAME = "Weld1";
    std::ofstream("Weld1.dat") << "x";
    ENABLE_MENUS();
    process_events();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(view_mesh->isEnabled());
    std::ofstream("Weld1.msh") << "x";
    ENABLE_MENUS();
    process_events();
    EXPECT_TRUE(view_mesh->isEnabled());
}

TEST_F(StartUp, MissingOrDamagedDialogResourcesStopWithTheirMessage) {
    const char* const text =
        "The dialog resources of Kavron, resources/dialogs, were not found or are damaged. ";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> templates; // fills the template folder
        bool work_folder;                               // whether start-up got as far as Work
    };
    const fs::path shipped = fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs";
    const Case cases[] = {
        {"no folder", [](const fs::path&) {}, false},
        {"a folder without the welcome dialog",
         [&](const fs::path& to) {
             fs::create_directories(to);
             fs::copy_file(shipped / "960.dlg", to / "960.dlg");
         },
         false},
        {"a damaged welcome dialog",
         [&](const fs::path& to) {
             fs::create_directories(to);
             std::ofstream(to / "253.dlg") << "dialog 253 oops\n";
         },
         true},
    };
    copy_program_files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::current_path(folder.path());
        fs::remove_all(folder.path() / "Work");
        const fs::path templates = folder.path() / ("templates_" + std::to_string(&c - cases));
        c.templates(templates);
        dialogs::set_template_folder(templates);
        const std::size_t before = boxes().size();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(start_up());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().caption, "Error Starting Kavron");
        EXPECT_EQ(boxes().back().text, text);
        EXPECT_EQ(boxes().back().icon, BoxIcon::Error);
        EXPECT_EQ(welcome_dialog(), nullptr);
        EXPECT_EQ(fs::exists(folder.path() / "Work"), c.work_folder);
    }
}

TEST_F(StartUp, ADamagedDatabaseEndsTheProgramWithExitCodeOne) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"Material.dbs", "", "A required material database, MATERIAL.DBS, was damaged. "},
        {"Machine.dbs", std::string("\x13\x9c\xf7\x01random bytes\xff\x00\x7f", 19),
         "A required machine database, MACHINE.DBS, was damaged. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::current_path(folder.path());
        for (const auto& f : fs::directory_iterator(folder.path()))
            fs::remove_all(f.path());
        copy_program_files();
        std::ofstream(folder.path() / c.file, std::ios::binary) << c.bytes;
        const std::size_t before = boxes().size();
        EXPECT_EQ(START_PROGRAM(), 1);
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().caption, "Error Loading Database");
        EXPECT_EQ(boxes().back().text, c.message);
        EXPECT_EQ(welcome_dialog(), nullptr);
        EXPECT_FALSE(frame->exited());
    }
}

TEST_F(StartUp, TheProgramEndsWithExitCodeZeroAfterExit) {
    copy_program_files();
    QTimer::singleShot(50, [this] { EXPECT_TRUE(press_menu(*frame, "File > Exit")); });
    EXPECT_EQ(START_PROGRAM(), 0);
    EXPECT_TRUE(frame->exited());
}

TEST(WelcomeDialog, IsChosenByPlatformAndLanguage) {
    ensure_gui_application();
    EXPECT_EQ(welcome_resource(6, 1), 253);
    EXPECT_EQ(welcome_resource(10, 1), 253);
    EXPECT_EQ(welcome_resource(5, 1), 130);
    EXPECT_EQ(welcome_resource(6, 2), 269);
    EXPECT_EQ(welcome_resource(0, 2), 272);
    for (int id : {130, 253, 269, 272}) {
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        auto d = dialogs::load_dialog(id);
        ASSERT_NE(d, nullptr) << id;
        EXPECT_TRUE(d->has_control(WELCOME_VERSION_CONTROL));
        EXPECT_TRUE(d->has_control(1));
        d->set_text(WELCOME_VERSION_CONTROL, welcome_version_text());
        EXPECT_TRUE(
            dialogs::render_dialog_png(*d, screenshots_folder() + "/welcome_" + std::to_string(id) + ".png"));
    }
}

} // namespace
} // namespace kv::test
