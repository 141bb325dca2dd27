#pragma once
// Outside programs, started with an argument list and no shell in between, so no argument is ever
// split or expanded. Standard input of the program is empty (/dev/null).
#include <functional>
#include <string>
#include <vector>

namespace kv {

constexpr int kProgramNotStarted = -1; // not found, not executable, or no process could be made
constexpr int kProgramSignalled = -2;  // ended by a signal
constexpr int kProgramLost = -3;       // its end could not be waited for

struct ProgramOptions {
    std::string working_folder;                       // empty: the current folder
    std::vector<std::string>* output_lines = nullptr; // when set, receives standard output line by line
};

// Runs `program` (a path, or a name looked up in the usual program folders when it holds no "/")
// with `args` and waits for it. Returns its exit code (0..255) or one of the negative statuses above.
int run_program(const std::string& program, const std::vector<std::string>& args,
                const ProgramOptions& options = {});

// Runs `program` like run_program and hands each line of its standard output (without the line end,
// a trailing CR removed) to `on_line` as soon as the line is complete, on the calling thread; a last
// line without an end is handed over when the output closes. Returns as run_program does.
int stream_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& working_folder, const std::function<void(const std::string&)>& on_line);

// stream_program that also hands the process id to `on_started` (on the calling thread, before the
// first line), so that another thread can end the program while this one reads its output.
int stream_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& working_folder, const std::function<void(int pid)>& on_started,
                   const std::function<void(const std::string&)>& on_line);

// Starts `program` and returns at once: its process id (> 0) or kProgramNotStarted. Its end is
// collected in the background, by a thread that is not one of the workers of threads.h.
int start_program(const std::string& program, const std::vector<std::string>& args,
                  const std::string& working_folder = "");

// The full path of an executable found in the usual program folders (/usr/local/bin, /usr/bin, /bin),
// or "" when there is none. A name with "/" is returned when it is executable.
std::string find_program(const std::string& name);

} // namespace kv
