#pragma once
// Local dates and times: the clock now and the last write of a file, to the second.
#include <cstdint>
#include <optional>
#include <string>

namespace kv {

struct LocalDateTime {
    int year = 0;   // four digits
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..60 (60 only in a leap second)
    int millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// The local time of `seconds` since the epoch (UTC), in the time zone of the machine.
LocalDateTime local_date_time(std::int64_t seconds, int millisecond = 0);

// The current local date and time.
LocalDateTime local_now();

// The last write of a file as local date and time, to the second; nullopt when it does not exist.
std::optional<LocalDateTime> file_modified_local(const std::string& path);

} // namespace kv
