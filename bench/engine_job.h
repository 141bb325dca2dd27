#pragma once
// A standard task of the program's Work folder copied into a fresh folder with the databases, so that
// the engine can run it there at another weld current without touching the build's own files.
#include "engine/engine_run.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "platform/ask/ask.h"
#include "words/shell_state.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kv::bench {

namespace fs = std::filesystem;

// Copies task `task` and the databases from `program` into a new folder; the request runs it there.
inline EngineRequest copy_standard_task(const fs::path& program, int task) {
    static int serial = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("kv_engine_job_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(dir);
    for (const char* db : {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"})
        if (fs::exists(program / db))
            fs::copy_file(program / db, dir / db, fs::copy_options::overwrite_existing);
    const std::string name = standard_task_name(task);
    for (const char* ext : {".dat", ".msh"})
        fs::copy_file(program / "Work" / (name + ext), dir / (name + ext),
                      fs::copy_options::overwrite_existing);
    return {(dir / name).string(), dir.string(), 0, 0, 0, ""};
}

// Loads the data file of the job of `r`, applies `edit` to the model and saves the file again. False
// when it cannot be loaded or saved.
template <class Edit> bool edit_job(const EngineRequest& r, Edit edit) {
    ScopedHeadlessAsk ask;
    PROGRAM_FOLDER = r.program_folder;
    MATERIAL_DB_FOLDER = r.program_folder;
    JOB_BASE_NAME = r.job;
    RESET_MODEL();
    clear_mesh();
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) return false;
    edit();
    SAVE_DATA_FILE(status);
    return status == 0;
}

// Turns the mechanical model of the job of `r` on or off and saves its data file: with it on, a run
// steps the deformation solver with every increment (the coupled weld); off, the rigid stack. False
// when the file cannot be loaded or saved.
inline bool set_mechanical(const EngineRequest& r, bool on) {
    return edit_job(r, [on] { SIM_CONTROL.SIM_MODELS.mechanical = on ? 1 : 0; });
}

// Gives the job of `r` the weld current `ka` (kA RMS) with the rest of task `task`'s schedule and saves
// its data file. `coarse` shortens the squeeze and the hold (no current flows in either) and takes 2 ms
// steps in the weld, so that a whole weld runs quickly under the sanitizers. False when the file
// cannot be loaded or saved.
inline bool set_weld_current(const EngineRequest& r, int task, double ka, bool coarse = false) {
    return edit_job(r, [&] {
        SinglePulseSchedule s = standard_task_schedule(task);
        s.current = ka;
        if (coarse) {
            s.squeeze = 20.0;
            s.hold = 40.0;
        }
        set_single_pulse_schedule(s);
        if (coarse) {
            SimControl& sim = SIM_CONTROL;
            sim.SIM_TIME_STEPS(2) = 10.0; // squeeze
            sim.SIM_TIME_STEPS(3) = 2.0;  // weld
            sim.SIM_TIME_STEPS(4) = 10.0; // hold
            sim.SIM_SAVE_STEPS(1) = 2;
            sim.SIM_SAVE_STEPS(2) = 10;
            sim.SIM_SAVE_STEPS(3) = 2;
        }
    });
}

// Gives the model task `task`'s schedule at `ka` (kA RMS) with 20 ms each of squeeze, current and hold:
// a short weld that heats the stack past Ac1, for the coupled runs of the mechanical model.
inline void set_short_weld_schedule(int task, double ka) {
    SinglePulseSchedule s = standard_task_schedule(task);
    s.current = ka;
    s.squeeze = 20.0;
    s.weld = 20.0;
    s.hold = 20.0;
    set_single_pulse_schedule(s);
}

// Divides every time step of the job of `r` by `factor` (the save intervals stay counts of steps, so
// a run saves `factor` times as many steps) and saves its data file. False when it cannot be loaded
// or saved.
inline bool divide_time_steps(const EngineRequest& r, double factor) {
    return edit_job(r, [&] {
        for (int p = 2; p <= 6; ++p)
            SIM_CONTROL.SIM_TIME_STEPS(p) /= factor;
    });
}

// Meshes the job of `r` anew with `factor` times its element target (within the target's limit) and
// saves its data file. False when it cannot be loaded, saved or meshed.
inline bool remesh(const EngineRequest& r, double factor) {
    int status = 0;
    return edit_job(r,
                    [&] {
                        int32_t& target = OBJECT_MODEL.MESH_ELEMENT_TARGET;
                        target = std::min(static_cast<int32_t>(std::lround(target * factor)),
                                          MESH_ELEMENT_TARGET_LIMIT);
                        GENERATE_MESH(0, status);
                    }) &&
           status == 0;
}

} // namespace kv::bench
