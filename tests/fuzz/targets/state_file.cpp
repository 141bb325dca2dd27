// The state file <job>.lsg as the deformation solver restores its state from it: READ_LSG_FILE for a
// mesh of 1 .. 16 nodes and 0 .. 8 elements (the first two bytes) in a cleared solver state.
#include "forming/state_file.h"
#include "forming/solver_state.h"
#include "tests/fuzz/fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::Input in(data, size);
    kv::forming::clear_solver_state();
    kv::forming::SOLVER_STATE.NODE_COUNT = 1 + in.pick(16);
    kv::forming::SOLVER_STATE.ELEMENT_COUNT = in.pick(9);
    const std::string base = kv_fuzz::job_base();
    kv_fuzz::write_bytes(base + ".lsg", in.rest());
    std::string field = base;
    field.resize(256, ' ');
    kv::forming::READ_LSG_FILE(field.c_str());
    return 0;
}
