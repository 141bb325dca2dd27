// The binary material database Material.dbs as start-up loads it: LOAD_MATERIAL_DB, which probes the
// file as text, then as binary, and hands it to the reader of its version.
#include "materials/material_files.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::use_scratch_program_folder();
    std::remove(kv::material_db_text_path().c_str());
    kv_fuzz::write_bytes(kv::material_db_path(), {reinterpret_cast<const char*>(data), size});
    kv::LOAD_MATERIAL_DB();
    return 0;
}
