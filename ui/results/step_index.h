#pragma once
// The index of the saved steps of an animated view: where each step begins in FIELD_FILE and
// GEOMETRY_FILE, its time and weld, as the steps are first read; and, in the temperature view, the
// nugget history (the side records and the molten volumes that the evaluation accumulates from the
// first step on) as it stood before every 32nd step. A seek stands on the nearest checkpoint at or
// before its target and reads forward from there: the state it reaches is the one that reading from
// the first step gives, at a cost of at most 32 step reads.
//
// A checkpoint is taken only in a pass that began with a cleared history (a rewind or the start of the
// view) under the melting inputs in force (the colour scale's limits, the temperature ceiling); a change
// of those inputs drops the checkpoints. Positions belong to one opening of the files; a file opened
// anew, another view or another component drops the whole index.
//
// Threads: every routine runs under the view lock (the worker's step read, the seeks of the animation
// control on the GUI thread).
#include <cstdint>
#include <functional>

namespace kv {

inline constexpr int STEPS_PER_CHECKPOINT = 32;

// The start of an animated view over newly opened files: the index emptied and, in the temperature
// view, the nugget history cleared so that the first pass may take checkpoints.
void begin_step_index();
// Both step files rewound by the caller; `history_cleared`: the caller has cleared the nugget history
// as a rewind does (the temperature view's pass may then take checkpoints).
void step_files_rewound(bool history_cleared);

// Called by READ_NEXT_SAVED_STEP before and after the reading of one step.
void step_read_starts();
void step_read_ended(int outcome);

// The steps of weld and time for which `wanted(time, weld)` holds: the first after the step in memory
// (with `from_start` the first of the files) is read, as reading on step by step does, from the nearest
// place the index knows. Without such a step the files are read to their end. The history is cleared
// first when the seek starts from the first step. Takes the view lock for each step.
using StepWanted = std::function<bool(double time, int32_t weld)>;
void seek_saved_step(bool from_start, const StepWanted& wanted);

// What the index holds (for tests and the benchmark): steps whose start and time are known, whether the
// end of the files was reached, checkpoints taken, the step in memory (-1 unknown) and the
// steps read.
struct StepIndexCounts {
    int steps = 0;
    bool end_known = false;
    int checkpoints = 0;
    int cursor = -1;
    int reads = 0; // step reads since the index began
};
StepIndexCounts step_index_counts();

} // namespace kv
