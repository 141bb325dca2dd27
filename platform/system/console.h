#pragma once
// Lines to the program's standard output, whole lines even when several threads write.
#include <string_view>

namespace kv {

// Writes `text` and a line end to standard output and flushes it.
void write_stdout_line(std::string_view text);

} // namespace kv
