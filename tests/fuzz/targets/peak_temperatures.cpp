// The engine's peak-temperature file <job>.tpk as the nugget evaluation reads it: READ_PEAK_TEMPERATURES
// for the job shape the leading bytes give (see results_state.h).
#include "results/peak_temperatures.h"
#include "tests/fuzz/results_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    kv_fuzz::fresh_results_state(in);
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".tpk", in.rest());
    READ_PEAK_TEMPERATURES();
    return 0;
}
