// The single-object file <job>.yaf of the remesh as it is read back for the object's new mesh:
// READ_YAF_FILE into cleared geometry areas.
#include "meshing/remesh.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kv_fuzz::job_base() + ".yaf";
    kv_fuzz::write_bytes(path, {reinterpret_cast<const char*>(data), size});
    kv::mesher::READ_YAF_FILE(path);
    return 0;
}
