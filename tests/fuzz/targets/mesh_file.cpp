// The mesh file <job>.msh as opening a job reads it: READ_MESH_FILE. The first byte chooses the data
// version of the open job (the element records carry a width from 2.96 on).
#include "model/program_state.h"
#include "platform/records/f32.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"
#include "workspace/mesh_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::fresh_model_state();
    kv_fuzz::Input in(data, size);
    static const double versions[] = {VERSION_TABLE(kv::VERSION_PROGRAM), kv::f32(2.95), kv::f32(4.79)};
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = versions[in.pick(3)];
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".msh", in.rest());
    READ_MESH_FILE();
    return 0;
}
