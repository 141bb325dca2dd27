// Damaged copies of saved data files, text and binary: every load either takes in a model within its
// capacities or reports the damage, puts the model back and closes the job.
#include "loader_fixture.h"
#include "model/save_data_file.h"
#include "platform/records/text_io.h"
#include "tests/support/damaged_files.h"
#include "workspace/standard_tasks.h"

using namespace model_test;

namespace {

class DamagedDataFileTest : public LoaderTest {
  protected:
    // The model as the current layout writes it (empty when a count lies beyond its capacity).
    std::string written_form(kv::WeldTaskModel& model) {
        const std::string path = (dir_ / "snapshot.txt").string();
        kv::TextWriter out(path);
        const int st = kv::write_text_layout(kv::layout_v11_6(), model, out);
        if (st != kv::IO_OK) {
            out.discard();
            // A value of a damaged file too wide for its field is no count beyond a capacity.
            return st == kv::IO_CAPACITY ? std::string() : "<a value too wide for its field>";
        }
        EXPECT_EQ(out.commit(), kv::IO_OK);
        return read_file(path);
    }

    std::string saved(bool binary) {
        if (binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9001;
        int status = 1;
        SAVE_DATA_FILE(status);
        EXPECT_EQ(status, 0);
        return read_file(job("dat"));
    }

    void load_damaged(const std::string& valid, const std::vector<kv_test::DamagedFile>& cases) {
        const std::string job_name = JOB_BASE_NAME;
        ASSERT_GE(load(valid), 0);
        const auto intact = copy_of_model();
        const std::string intact_form = written_form(WELD_TASK_MODEL);
        ASSERT_FALSE(intact_form.empty());
        int loaded = 0, refused = 0;
        for (const kv_test::DamagedFile& d : cases) {
            SCOPED_TRACE(d.what);
            JOB_BASE_NAME = job_name;
            ask_->clear();
            const int status = load(d.bytes);
            if (status >= 0) {
                ++loaded;
                EXPECT_FALSE(written_form(WELD_TASK_MODEL).empty()) << "a count beyond its capacity";
                EXPECT_EQ(JOB_BASE_NAME, job_name);
                WELD_TASK_MODEL = *intact; // a failed load must keep this
            } else {
                ++refused;
                ASSERT_EQ(status, -1);
                ASSERT_FALSE(ask_->shown().empty());
                const std::string text = ask_->shown().back().text;
                EXPECT_TRUE(text == kv::DATA_FILE_CANNOT_OPEN_TEXT ||
                            text == kv::DATA_FILE_INVALID_VERSION_TEXT || text == kv::DATA_FILE_DAMAGED_TEXT)
                    << text;
                EXPECT_EQ(JOB_BASE_NAME, job_name);
                EXPECT_EQ(written_form(WELD_TASK_MODEL), intact_form) << "the model was not put back";
            }
            for (int s = 1; s <= 3; ++s) {
                EXPECT_GE(MESH_COUNTS(s), 0);
            }
            EXPECT_LE(MESH_COUNTS(kv::MESH_NODE_COUNT), kv::MESH_NODE_CAPACITY);
            EXPECT_LE(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), kv::MESH_ELEMENT_CAPACITY);
            EXPECT_LE(MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), kv::MESH_BOUNDARY_CAPACITY);
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(loaded, 0); // changes of values only
        EXPECT_GT(refused, 0);
    }
};

TEST_F(DamagedDataFileTest, TextFileOfAStandardTask) {
    ASSERT_TRUE(kv::build_standard_task(2));
    const std::string valid = saved(false);
    load_damaged(valid, kv_test::damaged_text(valid, kv_test::slow_reader()));
}

TEST_F(DamagedDataFileTest, BinaryFileOfAStandardTask) {
    ASSERT_TRUE(kv::build_standard_task(2));
    const std::string valid = saved(true);
    ASSERT_EQ(valid.substr(0, 4), std::string("\x08\0\0\0", 4));
    load_damaged(valid, kv_test::damaged_binary(valid, kv_test::slow_reader()));
}

} // namespace
