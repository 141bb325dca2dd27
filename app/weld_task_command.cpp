// The weld task description command.
#include "app/weld_task_command.h"

#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/input_wizard_command.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/simulation_commands.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/preferred_parameters_dialog.h"
#include "planning/quick_test_dialog.h"
#include "planning/weld_task_dialog.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/paths.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/workspace_dialog.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/sheet_stack.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "WTD - Weld Task Description";
constexpr const char* kSpotOnlyQuestion =
    "The Weld Planning function is designed for Spot Welding of sheets only.        \n\n"
    "If you continue, all Workpiece objects will be converted to sheets.        \n\n"
    "Do you want to continue?";

// A job for a description without one: a new data file with the default task and its sheet stack.
// False when the prompt was cancelled or the file could not be written (the task stands as it was).
bool ensure_job() {
    if (!kv::trim_blanks(JOB_BASE_NAME).empty()) return true;
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_NEW_DATA_FILE, LANGUAGE, name, folder)) return false;
    return kv::create_job_file((fs::path(folder) / name).string(), folder, true, false);
}

// A task of at most one object is described anew: the default task with its sheet stack.
void ensure_sheets() {
    if (OBJECT_MODEL.OBJECT_COUNT > 1) return;
    RESET_MODEL();
    BUILD_SHEET_STACK();
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) SHOW_STATUS(status);
}

void run_engine(int procedure, int kind) {
    SIM_CONTROL.PROCEDURE_TYPE = procedure;
    int resume = 0;
    RUN_SIMULATION(kind, resume);
}

} // namespace

namespace kv {

// The workspace's drawing of the model and its Save As serve the description dialog as well.
void ProgramWeldTaskDialogHost::redraw_model() {
    REDRAW_MODEL();
}
void ProgramWeldTaskDialogHost::save_data_as() {
    bool saved = false;
    SAVE_DATA_AS(saved);
}
void ProgramWeldTaskDialogHost::reload_job(int& status) {
    kv::reload_job(status);
}
int ProgramWeldTaskDialogHost::open_quick_test() {
    int result = 0;
    OPEN_QUICK_TEST(result);
    return result;
}
void ProgramWeldTaskDialogHost::open_preferred_parameters() {
    OPEN_WSS_PREFERENCES();
}
void ProgramWeldTaskDialogHost::open_adhesive() {
    OPEN_ADHESIVE();
}
// The quick test keeps the upper part of the drawing area, as the machine settings do.
void ProgramWeldTaskDialogHost::use_upper_area() {
    SET_DRAWING_AREA(1);
    use_upper_drawing_area();
}

void bind_weld_task_command() {
    static ProgramWeldTaskDialogHost host;
    weld_task_dialog_slot().install(&host);
    bind_menu_routine("MENU_WELD_TASK", MENU_WELD_TASK);
}

} // namespace kv

void MENU_WELD_TASK(bool& result) {
    result = true;
    if (WELD_TASK_INPUT.PROCESS_TYPE != 1 &&
        kv::message_box(kCaption, kSpotOnlyQuestion, kv::BoxButtons::YesNo, kv::BoxIcon::Question,
                        kv::BoxAnswer::No) != kv::BoxAnswer::Yes)
        return;
    // Saved under a new name in the description dialog: the dialog opens again on the new file.
    bool renamed = REPEAT_REQUEST == 1;
    for (;;) {
        if (renamed) {
            RESET_MAIN_WINDOW(kv::job_data_file_name());
            kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES);
        }
        if (!ensure_job()) {
            result = false;
            return;
        }
        ensure_sheets();
        int status = 0;
        OPEN_WELD_TASK(status);
        WIZARD_STEP = kv::WIZARD_NO_STEP;
        if (REPEAT_REQUEST == 1) {
            renamed = true;
            continue;
        }
        bool cleared = false;
        MENU_CLEAR_SCREEN(cleared);
        if (status == kv::WELD_TASK_START) run_engine(4, 8);
        if (status == kv::WELD_TASK_QUICK) run_engine(0, 0);
        ENABLE_MENUS();
        return;
    }
}
