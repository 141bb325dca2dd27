// Every host and every routine table that the program's parts call back through is filled by the
// program's start-up: the hosts are taken out and the tables emptied, the menu bar is built and the
// program started as MAIN_PROGRAM does, and then every host must be installed and every slot set. A host
// must implement all its methods to compile; an empty slot is a button or a step that does nothing or
// answers that the build does not have it. The few entries that stay empty on purpose are listed below
// with their reason.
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

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {
namespace {

// The entries that start-up leaves empty on purpose.
struct MeantEmpty {
    const char* slot;
    const char* reason;
};
constexpr MeantEmpty kMeantEmpty[] = {
    {"input_wizard_entries().run_simulation",
     "the tests' stand-in for the engine run; empty, the wizard's finish runs RUN_SIMULATION itself"},
};

struct Slot {
    std::string name;
    bool set;
};
struct Table {
    std::string name;
    std::size_t bytes;         // sizeof the table
    std::vector<Slot> entries; // every slot of it
};

#define KV_SLOT(table, field)                                                                                \
    Slot {                                                                                                   \
#field, (table).field != nullptr                                                                     \
    }

template <class T> Table table(const char* name, const T&, std::vector<Slot> entries) {
    return {name, sizeof(T), std::move(entries)};
}

// Every table with every slot, as the program holds them now.
std::vector<Table> hook_tables() {
    return {
        table("input_wizard_entries()", input_wizard_entries(),
              {KV_SLOT(input_wizard_entries(), run_simulation)}),
    };
}

void empty_every_table() {
    input_wizard_entries() = {};
}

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

bool meant_empty(const std::string& slot) {
    return std::any_of(std::begin(kMeantEmpty), std::end(kMeantEmpty),
                       [&](const MeantEmpty& m) { return slot == m.slot; });
}

class HookTables : public ShellFrameTest {};

TEST_F(HookTables, StartUpInstallsEveryHostAndFillsEverySlotOfEveryTable) {
    empty_every_table();
    take_out_every_host();
    for (const Table& t : hook_tables())
        ASSERT_EQ(t.entries.size() * sizeof(void (*)()), t.bytes)
            << t.name << " has slots this test does not list";

    ASSERT_TRUE(BUILD_MENU_BAR());
    dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
    for (const char* name : {"Material.dbs", "Material.nam", "Kavrons.dll", "Kavrona.dll", "Electrode.dbs",
                             "Workpiece.dbs", "Machine.dbs", "Sentry.exe"})
        fs::copy_file(fs::path(KV_PROGRAM_DIR) / name, folder.path() / name);
    ASSERT_TRUE(start_up());
    drop_welcome_dialog();

    std::vector<std::string> empty, filled_but_listed;
    for (const Table& t : hook_tables())
        for (const Slot& s : t.entries) {
            const std::string name = t.name + "." + s.name;
            if (!s.set && !meant_empty(name)) empty.push_back(name);
            if (s.set && meant_empty(name)) filled_but_listed.push_back(name);
        }
    for (const HostState& h : hosts())
        if (!h.installed) empty.push_back(h.name);
    EXPECT_TRUE(empty.empty()) << "empty after start-up: " << ::testing::PrintToString(empty);
    EXPECT_TRUE(filled_but_listed.empty())
        << "filled, but listed as meant to stay empty: " << ::testing::PrintToString(filled_but_listed);
}

} // namespace
} // namespace kv::test
