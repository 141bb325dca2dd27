#pragma once
// The seeks of the animation control: the save grid of the five process phases, the targets of the
// back step and of Goto, and the reading of the step files up to a target. The readers run on the GUI
// thread while no worker runs, under the view lock.
#include <cstdint>

namespace kv {

// The phases squeeze, weld, hold, off and idle (1 .. 5) of the job: their times and save intervals.
// A phase whose time or save interval is not above 1e-6 ms is absent from every rule (a save count of 0
// would divide by zero).
struct PhaseGrid {
    double time[6] = {};     // ms, [1..5]
    double interval[6] = {}; // ms between two saved steps, [1..5]
    bool present(int k) const { return time[k] > 1e-6 && interval[k] > 1e-6; }
    double start(int k) const; // the sum of the phases before k
    double end(int k) const { return start(k) + time[k]; }
    double total() const { return end(5); }
};
// The grid of the model in memory: phase k saves every SIM_SAVE_STEPS(k) steps of SIM_TIME_STEPS(k + 1).
PhaseGrid phase_grid();

// The displayed time c moved down onto the save grid of its phase.
double round_to_save_grid(const PhaseGrid& g, double c);

// What the back step does from the displayed time c of weld `weld`.
struct BackMove {
    enum Kind { Nothing, First, Seek } kind = Nothing;
    double target = 0.0; // the time of the step before the wanted one
    int32_t weld = 1;    // the weld of the wanted step
};
// `requested` stands in for the target when c lies in no phase.
BackMove back_move(const PhaseGrid& g, double c, int32_t weld, double requested);
// True when a step read at time c is the one before the back step's target t.
bool back_reached(const PhaseGrid& g, double t, double c);

// A Goto time inside the first save interval of a phase moves to the start of that phase.
double goto_time(const PhaseGrid& g, double t);
// True when a step read at time c is the last saved step at or before t.
bool goto_reached(const PhaseGrid& g, double t, double c);

// The weld of the step in memory (1 for a job of one weld).
int32_t displayed_weld();

// Rewinds both step files and clears the nugget history and the element results. Takes the view lock.
void rewind_step_files();
// Reads the next step under the view lock; true for READ_DONE.
bool read_one_step();

} // namespace kv

// The time (ms, -1 after every seek) and weld that the Goto dialog asked for.
extern double REQUESTED_STEP_TIME;
extern int32_t REQUESTED_WELD;
