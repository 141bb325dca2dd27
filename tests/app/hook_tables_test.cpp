// Every host that the program's parts call back through is installed by the program's start-up: the
// hosts are taken out, the menu bar is built and the program started as MAIN_PROGRAM does, and then
// every host must be in its slot. A host must implement all its methods to compile; a slot left with
// its headless host is a button or a step that does nothing or answers that the build does not have it.
#include "app/input_wizard_command.h"
#include "app/menu_bar_table.h"
#include "app/start_program.h"
#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_plot.h"
#include "curves/growth_dialog.h"
#include "planning/planning_report.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "report/report_page.h"
#include "report/tool_drawing.h"
#include "results/result_files.h"
#include "shell_fixture.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/results/animation_control.h"
#include "ui/results/display_shell.h"
#include "ui/results/view_commands.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/workspace_shell.h"
#include "view/result_view_hooks.h"
#include "workspace/mesh_driver.h"
#include "workspace/workspace_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::test {
namespace {

// Every host slot, with whether the program's host is in it.
struct HostState {
    const char* name;
    bool installed;
};
std::vector<HostState> hosts() {
    return {
        {"mesh_driver_slot()", mesh_driver_slot().installed() != nullptr},
        {"view_slot()", view_slot().installed() != nullptr},
        {"display_slot()", display_slot().installed() != nullptr},
        {"animation_control_slot()", animation_control_slot().installed() != nullptr},
        {"report_slot()", report_slot().installed() != nullptr},
        {"tool_drawing_slot()", tool_drawing_slot().installed() != nullptr},
        {"view_command_slot()", view_command_slot().installed() != nullptr},
        {"planning_report_slot()", planning_report_slot().installed() != nullptr},
        {"shape_editor_slot()", shape_editor_slot().installed() != nullptr},
        {"wizard_slot()", wizard_slot().installed() != nullptr},
        {"weld_task_dialog_slot()", weld_task_dialog_slot().installed() != nullptr},
        {"workspace_slot()", workspace_slot().installed() != nullptr},
        {"workspace_page_slot()", workspace_page_slot().installed() != nullptr},
        {"machine_page_slot()", machine_page_slot().installed() != nullptr},
        {"growth_shell_slot()", growth_shell_slot().installed() != nullptr},
        {"curve_shell_slot()", curve_shell_slot().installed() != nullptr},
        {"curve_plot_slot()", curve_plot_slot().installed() != nullptr},
        {"curve_dialog_slot()", curve_dialog_slot().installed() != nullptr},
        {"workspace_entry_slot()", workspace_entry_slot().installed() != nullptr},
        {"result_drawing_slot()", result_drawing_slot().installed() != nullptr},
        {"result_screen_slot()", result_screen_slot().installed() != nullptr},
    };
}

void take_out_every_host() {
    mesh_driver_slot().install(nullptr);
    view_slot().install(nullptr);
    display_slot().install(nullptr);
    animation_control_slot().install(nullptr);
    report_slot().install(nullptr);
    tool_drawing_slot().install(nullptr);
    view_command_slot().install(nullptr);
    planning_report_slot().install(nullptr);
    shape_editor_slot().install(nullptr);
    wizard_slot().install(nullptr);
    weld_task_dialog_slot().install(nullptr);
    workspace_slot().install(nullptr);
    workspace_page_slot().install(nullptr);
    machine_page_slot().install(nullptr);
    growth_shell_slot().install(nullptr);
    curve_shell_slot().install(nullptr);
    curve_plot_slot().install(nullptr);
    curve_dialog_slot().install(nullptr);
    workspace_entry_slot().install(nullptr);
    result_drawing_slot().install(nullptr);
    result_screen_slot().install(nullptr);
}

class HookTables : public ShellFrameTest {};

TEST_F(HookTables, StartUpInstallsEveryHost) {
    take_out_every_host();

    ASSERT_TRUE(BUILD_MENU_BAR());
    dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    for (const char* name : {"Material.dbs", "Material.nam", "Kavrons.dll", "Kavrona.dll", "Electrode.dbs",
                             "Workpiece.dbs", "Machine.dbs", "Sentry.exe"})
        fs::copy_file(fs::path(KV_PROGRAM_DIR) / name, folder.path() / name);
    ASSERT_TRUE(start_up());
    drop_welcome_dialog();

    std::vector<std::string> missing;
    for (const HostState& h : hosts())
        if (!h.installed) missing.push_back(h.name);
    EXPECT_TRUE(missing.empty()) << "not installed after start-up: " << ::testing::PrintToString(missing);
    // The wizard's finish hands the task to the engine itself: the slot keeps its own host.
    EXPECT_EQ(wizard_engine_slot().installed(), nullptr);
}

} // namespace
} // namespace kv::test
