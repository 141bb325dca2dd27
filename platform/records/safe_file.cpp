#include "platform/records/safe_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Bytes that writes may still pass to the disk before the test hook makes them fail; -1 when off.
std::atomic<long long> g_write_budget{-1};
std::atomic<unsigned> g_temp_counter{0};
// The end of the paths whose writes the test hook fails; empty when off. Set by a test before the
// writers start.
std::string g_failing_suffix;

// The first failed write, for the message that names it.
std::mutex g_failure_mutex;
std::string g_failure;

void note_failure(const std::string& path, int error) {
    const std::lock_guard lock(g_failure_mutex);
    if (g_failure.empty()) g_failure = path + ": " + std::strerror(error);
}

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kRetryStepMs = 100;

// Takes up to `wanted` bytes of the test hook's budget; every byte is taken by one writer only, so
// writers on several threads fill the disk at one point. Returns `wanted` when the hook is off.
std::size_t take_write_budget(std::size_t wanted) {
    long long budget = g_write_budget.load(std::memory_order_relaxed);
    for (;;) {
        if (budget < 0) return wanted;
        const long long take = std::min<long long>(budget, static_cast<long long>(wanted));
        if (g_write_budget.compare_exchange_weak(budget, budget - take, std::memory_order_relaxed))
            return static_cast<std::size_t>(take);
    }
}

// Gives back what a short or failed write did not use.
void return_write_budget(std::size_t unused) {
    if (unused == 0) return;
    long long budget = g_write_budget.load(std::memory_order_relaxed);
    while (budget >= 0 && !g_write_budget.compare_exchange_weak(
                              budget, budget + static_cast<long long>(unused), std::memory_order_relaxed)) {
    }
}

// Writes all n bytes, riding out short writes and interrupted calls.
bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const std::size_t chunk = take_write_budget(n);
        const bool inject = chunk < n;
        if (chunk > 0) {
            const ssize_t r = ::write(fd, p, chunk);
            if (r < 0) {
                return_write_budget(chunk);
                if (errno == EINTR) continue;
                return false;
            }
            return_write_budget(chunk - static_cast<std::size_t>(r));
            p += r;
            n -= static_cast<std::size_t>(r);
            if (static_cast<std::size_t>(r) < chunk) continue;
        }
        if (inject) {
            errno = ENOSPC;
            return false;
        }
    }
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

// Takes the lock `kind` (LOCK_EX, or LOCK_SH for a reader) on an open file, trying again every 100 ms
// until `wait_ms` have passed. A file system without lock support is used unlocked rather than refused.
static int lock_with_retry(int fd, int wait_ms, int kind = LOCK_EX) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const long long limit = wait_ms > 0 ? wait_ms : 0;
    for (;;) {
        if (::flock(fd, kind | LOCK_NB) == 0) return IO_OK;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return IO_OK;
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
        if (elapsed >= limit) return IO_LOCKED;
        const long long step = std::min<long long>(kRetryStepMs, limit - elapsed);
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
}

void set_write_failure_after(long long n) {
    g_write_budget.store(n < 0 ? -1 : n);
}

std::string write_failure_text() {
    const std::lock_guard lock(g_failure_mutex);
    return g_failure;
}

void note_write_failure(const std::string& path, int error) {
    note_failure(path, error);
}

void clear_write_failure() {
    const std::lock_guard lock(g_failure_mutex);
    g_failure.clear();
}

void note_write_failure_text(const std::string& text) {
    const std::lock_guard lock(g_failure_mutex);
    if (g_failure.empty()) g_failure = text;
}

int32_t copy_write_failure(char* text, int32_t capacity, bool reset) {
    const std::lock_guard lock(g_failure_mutex);
    if (text != nullptr && capacity > 0)
        std::memcpy(text, g_failure.data(), std::min(g_failure.size(), static_cast<std::size_t>(capacity)));
    const auto length = static_cast<int32_t>(std::min<std::size_t>(g_failure.size(), INT32_MAX));
    if (reset) g_failure.clear();
    return length;
}

void set_write_failure_for(const std::string& suffix) {
    g_failing_suffix = suffix;
}

SafeOutputFile::SafeOutputFile(const std::string& path, int wait_ms, Mode mode)
    : path_(path), wait_ms_(wait_ms), append_(mode == Mode::Append), sync_(mode != Mode::ReplaceUnsynced) {
    if (path_.empty() || path_.back() == '/') {
        failed_ = true;
        return;
    }
    const bool full = !g_failing_suffix.empty() && path_.ends_with(g_failing_suffix);
    if (append_) {
        open_for_append();
        if (full) failed_ = true;
        return;
    }
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    if (name.size() > 180) name.resize(180); // keeps the temporary name within NAME_MAX
    const std::string stem = (slash == std::string::npos ? std::string("./") : dir) + "." + name + ".kvtmp-" +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem + std::to_string(g_temp_counter.fetch_add(1));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(candidate);
            buf_.reserve(kBufferSize);
            failed_ = full;
            if (full) note_failure(path_, ENOSPC);
            return;
        }
        if (errno != EEXIST) break;
    }
    note_failure(path_, errno);
    failed_ = true;
}

void SafeOutputFile::open_for_append() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0 || lock_with_retry(fd_, wait_ms_) != IO_OK) {
        close_fd(fd_);
        failed_ = true;
        return;
    }
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end < 0) {
        close_fd(fd_);
        failed_ = true;
        return;
    }
    start_ = end;
    buf_.reserve(kBufferSize);
}

int SafeOutputFile::finish_append() {
    if (!ok() || !flush()) {
        discard();
        return IO_WRITE;
    }
    start_ = -1; // the frame is whole: nothing to cut back
    const int closed = ::close(fd_);
    fd_ = -1;
    failed_ = true;
    return closed == 0 ? IO_OK : IO_WRITE;
}

SafeOutputFile::~SafeOutputFile() {
    discard();
}

void SafeOutputFile::append(const void* bytes, std::size_t n) {
    if (!ok() || n == 0) return;
    const char* p = static_cast<const char*>(bytes);
    if (buf_.size() + n <= kBufferSize) {
        buf_.append(p, n);
        return;
    }
    if (!flush()) {
        failed_ = true;
    } else if (!write_all(fd_, p, n)) {
        note_failure(path_, errno);
        failed_ = true;
    }
}

bool SafeOutputFile::flush() {
    if (buf_.empty()) return true;
    const bool done = write_all(fd_, buf_.data(), buf_.size());
    if (!done) note_failure(path_, errno);
    buf_.clear();
    return done;
}

int SafeOutputFile::commit() {
    try {
        return finish();
    } catch (const std::bad_alloc&) { // out of memory building a path: the old file stays
        discard();
        return IO_WRITE;
    }
}

int SafeOutputFile::finish() {
    if (append_) return finish_append();
    if (!ok() || !flush()) {
        discard();
        return IO_WRITE;
    }
    // The new file takes the permissions of the one it replaces.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd_, old.st_mode & 07777);
    if (sync_ && ::fsync(fd_) != 0 && errno != EINVAL) {
        note_failure(path_, errno);
        discard();
        return IO_WRITE;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        note_failure(path_, errno);
        discard();
        return IO_WRITE;
    }
    // Readers that hold the old file keep it to themselves; wait for them before replacing it.
    int lock_fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock_fd >= 0 && lock_with_retry(lock_fd, wait_ms_) != IO_OK) {
        close_fd(lock_fd);
        discard();
        return IO_LOCKED;
    }
    const bool renamed = ::rename(temp_.c_str(), path_.c_str()) == 0;
    if (!renamed) note_failure(path_, errno);
    close_fd(lock_fd);
    if (!renamed) {
        discard();
        return IO_WRITE;
    }
    temp_.clear();
    failed_ = true; // nothing more goes into a committed file
    if (!sync_) return IO_OK;
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : path_.substr(0, slash + 1);
    int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) ::fsync(dir_fd);
    close_fd(dir_fd);
    return IO_OK;
}

void SafeOutputFile::discard() {
    // An appended frame that was not committed is cut off again. Should the cut fail as well, the file
    // ends in a partial frame, which its readers refuse.
    if (append_ && fd_ >= 0 && start_ >= 0) {
        const bool cut = ::ftruncate(fd_, static_cast<off_t>(start_)) == 0;
        static_cast<void>(cut);
    }
    start_ = -1;
    close_fd(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    std::string().swap(buf_);
    failed_ = true;
}

int read_whole_file(const std::string& path, std::string& out, int wait_ms) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IO_OPEN;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close_fd(fd);
        return IO_OPEN;
    }
    // A shared lock: readers never shut each other out, but a writer or a solver holding the file
    // exclusively is waited for.
    if (lock_with_retry(fd, wait_ms, LOCK_SH) != IO_OK) {
        close_fd(fd);
        return IO_LOCKED;
    }
    int status = IO_OK;
    try {
        if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t r = ::read(fd, chunk, sizeof chunk);
            if (r < 0) {
                if (errno == EINTR) continue;
                status = IO_OPEN;
                break;
            }
            if (r == 0) break;
            out.append(chunk, static_cast<std::size_t>(r));
        }
    } catch (const std::bad_alloc&) {
        status = IO_CAPACITY;
    } catch (const std::length_error&) {
        status = IO_CAPACITY;
    }
    close_fd(fd);
    if (status != IO_OK) std::string().swap(out);
    return status;
}

FileLock::~FileLock() {
    release();
}

int FileLock::acquire(const std::string& path, int wait_ms) {
    release();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return IO_OPEN;
    if (lock_with_retry(fd, wait_ms) != IO_OK) {
        close_fd(fd);
        return IO_LOCKED;
    }
    fd_ = fd;
    return IO_OK;
}

void FileLock::release() {
    close_fd(fd_);
}

} // namespace kv
