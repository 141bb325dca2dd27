#include "app/save_as_commands.h"

#include "app/batch_commands.h"
#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "loader/datafile_printout.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using kv::FileNamePrompt;

enum class AfterSave { Editor, Nothing };

bool batch_open() {
    return !kv::trim_blanks(BATCH_LIST(0)).empty();
}

void save_under_new_name(FileNamePrompt prompt, void (*writer)(int&), AfterSave after, bool& done) {
    const std::string kept_name = JOB_BASE_NAME, kept_folder = WORK_FOLDER;
    const auto put_back = [&] {
        JOB_BASE_NAME = kept_name;
        WORK_FOLDER = kept_folder;
        std::error_code ec;
        fs::current_path(WORK_FOLDER, ec);
    };
    // The task saved is the one stored in the current data file; one that cannot be loaded again
    // leaves the program without a job, and nothing is saved.
    if (kv::job_file_present("dat")) {
        int status = 0;
        kv::reload_job(status);
        if (status < 0) {
            if (batch_open()) kv::enter_batch_without_entry();
            return;
        }
    }
    std::string name = kv::trim_blanks(JOB_BASE_NAME).empty() ? std::string() : kv::job_data_file_name();
    std::string folder;
    if (!kv::ask_file_name(prompt, LANGUAGE, name, folder)) return;
    JOB_BASE_NAME = (fs::path(folder) / name).string();
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;

    int status = 0;
    writer(status);
    if (status < 0) {
        SHOW_STATUS(status); // names the file that could not be written
        put_back();
        return;
    }
    if (batch_open()) {
        put_back();
        done = true;
        return;
    }
    RESET_MAIN_WINDOW(kv::job_data_file_name());
    kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES);
    ENABLE_MENUS();
    done = true;
    if (after == AfterSave::Nothing) return;
    MENU_CLEAR_SCREEN(done);
    if (WELD_TASK_INPUT.PROCESS_TYPE == 2) {
        MENU_EDIT_DATA_FILE(done);
    } else {
        // The input wizard edits the task saved, as Input > "Edit Input Wizard..." does.
        kv::run_menu_routine("MENU_EDIT_INPUT_WIZARD", done);
    }
    done = true;
}

constexpr kv::SaveAsVersion kVersions[] = {
    {"MENU_SAVE_AS_V10_6", FileNamePrompt::ASK_SAVE_V9_FILE, WRITE_DAT_V10_6, MENU_SAVE_AS_V10_6},
    {"MENU_SAVE_AS_V10_0", FileNamePrompt::ASK_SAVE_V9_FILE, WRITE_DAT_V10_0, MENU_SAVE_AS_V10_0},
    {"MENU_SAVE_AS_V9_0", FileNamePrompt::ASK_SAVE_V9_FILE, WRITE_DAT_V9_0, MENU_SAVE_AS_V9_0},
    {"MENU_SAVE_AS_V8_0", FileNamePrompt::ASK_SAVE_V8_FILE, WRITE_DAT_V8_0, MENU_SAVE_AS_V8_0},
    {"MENU_SAVE_AS_V7_0", FileNamePrompt::ASK_SAVE_V7_FILE, WRITE_DAT_V7_02, MENU_SAVE_AS_V7_0},
    {"MENU_SAVE_AS_V6_0", FileNamePrompt::ASK_SAVE_V6_FILE, WRITE_DAT_V6_0, MENU_SAVE_AS_V6_0},
};

void run_version(int row, bool& done) {
    const kv::SaveAsVersion& v = kVersions[row];
    save_under_new_name(v.prompt, v.writer, AfterSave::Nothing, done);
}

} // namespace

namespace kv {

std::span<const SaveAsVersion> save_as_versions() {
    return kVersions;
}

void bind_save_as_commands() {
    bind_menu_routine("MENU_SAVE_AS", MENU_SAVE_AS);
    for (const SaveAsVersion& v : kVersions)
        bind_menu_routine(v.routine, v.command);
    bind_menu_routine("MENU_PRINT_DATA_FILE", MENU_PRINT_DATA_FILE);
}

} // namespace kv

void MENU_SAVE_AS(bool& done) {
    save_under_new_name(FileNamePrompt::ASK_SAVE_DATA_FILE, SAVE_DATA_FILE, AfterSave::Editor, done);
}
void MENU_SAVE_AS_V10_6(bool& done) {
    run_version(0, done);
}
void MENU_SAVE_AS_V10_0(bool& done) {
    run_version(1, done);
}
void MENU_SAVE_AS_V9_0(bool& done) {
    run_version(2, done);
}
void MENU_SAVE_AS_V8_0(bool& done) {
    run_version(3, done);
}
void MENU_SAVE_AS_V7_0(bool& done) {
    run_version(4, done);
}
void MENU_SAVE_AS_V6_0(bool& done) {
    run_version(5, done);
}

void MENU_PRINT_DATA_FILE(bool& done) {
    int selector = kv::PRINT_ALL;
    PRINT_DATA_FILE(selector);
    done = true;
}
