// The workpiece database Workpiece.dbs of the program folder as start-up loads it: LOAD_WORKPIECE_DB.
#include "equipment/shape_db_file.h"
#include "tests/fuzz/fuzz_support.h"

#include "words/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::use_scratch_program_folder();
    // The load reads into a table of its own and takes over only the selected point of the old one.
    static const int32_t start_point = WORKPIECE_DB.selected_point;
    WORKPIECE_DB.selected_point = start_point;
    kv_fuzz::write_bytes(kv_fuzz::scratch_path("Workpiece.dbs"), {reinterpret_cast<const char*>(data), size});
    LOAD_WORKPIECE_DB(PROGRAM_FOLDER);
    return 0;
}
