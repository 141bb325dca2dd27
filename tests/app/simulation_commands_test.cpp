// The simulation commands through the frame, with a stand-in engine: a script named KavronEngine in
// the program folder that notes its folder and arguments and prints the lines a test gives it.
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/simulation_commands.h"
#include "equipment/equipment_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "shell_fixture.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace kv::test {
namespace {

const char* const kFinish =
    "echo 'step 0 time 0.000 ms phase 0 current 0.0000 kA peak 20.0 C'\n"
    "echo 'step 4 time 50.000 ms phase 2 current 8.5000 kA peak 912.5 C nugget 4.25 mm'\n"
    "touch \"$1.tem\" \"$1.par\" \"$1.lst\" \"$1.lsg\"\n"
    "echo 1\n";

class SimulationCommands : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        PROGRAM_FOLDER = folder.path().string();
        JOB_BASE_NAME = folder.file("job");
        folder.touch("job.dat");
        folder.touch("job.msh");
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        BATCH_SCOPE = 7;
        BUSY_LEVEL = 0;
        DISPLAY_MODE = -1;
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
        SIM_CONTROL.SIM_MODELS.electrical = SIM_CONTROL.SIM_MODELS.thermal = 1;
        SIM_CONTROL.PROCEDURE_TYPE = 0;
        MACHINE_MODEL.PROCESS_TIMES = {};
        MACHINE_MODEL.PROCESS_TIMES(2) = 100.0;
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        ShellFrameTest::TearDown();
    }

    // The batch "series" of the data files a, b and c, each with its mesh.
    void open_batch(int index) const {
        for (const char* name : {"a.msh", "b.msh", "c.msh"})
            folder.touch(name);
        BATCH_LIST(0) = "series";
        BATCH_LIST(1) = "a";
        BATCH_LIST(2) = "b";
        BATCH_LIST(3) = "c";
        BATCH_COUNT = 3;
        BATCH_INDEX = index;
    }
    // The mode pairs the engine serves: a single run from the start (kind 0, continue 0) finishes; every
    // other pair it refuses with -104, as the real engine does.
    void engine_as_built() const { engine("if [ \"$3 $4\" = '0 0' ]; then echo 1; else echo -104; fi\n"); }
    void engine(const std::string& body) const {
        const std::string path = folder.file("KavronEngine");
        std::ofstream(path) << "#!/bin/sh\necho \"$PWD|$*\" >> \"$2/calls.txt\"\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        std::ifstream in(folder.file("calls.txt"));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        fs::remove(folder.file("calls.txt"));
        return out;
    }
    std::string call(const std::string& args) const {
        return fs::canonical(folder.path()).string() + "|" + args;
    }
    // Runs a menu routine answering its progress window with `script`; returns the box it ended with.
    MessageBoxRequest run(
        const char* routine, dialogs::DialogResponder::Script script = [](dialogs::Dialog&) {}) {
        dialog_user->answer(PROGRESS_DIALOG, std::move(script));
        user->answer_box(BoxAnswer::Ok);
        bool done = false;
        run_menu_routine(routine, done);
        EXPECT_TRUE(done) << routine;
        EXPECT_EQ(user->pending(), 0u) << routine;
        const auto boxes = user->boxes();
        return boxes.empty() ? MessageBoxRequest{} : boxes.back();
    }
};

TEST_F(SimulationCommands, EachCommandPassesItsModePairAndScope) {
    engine_as_built();
    open_batch(3);
    // b was simulated last, a before it, c not at all.
    folder.touch("a.lst");
    folder.touch("b.lst");
    fs::last_write_time(folder.file("a.lst"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    const std::string pf = folder.path().string();
    const char* const finished = "Simulation finished!";
    const char* const refused = "ERR2006: This function is not available in this build!";
    struct Case {
        const char* routine;
        int scope_after;
        std::vector<std::string> args;
        const char* text;
    };
    // A batch ends at its first run that does not finish: the continued batch from the latest data file
    // starts at b, which the engine refuses, and never reaches c.
    const std::vector<Case> cases = {
        {"MENU_NEW_SIMULATION", 7, {"job " + pf + " 0 0 7"}, finished},
        {"MENU_CONTINUE", 7, {"job " + pf + " 0 1 7"}, refused},
        {"MENU_CONTINUE_OTHER", 7, {"job " + pf + " 0 1 7"}, refused},
        {"MENU_OPTIMIZE_WELD_CURRENT", 7, {"job " + pf + " 8 0 7 series.fil"}, refused},
        {"MENU_GENERATE_LOBE", 7, {"job " + pf + " 8 0 7 series.fil"}, refused},
        {"MENU_VERIFY_CONTACT_RES", 7, {"job " + pf + " 8 0 7 series.fil"}, refused},
        {"MENU_OPT_CONT_CURRENT", 1, {"job " + pf + " 8 1 1 series.fil"}, refused},
        {"MENU_OPT_CONT_LATEST", 2, {"job " + pf + " 8 1 2 series.fil"}, refused},
        {"MENU_BATCH_RUN_ALL",
         0,
         {"a " + pf + " 0 0 0", "b " + pf + " 0 0 0", "c " + pf + " 0 0 0"},
         finished},
        {"MENU_BATCH_RUN_CURRENT", 1, {"c " + pf + " 0 0 1"}, finished},
        {"MENU_BATCH_CONT_CURRENT", 1, {"c " + pf + " 0 1 1"}, refused},
        {"MENU_BATCH_CONT_LATEST", 2, {"b " + pf + " 0 1 2"}, refused},
    };
    for (const Case& c : cases) {
        BATCH_SCOPE = 7;
        EXPECT_EQ(run(c.routine).text, c.text) << c.routine;
        EXPECT_EQ(BATCH_SCOPE, c.scope_after) << c.routine;
        std::vector<std::string> want;
        for (const std::string& a : c.args)
            want.push_back(call(a));
        EXPECT_EQ(calls(), want) << c.routine;
    }
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, folder.file("job"));

    SIM_CONTROL.PROCEDURE_TYPE = 1;
    BATCH_SCOPE = 7;
    run("MENU_CONTINUE_PLANNING");
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 4);
    EXPECT_EQ(calls(), std::vector<std::string>{call("job " + pf + " 8 1 7 series.fil")});
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(SimulationCommands, NewSimulationShowsEachStepAndEnablesTheResultsItLeft) {
    engine(kFinish);
    ENABLE_MENUS();
    ASSERT_TRUE(menu_action(*frame, "Simulation > New Simulation")->isEnabled());
    ASSERT_FALSE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
    std::map<int, std::string> shown;
    bool greyed = false;
    dialog_user->answer(PROGRESS_DIALOG, [&](dialogs::Dialog& d) {
        greyed = !menu_action(*frame, "Simulation")->isEnabled() && BUSY_LEVEL == 1;
        dialogs::dialog_host().serve_until(
            [&] { return !d.text(PROGRESS_NUGGET).empty() && d.text(PROGRESS_NUGGET) != "-"; },
            std::chrono::milliseconds(3000));
        for (int id : {PROGRESS_DATA_FILE, PROGRESS_TIME, PROGRESS_PHASE, PROGRESS_CURRENT, PROGRESS_PEAK,
                       PROGRESS_NUGGET, PROGRESS_PERCENT})
            shown[id] = d.text(id);
        render_dialog_png(d, screenshots_folder() + "/simulation_progress.png");
    });
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Simulation > New Simulation"));
    EXPECT_TRUE(greyed);
    EXPECT_EQ(shown[PROGRESS_DATA_FILE], "job");
    EXPECT_EQ(shown[PROGRESS_TIME], "50.00 ms");
    EXPECT_EQ(shown[PROGRESS_PHASE], "Weld");
    EXPECT_EQ(shown[PROGRESS_CURRENT], "8.500 kA");
    EXPECT_EQ(shown[PROGRESS_PEAK], "912.5 \u00b0C");
    EXPECT_EQ(shown[PROGRESS_NUGGET], "4.25 mm");
    EXPECT_EQ(shown[PROGRESS_PERCENT], "50 %");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text, "Simulation finished!");
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_TRUE(menu_action(*frame, "Simulation")->isEnabled());
    EXPECT_TRUE(menu_action(*frame, "Results > Nodal Temperature Curves")->isEnabled());
}

// Under an alternating supply the engine reports each step's instantaneous current; the window shows
// the RMS value of the last interval, not the point of the wave the last step caught (zero here).
TEST_F(SimulationCommands, TheCurrentShownIsTheRmsOfTheLastInterval) {
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
    // Two periods of a 12 kA peak sine in 1 ms steps, the last at a zero crossing.
    std::string body = "echo 'step 0 time 0.000 ms phase 0 current 0.0000 kA peak 20.0 C'\n";
    for (int t = 1; t <= 40; ++t) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "echo 'step %d time %d.000 ms phase 2 current %.4f kA peak 900.0 C%s'\n", t, t,
                      12.0 * std::sin(2.0 * M_PI * 0.05 * t), t == 40 ? " nugget 4.25 mm" : "");
        body += line;
    }
    engine(body + "touch \"$1.tem\" \"$1.par\" \"$1.lst\" \"$1.lsg\"\necho 1\n");
    std::string shown;
    const MessageBoxRequest box = run("MENU_NEW_SIMULATION", [&](dialogs::Dialog& d) {
        dialogs::dialog_host().serve_until([&] { return d.text(PROGRESS_NUGGET) == "4.25 mm"; },
                                           std::chrono::milliseconds(3000));
        shown = d.text(PROGRESS_CURRENT);
    });
    EXPECT_EQ(box.text, "Simulation finished!");
    EXPECT_EQ(shown, "8.485 kA"); // 12 / sqrt(2)
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
}

TEST_F(SimulationCommands, TheJobsLogKeepsTheFileTheEngineCouldNotWriteAndWhy) {
    engine("echo 'step 1 time 1.000 ms phase 1 current 0.0000 kA peak 20.0 C'\n"
           "echo 'Cannot write job.ers: No space left on device'\necho -110\n");
    std::ofstream(JOB_BASE_NAME + ".log", std::ios::binary) << "start\r\n";
    const MessageBoxRequest box = run("MENU_NEW_SIMULATION", [](dialogs::Dialog&) {});
    // The message stays the one of the status.
    EXPECT_TRUE(box.text.starts_with(status_message(STATUS_RESULT_FILES_WRITE)->short_text)) << box.text;
    std::ifstream in(JOB_BASE_NAME + ".log", std::ios::binary);
    const std::string log(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(log.substr(0, 7), "start\r\n");
    // "hh:mm:ss - " and the engine's line.
    EXPECT_EQ(log.substr(7 + 8), " - Cannot write job.ers: No space left on device\r\n");
}

// A procedure run reports its series: the bar counts the entries finished, the current field the
// entries under way, the nugget field the entry finished last.
TEST_F(SimulationCommands, AProcedureRunShowsItsSeries) {
    engine("echo 'series 0 of 4 nugget 0.000 mm running 8.0000 9.0000 kA'\n"
           "echo 'series 1 of 4 nugget 4.250 mm running 9.0000 10.0000 kA'\n"
           "echo 1\n");
    std::map<int, std::string> shown;
    const MessageBoxRequest box = run("MENU_GENERATE_LOBE", [&](dialogs::Dialog& d) {
        dialogs::dialog_host().serve_until([&] { return d.text(PROGRESS_PERCENT) == "25 %"; },
                                           std::chrono::milliseconds(3000));
        for (int id :
             {PROGRESS_DATA_FILE, PROGRESS_TIME, PROGRESS_CURRENT, PROGRESS_NUGGET, PROGRESS_PERCENT})
            shown[id] = d.text(id);
        render_dialog_png(d, screenshots_folder() + "/series_progress.png");
    });
    EXPECT_EQ(box.text, "Simulation finished!");
    EXPECT_EQ(shown[PROGRESS_DATA_FILE], "job  (1 of 4)");
    EXPECT_EQ(shown[PROGRESS_TIME], "");
    EXPECT_EQ(shown[PROGRESS_CURRENT], "9.000, 10.000 kA");
    EXPECT_EQ(shown[PROGRESS_NUGGET], "4.25 mm");
    EXPECT_EQ(shown[PROGRESS_PERCENT], "25 %");
    // Many entries under way: the range of their currents.
    engine("echo 'series 2 of 48 nugget 4.250 mm running 8.2960 8.3000 8.3180 8.3390 kA'\n"
           "echo 1\n");
    std::string many;
    run("MENU_GENERATE_LOBE", [&](dialogs::Dialog& d) {
        dialogs::dialog_host().serve_until([&] { return !d.text(PROGRESS_CURRENT).empty(); },
                                           std::chrono::milliseconds(3000));
        many = d.text(PROGRESS_CURRENT);
    });
    EXPECT_EQ(many, "8.296 \u2026 8.339 kA");
}

TEST_F(SimulationCommands, StopWritesTheStopValueIntoTheJobsFolderAndTheRunEndsStopped) {
    // The job lies in a folder of its own, where the engine is started: the stop file is the one of the
    // job's run folder beside its data file, not the program folder's. The stand-in starts slowly: once
    // it is running (its mark "started"), Stop is pressed; only then does it empty the stop file, as the
    // engine does at its start, print its first step and poll the file before each further one.
    fs::create_directories(folder.file("jobs"));
    JOB_BASE_NAME = folder.file("jobs/job");
    std::ofstream(JOB_BASE_NAME + ".msh").put('\n'); // a job with its mesh, which the program asks for
    engine("pf=\"$2\"\njob=\"$1\"\nstop() { [ \"$(head -c 6 \"$job.kvrun/Status.tmp\" 2>/dev/null)\" = ' "
           "-8818' ]; }\n"
           "touch \"$pf/started\"\n"
           "i=0; while ! stop && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
           ": > \"$1.kvrun/Status.tmp\"\n"
           "echo 'step 1 time 1.000 ms phase 1 current 0.0000 kA peak 20.0 C'\n"
           "i=0; while [ $i -lt 100 ]; do\n"
           "  if stop; then echo -88; exit 2; fi\n"
           "  sleep 0.05; i=$((i+1)); done\necho 1\n");
    const std::string started = folder.file("started");
    const MessageBoxRequest box = run("MENU_NEW_SIMULATION", [&](dialogs::Dialog& d) {
        for (int i = 0; i < 250 && !fs::exists(started); ++i)
            dialogs::dialog_host().serve_until([] { return false; }, std::chrono::milliseconds(20));
        EXPECT_TRUE(d.click(PROGRESS_STOP));
        EXPECT_FALSE(d.enabled(PROGRESS_STOP));
    });
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(box.text, "Simulation stopped by user!");
    std::ifstream in(folder.file("jobs/job.kvrun/Status.tmp"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), " -8818\r\n");
    EXPECT_FALSE(fs::exists(folder.file("Status.tmp")));
    EXPECT_FALSE(fs::exists(folder.file("jobs/Status.tmp")));
}

TEST_F(SimulationCommands, AStopThatCannotBeWrittenSaysSoAndLeavesStopEnabled) {
    // The stand-in removes the job's folder once it runs: the stop file cannot be written there.
    fs::create_directories(folder.file("jobs"));
    JOB_BASE_NAME = folder.file("jobs/job");
    std::ofstream(JOB_BASE_NAME + ".msh").put('\n'); // a job with its mesh, which the program asks for
    engine("pf=\"$2\"\nrm -rf \"$PWD\"\ntouch \"$pf/started\"\n"
           "i=0; while [ ! -e \"$pf/go\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\necho 1\n");
    const std::string started = folder.file("started");
    bool still_enabled = false;
    dialog_user->answer(PROGRESS_DIALOG, [&](dialogs::Dialog& d) {
        for (int i = 0; i < 250 && !fs::exists(started); ++i)
            dialogs::dialog_host().serve_until([] { return false; }, std::chrono::milliseconds(20));
        EXPECT_TRUE(d.click(PROGRESS_STOP));
        still_enabled = d.enabled(PROGRESS_STOP);
        folder.touch("go");
    });
    user->answer_box(BoxAnswer::Ok);
    user->answer_box(BoxAnswer::Ok);
    bool done = false;
    run_menu_routine("MENU_NEW_SIMULATION", done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(still_enabled);
    const auto boxes = user->boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("could not be asked to stop"), std::string::npos);
    EXPECT_EQ(boxes[1].text, "Simulation finished!");
    EXPECT_FALSE(fs::exists(folder.file("Status.tmp"))); // nor was it written anywhere else
}

TEST_F(SimulationCommands, ClosingTheFrameDuringARunAsksWhetherToStopAndQuit) {
    // The stand-in marks its start, then prints a step every 50 ms until it finds the stop value (or 5 s
    // have passed, when it finishes).
    engine("pf=\"$2\"\ntouch \"$pf/started\"\n"
           "i=0; while [ $i -lt 100 ]; do\n"
           "  if [ \"$(head -c 6 \"$1.kvrun/Status.tmp\" 2>/dev/null)\" = ' -8818' ]; then echo -88; exit 0; "
           "fi\n"
           "  echo 'step 1 time 1.000 ms phase 1 current 0.0000 kA peak 20.0 C'\n"
           "  sleep 0.05; i=$((i+1)); done\necho 1\n");
    struct Case {
        const char* name;
        BoxAnswer answer;
        bool quits;
    };
    // The progress window on the screen, over the frame shown, as in the program.
    dialogs::install_qt_dialog_host();
    dialogs::set_dialog_owner(frame->window());
    frame->show();
    process_events();
    for (const Case& c : {Case{"No", BoxAnswer::No, false}, Case{"Yes", BoxAnswer::Yes, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.file("job.kvrun/Status.tmp"));
        fs::remove(folder.file("started"));
        bool exited = false;
        frame->set_exit_handler([&] { exited = true; });
        const std::string started = folder.file("started");
        bool stop_enabled_after = true;
        dialog_user->answer(PROGRESS_DIALOG, [&](dialogs::Dialog& d) {
            for (int i = 0; i < 250 && !fs::exists(started); ++i)
                dialogs::dialog_host().serve_until([] { return false; }, std::chrono::milliseconds(20));
            // Qt drops the window system's close request to a window that a modal one blocks (a close
            // from code, as below, is not held back): nothing may block the frame while it runs.
            EXPECT_FALSE(d.is_modal());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            frame->window()->close();
            dialogs::dialog_host().serve_until([&] { return user->pending() == (c.quits ? 0u : 1u); },
                                               std::chrono::milliseconds(3000));
            stop_enabled_after = d.enabled(PROGRESS_STOP);
        });
        user->answer_box(c.answer);
        if (!c.quits) user->answer_box(BoxAnswer::Ok);
        const std::size_t before = user->boxes().size();
        bool done = false;
        run_menu_routine("MENU_NEW_SIMULATION", done);
        EXPECT_EQ(user->pending(), 0u);
        const auto boxes = user->boxes();
        ASSERT_EQ(boxes.size(), before + (c.quits ? 1 : 2));
        EXPECT_EQ(boxes[before].caption, "Simulation");
        EXPECT_EQ(boxes[before].text,
                  "A simulation is running.\n\nDo you want to stop the simulation and quit Kavron?");
        EXPECT_EQ(boxes[before].buttons, BoxButtons::YesNo);
        EXPECT_EQ(boxes[before].default_button, BoxAnswer::No);
        if (!c.quits) {
            EXPECT_EQ(boxes.back().text, "Simulation finished!");
        }
        EXPECT_EQ(stop_enabled_after, !c.quits);
        EXPECT_EQ(fs::exists(folder.file("job.kvrun/Status.tmp")), c.quits);
        EXPECT_EQ(exited, c.quits);
        EXPECT_EQ(frame->exited(), c.quits);
        EXPECT_EQ(BUSY_LEVEL, 0);
        calls();
    }
    dialogs::set_dialog_owner(nullptr);
}

TEST_F(SimulationCommands, AnEngineThatFailsIsReportedAsAnError) {
    const char* const step = "echo 'step 1 time 1.000 ms phase 1 current 0.0000 kA peak 20.0 C'\n";
    struct Case {
        const char* name;
        std::string body;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"killed", std::string(step) + "kill -9 $$\n", "ERR2111: The simulation engine ended abnormally!"},
        {"no status line", step, "ERR2111: The simulation engine ended abnormally!"},
        {"exit code", "echo 1\nexit 3\n", "ERR2111: The simulation engine ended abnormally!"},
        {"its own status", "echo -32\n",
         "ERR2110: Simulation terminated due to no electrical conduction between "
         "electrodes!"},
    };
    for (const Case& c : cases) {
        engine(c.body);
        const MessageBoxRequest box = run("MENU_NEW_SIMULATION");
        EXPECT_EQ(STATUS_TEXT, c.text) << c.name;
        EXPECT_EQ(box.icon, BoxIcon::Error) << c.name;
    }
}

TEST_F(SimulationCommands, AMissingEngineOrMeshIsNamedBeforeTheEngineRuns) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* routine;
        std::size_t calls; // runs of the engine
        const char* text;
    };
    const std::vector<Case> cases = {
        {"no engine", [this] { fs::remove(folder.file("KavronEngine")); }, "MENU_NEW_SIMULATION", 0,
         "ERR2112: The simulation engine KavronEngine is missing!"},
        {"an engine that cannot be run",
         [this] {
             fs::permissions(folder.file("KavronEngine"), fs::perms::owner_read | fs::perms::owner_write);
         },
         "MENU_NEW_SIMULATION", 0, "ERR2112: The simulation engine KavronEngine is missing!"},
        {"no mesh", [this] { fs::remove(folder.file("job.msh")); }, "MENU_NEW_SIMULATION", 0,
         "ERR1111: The mesh is missing! Please generate the mesh and try again."},
        {"a batch entry without its mesh",
         [this] {
             open_batch(1);
             fs::remove(folder.file("b.msh"));
         },
         "MENU_BATCH_RUN_ALL", 1, "ERR1111: The mesh is missing! Please generate the mesh and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine("echo 1\n");
        folder.touch("job.msh");
        c.prepare();
        const MessageBoxRequest box = run(c.routine);
        EXPECT_EQ(STATUS_TEXT, c.text);
        EXPECT_EQ(box.text.substr(0, 8), std::string(c.text).substr(0, 8));
        EXPECT_EQ(box.icon, BoxIcon::Error);
        EXPECT_EQ(calls().size(), c.calls);
        EXPECT_EQ(BUSY_LEVEL, 0);
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
    }
}

TEST_F(SimulationCommands, ABatchEndsAtTheFirstRunThatDoesNotFinish) {
    engine("if [ \"$1\" = b ]; then echo -100; else echo 1; fi\n");
    open_batch(1);
    run("MENU_BATCH_RUN_ALL");
    EXPECT_EQ(STATUS_TEXT, "ERR0002: Invalid input data encountered! The data file was damaged.");
    EXPECT_EQ(calls().size(), 2u);
}

} // namespace
} // namespace kv::test
