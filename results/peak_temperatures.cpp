// Reading the peak temperatures of the job.
#include "results/peak_temperatures.h"

#include "model/program_state.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "results/node_fields.h"
#include "results/result_areas.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <atomic>

namespace {

// Set while the file is being read, so that a second reader of the program sees it open.
std::atomic<bool> peak_file_open{false};

} // namespace

void READ_PEAK_TEMPERATURES() {
    DISPLAY_STATUS = 1;
    const int nodes = std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    for (int i = 1; i <= nodes; ++i)
        PEAK_TEMPERATURES(i) = 0.0;
    std::string path;
    if (!kv::existing_job_file("tpk", path) || !kv::file_exists(path)) return;
    if (peak_file_open.exchange(true)) return kv::report_damaged_result();
    int rc = kv::READ_DONE;
    // The whole file is read under an exclusive lock: the engine cannot rewrite it meanwhile.
    std::string bytes;
    if (kv::read_whole_file(path, bytes, kv::RESULT_LOCK_WAIT_MS) == kv::IO_OK) {
        kv::TextReader in;
        in.assign(std::move(bytes));
        rc = kv::read_node_numbers(
            in, std::span<double>(PEAK_TEMPERATURES.data(), static_cast<std::size_t>(nodes)));
    }
    peak_file_open = false;
    if (rc != kv::READ_DONE) kv::report_damaged_result();
}
