#pragma once
// Reading a text file that another process (the simulation engine) may hold locked or be rewriting.
#include "text_io.h"

#include <functional>
#include <string>

namespace kv {

// What a parse of one snapshot of the file decided.
enum class EngineParse { Done, Retry };

// Reads the whole file under a shared lock and hands it to `parse`; while the file is locked, cannot be
// opened or `parse` answers Retry, reads it again after 100 ms, up to the bound of
// `set_process_file_wait`. The existence is tested before every attempt. IO_OK once `parse` answered
// Done, IO_OPEN when the file does not exist, IO_LOCKED past the bound.
int read_engine_file(const std::string& path, const std::function<EngineParse(TextReader&)>& parse);

// The bound of read_engine_file in ms, 10 s unless set (a negative value counts as 0). Returns the
// previous bound.
int set_process_file_wait(int ms);

} // namespace kv
