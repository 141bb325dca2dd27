#include "engine/job_lock.h"

#include "platform/records/safe_file.h"
#include "words/status_table.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kv {

std::string job_lock_path(const std::string& job_base) {
    return job_base + ".lck";
}

JobLock::~JobLock() {
    release();
}

int JobLock::acquire(const std::string& job_base) {
    release();
    // Opened, never replaced: every engine of the job locks the same file.
    const int fd = ::open(job_lock_path(job_base).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        note_write_failure(job_lock_path(job_base), errno);
        return STATUS_RESULT_FILES_WRITE;
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? STATUS_JOB_LOCKED : STATUS_RESULT_FILES_WRITE;
    }
    fd_ = fd;
    return 0;
}

void JobLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace kv
