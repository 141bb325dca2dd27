#pragma once
// The in-process hand-over of a caller that steps the solver with every increment in its own process
// (the engine's coupled weld). While it is on for a job, the calls on that job keep the state file .lsg
// and the restart file .rsg in memory, the bytes the files would get, and write them to the files at
// every saved step and when the hand-over ends; the caller may hand the process list and the peak
// temperatures over in memory too, the values the two files would give. Calls on any other job, and
// every call while it is off, run on the files as always.
#include "platform/records/binary_io.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::forming {

// Starts the hand-over for the job of base name `base`, or (false) ends it; ending writes the files it
// holds: 1, or STATUS_STATE_FILE_WRITE with the bytes kept (a later end tries them again). A start
// while the hand-over is on for another job is refused with STATUS_HAND_OVER_TAKEN, one for the same
// job changes nothing.
inline constexpr int STATUS_HAND_OVER_TAKEN = -104;
int set_hand_over(const char* base, bool on);

// The values of the next call's process list and peak temperatures, in place of the files .lst and .tpk
// (one call: a call without them reads the files).
struct HandedInputs {
    double time_ms = 0.0;
    std::vector<double> temperature, peak; // per node of the mesh
    double splash_ms = 0.0;
};
void hand_inputs(HandedInputs inputs);

// The inputs handed for the call on `base`'s job (nullptr when none were handed, the hand-over is off
// or holds another job), and their drop once the call has returned.
const HandedInputs* handed_inputs(const char* base);
void drop_handed_inputs(const char* base);

// Writes `path` whole with `fill`: into the hand-over's memory when it holds that file of its job, else
// to the file as write_with_retry() does. 1, or STATUS_STATE_FILE_WRITE.
int write_state_bytes(const std::string& path, const std::function<void(RecordWriter&)>& fill,
                      SafeOutputFile::Mode mode);

// Opens `path` for reading: the hand-over's bytes of it when it holds them, else the file.
int open_state_bytes(RecordReader& r, const std::string& path, int wait_ms);

// Writes the files the hand-over holds to disk (a saved step): 1, or STATUS_STATE_FILE_WRITE.
int write_handed_files();

// The bytes of the state file .lsg the hand-over holds for `base`'s job, or nullptr.
const std::string* handed_state();

} // namespace kv::forming
