// The batch commands: a new batch, an opened batch with its series views, the step after the editor,
// and the walk through the entries.
#include "app/batch_commands.h"

#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "curves/curve_state.h"
#include "curves/growth_dialog.h"
#include "curves/lobe_dialog.h"
#include "loader/datafile_loader.h"
#include "model/batch_file.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/frame/frame.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr unsigned kEveryViewPart = kv::VIEW_RESET_FIELD_SCALES | kv::VIEW_RESET_CURVE_SCALES |
                                    kv::VIEW_RESET_CURVE_CHOICE | kv::VIEW_RESET_LOBE_PLOT;

std::string batch_name() {
    return std::string(kv::trim_right(BATCH_LIST(0)));
}

void change_folder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
}

void clear_entries() {
    for (int k = 1; k <= kv::BATCH_CAPACITY; ++k)
        BATCH_LIST(k).clear();
    BATCH_COUNT = 0;
}

void all_models_on() {
    auto& models = SIM_CONTROL.SIM_MODELS;
    models.electrical = models.thermal = models.mechanical = 1;
}

void reset_zoom() {
    KEEP_ZOOM = 0;
    ZOOM_SLIDERS(1) = kv::ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = kv::ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = kv::ZOOM_RESET_3;
}

// What New and Open clear of the views before the batch's first entry shows.
void batch_view_reset() {
    kv::reset_file_view(kEveryViewPart);
    reset_zoom();
    NEW_INPUT_FLAG = 0;
}

void title_entry() {
    if (kv::Frame* frame = kv::Frame::instance())
        frame->set_title(std::string(kv::trim_right(BATCH_LIST(BATCH_INDEX))) + ".dat << " + batch_name() +
                         ".fil");
}

bool load_entry(int k) {
    if (k < 1 || k > BATCH_COUNT) return false;
    BATCH_INDEX = k;
    JOB_BASE_NAME = kv::batch_entry_job(k);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    return status >= 0;
}

// The procedure of the loaded task describes a series of this batch's size, whose views keep the zoom
// from one entry to the next.
bool keeps_series_zoom() {
    const auto& s = SIM_CONTROL;
    const int currents = s.PROCEDURE_PARAMETERS.current.count;
    return (s.PROCEDURE_TYPE == 1 && s.PROCEDURE_PARAMETERS.words(1) == 1 && BATCH_COUNT == currents) ||
           (s.PROCEDURE_TYPE == 3 && BATCH_COUNT >= currents);
}

// Entry `k` shown, else entry `back` (the one the walk came from), else the batch without an entry.
void open_entry_or_back(int k, int back, bool after_editor) {
    BATCH_INDEX = k;
    if (OPEN_BATCH_ENTRY(after_editor)) return;
    BATCH_INDEX = back;
    if (back >= 1 && back != k && OPEN_BATCH_ENTRY(after_editor)) return;
    kv::enter_batch_without_entry();
}

// The step after the editor, shared by New Batch File and Edit Batch File. The editor changes the
// current entry's name only; after Cancel the name goes back to the job whose model is loaded, which
// may stand elsewhere in the list read back from the batch file (entries dropped on opening return).
void edit_and_open(bool& done) {
    const int p0 = BATCH_INDEX;
    const std::string loaded = JOB_BASE_NAME;
    BATCH_EDIT_OK = 0;
    EDIT_BATCH_FILE();
    done = true;
    if (BATCH_COUNT == 0) {
        if (!kv::trim_blanks(loaded).empty()) kv::enter_batch_without_entry();
        return;
    }
    if (BATCH_EDIT_OK == 1) {
        open_entry_or_back(BATCH_INDEX, std::min(p0, BATCH_COUNT), true);
        return;
    }
    BATCH_INDEX = p0;
    JOB_BASE_NAME = p0 >= 1 ? kv::batch_entry_job(p0) : std::string();
    if (p0 < 1 || JOB_BASE_NAME == loaded) return;
    for (int k = 1; k <= BATCH_COUNT; ++k)
        if (kv::batch_entry_job(k) == loaded) {
            BATCH_INDEX = k;
            JOB_BASE_NAME = loaded;
            title_entry();
            return;
        }
    open_entry_or_back(std::min(p0, BATCH_COUNT), 0, false);
}

// Everything Open Batch File gives back when the user keeps the batch that was open.
struct Kept {
    std::string job = JOB_BASE_NAME;
    std::string folder = WORK_FOLDER;
    std::vector<std::string> list;
    int count = BATCH_COUNT;
    int index = BATCH_INDEX;
    std::string title;
    Kept() {
        list.reserve(static_cast<std::size_t>(kv::BATCH_CAPACITY) + 1);
        for (int k = 0; k <= kv::BATCH_CAPACITY; ++k)
            list.push_back(BATCH_LIST(k));
        if (kv::Frame* frame = kv::Frame::instance()) title = frame->title();
    }
    void restore() const {
        JOB_BASE_NAME = job;
        WORK_FOLDER = folder;
        for (int k = 0; k <= kv::BATCH_CAPACITY; ++k)
            BATCH_LIST(k) = list[static_cast<std::size_t>(k)];
        BATCH_COUNT = count;
        BATCH_INDEX = index;
        change_folder(WORK_FOLDER);
        if (kv::Frame* frame = kv::Frame::instance()) frame->set_title(title);
    }
};

// The removal questions: false when the user keeps an entry whose data file is missing.
bool drop_missing_entries() {
    int kept = 0;
    for (int k = 1; k <= BATCH_COUNT; ++k) {
        const std::string name = BATCH_LIST(k);
        if (!kv::is_bare_batch_name(name) ||
            !kv::file_exists(kv::job_file(kv::batch_folder_job(name), "dat"))) {
            const kv::BoxAnswer a = kv::message_box(
                "Open File: " + name + ".dat",
                "Data file does not exist in the working directory!  Remove it from the batch file: " +
                    batch_name() + ".fil?",
                kv::BoxButtons::YesNo, kv::BoxIcon::Question, kv::BoxAnswer::No);
            if (a != kv::BoxAnswer::Yes) return false;
            continue;
        }
        BATCH_LIST(++kept) = name;
    }
    for (int k = kept + 1; k <= BATCH_COUNT; ++k)
        BATCH_LIST(k).clear();
    BATCH_COUNT = kept;
    return true;
}

bool is_series() {
    const std::string b = batch_name();
    if (b.empty()) return false;
    for (int k = 1; k <= BATCH_COUNT; ++k)
        if (BATCH_LIST(k).compare(0, b.size(), b) != 0) return false;
    return true;
}

// The series views of an opened batch; false when the batch is no series of a procedure.
bool open_series_view(bool& done) {
    if (!is_series()) return false;
    const auto& s = SIM_CONTROL;
    const int currents = s.PROCEDURE_PARAMETERS.current.count;
    if ((s.PROCEDURE_TYPE == 1 && s.PROCEDURE_PARAMETERS.words(1) == 1) ||
        (s.PROCEDURE_TYPE == 3 && BATCH_COUNT == currents)) {
        kv::run_menu_routine("MENU_GROWTH_CURVES", done);
        return true;
    }
    if (s.PROCEDURE_TYPE == 3 && BATCH_COUNT > currents) {
        if (kv::is_lobe_series())
            kv::run_menu_routine("MENU_LOBE_CURVES", done);
        else
            kv::refuse_series();
        return true;
    }
    return false;
}

void open_batch(bool& done) {
    const auto kept = std::make_unique<Kept>();
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_OPEN_BATCH_FILE, LANGUAGE, name, folder)) return;
    BATCH_LIST(0) = name;
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;
    clear_entries();
    const std::string path = kv::batch_file_path();
    std::error_code ec;
    if (!fs::exists(path, ec)) kv::write_batch_file(path, {});
    std::vector<std::string> names;
    kv::read_batch_file(path, names);
    for (const std::string& n : names)
        BATCH_LIST(++BATCH_COUNT) = n;

    if (!drop_missing_entries()) {
        kept->restore();
        return;
    }
    done = true;
    if (BATCH_COUNT == 0) {
        RESET_MODEL();
        kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES);
        all_models_on();
        kv::enter_batch_without_entry();
        return;
    }
    batch_view_reset();
    if (!load_entry(1)) {
        // The batch cannot be opened: the one before comes back with its data file.
        kept->restore();
        if (kv::trim_blanks(JOB_BASE_NAME).empty()) {
            kv::enter_no_job_state();
            return;
        }
        int status = 0;
        kv::reload_job(status);
        if (status < 0) return;
        SHOW_BATCH_ENTRY();
        KEEP_ZOOM = 1;
        ENABLE_MENUS();
        return;
    }
    RESET_MAIN_WINDOW(std::string(kv::trim_right(BATCH_LIST(1))) + ".dat << " + batch_name() + ".fil");
    if (!open_series_view(done)) SHOW_BATCH_ENTRY();
    KEEP_ZOOM = 1;
    ENABLE_MENUS();
}

void step(int direction, bool& done) {
    const int last = direction > 0 ? BATCH_COUNT : 1;
    if (BATCH_COUNT <= 1 || BATCH_INDEX == last) return;
    const int from = BATCH_INDEX;
    const int to = std::clamp(BATCH_INDEX + direction, 1, BATCH_COUNT);
    auto& file = CURVE_SELECTION(kv::SELECTED_DATA_FILE);
    file = std::clamp(file + direction, 1, std::max(1, BATCH_COUNT));
    open_entry_or_back(to, from, false);
    done = true;
}

} // namespace

namespace kv {

void enter_batch_without_entry() {
    JOB_BASE_NAME.clear();
    BATCH_INDEX = 0;
    RESET_MAIN_WINDOW("No data file in " + batch_name() + ".fil");
    ENABLE_MENUS();
}

std::string batch_file_path() {
    return batch_folder_job(std::string(trim_right(BATCH_LIST(0)))) + ".fil";
}

std::string batch_folder_job(const std::string& name) {
    const std::string bare(trim_right(name));
    if (trim_blanks(WORK_FOLDER).empty()) return bare;
    return (fs::path(WORK_FOLDER) / bare).string();
}

std::string batch_entry_job(int k) {
    if (k < 1 || k > BATCH_CAPACITY) return {};
    return batch_folder_job(BATCH_LIST(k));
}

// The growth and lobe dialogs' shell: the entry they moved to, titled and shown.
class ProgramGrowthShellHost final : public GrowthShellHost {
  public:
    void show_batch_entry() override {
        title_entry();
        SHOW_BATCH_ENTRY();
    }
};

void bind_batch_commands() {
    bind_menu_routine("MENU_NEW_BATCH_FILE", MENU_NEW_BATCH_FILE);
    bind_menu_routine("MENU_OPEN_BATCH_FILE", MENU_OPEN_BATCH_FILE);
    bind_menu_routine("MENU_EDIT_BATCH_FILE", MENU_EDIT_BATCH_FILE);
    bind_menu_routine("MENU_FORWARD", MENU_FORWARD);
    bind_menu_routine("MENU_BACKWARD", MENU_BACKWARD);
    static ProgramGrowthShellHost host;
    growth_shell_slot().install(&host);
}

} // namespace kv

bool OPEN_BATCH_ENTRY(bool after_editor) {
    if (!load_entry(BATCH_INDEX)) return false;
    title_entry();
    SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height);
    if (after_editor) DISPLAY_MODE = -1;
    kv::run_view_resets(kv::VIEW_RESET_FIELD_SCALES);
    RESULT_VIEW_STATE.mesh_overlay = 0;
    ISOTHERM_KIND = 0;
    if (keeps_series_zoom()) {
        KEEP_ZOOM = 1;
        for (int w = 1; w <= 3; ++w)
            ZOOM_SLIDERS(w) = ZOOM_SLIDERS(kv::ZOOM_LAST_FILE + w - 1);
    } else {
        reset_zoom();
    }
    ENABLE_MENUS();
    SHOW_BATCH_ENTRY();
    return true;
}

void SHOW_BATCH_ENTRY() {
    bool done = false;
    DISPLAY_STATUS = 1;
    if (kv::job_file_present("lst"))
        kv::run_menu_routine("MENU_FINAL_RESULTS", done);
    else if (kv::job_file_present("msh"))
        MENU_VIEW_MESH(done);
    else
        MENU_EDIT_DATA_FILE(done);
}

void MENU_NEW_BATCH_FILE(bool& done) {
    std::string name, folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_NEW_BATCH_FILE, LANGUAGE, name, folder)) return;
    BATCH_LIST(0) = name;
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;
    clear_entries();
    batch_view_reset();
    all_models_on();
    kv::enter_batch_without_entry();
    // The task open before stays in memory until an entry opens.
    edit_and_open(done);
}

void MENU_OPEN_BATCH_FILE(bool& done) {
    open_batch(done);
}

void MENU_EDIT_BATCH_FILE(bool& done) {
    edit_and_open(done);
}

void MENU_FORWARD(bool& done) {
    step(+1, done);
}

void MENU_BACKWARD(bool& done) {
    step(-1, done);
}
