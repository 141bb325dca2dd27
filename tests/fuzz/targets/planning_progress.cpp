// The planning chart <job>.wss as the menu enabling reads its progress: read_planning_progress.
#include "results/planning_chart.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kv_fuzz::job_base() + ".wss";
    kv_fuzz::write_bytes(path, {reinterpret_cast<const char*>(data), size});
    kv::read_planning_progress(path);
    return 0;
}
