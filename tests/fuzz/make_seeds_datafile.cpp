// The data-file seeds of the seed maker.
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v6_0/datafile_v7_0.h"
#include "datafile_versions/v6_0/datafile_v8_x.h"
#include "loader/datafile_loader.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "tests/datafile_versions/before_v6/old_files_before_v6.h"
#include "tests/datafile_versions/v6_0/old_task_files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/make_seeds.h"
#include "tests/fuzz/model_state.h"
#include "words/shell_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using kv_fuzz::job_base;
using kv_fuzz::read_bytes;
using kv_fuzz::write_bytes;

namespace {

// The files the data-file tests type by hand, one for every older layout the loader reads that no writer
// of ours makes: the text form, and the binary form of the 10.x layouts, which had one.
void typed_file_seeds() {
    using namespace typed_file;
    const struct {
        const char* name;
        File (*file)();
        bool binary;
    } files[] = {
        {"v10_71", v10_71_file, true},
        {"v10_7", v10_7_file, true},
        {"v10_69", v10_69_file, true},
        {"v10_65", v10_65_file, true},
        {"v10_64", v10_64_file, true},
        {"v10_6", v10_6_file, false},
        {"v10_3", v10_3_file, false},
        {"v10_2", v10_2_file, false},
        {"v9_89", v9_89_file, false},
        {"v9_88", v9_88_file, false},
        {"v9_87", v9_87_file, false},
        {"v9_71", v9_71_file, false},
        {"v9_68", v9_68_file, false},
        {"v9_67", v9_67_file, false},
        {"v9_66", v9_66_file, false},
        {"v9_6", v9_6_file, false},
        {"v9_4", v9_4_file, false},
        {"v8_8", v8_8_file, false},
        {"v8_6", v8_6_file, false},
        {"v8_4", v8_4_file, false},
        {"v8_2", v8_2_file, false},
        {"v7_8", v7_8_file, false},
        {"v7_2", v7_2_file, false},
        {"v6_9", v6_9_file, false},
        {"v6_8", v6_8_file, false},
        {"v6_6", v6_6_file, false},
        {"v6_01", v6_01_file, false},
        {"v5_8", v5_8_file, false},
        {"v5_5", v5_5_file, false},
        {"v4_9", v4_9_file, false},
        {"v4_82", v4_82_file, false},
        {"v4_8", v4_8_file, false},
        {"v4_7", v4_7_file, false},
        {"v4_6", v4_6_file, false},
        {"v4_5", v4_5_file, false},
        {"v4_4", v4_4_file, false},
        {"v4_3", v4_3_file, false},
        {"v4_1", v4_1_file, false},
        {"v4_0", v4_0_file, false},
        {"before_v4_late", before_v4_late_file, false},
        {"before_v4_mid", before_v4_mid_file, false},
        {"before_v4_early", before_v4_early_file, false},
    };
    for (const auto& f : files) {
        const File file = f.file();
        seed("datafile", std::string("typed_") + f.name + ".dat", as_text(file));
        if (f.binary && write_binary(file, job_base() + ".dat"))
            seed("datafile", std::string("typed_") + f.name + "_binary.dat", read_bytes(job_base() + ".dat"));
    }
}

} // namespace

// The data files of the example tasks in every form the program writes: the current version as text and
// binary, the older 11.x versions and the writers of the layouts 8.0, 7.2, 7.01 and 6.0; and the typed
// files of the other layouts.
void data_file_seeds() {
    typed_file_seeds();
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
        write(&WRITE_DAT_V8_0, 0, "_v8_0");
        write(&WRITE_DAT_V7_02, 0, "_v7_02");
        write(&WRITE_DAT_V7_01, 0, "_v7_01");
        write(&WRITE_DAT_V6_0, 0, "_v6_0");
        MODEL_MATERIALS.MATERIAL_IDS(2) = 9001; // a user material: the binary form
        write(&SAVE_DATA_FILE, 0, "_binary");
        write(&WRITE_DAT_V11_4, 8, "_v11_4_binary");
    }
}
