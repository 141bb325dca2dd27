#pragma once
// The records that the state file .lsg and the restart file .rsg share (records 1 to 15), for the two
// writers and readers of forming/state_file.cpp and forming/restart_file.cpp.
#include "platform/records/binary_io.h"

#include <functional>
#include <string>
#include <vector>

namespace kv::forming {

// Wait for readers that hold an old file before it is replaced, ms.
inline constexpr int STATE_REPLACE_WAIT_MS = 1000;

// The two press values of record 2 for a state written in `mode` (1 after an increment, 0 initial);
// the reaction forces of force-controlled press tools are limited to their targets on the way.
void press_values(int mode, double& A, double& B);

// Record 11 of one element: reference flow stress and the two stress values.
struct ElementValues {
    double flow, a, b;
};
std::vector<ElementValues> element_values(int mode);

// Records 1 to 15 with the press values A, B and the element values of record 11.
void put_state(RecordWriter& w, double A, double B, const std::vector<ElementValues>& values);

// Writes `path` whole with `fill` and renames it into place, trying STATE_WRITE_ATTEMPTS times with
// STATE_WRITE_PAUSE_MS between; 1, or STATUS_STATE_FILE_WRITE with the old file left as it was.
// The appending form adds a frame to the end of the file and cuts a failed one off again.
int write_with_retry(const std::string& path, const std::function<void(RecordWriter&)>& fill,
                     SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace);

// The files an increment rewrites (mode 1: the state and restart files) are replaced whole but not
// forced to disk, which would cost more than the increment's solution; the other modes' files are.
inline SafeOutputFile::Mode increment_write_mode(int32_t mode) {
    return mode == 1 ? SafeOutputFile::Mode::ReplaceUnsynced : SafeOutputFile::Mode::Replace;
}

// The press values of record 2 as read; `read` once both were.
struct PressValues {
    double A = 0.0, B = 0.0;
    bool read = false;
};

// Reads records 1 to 15 into the areas with the sizes of the current NODE_COUNT and ELEMENT_COUNT
// (record 11 skipped); false at the first record that is missing, damaged or short, with what was read
// before it kept. `strict` also refuses a record longer than its items and a count record that differs
// from the mesh's count.
bool read_state_records(RecordReader& r, bool strict, PressValues& press);

// Puts the press values of a file back into TOOL_REACTION_FORCE of the press tools.
void restore_press_values(double A, double B);

} // namespace kv::forming
