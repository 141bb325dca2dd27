// The data-file seeds of the seed maker.
#include "app/shell_state.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "model/datafile_loader.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/make_seeds.h"
#include "tests/fuzz/model_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using kv_fuzz::job_base;
using kv_fuzz::read_bytes;
using kv_fuzz::write_bytes;

// The data files of the example tasks in every form the program writes: the current version as text and
// binary, the older 11.x versions and the writers of the layouts 7.2, 7.01 and 6.0.
void data_file_seeds() {
    for (const char* task : {"Task1_Steel_2x1.0mm", "Task2_Galvanised_3_sheets"}) {
        kv_fuzz::fresh_model_state();
        const std::string from = std::string(KV_PROGRAM_DIR) + "/Work/" + task;
        write_bytes(job_base() + ".dat", read_bytes(from + ".dat"));
        int status = 0;
        LOAD_DATA_FILE(status);
        if (status < 0) {
            std::fprintf(stderr, "kv_fuzz_seeds: %s does not load\n", task);
            std::exit(1);
        }
        JOB_BASE_NAME = job_base();
        const std::string name = std::string(task).substr(0, 5);
        // status 8 skips the writers' overwrite question.
        const auto write = [&](void (*writer)(int&), int entry, const std::string& form) {
            int s = entry;
            writer(s);
            seed("datafile", name + form + ".dat", read_bytes(job_base() + ".dat"));
        };
        write(&WRITE_DAT_V11_4, 8, "_v11_4");
        write(&WRITE_DAT_V11_2, 8, "_v11_2");
        write(&WRITE_DAT_V7_02, 0, "_v7_02");
        write(&WRITE_DAT_V7_01, 0, "_v7_01");
        write(&WRITE_DAT_V6_0, 0, "_v6_0");
        MODEL_MATERIALS.MATERIAL_IDS(2) = 9001; // a user material: the binary form
        write(&SAVE_DATA_FILE, 0, "_binary");
        write(&WRITE_DAT_V11_4, 8, "_v11_4_binary");
    }
}
