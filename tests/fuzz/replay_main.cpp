// The replay driver of a fuzz target in the normal test build: feeds every file of the folders (or the
// files) named on the command line to the target once, in name order, and fails on the first input that
// takes longer than the time limit or pushes the process beyond the memory limit. A crash or a sanitizer
// report ends the process with the input's name printed just before, so the failing case is known.
//   kv_replay_<target> [--time-limit=S] [--rss-limit-mb=M] PATH...
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* g_current = "";

// A hang ends the process from inside the input, where a check after the call would never come.
extern "C" void on_alarm(int) {
    const char text[] = "replay: time limit exceeded on ";
    (void)!::write(2, text, sizeof text - 1);
    (void)!::write(2, g_current, std::strlen(g_current));
    (void)!::write(2, "\n", 1);
    std::_Exit(3);
}

long peak_rss_mb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv) {
    int time_limit_s = 10;
    long rss_limit_mb = 2048;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--time-limit=", 0) == 0) {
            time_limit_s = std::max(1, std::atoi(a.c_str() + 13));
        } else if (a.rfind("--rss-limit-mb=", 0) == 0) {
            rss_limit_mb = std::max(1L, std::atol(a.c_str() + 15));
        } else if (fs::is_directory(a)) {
            for (const auto& e : fs::directory_iterator(a))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else if (fs::is_regular_file(a)) {
            inputs.emplace_back(a);
        } else {
            std::fprintf(stderr, "replay: no such input %s\n", a.c_str());
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    std::signal(SIGALRM, on_alarm);
    double slowest = 0.0;
    std::string slowest_name;
    for (const fs::path& p : inputs) {
        const std::string name = p.string();
        g_current = name.c_str();
        const std::string bytes = kv_fuzz::read_bytes(name);
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", name.c_str(), bytes.size());
        const auto start = std::chrono::steady_clock::now();
        ::alarm(static_cast<unsigned>(time_limit_s));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ::alarm(0);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s > slowest) {
            slowest = s;
            slowest_name = name;
        }
        if (peak_rss_mb() > rss_limit_mb) {
            std::fprintf(stderr, "replay: memory limit of %ld MB exceeded on %s (%ld MB)\n", rss_limit_mb,
                         name.c_str(), peak_rss_mb());
            return 4;
        }
    }
    std::printf("replay: %zu inputs, slowest %.3f s (%s), peak %ld MB\n", inputs.size(), slowest,
                slowest_name.c_str(), peak_rss_mb());
    return 0;
}
