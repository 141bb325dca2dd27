// The text material database Material_txt.dbs as start-up loads it: LOAD_MATERIAL_DB takes the text form
// when it starts with a number and is not older than Material.dbs (absent here).
#include "materials/material_files.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::use_scratch_program_folder();
    std::remove(kv::material_db_path().c_str());
    kv_fuzz::write_bytes(kv::material_db_text_path(), {reinterpret_cast<const char*>(data), size});
    kv::LOAD_MATERIAL_DB();
    return 0;
}
