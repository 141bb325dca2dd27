#pragma once
// Entry point of the residual-stress solver library Residual. Every argument is passed by address, the
// text lengths too. A text is a field of 256 characters padded with blanks, without a terminating 0.
// RESIDUAL keeps no pointer to an argument after it returns. Its storage is static: calls from several
// threads run one after the other.
#include <cstdint>

// Status values of RESIDUAL.
enum : int32_t {
    RESIDUAL_DONE = 1,
    RESIDUAL_DATA_FILE_MISSING = -501,
    RESIDUAL_DATA_FILE_UNREADABLE = -100, // cannot be read, is damaged or breaks a capacity
    RESIDUAL_DATA_FILE_TOO_OLD = -999,    // older than version 10.7
    RESIDUAL_MESH_MISSING = -502,
    RESIDUAL_MESH_UNREADABLE = -109,      // damaged, incomplete, beyond a capacity, or larger than the
                                          // caller's element and node counts
    RESIDUAL_PROCESS_LIST_MISSING = -503, // missing, or locked or unreadable past the wait bound
    RESIDUAL_RESTART_MISSING = -504,      // missing, damaged or of another mesh once the process has begun
    RESIDUAL_PEAK_FIELD_MISSING = -505,   // .TPK missing, unreadable or short
    RESIDUAL_MARTENSITE_FIELD_MISSING = -506,  // .MAR
    RESIDUAL_HARDNESS_FIELD_MISSING = -507,    // .HDV
    RESIDUAL_AUSTENITE_FIELD_MISSING = -508,   // .AUS
    RESIDUAL_MODEL_REFUSED = -509,             // a model of four-sided blocks, a problem type other than 0
                                               // and 1, more than one symmetry line, or (mode 0) a model
                                               // not pressed along y
    RESIDUAL_TRANSFORMATION_INCOMPLETE = -510, // warning: the phase transformations are not completed;
                                               // the results are still returned and written
    RESIDUAL_NULL_PIVOT = -9,                  // the solution is not finite (a zero pivot)
    RESIDUAL_WRITE_FAILED = -110,              // the result files could not be written
    RESIDUAL_OUT_OF_MEMORY = -111,             // work storage not available
};

extern "C" {

// One call of the residual-stress solver on the job <base>: clears the solver's storage, reads the
// job's data file, mesh, process list and restart state, and computes the residual state.
//   mode           1: 0 compute and return the state in the arrays; any other value compute and also
//                  write the residual result files
//   base           2: the job base name (path of the data file without its extension)
//   base_length    3: not read; the field is always taken as 256 characters
//   program_folder 4, its length 5, folder 6, its length 7, word 8: not read
//   status         9 (out): 1 or a status above
//   element_results 10 (out): 5 values per element, element_count elements
//   element_state  11 (out): 5 state values per element
//   node_xy        12 (out): x, y per node, mm
//   element_count  13: elements the caller's arrays hold (a negative count counts as 0)
//   node_count     14: nodes the caller's arrays hold
//   version        15: the data-file version of the caller, which tells a text data file from a binary one
// A call that ends with a negative status other than -510 leaves the three arrays as they were.
void RESIDUAL(const int32_t* mode, const char* base, const int32_t* base_length, const char* program_folder,
              const int32_t* program_folder_length, const char* folder, const int32_t* folder_length,
              const int32_t* word, int32_t* status, double* element_results, double* element_state,
              double* node_xy, const int32_t* element_count, const int32_t* node_count,
              const double* version);

// The first write of the calls that failed since the library was loaded or this record was last reset:
// "<file>: <the system's reason>" ("job.rsd: No space left on device"), for the caller's own report of a
// RESIDUAL_WRITE_FAILED. At most `capacity` characters are copied into `text`, without a terminating 0;
// returns the whole length, 0 when no write failed. `reset` 1 forgets the record after reading it.
int32_t RESIDUAL_WRITE_FAILURE(char* text, int32_t capacity, int32_t reset);

} // extern "C"
