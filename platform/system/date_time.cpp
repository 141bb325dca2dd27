#include "date_time.h"

#include <chrono>
#include <ctime>
#include <sys/stat.h>

namespace kv {

LocalDateTime local_date_time(std::int64_t seconds, int millisecond) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                         tm.tm_min,         tm.tm_sec,     millisecond};
}

LocalDateTime local_now() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::int64_t s = ms / 1000;
    if (ms % 1000 < 0) --s; // before the epoch: round towards minus infinity
    return local_date_time(s, static_cast<int>(ms - s * 1000));
}

std::optional<LocalDateTime> file_modified_local(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return local_date_time(static_cast<std::int64_t>(st.st_mtime));
}

} // namespace kv
