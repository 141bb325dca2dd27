// A stand-in for the engine in the series tests: started as an entry of a series (the engine's command
// line, in the entry's run folder), it loads its entry's data and mesh file like the engine, takes the
// current of the reference pulse and the weld time of its schedule, prints progress lines in the
// engine's format and writes placeholder step files (.tem, .cud, .vol, .trt, .frm) and a results list
// and deformed geometry whose nugget is a known function of them and of the surface factor f of the first
// interface: d = max(0, I (1 + log10 f / 4) - 4 kA) x sqrt(weld time / 200 ms) mm on every sheet, its height
// d / 4, with a splash at 50 ms above a scripted current, which it reports in the engine's splash line before
// its status (the kind result 2, grade 1). The script "stand_in.txt" of the series folder (two folders up)
// holds lines
//   splash_above <kA>        splash above that current (default: none)
//   record_only <entry>      the splash record as above, but the splash line reports none
//   no_splash_line <entry>   no splash line
//   melt_above <kA>          end with electrode melting (-30) above that current (default: never)
//   delay <entry> <ms>       wait before the first step
//   hang <entry>             step on until stopped or ended
//   crash <entry>            end by a signal after the first step
// It polls the stop file of its job between steps (never clearing it) and ends with -88 on a stop.
#include "engine/engine_run.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/stop_file.h"
#include "tests/curves/series_files.h"
#include "words/engine_progress.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Script {
    double splash_above = 1e30;
    double melt_above = 1e30;
    int delay_ms = 0;
    bool hang = false;
    bool crash = false;
    bool record_only = false;
    bool no_splash_line = false;
};

Script read_script(const std::string& entry) {
    Script s;
    std::ifstream in("../../stand_in.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, name;
        words >> key;
        if (key == "splash_above" || key == "melt_above") {
            words >> (key == "splash_above" ? s.splash_above : s.melt_above);
            continue;
        }
        words >> name;
        if (name != entry) continue;
        if (key == "delay") words >> s.delay_ms;
        if (key == "hang") s.hang = true;
        if (key == "crash") s.crash = true;
        if (key == "record_only") s.record_only = true;
        if (key == "no_splash_line") s.no_splash_line = true;
    }
    return s;
}

int finish(int status) {
    std::printf("%d\n", status);
    std::fflush(stdout);
    return status == 1 ? 0 : kv::ENGINE_EXIT_NOT_FINISHED;
}

} // namespace

int main(int argc, char** argv) {
    kv::EngineRequest request;
    if (kv::parse_engine_arguments({argv + 1, argv + argc}, request) != 0 || !request.series)
        return finish(-100);
    kv::ScopedHeadlessAsk ask;
    PROGRAM_FOLDER = request.program_folder;
    kv::MATERIAL_DB_FOLDER = request.program_folder;
    JOB_BASE_NAME = request.job;
    if (const int s = kv::load_engine_job(); s != 0) return finish(s);
    const int reference = SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT);
    const double current = MACHINE_MODEL.WELD_PULSES.set_value(reference);
    const double weld = MACHINE_MODEL.PROCESS_TIMES(kv::PT_WELD_TIME);
    // The surface factor of the first interface makes the current act as I (1 + log10 f / 4).
    double factor = 1.0;
    for (int o = OBJECT_MODEL.OBJECT_COUNT; o >= 1; --o)
        if (OBJECT_MODEL.OBJECT_KIND(o) < 0) factor = OBJECT_MODEL.OBJECT_SURFACE(o);
    const double acting = current * (1.0 + std::log10(factor) / 4.0);
    const Script script = read_script(request.job);
    std::this_thread::sleep_for(std::chrono::milliseconds(script.delay_ms));
    for (int step = 1; step <= 3 || script.hang; ++step) {
        if (kv::stop_requested(kv::job_run_folder(request.job))) return finish(kv::STATUS_STOPPED_BY_USER);
        std::printf("step %d time %.3f ms phase 2 current %.4f kA peak 900.0 C\n", step, step * 1.0, current);
        std::fflush(stdout);
        if (script.crash) std::raise(SIGKILL);
        if (script.hang) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (step > 3000) break; // a minute of hanging at most
    }
    if (current > script.melt_above) return finish(kv::STATUS_ELECTRODE_MELTING);
    kv_test::SeriesEntry e;
    e.every_workpiece = true;
    e.top = e.bottom = std::max(0.0, acting - 4.0) * std::sqrt(weld / 200.0);
    e.height = e.top / 4.0;
    e.splash_time = current > script.splash_above ? 50.0 : 0.0;
    if (!kv_test::write_series_results(request.job, e)) return finish(-110);
    // Step files beside them, as the engine's runs leave: what the series keeps of them is the test.
    for (const char* ext : {".tem", ".cud", ".vol", ".trt", ".frm"}) {
        std::ofstream step(request.job + ext, std::ios::binary);
        if (!(step << "steps\n")) return finish(-110);
    }
    kv::SplashReport splash;
    if (e.splash_time > 0.0 && !script.record_only) splash = {2, 1, e.splash_time};
    if (!script.no_splash_line) std::printf("%s\n", kv::splash_report_line(splash).c_str());
    return finish(1);
}
