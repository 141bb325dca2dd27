#include "app/database_commands.h"

#include "app/editor_hooks.h"
#include "app/frame_layout.h"
#include "app/menu_routines.h"
#include "equipment/machine_db_file.h"
#include "equipment/shape_db_file.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "platform/frame/file_name_prompts.h"
#include "ui/equipment/machine_editor.h"
#include "ui/materials/material_editor.h"
#include "words/shell_state.h"
#include "words/view_state.h"

namespace {

// The graphics area goes back to the start picture when something is shown.
void clear_shown_view(bool& done) {
    if (DISPLAY_MODE >= 0) MENU_CLEAR_SCREEN(done);
}

// A load that fails has shown its message and left the database in memory as it was; the editor
// then opens on that one. Only start-up ends the program for a database it cannot read.
template <class Load, class Open> void database_command(bool& done, Load load, Open open) {
    clear_shown_view(done);
    load();
    open();
    done = true;
}

} // namespace

void MENU_MATERIAL_DATABASE_ENTRY(bool& done) {
    clear_shown_view(done);
    kv::MENU_MATERIAL_DATABASE(done);
}

void MENU_ELECTRODE_DATABASE(bool& done) {
    database_command(
        done, [] { LOAD_ELECTRODE_DB(PROGRAM_FOLDER); }, OPEN_ELECTRODE_EDITOR);
}

void MENU_WORKPIECE_DATABASE(bool& done) {
    database_command(
        done, [] { LOAD_WORKPIECE_DB(PROGRAM_FOLDER); }, OPEN_WORKPIECE_EDITOR);
}

void MENU_MACHINE_DATABASE(bool& done) {
    database_command(
        done, [] { LOAD_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT); }, OPEN_MACHINE_EDITOR);
}

void MENU_SELECT_MATERIAL_DB(bool& done) {
    std::string name;
    std::string folder;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_DATABASE_FILE, LANGUAGE, name, folder)) return;
    kv::MATERIAL_DB_NAME = name;
    kv::MATERIAL_DB_FOLDER = folder;
    done = true;
}

void MENU_STRESS_STRAIN(bool& done) {
    OPEN_STRESS_STRAIN();
    done = true;
}

namespace kv {

void bind_database_commands() {
    bind_menu_routine("MENU_MATERIAL_DATABASE", MENU_MATERIAL_DATABASE_ENTRY);
    bind_menu_routine("MENU_ELECTRODE_DATABASE", MENU_ELECTRODE_DATABASE);
    bind_menu_routine("MENU_WORKPIECE_DATABASE", MENU_WORKPIECE_DATABASE);
    bind_menu_routine("MENU_MACHINE_DATABASE", MENU_MACHINE_DATABASE);
    bind_menu_routine("MENU_SELECT_MATERIAL_DB", MENU_SELECT_MATERIAL_DB);
    bind_menu_routine("MENU_STRESS_STRAIN", MENU_STRESS_STRAIN);
}

} // namespace kv
