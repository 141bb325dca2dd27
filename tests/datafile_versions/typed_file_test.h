#pragma once
// A loader test on hand-typed data files: the file put into the job in either form, read by one
// reader alone (values in the units of the file) or through the loader, and the model in the form
// the current layout writes it, to compare two models item by item.
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/text_io.h"
#include "tests/datafile_versions/typed_file.h"
#include "tests/loader/loader_fixture.h"

#include <functional>
#include <string>

namespace typed_file {

// One edit of a typed file and what the model holds after reading the edited file.
struct EditCase {
    const char* name;
    std::function<void(File&)> edit;
    std::function<void()> check;
};

class TypedFileTest : public model_test::LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        job_name_ = JOB_BASE_NAME;
    }
    void put(const File& f, int binary) {
        if (binary)
            ASSERT_TRUE(write_binary(f, job("dat").string()));
        else
            model_test::write_file(job("dat"), as_text(f));
    }
    int read_flag(void (*reader)(int&, int&), const File& f, int binary) {
        put(f, binary);
        int status = 0, form = binary;
        reader(status, form);
        return status;
    }
    int read_text(void (*reader)(int&), const File& f) {
        put(f, 0);
        int status = 0;
        reader(status);
        return status;
    }
    int load_file(const File& f, int binary) {
        put(f, binary);
        return load_job();
    }
    // LOAD_DATA_FILE on the job as it is; the job's name is put back after a failure, which clears it.
    int load_job() {
        int status = 0;
        LOAD_DATA_FILE(status);
        JOB_BASE_NAME = job_name_;
        return status;
    }
    // Loading the file into a reset model fails with the damaged-file message and leaves the model
    // as it was.
    void expect_damaged(const File& f) {
        reset_model();
        const std::string before = written_form(WELD_TASK_MODEL);
        const std::size_t shown = ask_->shown().size();
        EXPECT_EQ(load_file(f, 0), -1);
        ASSERT_EQ(ask_->shown().size(), shown + 1);
        EXPECT_EQ(ask_->shown().back().text, kv::DATA_FILE_DAMAGED_TEXT);
        EXPECT_EQ(written_form(WELD_TASK_MODEL), before);
    }
    std::string written_form(kv::WeldTaskModel& model) {
        const std::string path = (dir_ / "snapshot.txt").string();
        kv::TextWriter out(path);
        if (kv::write_text_layout(kv::layout_v11_6(), model, out) != kv::IO_OK) {
            out.discard();
            return "<not writable>";
        }
        EXPECT_EQ(out.commit(), kv::IO_OK);
        return model_test::read_file(path);
    }
    std::string job_name_;
};

} // namespace typed_file
