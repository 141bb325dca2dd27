#pragma once
// Entry point of the deformation solver library Forming. Every argument is passed by address except the
// two text lengths, which are passed by value right after their texts. A text is a field of 256
// characters padded with blanks, without a terminating 0. FORMING keeps no pointer to an argument after
// it returns. Its storage is static: calls from several threads run one after the other.
#include <cstdint>

// Status values of FORMING.
enum : int32_t {
    FORMING_DONE = 1,
    FORMING_DATA_FILE_UNREADABLE = -100, // the data file cannot be opened or read, or breaks a capacity
    FORMING_DATA_FILE_TOO_OLD = -999,    // the data file is older than the version the caller requires
    FORMING_MESH_UNREADABLE = -109,      // the mesh file is missing or ends early
    FORMING_ELECTRODE_DEFORMED = -31,    // an electrode is deformed too much
    FORMING_STOPPED = -88,               // stop requested through the stop file
    FORMING_OUT_OF_MEMORY = -111,        // work storage not available
    FORMING_VELOCITY_NOT_NUMBER = -1,    // a node velocity is not a number after an increment
    FORMING_NOT_AVAILABLE = -104,        // the request is not available in this build
    FORMING_STATE_DAMAGED = -119,        // the restart state .rsg the call needs is missing or damaged
    FORMING_RESULTS_WRITE = -110,        // a state, restart or step file could not be written
    FORMING_INTERNAL_ERROR = -90,        // a fault of the solver itself (a logic error, storage indexed
                                         // outside its entries); reported, never a result
};

// Modes of FORMING (word 5); any other value asks for one time increment.
enum : int32_t {
    FORMING_CONTACT_WITH_STATE = 0, // contact evaluation, writes the state file .lsg
    FORMING_CONTACT_TABLE = 8,      // contact evaluation, writes the contact table .tmp only
    FORMING_FURTHER_WELD = 9,       // start of a further weld of a sequence
};

// Request codes the status word may carry on entry.
enum : int32_t {
    FORMING_REQUEST_DAZ = 40,  // read the companion file <base>.daz and write no step fields
    FORMING_REQUEST_HOLD = 41, // take the hold duration from hold_ms
};

extern "C" {

// One call of the deformation solver on the job <base>: clears the solver's storage, loads the job from
// its files, does the work of the mode and writes the state back to files.
//   base           word 1: the job base name (path of the data file without its extension)
//   base_length    word 2: length of that field; the field is always taken as 256 characters
//   program_folder word 3: the program folder (stop file; handed on to the residual-stress solver)
//   folder_length  word 4: length of that field; not read
//   mode           word 5: see the modes above
//   geometry_method word 6: GEOMETRY_METHOD of the job; the data file's own value replaces it inside
//   status         word 7: in a request code (above; other values are ignored); out 1 or a negative code
//                  (-100 also when a word it reads is missing)
//   element_count  word 8: elements of the caller's mesh; element_field holds this many values
//   node_count     word 9: nodes of the caller's mesh
//   element_field  word 10 (out): one value per element, the effective stress times the strain rate
//   word11         word 11: handed to the loader, not read
//   weld_number    word 12: number of the weld in a sequence of welds, 1 for the first
//   hold_ms        word 13: a hold duration in ms, used when the status word holds 41 on entry
//   version        word 14: the data-file version the caller works with; an older data file is refused
//   threads        word 15: threads of the equation solver; below 1 the serial solver runs
void FORMING(const char* base, int32_t base_length, const char* program_folder, int32_t folder_length,
             const int32_t* mode, const int32_t* geometry_method, int32_t* status,
             const int32_t* element_count, const int32_t* node_count, double* element_field,
             const int32_t* word11, const int32_t* weld_number, const double* hold_ms, const double* version,
             const int32_t* threads);

// The time of the calls since the library was loaded or the profile was last reset, for the
// benchmarks (not while a call runs): values[0..5] the seconds of the call's parts (clearing, reading,
// contact, assembly, solves, writing), [6] the calls' whole seconds, [7] the calls, [8] the
// iterations, Newton-Raphson and direct, each an assembly, [9] the passes of the iteration, [10] the
// velocity systems solved, each factorised, [11] the analyses of a new pattern of the system by the
// sparse solver. At most `count` values are written; `reset` 1 starts the
// profile again after reading it.
void FORMING_PROFILE(double* values, int32_t count, int32_t reset);

// The rule of the Newton-Raphson step of the following calls, FORMING_STEP_LINE_SEARCH (the default)
// or FORMING_STEP_CARRIED_FACTOR (any other value); for the tests and the benchmarks, which compare the
// two. Both rules stop every pass at the same convergence test.
void FORMING_STEP_RULE(int32_t rule);

// The first write of the calls that failed since the library was loaded or this record was last reset:
// "<file>: <the system's reason>" ("job.lsg: No space left on device"), for the caller's own report of a
// FORMING_RESULTS_WRITE. At most `capacity` characters are copied into `text`, without a terminating 0;
// returns the whole length, 0 when no write failed. `reset` 1 forgets the record after reading it.
int32_t FORMING_WRITE_FAILURE(char* text, int32_t capacity, int32_t reset);

// The in-process hand-over, for a caller that steps the solver with every increment in its own
// process (the engine's coupled weld). FORMING_HAND_OVER(base, 1) starts it for the job `base` (a
// text field as for FORMING): the following calls on that job keep the state file .lsg and the
// restart file .rsg in memory, the bytes the file road writes, and write them to the files at every
// saved step; FORMING_HAND_OVER(base, 0) ends it (base is then not read) and writes what it holds.
// Calls on another job, and every call while it is off, work on the files. Returns 1;
// FORMING_NOT_AVAILABLE for a start while it is on for another job (that one goes on, the caller's
// calls stay on the files); FORMING_RESULTS_WRITE when a held file could not be written at the end (it
// stays held for the next try).
int32_t FORMING_HAND_OVER(const char* base, int32_t on);

// The process list and peak temperatures of the next call on the hand-over's job, in place of its files
// .lst and .tpk: the process time (ms, the list's first value), `count` node temperatures and peak
// temperatures (degrees Celsius, one per node of the mesh, else that call fails with -120), and the
// splash time (ms, the list's last value). Ignored while the hand-over is off; 1, or a negative status.
int32_t FORMING_HAND_INPUTS(double time_ms, const double* temperature, const double* peak, int32_t count,
                            double splash_ms);

// The state file .lsg that the hand-over holds: at most `capacity` bytes are copied into `bytes`;
// returns its whole length, 0 when it holds none (the file is then the state).
int32_t FORMING_HANDED_STATE(char* bytes, int32_t capacity);

} // extern "C"

// Rules of FORMING_STEP_RULE.
enum : int32_t {
    FORMING_STEP_LINE_SEARCH = 0,    // each correction tried whole, cut back on the functional along it
    FORMING_STEP_CARRIED_FACTOR = 1, // the factor carried from call to call, cut at every pass's start
};
