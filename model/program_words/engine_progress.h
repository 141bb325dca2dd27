#pragma once
// What the program reads from the simulation engine's standard output: one progress line per step
// ("step 12 time 3.500 ms phase 2 current 8.0000 kA peak 812.4 C", optionally followed by
// "nugget 4.20 mm") and, as the last line, the run's status alone ("1", "-88").
#include <string>
#include <string_view>

namespace kv {

// The latest progress of a run. Each `has_` flag says whether a line has given that value.
struct EngineProgress {
    double time = 0.0;    // process time, ms
    int phase = 0;        // 0 the initial state, 1 squeeze, 2 weld, 3 hold, 4 off, 5 idle
    double current = 0.0; // RMS current of the step, kA
    double peak = 0.0;    // largest temperature, °C
    double nugget = 0.0;  // nugget size, mm
    bool has_step = false;
    bool has_nugget = false;
};

// Reads a progress line into `progress` (only the values the line names change). False when the line
// is not a progress line (it does not start with "step", or a value is missing or not a number).
bool read_progress_line(std::string_view line, EngineProgress& progress);

// True when the line is a status line: one integer, blanks around it allowed.
bool read_status_line(std::string_view line, int& status);

// The status of an engine run: the value of its last output line when the program ended with exit
// code 0 and that line is a status line; STATUS_ENGINE_FAILED when it was not started, was ended by a
// signal, could not be waited for, ended with another exit code or left no status line.
int engine_run_status(int exit_code, std::string_view last_line);

// The name of a phase as the progress window shows it ("Squeeze", ..., "Start" for 0).
std::string phase_name(int phase);

} // namespace kv
