// The preferences file Prefers.dbs of the program folder as start-up loads it: LOAD_PREFERENCES, from
// the built-in preferences. A file of an unknown version is moved aside; the aside copies are removed
// so that every input meets the same folder.
#include "words/preferences.h"
#include "tests/fuzz/fuzz_support.h"
#include "words/shell_state.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::use_scratch_program_folder();
    static const kv::Preferences start = PREFERENCES;
    static const kv::FrameSize frame = FRAME_SIZE;
    static const int32_t threads = SOLVER_THREADS;
    PREFERENCES = start;
    FRAME_SIZE = frame;
    SOLVER_THREADS = threads;
    kv_fuzz::write_bytes(kv::preferences_path(), {reinterpret_cast<const char*>(data), size});
    LOAD_PREFERENCES();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kv_fuzz::scratch_folder(), ec))
        if (e.path().filename().string().rfind(kv::PREFERENCES_ASIDE_NAME, 0) == 0) fs::remove(e.path(), ec);
    return 0;
}
