// The nugget diameter of a standard task against the weld current: the engine runs the task's saved
// data file and mesh at each current (the rest of its schedule as it is) and prints, per current, the
// nugget size at the end of the run, the splash time and the status.
//   kv_engine_nugget_curve [program folder] [task] [first kA] [last kA] [step kA]
#include "bench/engine_job.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const std::filesystem::path program = argc > 1 ? argv[1] : KV_PROGRAM_DIR;
    const int task = argc > 2 ? std::atoi(argv[2]) : 1;
    const double first = argc > 3 ? std::atof(argv[3]) : 6.0, last = argc > 4 ? std::atof(argv[4]) : 16.0,
                 step = argc > 5 ? std::atof(argv[5]) : 1.0;
    std::printf("current_kA nugget_mm splash_ms splash_flag splash_value status peak_C\n");
    for (double ka = first; ka <= last + 1e-9; ka += step) {
        const kv::EngineRequest r = kv::bench::copy_standard_task(program, task);
        if (!kv::bench::set_weld_current(r, task, ka)) {
            std::printf("%.2f - - - - load-failed -\n", ka);
            continue;
        }
        kv::NoOutput output;
        kv::RunState last;
        double peak = 0.0;
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) {
            last = s;
            for (double t : s.temperature)
                peak = std::max(peak, t);
        };
        const int status = kv::run_engine(r, output, control);
        std::printf("%.2f %.3f %.1f %d %.3f %d %.0f\n", ka, last.nugget, last.splash.time, last.splash.flag,
                    last.splash.value, status, peak);
        std::fflush(stdout);
        std::error_code ec;
        std::filesystem::remove_all(r.program_folder, ec);
    }
    return 0;
}
