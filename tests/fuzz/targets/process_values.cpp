// The process-value curves of a job as the curve views read them: read_job_process_values, the .tot
// lines below data version 4.93 and the .par records from it on (probed for 10 or 11 values from 4.93
// up to 7.99), for the job shape the leading bytes give (see results_state.h) and 0 .. 4 model
// materials (the next byte); each row read is then converted to the curves' units.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/process_parameters.h"
#include "tests/fuzz/results_state.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    const kv_fuzz::JobShape shape = kv_fuzz::fresh_results_state(in);
    MODEL_MATERIALS.MATERIAL_COUNT = in.pick(5);
    const bool totals = shape.version < kv::RESULTS_V4_93;
    kv_fuzz::write_bytes(kv_fuzz::job_base() + (totals ? ".tot" : ".par"), in.rest());
    kv::ProcessTable t;
    kv::read_job_process_values(t);
    std::vector<double> row(static_cast<std::size_t>(t.width));
    for (int r = 1; r <= t.rows(); ++r) {
        for (int c = 1; c <= t.width; ++c)
            row[static_cast<std::size_t>(c - 1)] = t.at(r, c);
        kv::convert_process_row(row, t.process_values, r % 2 == 0);
    }
    return 0;
}
