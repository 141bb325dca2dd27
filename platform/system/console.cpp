#include "console.h"

#include <cstdio>
#include <mutex>

namespace kv {

void write_stdout_line(std::string_view text) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace kv
