#pragma once
// The peak-temperature file <base>.tpk: one number per node (°C), node 1 first, free format, written by
// the engine and read with exclusive sharing by the nugget evaluation and both solvers.

// Reads the job's .tpk into PEAK_TEMPERATURES slots 1 .. nodes, which are cleared first (a job without
// the file has no peak temperatures). DISPLAY_STATUS 1 on entry. A file read by another thread of the
// program at the same time, unreadable content or fewer numbers than nodes: the damaged-file message,
// DISPLAY_STATUS -1. A missing file, or one the engine keeps locked, is no error.
void READ_PEAK_TEMPERATURES();

#include <string>

namespace kv {

enum PeakRead : int { PEAKS_MISSING = 0, PEAKS_READ = 1, PEAKS_DAMAGED = -1 };
// The read of READ_PEAK_TEMPERATURES without its message: PEAKS_READ, PEAKS_MISSING (no file, or one
// the engine keeps locked) or PEAKS_DAMAGED (the slots are then cleared again); `path` the file's path
// (empty when the job has none).
int read_peak_file(std::string& path);

} // namespace kv
