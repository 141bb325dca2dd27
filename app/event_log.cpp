#include "app/event_log.h"

#include "platform/records/format.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "platform/system/date_time.h"
#include "words/shell_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace kv {

namespace {

constexpr int kNoLogStatus = 999;

std::string two_digits(int v) {
    return edit_i(v, 2, 2);
}

// The line of a status, without its line end; empty for 0.
std::string log_line(int status, const LocalDateTime& now) {
    if (status > 0)
        return "Date: " + edit_i(now.year, 6) + "-" + two_digits(now.month) + "-" + two_digits(now.day);
    if (status < 0)
        return two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second) + " - " +
               std::string(trim_right(STATUS_TEXT));
    return {};
}

bool append_line(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const std::string record = line + "\r\n";
    bool ok = true;
    if (!line.empty()) ok = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    return ::close(fd) == 0 && ok;
}

} // namespace

namespace {

void append_to_log(const std::string& line) {
    const std::string path = event_log_path();
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return; // only ever appended to
    // The log is held exclusively while its line is written; a holder that does not let go within the
    // wait costs the line, never the program.
    FileLock lock;
    if (lock.acquire(path, EVENT_LOG_WAIT_MS) != IO_OK) return;
    append_line(path, line);
}

} // namespace

void append_event_line(const std::string& text) {
    const LocalDateTime now = local_now();
    append_to_log(two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second) + " - " +
                  text);
}

std::string event_log_path() {
    const std::string_view job = trim_blanks(JOB_BASE_NAME);
    if (job.empty()) return {};
    return std::string(job) + ".log";
}

} // namespace kv

void APPEND_STATUS_LOG(const int& status) {
    if (status == kv::kNoLogStatus) return;
    kv::append_to_log(kv::log_line(status, kv::local_now()));
}
