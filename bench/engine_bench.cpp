// The full simulation of standard task 1 at its default time steps, with the job's files, on its
// default mesh and on a mesh of four times the element target, and on the default mesh with the
// deformation solver stepped at every increment against the same run with the mechanical model off:
// the wall and processor time of a run, the time per step, the shares of the deformation solver's
// calls (with their file round trip), the electrical solution, the thermal solution, the nugget
// evaluation and the output, and the peak memory of the process (resident set) as counters. The
// coupled run adds the parts of the solver's calls, its iterations, passes and solves per increment,
// its processor time against the rigid run's and the results a change of the solver's path must keep.
//
// The rigid weld (mechanical model off) on both meshes runs three times, one run a repetition, and
// reports the median of each figure with the machine's load average (1 minute) at the start of each
// run beside it (`load`): the machine is shared, so a wall time means little without it. Its profile
// of a step by part, in seconds of the run: the property look-ups, the assembly, the
// factorisations, the solves (step_profile.h), the nugget, the files and what is left of the step's
// clock (`other`: the fields of the state, the metallurgy, the peaks).
#include "bench/engine_job.h"
#include "engine/job_output.h"
#include "engine/solver_hand_over.h"
#include "engine/step_profile.h"
#include "forming/forming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <sys/resource.h>
#include <time.h>

// Every allocation is counted by the thread that makes it, so that the benchmark shows what the run's
// steps allocate on the run's own thread (the writer threads allocate the text of the files they
// write).
namespace {
thread_local long long allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The processor time of the last run with the mechanical model off, for the coupled run's ratio.
double rigid_seconds = 0.0;

void run_counters(benchmark::State& state, const kv::RunState& last, int status) {
    const double total = last.seconds_deformation + last.seconds_electric + last.seconds_thermal +
                         last.seconds_nugget + last.seconds_output;
    auto share = [total](double s) { return total > 0 ? s / total : 0.0; };
    state.counters["status"] = status;
    state.counters["steps"] = last.step;
    state.counters["ms_per_step"] = last.step > 0 ? 1e3 * total / last.step : 0.0;
    state.counters["forming"] = share(last.seconds_deformation);
    state.counters["electric"] = share(last.seconds_electric);
    state.counters["thermal"] = share(last.seconds_thermal);
    state.counters["nugget"] = share(last.seconds_nugget);
    state.counters["output"] = share(last.seconds_output);
    state.counters["nugget_mm"] = last.nugget;
    state.counters["pass_limit_steps"] = last.steps_at_pass_limit;
    state.counters["plastic_J"] = last.plastic_energy;
    state.counters["joule_J"] = last.joule_energy;
    state.counters["elements"] = MESH_COUNTS(kv::MESH_ELEMENT_COUNT);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["peak_MB"] = use.ru_maxrss / 1024.0;
}

// The profile of the steps of the last run, seconds per part, and its counts.
void profile_counters(benchmark::State& state, const kv::RunState& last) {
    const kv::StepProfile& p = kv::step_profile();
    const double parts = p.part(kv::StepPart::Lookups) + p.part(kv::StepPart::Assembly) +
                         p.part(kv::StepPart::Factorisation) + p.part(kv::StepPart::Solves);
    const double steps = last.seconds_electric + last.seconds_thermal;
    state.counters["s_lookups"] = p.part(kv::StepPart::Lookups);
    state.counters["s_assembly"] = p.part(kv::StepPart::Assembly);
    state.counters["s_factor"] = p.part(kv::StepPart::Factorisation);
    state.counters["s_solves"] = p.part(kv::StepPart::Solves);
    state.counters["s_nugget"] = last.seconds_nugget;
    state.counters["s_files"] = last.seconds_output;
    state.counters["s_other"] = steps - parts;
    state.counters["factorisations"] = static_cast<double>(p.factorisations);
    state.counters["analyses"] = static_cast<double>(p.analyses);
    state.counters["solves"] = static_cast<double>(p.solves);
    state.counters["iterations"] = static_cast<double>(p.iterations);
    state.counters["heat_passes"] = static_cast<double>(p.heat_passes);
}

// Argument: the factor of the element target (1: the mesh as shipped). The electro-thermal run: the
// mechanical model off.
void BM_Task1FullSimulation(benchmark::State& state) {
    const kv::EngineRequest r = kv::bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    if (!kv::bench::set_mechanical(r, false)) state.SkipWithError("job not saved");
    if (state.range(0) != 1 && !kv::bench::remesh(r, static_cast<double>(state.range(0))))
        state.SkipWithError("job not meshed");
    kv::RunState last;
    int status = 0;
    double load = 0.0;
    long long first_step = 0, last_step = 0; // allocations when the first and the last step ended
    for (auto _ : state) {
        if (getloadavg(&load, 1) != 1) load = -1.0;
        kv::reset_step_profile();
        kv::JobOutput output;
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) {
            last = s;
            last_step = allocations;
            if (s.step == 1) first_step = last_step;
        };
        status = kv::run_engine(r, output, control);
        benchmark::DoNotOptimize(status);
    }
    run_counters(state, last, status);
    profile_counters(state, last);
    state.counters["load"] = load;
    // Allocations of the steps after the first (the first sizes the work arrays) on the run's thread,
    // per step.
    state.counters["allocs_per_step"] =
        last.step > 1 ? static_cast<double>(last_step - first_step) / (last.step - 1) : 0.0;
    std::error_code ec;
    std::filesystem::remove_all(r.program_folder, ec);
}
BENCHMARK(BM_Task1FullSimulation)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

// Argument: 1 the deformation solver stepped with every increment (the task's mechanical model as
// shipped) under its line search, 2 the same under the carried step factor (the rule whose results
// the line search must keep), 3 the line search with every call on the solver's files (no in-process
// hand-over), 0 the mechanical model off (the peer, run first, whose processor time the coupled runs'
// is divided by).
void BM_Task1CoupledSimulation(benchmark::State& state) {
    const bool mechanical = state.range(0) >= 1;
    FORMING_STEP_RULE(state.range(0) == 2 ? FORMING_STEP_CARRIED_FACTOR : FORMING_STEP_LINE_SEARCH);
    kv::set_solver_hand_over(state.range(0) != 3);
    const kv::EngineRequest r = kv::bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    if (!kv::bench::set_mechanical(r, mechanical)) state.SkipWithError("job not saved");
    kv::RunState last;
    int status = 0;
    double seconds = 0.0;
    double travel_max = 0.0, force_sum = 0.0;
    int force_steps = 0;
    FORMING_PROFILE(nullptr, 0, 1);
    for (auto _ : state) {
        kv::reset_step_profile();
        kv::JobOutput output;
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) {
            last = s;
            travel_max = std::max(travel_max, s.tool_travels[0]);
            if (s.current > 0.0) {
                force_sum += s.electrode_forces[0];
                ++force_steps;
            }
        };
        const double start = process_seconds();
        status = kv::run_engine(r, output, control);
        seconds = process_seconds() - start;
        benchmark::DoNotOptimize(status);
    }
    run_counters(state, last, status);
    profile_counters(state, last);
    state.counters["forming_ms_per_step"] = last.step > 0 ? 1e3 * last.seconds_deformation / last.step : 0.0;
    state.counters["cpu_s"] = seconds;
    // The results that a change of the solver's path must keep: the splash time, the electrode force
    // over the steps that carry current, the press tool's largest and last travel.
    state.counters["splash_ms"] = last.splash.time;
    state.counters["force_weld_N"] = force_steps > 0 ? force_sum / force_steps : 0.0;
    state.counters["travel_max_mm"] = travel_max;
    state.counters["travel_end_mm"] = last.tool_travels[0];
    if (!mechanical) rigid_seconds = seconds;
    if (mechanical && rigid_seconds > 0.0) state.counters["cpu_over_rigid"] = seconds / rigid_seconds;
    // The deformation solver's calls: the share of each part of a call, the iterations, passes and
    // solves per call (one call an increment).
    double p[12] = {};
    FORMING_PROFILE(p, 12, 0);
    const double calls = p[7], total = p[6];
    if (mechanical && calls > 0 && total > 0.0) {
        double parted = 0.0;
        const char* parts[] = {"call_clearing", "call_reading", "call_contact",
                               "call_assembly", "call_solves",  "call_writing"};
        for (int k = 0; k < 6; ++k) {
            state.counters[parts[k]] = p[k] / total;
            parted += p[k];
        }
        state.counters["call_other"] = (total - parted) / total;
        state.counters["calls"] = calls;
        state.counters["call_ms"] = 1e3 * total / calls;
        state.counters["iterations_per_call"] = p[8] / calls;
        state.counters["passes_per_call"] = p[9] / calls;
        state.counters["solves_per_call"] = p[10] / calls;
        state.counters["analyses_per_call"] = p[11] / calls;
    }
    FORMING_STEP_RULE(FORMING_STEP_LINE_SEARCH);
    kv::set_solver_hand_over(true);
    std::error_code ec;
    std::filesystem::remove_all(r.program_folder, ec);
}
BENCHMARK(BM_Task1CoupledSimulation)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

// The peak resident memory of one run of task 1 against its number of steps: the default 1,600 and
// the same weld in 50,000 steps (every time step divided, so every step's files grow with it). The
// peak is reset before the run (clear_refs), so each case measures its own.
void BM_Task1PeakMemoryBySteps(benchmark::State& state) {
    const kv::EngineRequest r = kv::bench::copy_standard_task(KV_PROGRAM_DIR, 1);
    const double factor = static_cast<double>(state.range(0)) / 1600.0;
    if (!kv::bench::set_mechanical(r, false)) state.SkipWithError("job not saved");
    if (factor != 1.0 && !kv::bench::divide_time_steps(r, factor)) state.SkipWithError("job not saved");
    kv::RunState last;
    int status = 0;
    long long before_kb = 0, peak_kb = 0;
    auto vm = [](const char* key) {
        std::ifstream in("/proc/self/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key)));
        return 0LL;
    };
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from the resident set
        before_kb = vm("VmHWM:");
        kv::JobOutput output;
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) { last = s; };
        status = kv::run_engine(r, output, control);
        peak_kb = vm("VmHWM:");
    }
    state.counters["status"] = status;
    state.counters["steps"] = last.step;
    state.counters["start_MB"] = before_kb / 1024.0;
    state.counters["peak_MB"] = peak_kb / 1024.0;
    std::error_code ec;
    std::filesystem::remove_all(r.program_folder, ec);
}
BENCHMARK(BM_Task1PeakMemoryBySteps)->Arg(1600)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
