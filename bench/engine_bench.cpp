// The full simulation of standard task 1 at its default mesh and time steps, with the job's files: the
// wall time of a run, the time per step, the shares of the electrical solution, the thermal solution,
// the nugget evaluation and the output (files and the deformation solver's calls), and the peak
// memory of the process (resident set) as counters.
#include "bench/engine_job.h"
#include "engine/job_output.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

void BM_Task1FullSimulation(benchmark::State& state) {
    const kv::EngineRequest r = kv::bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    kv::RunState last;
    int status = 0;
    for (auto _ : state) {
        kv::JobOutput output;
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) { last = s; };
        status = kv::run_engine(r, output, control);
        benchmark::DoNotOptimize(status);
    }
    const double total =
        last.seconds_electric + last.seconds_thermal + last.seconds_nugget + last.seconds_output;
    state.counters["status"] = status;
    state.counters["steps"] = last.step;
    state.counters["ms_per_step"] = last.step > 0 ? 1e3 * total / last.step : 0.0;
    state.counters["electric"] = total > 0 ? last.seconds_electric / total : 0.0;
    state.counters["thermal"] = total > 0 ? last.seconds_thermal / total : 0.0;
    state.counters["nugget"] = total > 0 ? last.seconds_nugget / total : 0.0;
    state.counters["output"] = total > 0 ? last.seconds_output / total : 0.0;
    state.counters["nugget_mm"] = last.nugget;
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["peak_MB"] = use.ru_maxrss / 1024.0;
    std::error_code ec;
    std::filesystem::remove_all(r.program_folder, ec);
}
BENCHMARK(BM_Task1FullSimulation)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
