// The steps the data-file commands share: the job's files, the state without a job, loading the job
// again and the view reset.
#include "app/data_file_commands.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "platform/records/paths.h"
#include "ui/materials/import_dialog.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"

#include <filesystem>

namespace kv {

namespace {

// The import's Close All: the weld task closed before materials come in from another database.
void close_all_for_import(int& status) {
    bool done = false;
    MENU_CLOSE_ALL(done);
    status = 0;
}

} // namespace

void bind_data_file_commands() {
    bind_menu_routine("MENU_OPEN_DATA_FILE", MENU_OPEN_DATA_FILE);
    bind_menu_routine("MENU_CLOSE_ALL", MENU_CLOSE_ALL);
    bind_menu_routine("MENU_EDIT_DATA_FILE", MENU_EDIT_DATA_FILE);
    bind_menu_routine("MENU_GENERATE_MESH", MENU_GENERATE_MESH);
    bind_menu_routine("MENU_VIEW_MESH", MENU_VIEW_MESH);
    bind_menu_routine("MENU_TOGGLE_MECHANICAL_MODEL", MENU_TOGGLE_MECHANICAL_MODEL);
    set_import_close_all(close_all_for_import);
}

bool job_file_present(std::string_view ext) {
    std::string name;
    return existing_job_file(ext, name) && file_exists(name);
}

std::string job_data_file_name() {
    return std::filesystem::path(std::string(trim_blanks(JOB_BASE_NAME))).filename().string() + ".dat";
}

void enter_no_job_state() {
    JOB_BASE_NAME.clear();
    RESET_MAIN_WINDOW("Untitled");
    ENABLE_MENUS();
}

void reload_job(int& status) {
    RESET_MODEL();
    LOAD_DATA_FILE(status);
    if (status < 0) enter_no_job_state();
}

void reset_file_view(unsigned parts) {
    DISPLAY_MODE = -1;
    RESULT_VIEW_STATE.mesh_overlay = 0;
    ISOTHERM_KIND = 0;
    run_view_resets(parts);
}

} // namespace kv
