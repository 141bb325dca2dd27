// The state file <job>.lsg as the view fit of a result display reads the deformed nodes from its first
// record: FIT_VIEW in display mode 10 for a mesh of 1 .. 16 nodes (the first byte), without applying
// the window (no drawing area).
#include "app/view_fit.h"
#include "model/program_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"
#include "workspace/mesh_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::fresh_model_state();
    kv_fuzz::Input in(data, size);
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 1 + in.pick(16);
    DISPLAY_MODE = 10;
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".lsg", in.rest());
    FIT_VIEW(1.5, 0);
    return 0;
}
