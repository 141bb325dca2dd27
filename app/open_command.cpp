// File > "&Open Data File..." and File > "&Close All".
#include "app/data_file_commands.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/paths.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kZoomCaption = "Open datafile:";
constexpr const char* kZoomQuestion = "Keep the same view zoom as the last opened datafile?         ";

constexpr unsigned kEveryViewPart = kv::VIEW_RESET_FIELD_SCALES | kv::VIEW_RESET_CURVE_SCALES |
                                    kv::VIEW_RESET_CURVE_CHOICE | kv::VIEW_RESET_LOBE_PLOT;

void reset_zoom() {
    KEEP_ZOOM = 0;
    ZOOM_SLIDERS(1) = kv::ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = kv::ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = kv::ZOOM_RESET_3;
}

void change_folder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
}

// Messages are off while Open loads and shows the job by itself, and on again however it ends.
struct QuietLoading {
    QuietLoading() { MESSAGES_ENABLED = 0; }
    ~QuietLoading() { MESSAGES_ENABLED = 1; }
    QuietLoading(const QuietLoading&) = delete;
    QuietLoading& operator=(const QuietLoading&) = delete;
};

// The job opened before could not be kept: it is loaded again, or, when that fails too (moved or
// damaged since), the program is left without a job.
void restore_previous_job(const std::string& kept_name, const std::string& kept_folder) {
    JOB_BASE_NAME = kept_name;
    WORK_FOLDER = kept_folder;
    change_folder(WORK_FOLDER);
    if (kv::trim_blanks(kept_name).empty()) return;
    RESET_MAIN_WINDOW(kv::job_data_file_name());
    int status = 0;
    kv::reload_job(status);
}

// The zoom of the last data file is offered only for a job that was simulated, after another job, when
// that job's view was zoomed and its window is known.
bool ask_to_keep_zoom(bool had_job) {
    const double x1 = SAVED_WORLD_WINDOWS(kv::RECT_X1, kv::SAVED_LAST_FILE);
    const double x2 = SAVED_WORLD_WINDOWS(kv::RECT_X2, kv::SAVED_LAST_FILE);
    if (!kv::job_file_present("lst") || !had_job || ZOOM_SLIDERS(kv::ZOOM_LAST_FILE) == kv::ZOOM_RESET_1 ||
        !(std::abs(x1) > 1e-6) || !(std::abs(x2) > 1e-6))
        return false;
    return kv::message_box(kZoomCaption, kZoomQuestion, kv::BoxButtons::YesNo, kv::BoxIcon::Question,
                           kv::BoxAnswer::No) == kv::BoxAnswer::Yes;
}

// Shows the most advanced view the job's files allow: the final results, else the mesh; false when
// neither applies or the display failed, so that the editor follows.
bool show_results_or_mesh() {
    const bool list = kv::job_file_present("lst"), curves = kv::job_file_present("lsg"),
               mesh = kv::job_file_present("msh");
    bool done = false;
    DISPLAY_STATUS = 1;
    if (list && curves && mesh)
        kv::run_menu_routine("MENU_FINAL_RESULTS", done);
    else if (mesh)
        MENU_VIEW_MESH(done);
    else
        return false;
    return DISPLAY_STATUS >= 0;
}

} // namespace

void MENU_OPEN_DATA_FILE(bool& done) {
    const std::string kept_name = JOB_BASE_NAME, kept_folder = WORK_FOLDER;
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_OPEN_DATA_FILE, LANGUAGE, name, folder)) return;
    JOB_BASE_NAME = (fs::path(folder) / name).string();
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;

    RESET_MODEL();
    const QuietLoading quiet;
    LOAD_PREFERENCES();
    DISPLAY_STATUS = 1; // the loader marks a damaged mesh file here
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        restore_previous_job(kept_name, kept_folder);
        return;
    }
    RESET_MAIN_WINDOW(kv::job_data_file_name());

    BATCH_LIST(0).clear();
    BATCH_COUNT = 0;
    BATCH_INDEX = 0;
    kv::reset_file_view(kEveryViewPart);
    VIEW_OPTIONS.splash = 1;
    VIEW_OPTIONS.electrodes = 1;
    VIEW_OPTIONS.workpieces = 1;
    ENABLE_MENUS();
    if (OPEN_FOLDER_ONLY == 1) return;

    if (DISPLAY_STATUS >= 0) {
        reset_zoom();
        if (ask_to_keep_zoom(!kv::trim_blanks(kept_name).empty())) {
            for (int w = 1; w <= 3; ++w)
                ZOOM_SLIDERS(w) = ZOOM_SLIDERS(kv::ZOOM_LAST_FILE + w - 1);
            KEEP_ZOOM = 1;
        }
        if (show_results_or_mesh()) return;
    }
    NEW_INPUT_FLAG = 0;
    DISPLAY_STATUS = 1;
    MENU_EDIT_DATA_FILE(done);
    done = true;
}

void MENU_CLOSE_ALL(bool& done) {
    RESET_MODEL();
    JOB_BASE_NAME.clear();
    for (int k = 0; k <= kv::BATCH_CAPACITY; ++k)
        BATCH_LIST(k).clear();
    BATCH_COUNT = 0;
    BATCH_INDEX = 0;
    kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES | kv::VIEW_RESET_CURVE_SCALES |
                        kv::VIEW_RESET_CURVE_CHOICE);
    auto& models = SIM_CONTROL.SIM_MODELS;
    models.electrical = models.thermal = models.mechanical = 1;
    reset_zoom();
    RESET_MAIN_WINDOW("Untitled");
    MENU_CLEAR_SCREEN(done);
}
