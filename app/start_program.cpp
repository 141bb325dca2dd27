#include "app/start_program.h"

#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/view_fit.h"
#include "datafile_versions/before_v6/datafile_v4_x.h"
#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/frame/frame.h"
#include "platform/frame/message_boxes.h"
#include "platform/qt/gui_thread.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "platform/system/platform_info.h"
#include "results/result_areas.h"
#include "view/result_view_hooks.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "words/version_text.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <memory>

namespace kv {
namespace {

constexpr std::array kRequiredFiles{
    RequiredFile{"Material.dbs", "Material_txt.dbs",
                 "A required database file, MATERIAL.DBS, was not found. "},
    RequiredFile{"Kavrons.dll", nullptr, "A required .DLL file, KAVRONS.DLL, was not found. "},
    RequiredFile{"Electrode.dbs", nullptr, "A required database file, ELECTRODE.DBS, was not found. "},
    RequiredFile{"Workpiece.dbs", nullptr, "A required database file, WORKPIECE.DBS, was not found. "},
    RequiredFile{"Machine.dbs", nullptr, "A required database file, MACHINE.DBS, was not found. "},
    RequiredFile{"Sentry.exe", nullptr, "A required program component, Sentry.exe, was not found. "},
};

constexpr const char* DIALOG_RESOURCES_MISSING =
    "The dialog resources of Kavron, resources/dialogs, were not found or are damaged. ";

std::unique_ptr<dialogs::Dialog> g_welcome;

std::string current_folder() {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

bool in_program_folder(const char* name) {
    return name && file_exists(PROGRAM_FOLDER + "/" + name);
}

void stop_starting(const char* message) {
    message_box("Error Starting Kavron", message, BoxButtons::Ok, BoxIcon::Error);
}

// The first required file that is missing shows its message; false then. The dialog resources are
// required as the databases are: without them no dialog opens, not even the progress window of a run.
bool required_files_present() {
    for (const RequiredFile& f : kRequiredFiles) {
        if (in_program_folder(f.name) || in_program_folder(f.other_name)) continue;
        stop_starting(f.message);
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dialogs::template_path(welcome_resource(WINDOWS_VERSION, LANGUAGE)),
                                          ec)) {
        stop_starting(DIALOG_RESOURCES_MISSING);
        return false;
    }
    return true;
}

// Enters the folder Work, creating it when it cannot be entered; failures are not reported (the
// file prompts then start in the program folder).
void enter_work_folder() {
    WORK_FOLDER = std::string(trim_right(PROGRAM_FOLDER)) + "/Work";
    std::error_code ec;
    std::filesystem::current_path(WORK_FOLDER, ec);
    if (!ec) return;
    std::filesystem::create_directory(WORK_FOLDER, ec);
    std::filesystem::current_path(WORK_FOLDER, ec);
}

void set_start_values() {
    JOB_BASE_NAME.clear();
    BATCH_LIST(0).clear();
    LAST_DATA_FOLDER.clear();
    RESULT_VIEW_STATE.mesh_overlay = 0;
    ISOTHERM_KIND = 0;
    RESULT_VIEW_STATE.animation_command = 1;
    BATCH_COUNT = 0;
    BATCH_INDEX = 0;
    KEEP_ZOOM = 0;
    for (int base : {0, 5}) {
        ZOOM_SLIDERS(base + 1) = ZOOM_RESET_1;
        ZOOM_SLIDERS(base + 2) = ZOOM_RESET_2;
        ZOOM_SLIDERS(base + 3) = ZOOM_RESET_3;
    }
    VIEW_OPTIONS.splash = 1;
    VIEW_OPTIONS.electrodes = 1;
    VIEW_OPTIONS.workpieces = 1;
    OPEN_FOLDER_ONLY = 0;
    VIEW_OPTIONS.nugget_sizes = 2;
}

// False when the template cannot be loaded (it is there, the required files said so, but damaged).
bool show_welcome_dialog() {
    g_welcome = dialogs::load_dialog(welcome_resource(WINDOWS_VERSION, LANGUAGE));
    if (!g_welcome) return false;
    g_welcome->set_text(WELCOME_VERSION_CONTROL, welcome_version_text());
    g_welcome->set_callback(1, WELCOME_CB);
    g_welcome->show_modeless();
    return true;
}

} // namespace

std::span<const RequiredFile> required_files() {
    return kRequiredFiles;
}

int welcome_resource(int windows_version, int language) {
    const bool german = language == LANGUAGE_GERMAN;
    if (windows_version >= kReportedWindowsMajor) return german ? 269 : 253;
    return german ? 272 : 130;
}

std::string welcome_version_text() {
    return "Kavron (R)  Version " + version_text_right_trimmed(VERSION_TABLE(VERSION_PROGRAM));
}

dialogs::Dialog* welcome_dialog() {
    return g_welcome.get();
}

void drop_welcome_dialog() {
    g_welcome.reset();
}

bool start_up() {
    Frame* frame = Frame::instance();
    if (!frame) return false;
    frame->set_exit_question(false);
    FRAME_SIZE.use_preferred = 0;
    PROGRAM_FOLDER = current_folder();
    LOAD_PREFERENCES();
    LANGUAGE = LANGUAGE_ENGLISH;
    if (!lay_out_frame("Untitled", true)) return false;
    FIX_WINDOW_STYLES();
    frame->show();
    SOLVER_THREADS = 0;
    VERSION_TABLE(VERSION_PROGRAM) = PROGRAM_VERSION;
    VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
    VERSION_TABLE(VERSION_SHAPE_DBS) = f32(10.8);
    VERSION_TABLE(VERSION_MACHINE_DB) = f32(11.35);
    PROGRAM_FOLDER = current_folder();
    MATERIAL_DB_NAME = "Material";
    MATERIAL_DB_FOLDER = PROGRAM_FOLDER;
    bool done = false;
    MENU_CLEAR_SCREEN(done);
    int processors = PROCESSOR_COUNT, major = WINDOWS_VERSION;
    DETECT_PLATFORM(processors, major);
    PROCESSOR_COUNT = processors;
    WINDOWS_VERSION = major;
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
    if (!required_files_present()) return false;
    enter_work_folder();
    register_v11_x_readers();     // the loader's readers of the older 11.x data files
    register_v10_x_readers();     // and of versions 10.64 to 11.1
    register_v10_early_readers(); // and of versions 10.3 to 10.63
    register_v9_89_readers();     // and of versions 9.87 to 10.2
    register_v9_71_readers();     // and of versions 8.8 to 9.86
    register_v8_x_readers();      // and of versions 7.2 to 8.7
    register_v7_0_readers();      // and of versions 6.0 to 7.02
    register_before_v6_readers(); // and of 4.0 to 5.8, which the version gate keeps from them
    // A new model starts without the mesh and the results of the last one.
    register_reset_hook(ResetStage::MeshAndResults, clear_mesh);
    register_result_reset();
    install_result_drawing(); // the result loaders draw the panel and the field through it
    RESET_MODEL();
    // A database that could not be read has shown its message; a task saved against it would be wrong.
    if (DATABASE_RELOAD_STATUS != 1) return false;
    set_start_values();
    ENABLE_MENUS();
    if (!show_welcome_dialog()) {
        stop_starting(DIALOG_RESOURCES_MISSING);
        return false;
    }
    return true;
}

} // namespace kv

void FIX_WINDOW_STYLES() {
    kv::Frame* frame = kv::Frame::instance();
    if (!frame) return;
    kv::call_on_gui_thread([frame] {
        QMainWindow* w = frame->window();
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        w->setWindowFlag(Qt::WindowFullscreenButtonHint, false);
        if (shown) w->show();
    });
}

void DETECT_PLATFORM(int& processors, int& major_version) {
    int p = processors, m = major_version;
    if (!kv::detect_platform(p, m)) {
        kv::message_box("Platform Error", "GetVersion call failed with status 1", kv::BoxButtons::Ok,
                        kv::BoxIcon::Warning);
        return;
    }
    processors = p;
    major_version = m;
}

void WELCOME_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent) {
    if (control_id == 1) dialog.close(1);
}

int START_PROGRAM() {
    if (!kv::start_up()) return 1;
    kv::Frame* frame = kv::Frame::instance();
    frame->run_message_loop();
    return 0;
}

int MAIN_PROGRAM() {
    kv::ensure_gui_application();
    kv::install_qt_message_boxes();
    kv::dialogs::install_qt_dialog_host();
    kv::Frame frame;
    kv::dialogs::set_dialog_owner(frame.window());
    if (!BUILD_MENU_BAR()) return 1;
    const int code = START_PROGRAM();
    kv::end_result_display();
    kv::drop_welcome_dialog();
    return code;
}
