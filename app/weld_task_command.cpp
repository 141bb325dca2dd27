// The weld task description command.
#include "app/weld_task_command.h"

#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/simulation_commands.h"
#include "model/program_words/shell_state.h"
#include "model/program_words/view_state.h"
#include "model/weld_task_model.h"
#include "planning/preferred_parameters_dialog.h"
#include "planning/quick_test_dialog.h"
#include "planning/weld_task_dialog.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/paths.h"
#include "workspace/dialogs/workspace_dialog.h"

#include <filesystem>
#include <string>

namespace {

// A job for a description without one: the data file the user names.
bool ensure_job() {
    if (!kv::trim_blanks(JOB_BASE_NAME).empty()) return true;
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_SAVE_DATA_FILE, LANGUAGE, name, folder)) return false;
    JOB_BASE_NAME = (std::filesystem::path(folder) / name).string();
    WORK_FOLDER = folder;
    RESET_MAIN_WINDOW(kv::job_data_file_name());
    return true;
}

void run_engine(int procedure, int kind) {
    SIM_CONTROL.PROCEDURE_TYPE = procedure;
    int resume = 0;
    RUN_SIMULATION(kind, resume);
}

} // namespace

namespace kv {

void bind_weld_task_command() {
    weld_task_dialog_hooks().reload_job = reload_job;
    // The workspace's drawing of the model and its Save As serve the description dialog as well.
    weld_task_dialog_hooks().redraw_model = REDRAW_MODEL;
    weld_task_dialog_hooks().save_data_as = [] {
        bool saved = false;
        SAVE_DATA_AS(saved);
    };
    weld_task_dialog_hooks().open_preferred_parameters = OPEN_WSS_PREFERENCES;
    weld_task_dialog_hooks().open_quick_test = [] {
        int result = 0;
        OPEN_QUICK_TEST(result);
        return result;
    };
    weld_task_dialog_hooks().use_upper_area = USE_UPPER_DRAWING_AREA;
    bind_menu_routine("MENU_WELD_TASK", MENU_WELD_TASK);
}

} // namespace kv

void MENU_WELD_TASK(bool& done) {
    if (!ensure_job()) return;
    for (;;) {
        REPEAT_REQUEST = 0;
        int status = 0;
        OPEN_WELD_TASK(status);
        if (status == kv::WELD_TASK_REOPEN && REPEAT_REQUEST == 1) {
            RESET_MAIN_WINDOW(kv::job_data_file_name());
            continue;
        }
        ENABLE_MENUS();
        if (status == kv::WELD_TASK_START) run_engine(4, 8);
        if (status == kv::WELD_TASK_QUICK) run_engine(0, 0);
        break;
    }
    done = true;
}
