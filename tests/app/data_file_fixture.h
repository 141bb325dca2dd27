#pragma once
// A started program (the program files of the build copied into a temporary program folder) with the
// standard weld tasks at hand, stand-ins for the workspace and the result display that note how they
// were called, and helpers that drive the data-file commands through the menus.
#include "app/data_file_commands.h"
#include "app/menu_bar_table.h"
#include "app/menu_routines.h"
#include "app/start_program.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"
#include "workspace/workspace_entry.h"

#include <QAction>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kv::test {

// What a stand-in saw when it was called.
struct StandInCall {
    std::string job;   // JOB_BASE_NAME
    std::string title; // the frame's title
    int messages = 0;  // MESSAGES_ENABLED
    int display_status = 0;
    int keep_zoom = 0;
    int zoom1 = 0;
    int object_count = 0;
};

class DataFileCommands : public ShellFrameTest {
  protected:
    static inline DataFileCommands* current = nullptr;

    // The workspace stand-in: it notes its opening; the geometry method is the program's own dialog.
    class StandInWorkspace : public WorkspaceEntryHost {
      public:
        explicit StandInWorkspace(WorkspaceEntryHost& program) : program_(program) {}
        void open_workspace() override { current->workspace_opened(); }
        void choose_geometry_method(int& result) override { program_.choose_geometry_method(result); }

      private:
        WorkspaceEntryHost& program_;
    };

    void SetUp() override {
        ShellFrameTest::SetUp();
        current = this;
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        for (const char* name : {"Material.dbs", "Material.nam", "Kavrons.dll", "Kavrona.dll",
                                 "Electrode.dbs", "Workpiece.dbs", "Machine.dbs", "Sentry.exe"})
            fs::copy_file(fs::path(KV_PROGRAM_DIR) / name, folder.path() / name);
        ASSERT_TRUE(start_up());
        drop_welcome_dialog();
        ASSERT_TRUE(user->boxes().empty());
        workspace_.emplace(workspace_entry_host());
        workspace_in_.emplace(workspace_entry_slot(), *workspace_);
        bind_menu_routine("MENU_FINAL_RESULTS", [](bool& done) { current->results_shown(done); });
        bind_menu_routine("MENU_WELD_TASK", [](bool& done) {
            current->weld_task_calls.push_back(done);
            done = true;
        });
        register_view_reset([](unsigned parts) { current->view_resets.push_back(parts); });
    }
    void TearDown() override {
        workspace_in_.reset();
        workspace_entry_slot().install(nullptr);
        bind_menu_routine("MENU_FINAL_RESULTS", nullptr);
        bind_menu_routine("MENU_WELD_TASK", nullptr);
        clear_view_resets();
        JOB_BASE_NAME.clear();
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        OPEN_FOLDER_ONLY = 0;
        current = nullptr;
        ShellFrameTest::TearDown();
    }

    StandInCall seen() const {
        return {JOB_BASE_NAME, frame->title(),  MESSAGES_ENABLED,         DISPLAY_STATUS,
                KEEP_ZOOM,     ZOOM_SLIDERS(1), OBJECT_MODEL.OBJECT_COUNT};
    }
    void workspace_opened() {
        workspace_calls.push_back(seen());
        if (workspace_action) workspace_action();
    }
    void results_shown(bool& done) {
        results_calls.push_back(seen());
        DISPLAY_STATUS = results_status;
        done = true;
    }

    // A folder below the test folder holding a copy of the standard task's files with these extensions
    // ("dat", "msh"); empty files for the others. Returns the job (path without extension).
    std::string job(const std::string& sub, int task, std::initializer_list<const char*> exts) const {
        const fs::path dir = folder.path() / sub;
        fs::create_directories(dir);
        const std::string name = task_name(task);
        for (const char* ext : exts) {
            const fs::path from = fs::path(KV_PROGRAM_DIR) / "Work" / (name + "." + ext);
            if (fs::exists(from))
                fs::copy_file(from, dir / (name + "." + ext), fs::copy_options::overwrite_existing);
            else
                std::ofstream(dir / (name + "." + ext)) << "x";
        }
        return (dir / name).string();
    }
    static std::string task_name(int task) {
        static const char* const names[] = {"Task1_Steel_2x1.0mm", "Task2_Galvanised_3_sheets",
                                            "Task3_DP600_2x1.5mm"};
        return names[task - 1];
    }
    // Opens the job through File > Open Data File... (its .dat file chosen in the prompt).
    void open(const std::string& job_path) {
        user->choose_file(job_path + ".dat");
        ASSERT_TRUE(press_menu(*frame, "File > Open Data File..."));
    }
    bool enabled(const char* entry) {
        process_events();
        QAction* a = menu_action(*frame, entry);
        return a && a->isEnabled();
    }
    static std::string read_all(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const MessageBoxRequest& b : user->boxes())
            out.push_back(b.caption + " | " + b.text);
        return out;
    }

    std::vector<StandInCall> workspace_calls, results_calls;
    std::optional<StandInWorkspace> workspace_;
    std::optional<ScopedHost<WorkspaceEntryHost>> workspace_in_;
    std::vector<bool> weld_task_calls;
    std::vector<unsigned> view_resets;
    std::function<void()> workspace_action;
    int results_status = 0;
};

} // namespace kv::test
