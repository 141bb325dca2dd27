#pragma once
// Inside a catch block at a routine's boundary: a fault of ours (platform/records/internal_fault.h) is
// shown to the user as an internal error of `routine`, never as a damaged file. Stops the program in a
// build with assertions.
namespace kv {

void show_internal_fault(const char* routine) noexcept;

} // namespace kv
