#pragma once
// A job in a temporary folder with the model freshly reset, as the commands that open a data file
// leave it, an empty mesh, and the reader table as the program has it when the test ends.
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "model/reset_model.h"
#include "tests/model/model_fixture.h"
#include "workspace/mesh_model.h"

#include <string>

namespace model_test {

// The readers that tests put into the table; emptied again after each test.
inline const char* const FAKE_PLAIN_READERS[] = {"READ_DAT_V5_85",   "READ_DAT_V7_2",   "READ_DAT_V7_8",
                                                 "READ_DAT_V8_0",    "READ_DAT_V10_65", "READ_DAT_V10_65_B",
                                                 "READ_DAT_V10_65_C"};
inline const char* const FAKE_FLAG_READERS[] = {"READ_DAT_V10_71"};

// A file of tests/fixtures/model.
inline std::string fixture(const std::string& name) {
    return read_file(fs::path(KV_FIXTURES) / "model" / name);
}

class LoaderTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        reset_model();
        kv::clear_mesh();
        DISPLAY_MODE = -1;
        MESSAGES_ENABLED = 1;
        DISPLAY_STATUS = 1;
        ask_->clear();
    }
    void TearDown() override {
        for (const char* name : FAKE_PLAIN_READERS)
            kv::register_data_file_reader(name, kv::PlainReader{});
        for (const char* name : FAKE_FLAG_READERS)
            kv::register_data_file_reader(name, kv::FlagReader{});
        kv::register_data_file_reader("READ_DAT_V11_6", &READ_DAT_V11_6);
        kv::set_full_symmetry_setter(nullptr);
        ModelTest::TearDown();
    }

    // RESET_MODEL once (it reloads every database); later tests start from a copy of its model.
    static void reset_model() {
        static const std::unique_ptr<kv::WeldTaskModel> reset = [] {
            RESET_MODEL();
            return copy_of_model();
        }();
        static const kv::Preferences preferences = PREFERENCES;
        WELD_TASK_MODEL = *reset;
        PREFERENCES = preferences;
        MODEL_EDITABLE = 1;
    }

    // Writes the job's data file and loads it.
    int load(const std::string& bytes) {
        write_file(job("dat"), bytes);
        int status = 0;
        LOAD_DATA_FILE(status);
        return status;
    }
};

// A reader for older versions in tests: reads the file with the current layout (its first record
// carries the older version).
inline void read_as_current_text(int& status) {
    int text = 0;
    READ_DAT_V11_6(status, text);
}

} // namespace model_test
