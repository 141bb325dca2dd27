#include "engine/engine_run.h"

#include "model/loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/program_words/shell_state.h"
#include "model/program_words/status_codes.h"
#include "model/reset_model.h"
#include "platform/ask/ask.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <cmath>

namespace kv {

int parse_engine_arguments(const std::vector<std::string>& args, EngineRequest& r) {
    r = EngineRequest{};
    if (args.size() < 5) return STATUS_INVALID_INPUT;
    r.job = args[0];
    r.program_folder = args[1];
    if (r.job.empty() || !parse_int(args[2], r.kind) || !parse_int(args[3], r.resume) ||
        !parse_int(args[4], r.batch_scope))
        return STATUS_INVALID_INPUT;
    if (args.size() > 5) r.batch_file = args[5];
    return 0;
}

namespace {

// Loads the job into the model and the mesh areas.
int load_job() {
    headless_ask().clear();
    RESET_MODEL();
    clear_mesh();
    MESSAGES_ENABLED = 1;
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        for (const auto& shown : headless_ask().shown())
            if (shown.text == DATA_FILE_INVALID_VERSION_TEXT) return STATUS_DATA_FILE_TOO_OLD;
        return STATUS_INVALID_INPUT;
    }
    if (MESH_COUNTS(MESH_NODE_COUNT) < 1 || MESH_COUNTS(MESH_ELEMENT_COUNT) < 1) return STATUS_MESH_TOO_OLD;
    if (std::fabs(VERSION_TABLE(VERSION_OPEN_FILE) - f32(4.79)) < 1e-6) return STATUS_MESH_TOO_OLD;
    return 0;
}

} // namespace

int run_engine(const EngineRequest& request, RunOutput& output, const RunControl& extra) {
    if (request.kind != 0 || request.resume != 0) return STATUS_NOT_AVAILABLE;
    AskBackend* previous = set_ask_backend(nullptr);
    PROGRAM_FOLDER = request.program_folder;
    MATERIAL_DB_FOLDER = request.program_folder;
    JOB_BASE_NAME = request.job;
    clear_stop_file(request.program_folder);
    int status = load_job();
    // The initial contact state from the deformation solver's contact table (mode 8).
    if (status == 0) {
        int flag = 0;
        if (const int s = EVALUATE_CONTACT(flag); s < 0) status = s;
    }
    if (status == 0) {
        RunTask task;
        status = build_run_task(task);
        if (status == 0) {
            RunControl control = extra;
            const std::string folder = request.program_folder;
            control.stop_requested = [folder, &extra] {
                return stop_requested(folder) || (extra.stop_requested && extra.stop_requested());
            };
            RunState state;
            status = run_weld(task, output, control, state);
        }
    }
    set_ask_backend(previous);
    return status;
}

} // namespace kv
