// The data file <job>.dat as Open File reads it: LOAD_DATA_FILE, which takes the text and the binary form
// and hands the file to every reader its version row names.
#include "loader/datafile_loader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::fresh_model_state();
    kv_fuzz::write_bytes(kv_fuzz::job_base() + ".dat", {reinterpret_cast<const char*>(data), size});
    int status = 0;
    LOAD_DATA_FILE(status);
    return 0;
}
