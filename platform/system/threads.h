#pragma once
// Worker threads of the program and pauses.
//
// A worker is started with start_thread and ends when its function returns. The caller may wait for
// it by its id or leave it to run on its own (the zoom pick and animation workers are joined before
// their dialogs close);
// finished workers are cleaned up on the next start. An exception that escapes a worker is written
// to standard error and ends only that worker.
#include <cstdint>
#include <functional>

namespace kv {

using ThreadId = std::uint64_t; // 0 is no thread

// Starts `fn` on a new thread. Returns its id, or 0 when no thread could be started.
ThreadId start_thread(std::function<void()> fn);

// Waits up to `timeout_ms` (negative: for ever) for the worker to end. True when it has ended (also
// for an id that has ended and been waited for before, or that was never started); false on timeout
// or when a worker would wait for itself.
bool join_thread(ThreadId id, int timeout_ms = -1);

// True while the worker runs.
bool thread_running(ThreadId id);

// The id of the calling worker, 0 on a thread that start_thread did not start.
ThreadId current_thread_id();

// Waits for every running worker (program end, tests); returns how many still run after the timeout.
int join_all_threads(int timeout_ms = -1);

// Pauses the calling thread; a negative or zero pause returns at once.
void sleep_ms(long long ms);

} // namespace kv
