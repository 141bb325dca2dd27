#pragma once
// What the program asks of the machine it runs on.

namespace kv {

// The operating-system major version the program reports to its own code. The dialogs of the program
// come in an older and a newer layout, and 6 or more selects the newer one; this platform always
// takes the newer layouts.
constexpr int kReportedWindowsMajor = 6;

struct PlatformInfo {
    int major_version = 0;   // kReportedWindowsMajor
    int processor_count = 0; // logical processors online, at least 1
};

PlatformInfo platform_info();

// Fills both outputs and returns true. (The query cannot fail here; the outputs are left untouched
// only when it does.)
bool detect_platform(int& processor_count, int& major_version);

} // namespace kv
