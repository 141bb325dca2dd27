// The job files as the deformation solver loads them at the start of the mesh driver's FORMING call:
// the data file (READ_SOLVER_DAT), the companion file (READ_DAZ_FILE), the mesh (READ_SOLVER_MESH) and,
// in mode 0, the engine's process list and peak temperatures (READ_LST_AND_TPK), then the contact
// evaluation and the file it writes (see solver_job.h for the input's layout). The solver reads an
// unparsable process list again until a bound of 10 s; here it gives up at the first read, or every
// damaged list would be a timeout.
#include "forming/forming.h"
#include "forming/solver_input.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/solver_job.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int waited = kv::forming::set_process_file_wait(0);
    (void)waited;
    kv_fuzz::Input in(data, size);
    const uint8_t call = in.take();
    const std::string base = kv_fuzz::job_base();
    kv_fuzz::write_job_files(in.rest(), base, kv_fuzz::SOLVER_JOB_FILES);
    std::string field = base;
    field.resize(256, ' ');
    const std::string folder(256, ' ');
    const int32_t mode = (call & 1) ? FORMING_CONTACT_TABLE : FORMING_CONTACT_WITH_STATE;
    const int32_t method = 1, elements = 0, nodes = 0, threads = 1;
    const int32_t weld = (call & 8) ? 2 : 1;
    int32_t status = (call & 2) ? FORMING_REQUEST_DAZ : (call & 4) ? FORMING_REQUEST_HOLD : 0;
    const double hold_ms = 150.0, version = 11.6;
    double element_field = 0.0;
    FORMING(field.data(), 256, folder.data(), 256, &mode, &method, &status, &elements, &nodes, &element_field,
            &weld, &weld, &hold_ms, &version, &threads);
    return 0;
}
