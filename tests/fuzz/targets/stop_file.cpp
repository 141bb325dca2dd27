// The stop file Status.tmp of the program folder as a running engine polls it: stop_requested.
#include "platform/records/stop_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = kv_fuzz::scratch_folder();
    kv_fuzz::write_bytes(kv::stop_file_path(folder), {reinterpret_cast<const char*>(data), size});
    kv::stop_requested(folder);
    return 0;
}
