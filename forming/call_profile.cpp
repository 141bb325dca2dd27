#include "forming/call_profile.h"

#include "forming/sparse_system_solve.h"

#include <chrono>

namespace kv::forming {
namespace {

CallProfile profile;
bool part_running = false;
std::int64_t analyses_at_reset = 0; // the sparse solver's count of analyses at the last reset

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double seconds_since(std::int64_t start) {
    return 1e-9 * static_cast<double>(now_ns() - start);
}

} // namespace

CallProfile call_profile() {
    CallProfile p = profile;
    p.analyses = sparse_solve_counts().analyses - analyses_at_reset;
    return p;
}

void reset_call_profile() {
    profile = CallProfile{};
    analyses_at_reset = sparse_solve_counts().analyses;
}

void count_iteration() {
    ++profile.iterations;
}

void count_pass() {
    ++profile.passes;
}

void count_solve() {
    ++profile.solves;
}

PartTimer::PartTimer(CallPart part) {
    if (part_running) return;
    part_running = true;
    part_ = static_cast<int>(part);
    start_ = now_ns();
}

PartTimer::~PartTimer() {
    if (part_ < 0) return;
    profile.seconds[part_] += seconds_since(start_);
    part_running = false;
}

CallTimer::CallTimer() : start_(now_ns()) {}

CallTimer::~CallTimer() {
    profile.total += seconds_since(start_);
    ++profile.calls;
}

} // namespace kv::forming
