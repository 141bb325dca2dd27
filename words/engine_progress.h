#pragma once
// What the program reads from the simulation engine's standard output: one progress line per step
// ("step 12 time 3.500 ms phase 2 current 8.0000 kA peak 812.4 C", optionally followed by
// "nugget 4.20 mm") and, as the last line, the run's status alone ("1", "-88").
#include <string>
#include <string_view>
#include <vector>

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

// The progress of a series run (a procedure of kind 8 that runs its entries as engine processes):
// "series 3 of 7 nugget 4.210 mm running 8.0000 9.0000 kA", written whenever an entry starts or ends.
struct SeriesProgress {
    int finished = 0;            // entries finished, failed or skipped
    int count = 0;               // entries of the series
    double nugget = 0.0;         // nugget size of the entry finished last, mm
    std::vector<double> running; // the currents of the entries under way, kA, in entry order
};

// The line of `progress`.
std::string series_progress_line(const SeriesProgress& progress);

// Reads a series line into `progress`. False, with `progress` unchanged, when the line is not one (it
// does not start with "series", a count is missing or not a whole number, finished lies outside
// 0 .. count, or a value is not a number).
bool read_series_line(std::string_view line, SeriesProgress& progress);

// The splash of a finished entry of a series as the growth and lobe plots evaluate it, which an entry
// prints before its status line for the series' driver: "splash kind 2 grade 1 time 386.000 ms".
struct SplashReport {
    int kind = 0;      // the kind result: 0 none, 1 at an electrode, 2 of the weld
    int grade = 0;     // 0 none, 1 low, 2 medium, 3 high
    double time = 0.0; // ms, 0 none
};
std::string splash_report_line(const SplashReport& report);
// Reads a splash line into `report`. False, with `report` unchanged, when the line is not one (it does
// not start with "splash", a value is missing or not a number, the kind lies outside 0 .. 2 or the grade
// outside 0 .. 3, or the time is negative).
bool read_splash_line(std::string_view line, SplashReport& report);

// True when the line is a status line: one integer, blanks around it allowed.
bool read_status_line(std::string_view line, int& status);

// The exit code of the engine for a run that ended with a status other than finished (the status line
// still says which); a finished run exits with 0.
inline constexpr int ENGINE_EXIT_NOT_FINISHED = 2;

// The status of an engine run: the value of its last output line when that line is a status line and
// the program ended with exit code 0, or with ENGINE_EXIT_NOT_FINISHED and a status that is not
// positive; STATUS_ENGINE_FAILED when it was not started, was ended by a signal, could not be waited
// for, ended with another exit code or left no status line.
int engine_run_status(int exit_code, std::string_view last_line);

// The name of a phase as the progress window shows it ("Squeeze", ..., "Start" for 0).
std::string phase_name(int phase);

} // namespace kv
