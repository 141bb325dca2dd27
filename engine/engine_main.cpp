// KavronEngine: runs the job it is started with and ends with the run's status as the last line of its
// standard output. Progress goes to standard output one line per step as it happens. The exit code is
// 0 for a finished run (status 1) and ENGINE_EXIT_NOT_FINISHED for every other status.
#include "app/engine_progress.h"
#include "engine/engine_run.h"
#include "engine/job_output.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kv::EngineRequest request;
    int status = kv::parse_engine_arguments(args, request);
    if (status == 0) {
        kv::RunControl control;
        control.on_step = [](const kv::RunState& s) {
            double peak = 0;
            for (double t : s.temperature)
                peak = peak > t ? peak : t;
            std::printf("step %d time %.3f ms phase %d current %.4f kA peak %.1f C nugget %.3f mm\n", s.step,
                        s.time, s.phase, s.current * 1e-3, peak, s.nugget);
            std::fflush(stdout);
        };
        kv::JobOutput output;
        status = kv::run_engine(request, output, control);
    }
    std::printf("%d\n", status);
    std::fflush(stdout);
    return status == kv::RUN_FINISHED ? 0 : kv::ENGINE_EXIT_NOT_FINISHED;
}
