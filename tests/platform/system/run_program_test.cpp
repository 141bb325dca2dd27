#include "platform/system/run_program.h"

#include <gtest/gtest.h>

#include <filesystem>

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

} // namespace
} // namespace kv
