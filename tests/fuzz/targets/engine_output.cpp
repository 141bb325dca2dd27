// The standard output of the simulation engine as the simulation run reads it: split into lines at
// '\n' with a trailing '\r' dropped, every line that is not blank read as a progress line, the last one
// as the run's status (exit code 0), the phase named as the progress window names it, and the series
// lines of a procedure run and the splash lines of its entries read and written again.
#include "tests/fuzz/fuzz_support.h"
#include "words/engine_progress.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view out(reinterpret_cast<const char*>(data), size);
    kv::EngineProgress progress;
    kv::SeriesProgress series;
    kv::SplashReport splash;
    std::string last;
    std::string names;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string_view::npos) end = out.size();
        std::string line(out.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        last = line;
        if (kv::read_progress_line(line, progress))
            names = kv::phase_name(progress.phase);
        else if (kv::read_series_line(line, series))
            names = kv::series_progress_line(series);
        else if (kv::read_splash_line(line, splash))
            names = kv::splash_report_line(splash);
    }
    kv::engine_run_status(0, last);
    return 0;
}
