// The input wizard's commands and driver.
#include "app/input_wizard_command.h"

#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/simulation_commands.h"
#include "app/view_fit.h"
#include "curves/job_snapshot.h"
#include "loader/database_check.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/procedure_dialogs.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/frame/frame.h"
#include "platform/records/paths.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "view/mesh_view.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/block_outlines.h"
#include "workspace/sheet_stack.h"
#include "workspace/workspace_entry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kResultsCaption = "New Input Wizard:";
constexpr const char* kResultsWarning =
    "WARNING: You are working with an existing datafile that contains simulation results.  \n\n"
    "Going further will generate new data overwriting the exsisting datafile,  \n"
    "which may cause the existing simulation results no longer available.  \n\n"
    "Do you still want to continue to overwrite the existing datafile?";
constexpr unsigned kEveryViewPart = kv::VIEW_RESET_FIELD_SCALES | kv::VIEW_RESET_CURVE_SCALES |
                                    kv::VIEW_RESET_CURVE_CHOICE | kv::VIEW_RESET_LOBE_PLOT;

// The finish's choice by the way the last step closed.
enum class Finish { Start, Edit, Planning };

void reset_zoom() {
    KEEP_ZOOM = 0;
    ZOOM_SLIDERS(1) = kv::ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = kv::ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = kv::ZOOM_RESET_3;
}

// A new job's files are written under a temporary name beside the chosen file until the wizard
// finishes, so that Cancel leaves the chosen file, and the job open before, as they were.
std::string g_temporary_base;

std::string temporary_base(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / (".~" + name)).string();
}

// Every file of the temporary base: its extension and path.
std::vector<std::pair<std::string, fs::path>> temporary_files() {
    std::vector<std::pair<std::string, fs::path>> out;
    if (g_temporary_base.empty()) return out;
    const fs::path base(g_temporary_base);
    const std::string prefix = base.filename().string() + ".";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base.parent_path(), ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() > prefix.size() && file.starts_with(prefix) && e.is_regular_file(ec))
            out.emplace_back(file.substr(prefix.size()), e.path());
    }
    return out;
}

// The finish: the files written so far take the chosen name (each rename replaces its file whole).
void adopt_chosen_name() {
    std::string& chosen = kv::wizard_new_job_base();
    if (g_temporary_base.empty() || chosen.empty()) return;
    std::error_code ec;
    for (const auto& [ext, path] : temporary_files())
        fs::rename(path, kv::with_extension(chosen, ext), ec);
    JOB_BASE_NAME = chosen;
    g_temporary_base.clear();
    chosen.clear();
}

void drop_temporary_files() {
    std::error_code ec;
    for (const auto& file : temporary_files())
        fs::remove(file.second, ec);
    g_temporary_base.clear();
    kv::wizard_new_job_base().clear();
}

bool process_list_present(const std::string& base) {
    std::error_code ec;
    for (const char* ext : {".lst", ".LST", ".Lst"})
        if (fs::exists(base + ext, ec)) return true;
    return false;
}

// A model defined by blocks is offered the contour-line method; false when the user cancelled.
bool settle_geometry_method() {
    if (MODEL_HEADER.GEOMETRY_METHOD != kv::GEOMETRY_BLOCKS) return true;
    int answer = 0;
    CHOOSE_GEOMETRY_METHOD(answer);
    if (answer == 0) return false;
    if (MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS) BUILD_BLOCK_OUTLINES();
    return true;
}

void retitle_after_save_as() {
    RESET_MAIN_WINDOW(kv::job_data_file_name());
    kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES);
}

// Writes the task and hands it on. A failed write ends the finish before the dispatch: neither the
// engine nor the workspace would see what the wizard made, and the task stays in memory for Save As.
void finish(Finish how) {
    WIZARD_STEP = kv::WIZARD_NO_STEP;
    if (!settle_geometry_method()) return;
    adopt_chosen_name();
    for (;;) {
        CHECK_AGAINST_DATABASES();
        OBJECT_MODEL.CURRENT_OBJECT = 1;
        MACHINE_MODEL.CURRENT_TOOL = 1;
        int status = 0;
        SAVE_DATA_FILE(status);
        if (status < 0) {
            if (status != kv::STATUS_DECLINED) SHOW_STATUS(status);
            return;
        }
        REPEAT_REQUEST = 0;
        bool done = false;
        if (SIM_CONTROL.PROCEDURE_TYPE == 4 || how == Finish::Planning) {
            kv::run_menu_routine("MENU_WELD_TASK", done);
            WIZARD_STEP = kv::WIZARD_NO_STEP;
        } else if (WELD_TASK_INPUT.PROCESS_TYPE == 2 || how == Finish::Edit) {
            MODEL_EDITABLE = 1;
            MENU_EDIT_DATA_FILE(done);
        } else {
            WIZARD_STEP = 88;
            int kind = SIM_CONTROL.PROCEDURE_TYPE == 0 ? 0 : 8, resume = 0;
            kv::wizard_engine_host().run_simulation(kind, resume);
            WIZARD_STEP = kv::WIZARD_NO_STEP;
        }
        const int lines = MODEL_HEADER.SYMMETRY_LINES;
        if (lines == 1 || lines == 2) RESULT_VIEW_STATE.full_symmetry = 1;
        if (lines == 0 || lines == 3) RESULT_VIEW_STATE.full_symmetry = 0;
        if (REPEAT_REQUEST != 1) return;
        // Saved under a new name with a batch open: the finish runs again for the renamed file.
        retitle_after_save_as();
    }
}

// The steps in order; returns how the wizard ends: no finish (cancelled, weld planning from step
// 2), or the finish's choice.
bool run_steps(Finish& how) {
    int step = 1;
    for (;;) {
        int code = kv::WIZARD_CANCEL;
        switch (step) {
        case 1:
            RUN_WIZARD_STEP1(code);
            break;
        case 2:
            RUN_WIZARD_STEP2(code);
            break;
        case 3:
            RUN_WIZARD_STEP3(code);
            break;
        case 4:
            RUN_WIZARD_STEP4(code);
            break;
        case 5:
            RUN_WIZARD_STEP5(code);
            break;
        case 6:
            RUN_WIZARD_STEP6(code);
            break;
        default:
            RUN_WIZARD_STEP7(code);
            break;
        }
        if (step == 7) {
            if (code == kv::WIZARD_CANCEL)
                how = Finish::Edit;
            else if (code == kv::WIZARD_BACK || code < 0) {
                step = 6;
                continue;
            } else if (code == kv::WIZARD_PLANNING)
                how = Finish::Planning;
            else
                how = Finish::Start;
            return true;
        }
        if (code == kv::WIZARD_CANCEL) return false;
        if (code == kv::WIZARD_BACK) {
            step = std::max(1, step - 1);
            continue;
        }
        if (step == 2) {
            if (code == kv::WIZARD_FINISH) {
                how = Finish::Start; // projection welding: the finish opens the workspace
                return true;
            }
            if (NEW_INPUT_FLAG == 1) BUILD_SHEET_STACK();
            if (code == kv::WIZARD_PLANNING) {
                adopt_chosen_name();
                bool done = false;
                kv::run_menu_routine("MENU_WELD_TASK", done);
                WIZARD_STEP = kv::WIZARD_NO_STEP;
                return false;
            }
        }
        ++step;
    }
}

int new_input_wizard_for_step1() {
    bool result = false;
    MENU_NEW_INPUT_WIZARD(result);
    return result ? 1 : 0;
}

} // namespace

namespace kv {

void SimulationEngineHost::run_simulation(int& kind, int& resume) {
    RUN_SIMULATION(kind, resume);
}

HostSlot<WizardEngineHost>& wizard_engine_slot() {
    static SimulationEngineHost engine;
    static HostSlot<WizardEngineHost> slot(engine);
    return slot;
}

namespace {
// What a new data file leaves of the display and the job state.
void reset_new_job_display(bool view_switches) {
    BATCH_LIST(0).clear();
    BATCH_COUNT = 0;
    BATCH_INDEX = 0;
    reset_file_view(kEveryViewPart);
    auto& models = SIM_CONTROL.SIM_MODELS;
    models.electrical = models.thermal = models.mechanical = 1;
    if (view_switches) VIEW_OPTIONS.splash = VIEW_OPTIONS.electrodes = VIEW_OPTIONS.workpieces = 1;
}
} // namespace

bool create_job_file(const std::string& base, const std::string& folder, bool with_stack,
                     bool view_switches) {
    // The task, name and folders stand as they were when the new file cannot be written.
    auto kept = std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
    const std::string kept_name = JOB_BASE_NAME, kept_work = WORK_FOLDER, kept_last = LAST_DATA_FOLDER;
    JOB_BASE_NAME = base;
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;
    RESET_MODEL();
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
    if (with_stack) BUILD_SHEET_STACK();
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        WELD_TASK_MODEL = *kept;
        JOB_BASE_NAME = kept_name;
        WORK_FOLDER = kept_work;
        LAST_DATA_FOLDER = kept_last;
        return false;
    }
    RESET_MAIN_WINDOW(job_data_file_name());
    reset_new_job_display(view_switches);
    ENABLE_MENUS();
    return true;
}

namespace {

// The wizard's steps on the shell: the model drawing beside the steps, the reload, the inner wizard of
// step 1, the mesh and object drawings of step 7 and the procedures' option dialogs.
class ProgramWizardHost final : public WizardHost {
  public:
    void redraw_model() override { REDRAW_MODEL(); }
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void reload_job(int& status) override { kv::reload_job(status); }
    int new_input_wizard() override { return new_input_wizard_for_step1(); }
    void draw_mesh(int mode) override { DRAW_MESH(mode); }
    void draw_object_model(int page) override { DRAW_OBJECT_MODEL(page); }
    void open_current_optimization() override { OPEN_CURRENT_OPTIMIZATION(); }
    void open_lobe_parameters() override { OPEN_LOBE_PARAMETERS(); }
};

} // namespace

void bind_input_wizard_commands() {
    bind_menu_routine("MENU_NEW_INPUT_WIZARD", MENU_NEW_INPUT_WIZARD);
    bind_menu_routine("MENU_EDIT_INPUT_WIZARD", MENU_EDIT_INPUT_WIZARD);
    static ProgramWizardHost host;
    wizard_slot().install(&host);
}

} // namespace kv

void MENU_NEW_INPUT_WIZARD(bool& result) {
    result = false;
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_NEW_DATA_FILE, LANGUAGE, name, folder)) return;
    const std::string base = (fs::path(folder) / name).string();
    // A job with results is overwritten only when the user says so, before anything is written.
    if (process_list_present(base) &&
        kv::message_box(kResultsCaption, kResultsWarning, kv::BoxButtons::YesNo, kv::BoxIcon::Warning,
                        kv::BoxAnswer::No) != kv::BoxAnswer::Yes)
        return;
    // What Cancel puts back: the job open before, its folders, batch and title.
    const kv::JobSnapshot before;
    const std::string kept_work = WORK_FOLDER, kept_last = LAST_DATA_FOLDER;
    const auto kept_batch = BATCH_LIST;
    const int32_t kept_count = BATCH_COUNT, kept_index = BATCH_INDEX;
    kv::Frame* frame = kv::Frame::instance();
    const std::string kept_title = frame ? frame->title() : std::string();
    // The wizard writes under a temporary name beside the chosen file; the finish renames its files.
    const std::string temporary = temporary_base(folder, name);
    if (!kv::create_job_file(temporary, folder, false, true)) return;
    g_temporary_base = temporary;
    kv::wizard_new_job_base() = base;
    RESET_MAIN_WINDOW(kv::with_extension(name, "dat"));
    NEW_INPUT_FLAG = 1;
    WIZARD_EDIT_MODE = 0;
    bool done = false;
    RUN_INPUT_WIZARD(done);
    if (g_temporary_base != temporary) {
        result = true;
        return;
    }
    // Cancelled: no file of the new job stays, and the program is back at the job it had.
    drop_temporary_files();
    before.restore();
    WORK_FOLDER = kept_work;
    LAST_DATA_FOLDER = kept_last;
    BATCH_LIST = kept_batch;
    BATCH_COUNT = kept_count;
    BATCH_INDEX = kept_index;
    bool cleared = false;
    MENU_CLEAR_SCREEN(cleared); // the drawing of the task given up goes
    if (frame) frame->set_title(kept_title);
}

void MENU_EDIT_INPUT_WIZARD(bool& result) {
    WIZARD_EDIT_MODE = 1;
    RUN_INPUT_WIZARD(result);
    result = true;
}

void RUN_INPUT_WIZARD(bool& result) {
    REPEAT_REQUEST = 0;
    // The wizard works with the material database of the program folder.
    kv::MATERIAL_DB_NAME = "Material";
    kv::MATERIAL_DB_FOLDER = PROGRAM_FOLDER;
    WIZARD_STEP = 1;
    const std::string entry_name = JOB_BASE_NAME;
    SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height);
    Finish how = Finish::Start;
    if (run_steps(how)) finish(how);
    WIZARD_STEP = kv::WIZARD_NO_STEP;
    const int lines = MODEL_HEADER.SYMMETRY_LINES;
    if (lines == 1 || lines == 2) RESULT_VIEW_STATE.full_symmetry = 1;
    if (lines == 0 || lines == 3) RESULT_VIEW_STATE.full_symmetry = 0;
    if (JOB_BASE_NAME != entry_name) reset_zoom();
    ENABLE_MENUS();
    result = true;
}
