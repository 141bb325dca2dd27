#pragma once
// One weld run through the schedule on a built task: per step the potential at the start-of-step
// temperatures scaled to the schedule's current, its Joule heat over the step (the exact mean of i^2),
// and the backward-Euler heat step; the initial state and every saved step go to the output.
#include "engine/run_output.h"
#include "engine/run_task.h"
#include "model/weld_task_model.h"

#include <functional>
#include <string>

namespace kv {

struct RunRestart;

struct RunControl {
    std::function<bool()> stop_requested;            // polled before every step; true ends the run with -88
    std::function<void(const RunState&)> on_step;    // after every step (progress lines)
    std::function<void(const std::string&)> on_line; // the lines of a series run (series_run.h)
    // A series run (kind 8): the engine program its entries run with ("": KavronEngine of the program
    // folder) and the runs at a time (0: the processor count). Tests and benchmarks set them.
    std::string series_program;
    int series_pool = 0;
    // Continue (run_restart.h): the run goes on from this state, in its weld of the sequence at the
    // first step of the schedule after its time, then with the further welds, and the output holds the
    // steps saved before it. `restart` receives the state at which a
    // run that finished, stopped or met electrode melting ended (the saved step of its results list).
    const RunRestart* resume = nullptr;
    RunRestart* restart = nullptr;
};

// The sequence of welds of the task (SIM_CONTROL.MULTIPLE_WELDS): every weld goes through the whole
// schedule; each further weld on new sheets (choice 1) starts the sheets, coatings and interface layers
// over from their initial state while the electrodes keep theirs, on the same sheets at the same position
// (choice 2) every node keeps its state.
inline constexpr int WELD_COUNT_CAPACITY = 200; // welds of one task at most
inline constexpr int NEW_WELD_SHEETS_NEW = 1;
inline constexpr int NEW_WELD_SHEETS_SAME_POSITION = 2;
struct MultipleWelds {
    int count = 1;          // welds, at least 1 (a count below 1 is one weld)
    bool new_sheets = true; // false: the same sheets at the same position
    double schedule = 0.0;  // the length of one weld's schedule (the five process times), ms
};
MultipleWelds multiple_welds();

// The model's words a weld run reads, taken once when it starts: the run reads no word after that.
struct WeldInput {
    MachineModel machine;         // MACHINE_MODEL: the schedule, the supply and the tools' loading
    SimControl sim;               // SIM_CONTROL: the time steps, the models, the nugget target, the sequence
    double mains_frequency = 0.0; // PREFERENCES.PREF_MAINS_FREQUENCY, Hz
    double task_force = 0.0;      // WELD_TASK_INPUT.ELECTRODE_FORCE, in the model's force unit
};
WeldInput weld_input();
MultipleWelds multiple_welds(const WeldInput& input);

// The positive status of a run that reached the end of its schedule.
inline constexpr int RUN_FINISHED = 1;

// Whether a run steps the deformation solver with every increment: when the task has the mechanical
// model on (SIM_CONTROL.SIM_MODELS.mechanical) and the output keeps the job's files
// (deformation_coupling.h); its contact state, stresses, press forces and plastic heat then replace the
// rigid contact model's. With the mechanical model off the rigid stand-ins hold.
bool steps_deformation(const RunOutput& output);
bool steps_deformation(const WeldInput& input, const RunOutput& output);

// Runs the task with the schedule of MACHINE_MODEL and the steps of SIM_CONTROL, once for every weld of
// its sequence (multiple_welds(); the engine refuses the sequences it does not model before a run, see
// multiple_welds_status of engine_run.h, and every choice but the same sheets runs as new sheets here).
// Each weld starts at time 0 with its initial state saved (STEP_WELD_NUMBER and RunState::weld its
// number; the run writes the word at one place, as the state's weld changes, for the results files that
// name it), with the deformation solver stepped FORMING mode 9 before it, and has an energy account of
// its own. status: 1 finished;
// -88 stopped (the state it stopped at saved); -18 an electrode force beyond the machine's F.max;
// -112 more steps than a run may take; -30 an electrode node past its solidus when the task stops at
// electrode melting (NUGGET_TARGET); -104 a supply kind or control mode the engine does not know; -306 a
// capacitor discharge without capacitance; -100 a schedule without usable steps; -32 no conduction; -9 a
// system that cannot be factored; -21 temperatures that are not finite; -110 a file that could not be
// written. The output's finish() runs whatever the status once the run has begun, and decides which files
// stay (job_output.h).
int run_weld(const RunTask& task, RunOutput& output, const RunControl& control, RunState& final_state);

// The electrode force at process time t (ms), N: the force profile of tool 1 when it is loaded by force,
// else the electrode force of the task, in the model's force unit converted.
double electrode_force(double t_ms);
double electrode_force(const WeldInput& input, double t_ms);

} // namespace kv
