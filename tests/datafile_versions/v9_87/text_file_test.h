#pragma once
// Tests on the text files of versions 9.87 to 10.63: every reader of these versions and of the newer
// ones in the loader's table, a file put into the job as bytes and read by one reader or loaded.
#include "datafile_versions/v10_64/datafile_v10_x.h"
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "datafile_versions/v9_87/datafile_v10_6.h"
#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "tests/datafile_versions/typed_file_test.h"

#include <string>

namespace typed_file {

class EarlyTenTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_v11_x_readers();
        kv::register_v10_x_readers();
        kv::register_v10_early_readers();
        kv::register_v9_89_readers();
    }
    int read_bytes(void (*reader)(int&), const std::string& bytes) {
        model_test::write_file(job("dat"), bytes);
        int status = 0;
        reader(status);
        return status;
    }
    int load_bytes(const std::string& bytes) {
        model_test::write_file(job("dat"), bytes);
        return load_job();
    }
};

} // namespace typed_file
