// The curve commands of the Results menu: the result files each curve needs, the node pair of the
// nodal curves, the display mode and the parameter-curve dialog.
#include "curves/curve_commands.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/view_state.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_state.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/paths.h"
#include "results/result_files.h"
#include "workspace/job_files.h"

#include <string>

namespace kv {
namespace {

// One command: its display mode, the files it needs in the order they are tested ("process" stands
// for the job's process file of its data version) and its node-pair dialog.
struct CurveCommand {
    const char* name;
    int mode;
    const char* files[3];
    void (*ask)();
};

constexpr CurveCommand kCommands[] = {
    {"MENU_PROCESS_CURVES", 61, {"process"}, nullptr},
    {"MENU_PEAK_TEMP_CURVES", 62, {"process"}, nullptr},
    {"MENU_CONTACT_RESISTANCE", 63, {"process"}, nullptr},
    {"MENU_NODAL_TEMP_CURVES", 91, {"tem"}, ASK_TEMPERATURE_NODES},
    {"MENU_NODAL_DISPL_CURVE", 92, {"tem", "frm"}, ASK_DISPLACEMENT_NODES},
    {"MENU_NODAL_VOLTAGE_CURVE", 93, {"tem", "vol"}, ASK_VOLTAGE_NODES},
    {"MENU_NODAL_CURRENT_CURVES", 94, {"tem", "cud"}, ASK_CURRENT_NODES},
    {"MENU_NODAL_RESIST_CURVE", 95, {"tem", "vol", "process"}, ASK_RESISTANCE_NODES},
};

std::string needed_file(const char* ext) {
    if (std::string_view(ext) == "process") return job_process_path();
    std::string path;
    if (!existing_job_file(ext, path)) new_job_file(ext, path);
    return path;
}

void run_curve_command(const CurveCommand& c, bool& done) {
    for (const char* ext : c.files) {
        if (!ext) break;
        const std::string path = needed_file(ext);
        if (!file_exists(path)) {
            report_missing_result(path, BoxIcon::Error);
            return;
        }
    }
    if (c.ask) {
        c.ask();
        if (DIALOG_ACCEPTED == 0) return;
    }
    DISPLAY_MODE = c.mode;
    SET_DRAWING_AREA(LAYOUT_FULL);
    OPEN_PARAMETER_CURVES();
    ENABLE_MENUS();
    done = true;
}

constexpr MenuCommand kRoutines[] = {
    MENU_PROCESS_CURVES,    MENU_PEAK_TEMP_CURVES,    MENU_CONTACT_RESISTANCE,   MENU_NODAL_TEMP_CURVES,
    MENU_NODAL_DISPL_CURVE, MENU_NODAL_VOLTAGE_CURVE, MENU_NODAL_CURRENT_CURVES, MENU_NODAL_RESIST_CURVE};
static_assert(std::size(kRoutines) == std::size(kCommands));

} // namespace

bool bind_curve_commands() {
    bool ok = register_curve_reset();
    for (std::size_t i = 0; i < std::size(kCommands); ++i)
        ok = bind_menu_routine(kCommands[i].name, kRoutines[i]) && ok;
    return ok;
}

namespace {
// The program links this library whole, so the commands are bound before the menu bar is built.
[[maybe_unused]] const bool g_bound = bind_curve_commands();
} // namespace

} // namespace kv

void MENU_PROCESS_CURVES(bool& done) {
    kv::run_curve_command(kv::kCommands[0], done);
}
void MENU_PEAK_TEMP_CURVES(bool& done) {
    kv::run_curve_command(kv::kCommands[1], done);
}
void MENU_CONTACT_RESISTANCE(bool& done) {
    kv::run_curve_command(kv::kCommands[2], done);
}
void MENU_NODAL_TEMP_CURVES(bool& done) {
    kv::run_curve_command(kv::kCommands[3], done);
}
void MENU_NODAL_DISPL_CURVE(bool& done) {
    kv::run_curve_command(kv::kCommands[4], done);
}
void MENU_NODAL_VOLTAGE_CURVE(bool& done) {
    kv::run_curve_command(kv::kCommands[5], done);
}
void MENU_NODAL_CURRENT_CURVES(bool& done) {
    kv::run_curve_command(kv::kCommands[6], done);
}
void MENU_NODAL_RESIST_CURVE(bool& done) {
    kv::run_curve_command(kv::kCommands[7], done);
}
