// The curve commands of the Results menu: the result files each curve needs, the node pair of the
// nodal curves, the display mode and the parameter-curve dialog.
#include "curves/curve_commands.h"

#include "curves/curve_dialogs.h"
#include "curves/curve_state.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/paths.h"
#include "results/result_files.h"
#include "words/view_state.h"
#include "workspace/job_files.h"

#include <string>

namespace kv {
namespace {

// One command: its display mode, the files it needs in the order they are tested ("process" stands
// for the job's process file of its data version) and its node-pair dialog.
struct CurveCommand {
    int mode;
    const char* files[3];
    void (*ask)();
};

constexpr CurveCommand kCommands[] = {
    {61, {"process"}, nullptr},
    {62, {"process"}, nullptr},
    {63, {"process"}, nullptr},
    {91, {"tem"}, ASK_TEMPERATURE_NODES},
    {92, {"tem", "frm"}, ASK_DISPLACEMENT_NODES},
    {93, {"tem", "vol"}, ASK_VOLTAGE_NODES},
    {94, {"tem", "cud"}, ASK_CURRENT_NODES},
    {95, {"tem", "vol", "process"}, ASK_RESISTANCE_NODES},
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
    curve_shell_host().set_drawing_area(CURVE_DRAWING_LAYOUT);
    OPEN_PARAMETER_CURVES();
    curve_shell_host().enable_menus();
    done = true;
}

} // namespace

HostSlot<CurveShellHost>& curve_shell_slot() {
    static HeadlessCurveShellHost headless;
    static HostSlot<CurveShellHost> slot(headless);
    return slot;
}

std::span<const CurveMenuCommand> curve_menu_commands() {
    static const CurveMenuCommand commands[] = {
        {"MENU_PROCESS_CURVES", MENU_PROCESS_CURVES},
        {"MENU_PEAK_TEMP_CURVES", MENU_PEAK_TEMP_CURVES},
        {"MENU_CONTACT_RESISTANCE", MENU_CONTACT_RESISTANCE},
        {"MENU_NODAL_TEMP_CURVES", MENU_NODAL_TEMP_CURVES},
        {"MENU_NODAL_DISPL_CURVE", MENU_NODAL_DISPL_CURVE},
        {"MENU_NODAL_VOLTAGE_CURVE", MENU_NODAL_VOLTAGE_CURVE},
        {"MENU_NODAL_CURRENT_CURVES", MENU_NODAL_CURRENT_CURVES},
        {"MENU_NODAL_RESIST_CURVE", MENU_NODAL_RESIST_CURVE},
    };
    return commands;
}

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
