// The contact table <job>.tmp as the mesh driver reads it after the contact evaluation: EVALUATE_CONTACT
// with a deformation solver that reports success and leaves the input as the table, for a mesh of
// 1 .. 16 nodes (the first byte).
#include "model/program_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"

#include <string_view>

namespace {

std::string_view g_table;

// Stands for FORMING in mode 8: writes the contact table and reports success.
void table_writer(const char*, int32_t, const char*, int32_t, const int32_t*, const int32_t*, int32_t* status,
                  const int32_t*, const int32_t*, double*, const int32_t*, const int32_t*, const double*,
                  const double*, const int32_t*) {
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".tmp", g_table);
    *status = 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::fresh_model_state();
    kv_fuzz::Input in(data, size);
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 1 + in.pick(16);
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = in.pick(9);
    g_table = in.rest();
    kv::mesh_driver_entries().forming = &table_writer;
    int flag = 0;
    EVALUATE_CONTACT(flag);
    return 0;
}
