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

namespace kv {

int read_peak_file(std::string& path) {
    const int nodes = std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    for (int i = 1; i <= nodes; ++i)
        PEAK_TEMPERATURES(i) = 0.0;
    path.clear();
    if (!kv::existing_job_file("tpk", path) || !kv::file_exists(path)) return PEAKS_MISSING;
    if (peak_file_open.exchange(true)) return PEAKS_DAMAGED;
    // The whole file is read under an exclusive lock: the engine cannot rewrite it meanwhile.
    std::string bytes;
    if (kv::read_whole_file(path, bytes, kv::RESULT_LOCK_WAIT_MS) != kv::IO_OK) {
        peak_file_open = false;
        return PEAKS_MISSING; // kept locked by the engine
    }
    kv::TextReader in;
    in.assign(std::move(bytes));
    const int rc = kv::read_node_numbers(
        in, std::span<double>(PEAK_TEMPERATURES.data(), static_cast<std::size_t>(nodes)));
    peak_file_open = false;
    return rc == kv::READ_DONE ? PEAKS_READ : PEAKS_DAMAGED;
}

} // namespace kv

void READ_PEAK_TEMPERATURES() {
    DISPLAY_STATUS = 1;
    std::string path;
    if (kv::read_peak_file(path) == kv::PEAKS_DAMAGED) kv::report_damaged_result();
}
