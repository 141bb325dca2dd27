// Another workpiece database file, as the workpiece dialog's load from another file reads it into the
// import list.
#include "equipment/other_db_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::write_bytes(kv_fuzz::scratch_path("Other.dbs"), {reinterpret_cast<const char*>(data), size});
    int status = 0;
    kv::read_other_workpiece_db("Other", kv_fuzz::scratch_folder(), status);
    return 0;
}
