// Wizard steps 1 (the data file, problem ID and note) and 2 (the kind of welding process).
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/paths.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/sheet_stack.h"
#include "workspace/workspace_words.h"

#include <filesystem>
#include <string>

namespace kv {
namespace {

using dialogs::Dialog;
using dialogs::DialogEvent;
namespace fs = std::filesystem;

enum Step1Control : int {
    S1_LABEL = 1712,
    S1_DATA_FILE = 1470,
    S1_PROBLEM_ID = 1062,
    S1_NOTE = 1418,
};
enum Step2Control : int {
    S2_SPOT = 1514,
    S2_PROJECTION = 1515,
    S2_PLANNING = 1747,
};

constexpr const char* QUESTION_CAPTION = "New Input Wizard:";
constexpr const char* RESULTS_WARNING =
    "WARNING: You are working with an existing datafile that contains simulation results.  \n\n"
    "Going further will generate new data overwriting the exsisting datafile,  \n"
    "which may cause the existing simulation results no longer available.  \n\n"
    "Do you still want to continue to overwrite the existing datafile?";
constexpr const char* EARLIER_VERSION_QUESTION =
    "You are working with an existing datafile from an earlier version           \n"
    "that didn't support the New Input Wizard. \n\n"
    "Going further will generate new data overwriting the exsisting datafile.       \n\n"
    "Do you still want to continue to overwrite the existing datafile?";
constexpr double FIRST_WIZARD_VERSION = 6.500001;

// A text of the model without its trailing blanks.
std::string without_trailing_blanks(const std::string& s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

// Step 1 ignores a second Next while the first is still being handled (a question is open).
int next_guard = 0;

// The data file of the job, written with the platform's separator; "None" without a job.
std::string data_file_text() {
    const std::string& chosen = wizard_new_job_base();
    const std::string base(trim_blanks(chosen.empty() ? JOB_BASE_NAME : chosen));
    if (base.empty()) return "None";
    fs::path file = fs::path(base + ".dat");
    if (!file.has_parent_path()) file = fs::path(std::string(trim_blanks(WORK_FOLDER))) / file;
    return file.make_preferred().string();
}

// The process list an earlier simulation of the job left (".lst" in any case).
bool process_list_present() {
    const std::string base(trim_blanks(JOB_BASE_NAME));
    std::error_code ec;
    for (const char* ext : {".lst", ".LST", ".Lst"})
        if (fs::exists(base + ext, ec)) return true;
    return false;
}

bool confirm(const char* text) {
    return message_box(QUESTION_CAPTION, text, BoxButtons::YesNo, BoxIcon::Warning, BoxAnswer::No) ==
           BoxAnswer::Yes;
}

void step1_next(Dialog& d) {
    wizard::next_pause();
    if (next_guard == 1) return;
    next_guard = 1;
    if (!trim_blanks(JOB_BASE_NAME).empty()) {
        // The New Input Wizard asked about the results right after its file prompt.
        if (WIZARD_EDIT_MODE == 1 && process_list_present()) {
            const bool yes = confirm(RESULTS_WARNING);
            next_guard = 0;
            if (!yes) return;
            VERSION_TABLE(VERSION_OPEN_FILE) = VERSION_TABLE(VERSION_PROGRAM);
        } else if (VERSION_TABLE(VERSION_OPEN_FILE) < FIRST_WIZARD_VERSION) {
            const bool yes = confirm(EARLIER_VERSION_QUESTION);
            next_guard = 0;
            if (!yes) return;
        }
        d.close(WIZARD_NEXT);
        return;
    }
    const int status = wizard_host().new_input_wizard();
    next_guard = 0;
    if (status == 0) return;
    d.set_text(S1_DATA_FILE, data_file_text());
    d.close(WIZARD_NEXT);
}

void leave(Dialog& d, int code) {
    WIZARD_STEP = WIZARD_NO_STEP;
    d.close(code);
}

void show_process_type(Dialog& d) {
    const bool projection = WELD_TASK_INPUT.PROCESS_TYPE == 2;
    d.set_checked(projection ? S2_PROJECTION : S2_SPOT, true);
    d.set_checked(projection ? S2_SPOT : S2_PROJECTION, false);
    d.set_text(WIZ_NEXT,
               projection ? (german() ? "Bearbeiten" : "Go to Edit") : (german() ? "Vor >" : "Next >"));
    d.set_enabled(S2_PLANNING, !projection);
}

void step2_cancel(Dialog& d) {
    if (NEW_INPUT_FLAG == 1 && WELD_TASK_INPUT.PROCESS_TYPE == 1) {
        // A new spot-welding task: its data file holds the default task with its sheet stack.
        RESET_MODEL();
        BUILD_SHEET_STACK();
        wizard::save_shown();
    } else {
        wizard::reload_data_file();
    }
    leave(d, WIZARD_CANCEL);
}

} // namespace
} // namespace kv

void WIZARD_STEP1_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case S1_PROBLEM_ID:
        MODEL_HEADER.PROBLEM_ID = d.text(id).substr(0, PROBLEM_TEXT_LENGTH);
        break;
    case S1_NOTE:
        MODEL_HEADER.PROBLEM_NOTE = d.text(id).substr(0, PROBLEM_TEXT_LENGTH);
        break;
    case WIZ_NEXT:
        step1_next(d);
        break;
    case WIZ_CANCEL:
        if (NEW_INPUT_FLAG == 1) wizard::save_shown();
        leave(d, WIZARD_CANCEL);
        break;
    default:
        break;
    }
}

void RUN_WIZARD_STEP1(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(1, [](dialogs::Dialog& d) {
        const bool g = german();
        d.set_text(S1_LABEL,
                   WIZARD_EDIT_MODE == 1
                       ? (g ? "Aktuell geöffneten Datendateien:" : "The currently opened data file is:")
                       : (g ? "Neue Datendatei erstellen:" : "The new data file to be created is:"));
        next_guard = 0;
        SELECTED_POINT = 0;
        d.set_text(S1_DATA_FILE, data_file_text());
        d.set_text(S1_PROBLEM_ID, without_trailing_blanks(MODEL_HEADER.PROBLEM_ID));
        d.set_text(S1_NOTE, without_trailing_blanks(MODEL_HEADER.PROBLEM_NOTE));
        d.set_enabled(WIZ_SAVE, false);
        d.set_enabled(WIZ_BACK, false);
        for (int id : {int(S1_PROBLEM_ID), int(S1_NOTE), int(WIZ_NEXT), int(WIZ_CANCEL)})
            d.set_callback(id, WIZARD_STEP1_CB);
    });
}

void WIZARD_STEP2_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    WeldTaskInput& w = WELD_TASK_INPUT;
    switch (id) {
    case S2_SPOT:
    case S2_PROJECTION:
        w.PROCESS_TYPE = id == S2_SPOT ? 1 : 2;
        show_process_type(d);
        break;
    case WIZ_NEXT:
        wizard::next_pause();
        if (w.PROCESS_TYPE == 1 && OBJECT_MODEL.OBJECT_COUNT <= 1) BUILD_SHEET_STACK();
        if (!wizard::save_shown()) return; // the step stays open on a failed write
        d.close(w.PROCESS_TYPE);
        break;
    case WIZ_BACK:
        d.close(WIZARD_BACK);
        break;
    case WIZ_SAVE:
        wizard::save_shown();
        break;
    case S2_PLANNING:
        wizard::save_shown();
        leave(d, WIZARD_PLANNING);
        break;
    case WIZ_CANCEL:
        step2_cancel(d);
        break;
    default:
        break;
    }
}

void RUN_WIZARD_STEP2(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(2, [](dialogs::Dialog& d) {
        // The step shows spot welding for any type but projection welding; the model says the same,
        // so that Next goes on with the process shown.
        if (WELD_TASK_INPUT.PROCESS_TYPE != 2) WELD_TASK_INPUT.PROCESS_TYPE = 1;
        show_process_type(d);
        for (int id : {int(S2_SPOT), int(S2_PLANNING), int(S2_PROJECTION), int(WIZ_SAVE), int(WIZ_BACK),
                       int(WIZ_NEXT), int(WIZ_CANCEL)})
            d.set_callback(id, WIZARD_STEP2_CB);
    });
}
