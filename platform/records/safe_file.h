#pragma once
// Replace-and-rename writing and opening of files that another process may hold.
#include "io_status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Writes a new file next to `path` and renames it over `path` on commit(), so a write that fails part
// way leaves the old file as it was. Without commit() (or after discard()) the new file is removed.
// Writers that other processes may be reading take an exclusive lock on the old file before the rename,
// retried for up to `wait_ms`.
//
// The unsynced form replaces the same way but does not force the new file and its folder to disk: for
// files a run rewrites at every increment, which a crash of the system may only set back to an older
// whole version or lose, never leave half written.
//
// The appending form adds to the end of `path` (created when missing) under an exclusive lock taken
// within `wait_ms`: for files that grow frame by frame. A write that fails part way, or a discard, cuts
// the file back to its length before, so it always ends with a whole frame.
class SafeOutputFile {
  public:
    enum class Mode { Replace, Append, ReplaceUnsynced };
    explicit SafeOutputFile(const std::string& path, int wait_ms = 0, Mode mode = Mode::Replace);
    ~SafeOutputFile();
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    bool ok() const { return fd_ >= 0 && !failed_; }
    const std::string& path() const { return path_; }
    void append(const void* bytes, std::size_t n);
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    int commit(); // IO_OK, IO_WRITE or IO_LOCKED
    void discard();
    // Marks the write as failed (a writer found it cannot complete it): commit() returns IO_WRITE.
    void set_failed() { failed_ = true; }

  private:
    bool flush(); // passes the buffered bytes to the new file
    int finish(); // the work of commit()
    int finish_append();
    void open_for_append();
    std::string path_;
    std::string temp_;
    std::string buf_;
    int fd_ = -1;
    int wait_ms_ = 0;
    bool failed_ = false;
    bool append_ = false;
    bool sync_ = true;
    long long start_ = -1; // appending: the length of the file before, -1 once committed
};

// Reads a whole file under a shared lock, so any number of readers may read it at once. Waits up to
// `wait_ms` (sleeping 100 ms between tries) while another process holds an exclusive lock on it. IO_OK,
// IO_OPEN or IO_LOCKED (IO_CAPACITY when the file does not fit in memory). `out` is empty unless the result
// is IO_OK.
int read_whole_file(const std::string& path, std::string& out, int wait_ms = 0);

// Holds an exclusive lock on a file while it lives (for the files the solvers open exclusively).
// acquire() retries every 100 ms for up to `wait_ms`; IO_OK, IO_OPEN or IO_LOCKED.
class FileLock {
  public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int acquire(const std::string& path, int wait_ms);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The first write of this process that failed since the last clear_write_failure(): "<file>: <the
// system's reason>" ("job.ers: No space left on device"); empty when none failed.
std::string write_failure_text();
void clear_write_failure();
// Notes a failed write of `path` with the system's error number, as the writers here do.
void note_write_failure(const std::string& path, int error);
// Notes a failure another record gave as its text ("<file>: <reason>"); kept only when none is noted yet.
void note_write_failure_text(const std::string& text);
// The record as the shared libraries export it: at most `capacity` characters of it into `text` (no
// terminating 0), the record forgotten after reading when `reset`; returns the whole length.
int32_t copy_write_failure(char* text, int32_t capacity, bool reset);

// Test hook: the next `n` bytes appended by any SafeOutputFile succeed, then writing fails
// (a full disk in the middle of a write). A negative value switches the hook off.
void set_write_failure_after(long long n);
// Test hook: writes of every SafeOutputFile whose path ends with `suffix` fail from their first byte
// (a disk that is full when that file is written). An empty suffix switches the hook off.
void set_write_failure_for(const std::string& suffix);

} // namespace kv
