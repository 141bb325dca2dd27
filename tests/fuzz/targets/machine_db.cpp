// The machine database Machine.dbs of the program folder as start-up loads it: LOAD_MACHINE_DB, in the
// force unit the first byte chooses (1 kN, 2 pounds), on the table start-up meets (a load keeps the
// angle unit of every slot, so a table left by an earlier input would change the reading).
#include "equipment/machine_db_file.h"
#include "tests/fuzz/fuzz_support.h"

#include "words/shell_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv_fuzz::use_scratch_program_folder();
    static const kv::MachineDb start_db = MACHINE_DB;
    static const int32_t start_count = MACHINE_COUNT, start_current = CURRENT_MACHINE;
    MACHINE_DB = start_db;
    MACHINE_COUNT = start_count;
    CURRENT_MACHINE = start_current;
    kv_fuzz::Input in(data, size);
    const int force_unit = 1 + in.pick(2);
    kv_fuzz::write_bytes(kv_fuzz::scratch_path("Machine.dbs"), in.rest());
    LOAD_MACHINE_DB(PROGRAM_FOLDER, force_unit);
    return 0;
}
