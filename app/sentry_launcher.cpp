#include "app/event_log.h"

#include "platform/records/paths.h"
#include "platform/system/run_program.h"
#include "words/shell_state.h"

#include <chrono>
#include <thread>

void LAUNCH_SENTRY() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string folder(kv::trim_blanks(PROGRAM_FOLDER));
    // The job name goes to Sentry as one argument as it stands: no shell reads it, so no quote or
    // shell character in it can change what runs.
    kv::start_program(folder + "/Sentry.exe", {std::string(kv::trim_right(JOB_BASE_NAME))}, folder);
}
