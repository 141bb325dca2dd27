#include "run_program.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>

extern char** environ;

namespace kv {

namespace {

// Spawns the program; `out_fd` >= 0 becomes its standard output. Returns the pid or -1.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            int out_fd, int close_fd) {
    std::string path = find_program(program);
    if (path.empty()) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int wait_for(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (r != pid) return kProgramLost;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kProgramSignalled;
}

} // namespace

std::string find_program(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    for (const char* dir : {"/usr/local/bin/", "/usr/bin/", "/bin/"}) {
        std::string p = dir + name;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

namespace {

// Reads the pipe to its end, handing over each complete line as it arrives.
void read_lines(int fd, const std::function<void(const std::string&)>& on_line) {
    std::string pending;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            pending.append(buf, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
                std::size_t stop = end;
                if (stop > start && pending[stop - 1] == '\r') --stop;
                on_line(pending.substr(start, stop - start));
            }
            pending.erase(0, start);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (!pending.empty()) {
        if (pending.back() == '\r') pending.pop_back();
        on_line(pending);
    }
}

int run_piped(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
              const std::function<void(int)>& on_started,
              const std::function<void(const std::string&)>& on_line) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return kProgramNotStarted;
    pid_t pid = spawn(program, args, folder, fds[1], fds[0]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return kProgramNotStarted;
    }
    if (on_started) on_started(static_cast<int>(pid));
    read_lines(fds[0], on_line);
    close(fds[0]);
    return wait_for(pid);
}

} // namespace

int run_program(const std::string& program, const std::vector<std::string>& args,
                const ProgramOptions& options) {
    if (!options.output_lines) {
        pid_t pid = spawn(program, args, options.working_folder, -1, -1);
        return pid < 0 ? kProgramNotStarted : wait_for(pid);
    }
    std::vector<std::string>& lines = *options.output_lines;
    return run_piped(program, args, options.working_folder, nullptr,
                     [&lines](const std::string& l) { lines.push_back(l); });
}

int stream_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& working_folder,
                   const std::function<void(const std::string&)>& on_line) {
    return run_piped(program, args, working_folder, nullptr, on_line);
}

int stream_program(const std::string& program, const std::vector<std::string>& args,
                   const std::string& working_folder, const std::function<void(int pid)>& on_started,
                   const std::function<void(const std::string&)>& on_line) {
    return run_piped(program, args, working_folder, on_started, on_line);
}

int start_program(const std::string& program, const std::vector<std::string>& args,
                  const std::string& working_folder) {
    pid_t pid = spawn(program, args, working_folder, -1, -1);
    if (pid < 0) return kProgramNotStarted;
    // A detached thread collects its end. It is none of the program's workers: a started program
    // (a viewer, a helper) may outlive every piece of work, so waiting for the workers must not wait
    // for it, and a thread that no one joins must not be left over when it ends. Without the thread
    // the child stays a zombie until the program ends, which does no harm.
    try {
        std::thread([pid] { wait_for(pid); }).detach();
    } catch (const std::system_error&) {
    }
    return static_cast<int>(pid);
}

} // namespace kv
