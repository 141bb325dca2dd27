// The results list <job>.lst as the result views read its header and body: READ_LST_HEADER, for the job
// shape the leading bytes give (see results_state.h).
#include "results/results_list.h"
#include "tests/fuzz/results_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    kv_fuzz::fresh_results_state(in);
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".lst", in.rest());
    kv::READ_LST_HEADER();
    return 0;
}
