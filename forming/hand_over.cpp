// The in-process hand-over of the state and restart files, and of the engine's process list.
#include "forming/hand_over.h"

#include "forming/state_file.h"
#include "forming/state_records.h"
#include "platform/records/dat_records.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace kv::forming {
namespace {

// One file the hand-over holds: its bytes as the file road would have written them last, and whether
// the file on disk still lacks them.
struct HeldFile {
    std::string path;
    std::string bytes;
    SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace;
    bool held = false;    // bytes were written into memory
    bool pending = false; // and not yet to the file
};

struct HandOver {
    bool on = false;
    std::string base; // the job's base name, as job_path() takes it
    HeldFile state, restart;
    bool inputs_given = false;
    HandedInputs inputs;
};

// The solver's storage is static and its calls run one after the other: so is the hand-over's.
HandOver& hand_over() {
    static HandOver h;
    return h;
}

HeldFile* held_file(const std::string& path) {
    HandOver& h = hand_over();
    if (!h.on) return nullptr;
    if (path == h.state.path) return &h.state;
    if (path == h.restart.path) return &h.restart;
    return nullptr;
}

// The bytes of `f` written to its file whole and renamed into place, with the retries of the file road.
int write_held(HeldFile& f) {
    if (!f.pending) return 1;
    for (int attempt = 1; attempt <= STATE_WRITE_ATTEMPTS; ++attempt) {
        SafeOutputFile out(f.path, STATE_REPLACE_WAIT_MS, f.mode);
        out.append(f.bytes);
        if (out.commit() == IO_OK) {
            f.pending = false;
            return 1;
        }
        if (attempt < STATE_WRITE_ATTEMPTS)
            std::this_thread::sleep_for(std::chrono::milliseconds(STATE_WRITE_PAUSE_MS));
    }
    return STATUS_STATE_FILE_WRITE;
}

} // namespace

int write_handed_files() {
    HandOver& h = hand_over();
    if (!h.on) return 1;
    const int restart = write_held(h.restart);
    const int state = write_held(h.state);
    return restart < 0 ? restart : state;
}

int set_hand_over(const char* base, bool on) {
    HandOver& h = hand_over();
    // One job at a time: a second caller's calls stay on their files.
    if (on && h.on) return job_path(base, "lsg") == h.state.path ? 1 : STATUS_HAND_OVER_TAKEN;
    const int written = write_handed_files();
    if (written < 0) return written; // the bytes stay held for a later end
    h = HandOver{};
    if (!on) return 1;
    h.on = true;
    h.base = base == nullptr ? std::string() : std::string(base, ::strnlen(base, 256));
    h.state.path = job_path(base, "lsg");
    h.restart.path = job_path(base, "rsg");
    return 1;
}

void hand_inputs(HandedInputs inputs) {
    HandOver& h = hand_over();
    h.inputs = std::move(inputs);
    h.inputs_given = h.on;
}

const HandedInputs* handed_inputs(const char* base) {
    HandOver& h = hand_over();
    if (!h.on || !h.inputs_given || job_path(base, "lsg") != h.state.path) return nullptr;
    return &h.inputs;
}

void drop_handed_inputs(const char* base) {
    if (handed_inputs(base) != nullptr) hand_over().inputs_given = false;
}

int write_state_bytes(const std::string& path, const std::function<void(RecordWriter&)>& fill,
                      SafeOutputFile::Mode mode) {
    HeldFile* f = held_file(path);
    if (f == nullptr) return write_with_retry(path, fill, mode);
    RecordWriter w(f->bytes);
    fill(w);
    if (w.commit() != IO_OK) return STATUS_STATE_FILE_WRITE;
    f->mode = mode;
    f->held = f->pending = true;
    return 1;
}

int open_state_bytes(RecordReader& r, const std::string& path, int wait_ms) {
    if (const HeldFile* f = held_file(path); f != nullptr && f->held) {
        r.assign(f->bytes);
        return IO_OK;
    }
    return r.open(path, wait_ms);
}

const std::string* handed_state() {
    const HandOver& h = hand_over();
    return h.on && h.state.held ? &h.state.bytes : nullptr;
}

} // namespace kv::forming
