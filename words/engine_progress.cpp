#include "words/engine_progress.h"

#include "words/status_codes.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kv {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

template <class T> bool number(std::string_view text, T& value) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) return false;
    }
    value = v;
    return true;
}

} // namespace

std::string series_progress_line(const SeriesProgress& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "series %d of %d nugget %.3f mm running", p.finished, p.count, p.nugget);
    std::string line = buf;
    for (const double current : p.running) {
        std::snprintf(buf, sizeof buf, " %.4f", current);
        line += buf;
    }
    return line + " kA";
}

bool read_series_line(std::string_view line, SeriesProgress& progress) {
    const std::vector<std::string_view> w = words(line);
    SeriesProgress next;
    if (w.size() < 8 || w[0] != "series" || !number(w[1], next.finished) || w[2] != "of" ||
        !number(w[3], next.count) || w[4] != "nugget" || !number(w[5], next.nugget) || w[6] != "mm" ||
        w[7] != "running")
        return false;
    if (next.count < 0 || next.finished < 0 || next.finished > next.count) return false;
    for (std::size_t i = 8; i < w.size(); ++i) {
        if (i + 1 == w.size() && w[i] == "kA") break;
        double current = 0.0;
        if (!number(w[i], current)) return false;
        next.running.push_back(current);
    }
    progress = std::move(next);
    return true;
}

std::string splash_report_line(const SplashReport& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "splash kind %d grade %d time %.3f ms", r.kind, r.grade, r.time);
    return buf;
}

bool read_splash_line(std::string_view line, SplashReport& report) {
    const std::vector<std::string_view> w = words(line);
    SplashReport next;
    if (w.size() != 8 || w[0] != "splash" || w[1] != "kind" || !number(w[2], next.kind) || w[3] != "grade" ||
        !number(w[4], next.grade) || w[5] != "time" || !number(w[6], next.time) || w[7] != "ms")
        return false;
    if (next.kind < 0 || next.kind > 2 || next.grade < 0 || next.grade > 3 || next.time < 0.0) return false;
    report = next;
    return true;
}

bool read_progress_line(std::string_view line, EngineProgress& progress) {
    const std::vector<std::string_view> w = words(line);
    if (w.empty() || w[0] != "step") return false;
    EngineProgress next = progress;
    int step = 0;
    if (w.size() < 2 || !number(w[1], step)) return false;
    // Key and value pairs after the step number; a unit word may follow a value.
    for (std::size_t i = 2; i < w.size(); ++i) {
        const std::string_view key = w[i];
        if (i + 1 >= w.size()) break;
        const std::string_view value = w[i + 1];
        bool ok = true;
        if (key == "time") {
            ok = number(value, next.time);
        } else if (key == "phase") {
            ok = number(value, next.phase);
        } else if (key == "current") {
            ok = number(value, next.current);
        } else if (key == "peak") {
            ok = number(value, next.peak);
        } else if (key == "nugget") {
            ok = number(value, next.nugget);
            next.has_nugget = ok;
        } else {
            continue;
        }
        if (!ok) return false;
        ++i;
    }
    next.has_step = true;
    progress = next;
    return true;
}

bool read_status_line(std::string_view line, int& status) {
    const std::vector<std::string_view> w = words(line);
    return w.size() == 1 && number(w[0], status);
}

int engine_run_status(int exit_code, std::string_view last_line) {
    int status = 0;
    if (!read_status_line(last_line, status)) return STATUS_ENGINE_FAILED;
    if (exit_code == 0) return status;
    // A run that did not finish says so by its exit code as well; a finished status with that exit
    // code is no clean end.
    return exit_code == ENGINE_EXIT_NOT_FINISHED && status <= 0 ? status : STATUS_ENGINE_FAILED;
}

std::string phase_name(int phase) {
    static const char* const names[] = {"Start", "Squeeze", "Weld", "Hold", "Off", "Idle"};
    return phase >= 0 && phase <= 5 ? names[phase] : "";
}

} // namespace kv
