// The nugget diameter of a standard task against the weld current: the engine runs the task's saved
// data file and mesh at each current (the rest of its schedule as it is) and prints, per current, the
// nugget size at the end of the run, the splash time and the status, the peak temperature, and of
// the node fields at the end the mean martensite share of the nodes that passed 1515 °C (the solidus
// of task 1's DC04; %) and the largest martensite share (%), hardness (HV) and cooling rate at
// 700 °C (°C/s) of any node. Each run writes the job's files as the program's runs do and steps the
// deformation solver with the weld when the task has the mechanical model on (the coupled weld);
// `rigid` runs the task with the mechanical model off (the rigid stack); `mesh=F` meshes it anew with
// F times its element target first; `k=K` takes K for the exponent of the contacts' softer-side weight
// (FILM_BLEND_EXPONENT); `stir=V` the stirred melt's velocity V m/s (0: none); `coarse` runs it on the coarse
// time line of the whole-weld tests (squeeze 20 ms, hold 40 ms, steps of 10, 2 and 10 ms). The last columns
// are the splash as the growth and lobe plots evaluate it from the run's final results (kind 0 none, 1 at an
// electrode, 2 of the weld; its grade).
//   kv_engine_nugget_curve [program folder] [task] [first kA] [last kA] [step kA] [rigid] [coarse]
// The last column gives each interface layer's pressed and conducting radius at the end of the
// squeeze (pressed/conducting mm, by object index). `nogive` leaves out the elastic give beyond the
// electrodes' pressed rims; `dc` welds with direct current of the same value; `par=FILE` writes the process
// values of the (last) run to FILE: time ms, current A, resistance µΩ and the contact resistance of each
// interface µΩ, one saved step a line; `trace=FILE` writes every step of the (last) run: time ms,
// current A, resistance µΩ, and each interface layer's pressed and conducting radius mm and its contact
// resistance µΩ.
// `surface=F` gives every interface layer the surface factor F (0.1 clean to 10 dirty; the film of
// the material data times F); `weld=MS` welds for MS ms (the rest of the schedule as it is).
//   [mesh=F] [k=K] [stir=V] [nogive] [dc] [par=FILE] [trace=FILE] [surface=F] [weld=MS]
// Further columns: the hottest node before the first splash (°C), the Joule energy (J) and the energy
// balance of the run.
#include "bench/engine_job.h"
#include "engine/contact_state.h"
#include "engine/entry_splash.h"
#include "engine/job_output.h"
#include "engine/material_properties.h"
#include "engine/series_files.h"
#include "results/process_parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path program = argc > 1 ? argv[1] : KV_PROGRAM_DIR;
    const int task = argc > 2 ? std::atoi(argv[2]) : 1;
    const double first = argc > 3 ? std::atof(argv[3]) : 6.0, last = argc > 4 ? std::atof(argv[4]) : 16.0,
                 step = argc > 5 ? std::atof(argv[5]) : 1.0;
    bool rigid = false, coarse = false, dc = false;
    std::string par, trace;
    double mesh = 1.0, surface = 0.0, weld = 0.0;
    for (int a = 6; a < argc; ++a) {
        const std::string arg = argv[a];
        rigid = rigid || arg == "rigid";
        coarse = coarse || arg == "coarse";
        dc = dc || arg == "dc";
        if (arg == "nogive") kv::set_elastic_give(false);
        if (arg.rfind("par=", 0) == 0) par = arg.substr(4);
        if (arg.rfind("trace=", 0) == 0) trace = arg.substr(6);
        if (arg.rfind("mesh=", 0) == 0) mesh = std::atof(arg.c_str() + 5);
        if (arg.rfind("surface=", 0) == 0) surface = std::atof(arg.c_str() + 8);
        if (arg.rfind("weld=", 0) == 0) weld = std::atof(arg.c_str() + 5);
        if (arg.rfind("k=", 0) == 0) kv::model_settings().film_blend_exponent = std::atof(arg.c_str() + 2);
        if (arg.rfind("stir=", 0) == 0)
            kv::model_settings().stirred_melt_velocity = std::atof(arg.c_str() + 5);
    }
    std::printf(
        "current_kA nugget_mm splash_ms splash_flag splash_value status peak_C martensite_above1515C_%% "
        "martensite_max_%% "
        "hardness_max_HV rate700_max_C/s evaluated_kind evaluated_grade peak_before_splash_C joule_J "
        "balance end_ms\n");
    for (double ka = first; ka <= last + 1e-9; ka += step) {
        const kv::EngineRequest r = kv::bench::copy_standard_task(program, task);
        // Direct current first, so that the schedule takes the current as its profile value.
        if ((dc && !kv::bench::edit_job(r,
                                        [] {
                                            MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_DC;
                                            MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY) = 0.0;
                                        })) ||
            !kv::bench::set_weld_current(r, task, ka, coarse) ||
            (rigid && !kv::bench::set_mechanical(r, false)) ||
            (surface > 0.0 && !kv::bench::edit_job(r, [surface] { kv::set_surface_factor(surface); })) ||
            (weld > 0.0 && !kv::bench::edit_job(r,
                                                [&] {
                                                    kv::SinglePulseSchedule s =
                                                        kv::standard_task_schedule(task);
                                                    s.current = ka;
                                                    s.weld = weld;
                                                    kv::set_single_pulse_schedule(s);
                                                })) ||
            (mesh != 1.0 && !kv::bench::remesh(r, mesh))) {
            std::printf("%.2f - - - - load-failed -\n", ka);
            continue;
        }
        kv::JobOutput output;
        kv::RunState last;
        double peak = 0.0, before_splash = 0.0;
        const double squeeze_end = MACHINE_MODEL.PROCESS_TIMES(1);
        kv::RunState squeezed;
        std::FILE* steps = trace.empty() ? nullptr : std::fopen(trace.c_str(), "w");
        kv::RunControl control;
        control.on_step = [&](const kv::RunState& s) {
            last = s;
            if (s.time <= squeeze_end + 1e-9) squeezed = s;
            if (steps) {
                std::fprintf(steps, "%.3f %.1f %.3f", s.time, s.current, s.resistance * 1e6);
                for (std::size_t o = 0; o < s.pressed_reach.size() && o < s.conducting_reach.size(); ++o)
                    if (std::isfinite(s.pressed_reach[o]))
                        std::fprintf(steps, " %.4f %.4f %.3f", 1e3 * s.pressed_reach[o],
                                     1e3 * s.conducting_reach[o],
                                     o < s.contact_resistance.size() ? 1e6 * s.contact_resistance[o] : 0.0);
                std::fprintf(steps, "\n");
            }
            for (double t : s.temperature) {
                peak = std::max(peak, t);
                if (s.splash.time <= 0.0) before_splash = std::max(before_splash, t);
            }
        };
        const int status = kv::run_engine(r, output, control);
        if (steps) std::fclose(steps);
        const auto& f = last.metallurgy;
        const auto largest = [](const std::vector<double>& v) {
            return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        };
        // The nodes that passed 1515 °C, the solidus of DC04, the steel of task 1.
        double melted = 0.0, melted_martensite = 0.0;
        for (std::size_t n = 0; n < last.peak.size() && n < f.mar.size(); ++n)
            if (last.peak[n] >= 1515.0) {
                melted += 1.0;
                melted_martensite += f.mar[n];
            }
        kv::SplashReport evaluated;
        const bool read = kv::evaluate_entry_splash(evaluated) == 0;
        const double balance = (last.heat_gain + last.heat_loss - last.joule_energy - last.plastic_energy) /
                               std::max(last.joule_energy + last.plastic_energy, 1e-30);
        std::printf("%.2f %.3f %.1f %d %.3f %d %.0f %.1f %.1f %.0f %.0f %d %d %.0f %.1f %.2e %.1f", ka,
                    last.nugget, last.splash.time, last.splash.flag, last.splash.value, status, peak,
                    melted > 0 ? 100.0 * melted_martensite / melted : 0.0, 100.0 * largest(f.mar),
                    largest(f.hdv), f.cr7.empty() ? 0.0 : std::pow(10.0, largest(f.cr7)),
                    read ? evaluated.kind : -1, read ? evaluated.grade : -1, before_splash, last.joule_energy,
                    balance, last.time);
        for (std::size_t o = 0; o < squeezed.pressed_reach.size() && o < squeezed.conducting_reach.size();
             ++o)
            if (std::isfinite(squeezed.pressed_reach[o]))
                std::printf(" %zu:%.3f/%.3f", o, 1e3 * squeezed.pressed_reach[o],
                            1e3 * squeezed.conducting_reach[o]);
        std::printf("\n");
        std::fflush(stdout);
        kv::ProcessTable table;
        if (!par.empty() && kv::read_job_process_values(table) == kv::READ_DONE)
            if (std::FILE* f = std::fopen(par.c_str(), "w")) {
                const int p = table.process_values, materials = MODEL_MATERIALS.MATERIAL_COUNT;
                for (int row = 1; row <= table.rows(); ++row) {
                    std::fprintf(f, "%.3f %.1f %.3f", table.at(row, 1), table.at(row, 3), table.at(row, 5));
                    for (int c = p + materials + 1; c <= table.width; ++c)
                        std::fprintf(f, " %.3f", table.at(row, c));
                    std::fprintf(f, "\n");
                }
                std::fclose(f);
            }
        std::error_code ec;
        std::filesystem::remove_all(r.program_folder, ec);
    }
    return 0;
}
