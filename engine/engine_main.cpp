// KavronEngine: runs the job it is started with and ends with the run's status as the last line of its
// standard output. Progress goes to standard output one line per step as it happens. The exit code is
// 0 for a finished run (status 1) and ENGINE_EXIT_NOT_FINISHED for every other status. Before the status
// line, a run that took a step prints its energy account ("energy joule ... plastic ... balance ..."), which
// the program's reader of the output passes over; a task of several welds prints one for every weld. A
// run that could not write its files (-110) prints the file and the system's reason
// ("Cannot write job.ers: No space left on device") before its status line.
#include "engine/engine_run.h"
#include "engine/job_output.h"
#include "words/engine_progress.h"
#include "words/status_codes.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kv::EngineRequest request;
    int status = kv::parse_engine_arguments(args, request);
    if (status == 0) {
        kv::RunControl control;
        kv::RunState last;
        // The energy account of a weld: what the current put in, what the mesh holds more than at the
        // weld's start, what left through the free surfaces and cooled channels, and the share of the
        // Joule energy that the two leave unexplained.
        auto energy_line = [&last] {
            const double put_in = last.joule_energy + last.plastic_energy;
            const double balance = put_in > 0.0 ? (last.heat_gain + last.heat_loss - put_in) / put_in : 0.0;
            std::printf("energy joule %.3f J plastic %.3f J stored %.3f J losses %.3f J balance %.6f\n",
                        last.joule_energy, last.plastic_energy, last.heat_gain, last.heat_loss, balance);
        };
        control.on_step = [&last, &energy_line](const kv::RunState& s) {
            // Each weld of a sequence closes with its own account.
            if (last.step > 0 && s.weld != last.weld) energy_line();
            last.weld = s.weld;
            last.step = s.step;
            last.joule_energy = s.joule_energy;
            last.plastic_energy = s.plastic_energy;
            last.heat_gain = s.heat_gain;
            last.heat_loss = s.heat_loss;
            double peak = 0;
            for (double t : s.temperature)
                peak = peak > t ? peak : t;
            std::printf("step %d time %.3f ms phase %d current %.4f kA peak %.1f C nugget %.3f mm\n", s.step,
                        s.time, s.phase, s.current * 1e-3, peak, s.nugget);
            std::fflush(stdout);
        };
        control.on_line = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        kv::JobOutput output;
        status = kv::run_engine(request, output, control);
        if (last.step > 0) energy_line();
        // A write that failed: which file, and why.
        if (status == kv::STATUS_RESULT_FILES_WRITE)
            if (const std::string why = kv::write_failure_line(request.job); !why.empty())
                std::printf("%s\n", why.c_str());
    }
    std::printf("%d\n", status);
    std::fflush(stdout);
    return status == kv::RUN_FINISHED ? 0 : kv::ENGINE_EXIT_NOT_FINISHED;
}
