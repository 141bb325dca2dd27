// The job files as the residual-stress solver reads them at the start of every RESIDUAL call: the data
// file, the mesh, the engine's process list and the deformation solver's restart state (see
// solver_job.h for the input's layout). The solver reads an unparsable process list again until a bound
// of 10 s; here it gives up at the first read, or every damaged list would be a timeout.
#include "platform/records/engine_file.h"
#include "residual/residual.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/solver_job.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int waited = kv::set_process_file_wait(0);
    (void)waited;
    kv_fuzz::Input in(data, size);
    const uint8_t call = in.take();
    const std::string base = kv_fuzz::job_base();
    kv_fuzz::write_job_files(in.rest(), base, kv_fuzz::RESIDUAL_JOB_FILES);
    std::string field = base;
    field.resize(256, ' ');
    const std::string folder(256, ' ');
    const int32_t mode = call & 1, length = 256, word = 0, elements = 5151, nodes = 5501;
    const double version = 11.6;
    static std::vector<double> results(5 * 5151), state(5 * 5151), xy(2 * 5501);
    int32_t status = 0;
    RESIDUAL(&mode, field.data(), &length, folder.data(), &length, folder.data(), &length, &word, &status,
             results.data(), state.data(), xy.data(), &elements, &nodes, &version);
    return 0;
}
