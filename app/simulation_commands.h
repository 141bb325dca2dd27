#pragma once
// The simulation commands: the engine entry RUN_SIMULATION, which runs KavronEngine of the program
// folder with a modal progress window and a Stop button, and the menu routines that call it with their
// mode pairs (kind 0 single run, 1 batch, 2 batch that continues, 8 automated procedure; the continue
// flag 0 from the start, 1 continue).
#include "words/engine_progress.h"

#include <string>
#include <vector>

namespace kv {

// The progress window (resources/dialogs) and its controls.
inline constexpr int PROGRESS_DIALOG = 960;
enum ProgressControl : int {
    PROGRESS_DATA_FILE = 1001, // the data file of the run (with "i of n" in a batch)
    PROGRESS_TIME = 1002,      // process time, ms
    PROGRESS_PHASE = 1003,
    PROGRESS_CURRENT = 1004, // kA
    PROGRESS_PEAK = 1005,    // largest temperature, °C
    PROGRESS_NUGGET = 1006,  // mm, "-" while the engine reports none
    PROGRESS_BAR = 1007,     // the bar, drawn with block characters
    PROGRESS_PERCENT = 1008,
    PROGRESS_STOP = 1010,
};
inline constexpr int PROGRESS_BAR_CELLS = 40;

// One start of the engine: the folder it runs in, its arguments and the data file shown.
struct EngineJob {
    std::string folder; // "" the current folder
    std::vector<std::string> args;
    std::string label;
};

// The engine runs of a mode pair. Kinds 0 and 8 run the current job once (JOB_BASE_NAME, in its
// folder) with the pair, BATCH_SCOPE and, with a batch open, the batch file. Kinds 1 and 2 run each
// data file of BATCH_LIST within BATCH_SCOPE (from entry 1; from BATCH_INDEX; from the entry whose
// .lst is the newest, else entry 1) as a single run of that file with the continue flag. Empty when
// there is nothing to run (no job, or no data file in the scope).
std::vector<EngineJob> simulation_jobs(int kind, int resume);

// KavronEngine of the program folder, as an absolute path.
std::string engine_program();

// Writes the stop value into the stop file of the job's run folder, which only the engine running that
// job reads (whole, replacing it). False when it cannot be written.
bool request_engine_stop(const EngineJob& job);

// Binds the simulation commands to their menu entries.
void bind_simulation_commands();

} // namespace kv

// Runs the engine for the mode pair and returns when it hands control back: BUSY_LEVEL is raised and
// the menus greyed while it runs, the progress window shows each step, Stop asks the engine to stop,
// and the run's status goes to SHOW_STATUS (an engine that crashes, ends with another exit code or
// leaves no status line: STATUS_ENGINE_FAILED; nothing to run: STATUS_INVALID_INPUT; no KavronEngine
// that can be run in the program folder: STATUS_ENGINE_MISSING, before any window opens; a data file
// without its mesh file: STATUS_MESH_MISSING, before the engine starts on it). A batch ends at the
// first run that does not finish. Neither value is changed.
void RUN_SIMULATION(int& kind, int& resume);

// The menu routines; each sets `done` to true.
void MENU_NEW_SIMULATION(bool& done);
void MENU_CONTINUE(bool& done);
void MENU_CONTINUE_OTHER(bool& done);
void MENU_BATCH_RUN_ALL(bool& done);
void MENU_BATCH_RUN_CURRENT(bool& done);
void MENU_BATCH_CONT_CURRENT(bool& done);
void MENU_BATCH_CONT_LATEST(bool& done);
void MENU_OPTIMIZE_WELD_CURRENT(bool& done);
void MENU_GENERATE_LOBE(bool& done);
void MENU_VERIFY_CONTACT_RES(bool& done);
void MENU_OPT_CONT_CURRENT(bool& done);
void MENU_OPT_CONT_LATEST(bool& done);
void MENU_CONTINUE_PLANNING(bool& done);
