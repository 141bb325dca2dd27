#include "platform_info.h"

#include <unistd.h>

namespace kv {

PlatformInfo platform_info() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return PlatformInfo{kReportedWindowsMajor, n > 0 ? static_cast<int>(n) : 1};
}

bool detect_platform(int& processor_count, int& major_version) {
    PlatformInfo info = platform_info();
    processor_count = info.processor_count;
    major_version = info.major_version;
    return true;
}

} // namespace kv
