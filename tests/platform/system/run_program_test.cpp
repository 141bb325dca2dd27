#include "platform/system/run_program.h"
#include "platform/system/threads.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>

namespace kv {
namespace {

TEST(RunProgram, ReturnsTheExitCodeAndPassesArgumentsUnsplit) {
    std::vector<std::string> lines;
    ProgramOptions opt;
    opt.output_lines = &lines;
    // Blanks, quotes and shell characters reach the program as they are.
    int rc = run_program("printf", {"%s|\\n", "a b", "\"q\"", "$HOME;*"}, opt);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"a b|", "\"q\"|", "$HOME;*|"}));
    EXPECT_EQ(run_program("sh", {"-c", "exit 7"}), 7);
}

TEST(RunProgram, RunsInTheGivenFolderWithEmptyInput) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_run_program_test";
    std::filesystem::create_directories(dir);
    std::vector<std::string> lines;
    ProgramOptions opt;
    opt.working_folder = dir.string();
    opt.output_lines = &lines;
    EXPECT_EQ(run_program("sh", {"-c", "pwd; cat; echo end"}, opt), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{std::filesystem::canonical(dir).string(), "end"}));
}

TEST(RunProgram, FailuresAreNegativeStatuses) {
    EXPECT_EQ(run_program("kv-no-such-program", {}), kProgramNotStarted);
    EXPECT_EQ(run_program("/nonexistent/tool", {}), kProgramNotStarted);
    ProgramOptions opt;
    opt.working_folder = "/nonexistent/folder";
    EXPECT_LT(run_program("true", {}, opt), 0);
    EXPECT_EQ(run_program("sh", {"-c", "kill -9 $$"}), kProgramSignalled);
    EXPECT_EQ(start_program("kv-no-such-program", {}), kProgramNotStarted);
    EXPECT_GT(start_program("true", {}), 0);
}

TEST(StartProgram, TheEndIsCollectedWithoutHoldingUpTheWorkers) {
    // A started program is no worker: waiting for the workers does not wait for it.
    const int sleeper = start_program("sleep", {"5"});
    ASSERT_GT(sleeper, 0);
    EXPECT_EQ(join_all_threads(0), 0);
    kill(sleeper, SIGKILL);

    // Once it has ended its process is collected, not left a zombie (kill then finds no process).
    const int pid = start_program("true", {});
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        gone = kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

TEST(StreamProgram, HandsOverEachLineWhileTheProgramRuns) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kv_stream_program_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The program writes its second line only once the first has been handed over (the handler makes
    // the file it waits for); a reader that waits for the end gets "one" alone.
    std::vector<std::string> lines;
    int rc = stream_program(
        "sh",
        {"-c", "echo one; i=0; while [ ! -e go ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done; "
               "[ -e go ] && printf 'two\\r\\nlast'"},
        dir.string(), [&](const std::string& line) {
            lines.push_back(line);
            if (line == "one") std::ofstream(dir / "go") << "";
        });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "last"}));
    EXPECT_EQ(stream_program("sh", {"-c", "kill -9 $$"}, "", [](const std::string&) {}), kProgramSignalled);
    std::filesystem::remove_all(dir);
}

// The process id comes before the first line, and ending the program by it from another thread ends
// the stream as a signalled program (the way a series run ends an entry it no longer needs).
TEST(StreamProgram, HandsOverTheProcessIdBeforeTheFirstLine) {
    int pid = 0;
    bool id_first = false;
    std::thread killer;
    const int rc = stream_program(
        "sh", {"-c", "echo ready; exec sleep 30"}, "", [&](int id) { pid = id; },
        [&](const std::string& line) {
            if (line != "ready") return;
            id_first = pid > 0;
            killer = std::thread([id = pid] { ::kill(id, SIGKILL); });
        });
    if (killer.joinable()) killer.join();
    EXPECT_TRUE(id_first);
    EXPECT_EQ(rc, kProgramSignalled);
}

} // namespace
} // namespace kv
