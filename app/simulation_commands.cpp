#include "app/simulation_commands.h"

#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "model/weld_task_model.h"
#include "words/view_state.h"

namespace kv {

namespace {

constexpr int kNoScope = -1;

// The three steps every simulation command takes: the batch scope where it has one, the engine with
// its mode pair, the menus.
void simulation_command(int kind, int resume, int scope, bool& done) {
    if (scope != kNoScope) BATCH_SCOPE = scope;
    RUN_SIMULATION(kind, resume);
    ENABLE_MENUS();
    done = true;
}

} // namespace

void bind_simulation_commands() {
    static const std::pair<const char*, MenuCommand> commands[] = {
        {"MENU_NEW_SIMULATION", MENU_NEW_SIMULATION},
        {"MENU_CONTINUE", MENU_CONTINUE},
        {"MENU_CONTINUE_OTHER", MENU_CONTINUE_OTHER},
        {"MENU_BATCH_RUN_ALL", MENU_BATCH_RUN_ALL},
        {"MENU_BATCH_RUN_CURRENT", MENU_BATCH_RUN_CURRENT},
        {"MENU_BATCH_CONT_CURRENT", MENU_BATCH_CONT_CURRENT},
        {"MENU_BATCH_CONT_LATEST", MENU_BATCH_CONT_LATEST},
        {"MENU_OPTIMIZE_WELD_CURRENT", MENU_OPTIMIZE_WELD_CURRENT},
        {"MENU_GENERATE_LOBE", MENU_GENERATE_LOBE},
        {"MENU_VERIFY_CONTACT_RES", MENU_VERIFY_CONTACT_RES},
        {"MENU_OPT_CONT_CURRENT", MENU_OPT_CONT_CURRENT},
        {"MENU_OPT_CONT_LATEST", MENU_OPT_CONT_LATEST},
        {"MENU_CONTINUE_PLANNING", MENU_CONTINUE_PLANNING},
    };
    for (const auto& [name, routine] : commands)
        bind_menu_routine(name, routine);
}

} // namespace kv

void MENU_NEW_SIMULATION(bool& done) {
    kv::simulation_command(0, 0, kv::kNoScope, done);
}
void MENU_CONTINUE(bool& done) {
    kv::simulation_command(0, 1, kv::kNoScope, done);
}
void MENU_CONTINUE_OTHER(bool& done) {
    kv::simulation_command(0, 1, kv::kNoScope, done);
}
void MENU_BATCH_RUN_ALL(bool& done) {
    kv::simulation_command(1, 0, 0, done);
}
void MENU_BATCH_RUN_CURRENT(bool& done) {
    kv::simulation_command(1, 0, 1, done);
}
void MENU_BATCH_CONT_CURRENT(bool& done) {
    kv::simulation_command(2, 1, 1, done);
}
void MENU_BATCH_CONT_LATEST(bool& done) {
    kv::simulation_command(2, 1, 2, done);
}
void MENU_OPTIMIZE_WELD_CURRENT(bool& done) {
    kv::simulation_command(8, 0, kv::kNoScope, done);
}
void MENU_GENERATE_LOBE(bool& done) {
    kv::simulation_command(8, 0, kv::kNoScope, done);
}
void MENU_VERIFY_CONTACT_RES(bool& done) {
    kv::simulation_command(8, 0, kv::kNoScope, done);
}
void MENU_OPT_CONT_CURRENT(bool& done) {
    kv::simulation_command(8, 1, 1, done);
}
void MENU_OPT_CONT_LATEST(bool& done) {
    kv::simulation_command(8, 1, 2, done);
}
void MENU_CONTINUE_PLANNING(bool& done) {
    done = true;
    SIM_CONTROL.PROCEDURE_TYPE = 4;
    kv::simulation_command(8, 1, kv::kNoScope, done);
}
