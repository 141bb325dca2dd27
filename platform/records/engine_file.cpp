#include "platform/records/engine_file.h"

#include "platform/records/paths.h"
#include "platform/records/safe_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace kv {
namespace {

constexpr int RETRY_STEP_MS = 100;
std::atomic<int> g_wait_ms{10000};

} // namespace

int set_process_file_wait(int ms) {
    return g_wait_ms.exchange(ms);
}

int read_engine_file(const std::string& path, const std::function<EngineParse(TextReader&)>& parse) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto elapsed_ms = [&start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count();
    };
    const long long bound = std::max(0, g_wait_ms.load());
    for (;;) {
        if (!file_exists(path)) return IO_OPEN;
        const long long left = std::max(0LL, bound - elapsed_ms());
        std::string text;
        const int rc = read_whole_file(path, text, static_cast<int>(left));
        if (rc == IO_OK) {
            TextReader in;
            in.assign(std::move(text));
            if (parse(in) == EngineParse::Done) return IO_OK;
        } else if (rc == IO_LOCKED) {
            return IO_LOCKED; // the lock outlasted the time that was left
        }
        const long long now = elapsed_ms();
        if (now >= bound) return IO_LOCKED;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<long long>(RETRY_STEP_MS, bound - now)));
    }
}

} // namespace kv
