// The initial contact codes of the mesh from the solver's contact table.
#include "mesh_driver_fakes.h"
#include "platform/records/stop_file.h"
#include "words/status_codes.h"
#include "workspace_test_support.h"

#include <filesystem>

namespace {

using mesh_driver_test::outcome;

struct ContactCase {
    const char* name;
    int flag;            // on entry
    int32_t forming;     // the solver's status
    int records;         // table records, -1 one per node
    int expected_status; // of the evaluation
    int read;            // nodes whose codes come from the table
    bool codes_kept;     // the old codes stay (flag negative)
};

class ContactEvaluation : public kv_test::JobTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactEvaluation, ReadsTheTableAndPassesTheStatusOn) {
    const ContactCase& c = GetParam();
    mesh_driver_test::ScopedFakes fakes;
    outcome().forming_status = c.forming;
    outcome().table_records = c.records;
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 4;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = 1;
    for (int k = 1; k <= 4; ++k)
        NODE_CONTACT_CODES(1, k) = NODE_CONTACT_CODES(2, k) = NODE_CONTACT_VALUES(k) = 7;

    int flag = c.flag;
    EXPECT_EQ(EVALUATE_CONTACT(flag), c.expected_status);
    EXPECT_EQ(flag, c.flag < 0 ? c.flag : 0);
    EXPECT_EQ(outcome().forming_calls, 1);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const int old = c.codes_kept ? 7 : 0;
        EXPECT_EQ(NODE_CONTACT_CODES(1, k), k <= c.read ? 10 + k : old);
        EXPECT_EQ(NODE_CONTACT_CODES(2, k), k <= c.read ? 20 + k : old);
        EXPECT_EQ(NODE_CONTACT_VALUES(k), k <= c.read ? 30 + k : old);
    }
    EXPECT_FALSE(std::filesystem::exists(job_file("tmp")));
}

// The solver polls the stop file in its folder argument: that is the job's folder, where the program's
// Stop writes, not the program folder, whose stop would end the runs of every job started from it.
class ContactTableCall : public kv_test::JobTest {};

TEST_F(ContactTableCall, GivesTheSolverTheJobsFolder) {
    mesh_driver_test::ScopedFakes fakes;
    const std::string saved_program = PROGRAM_FOLDER;
    const std::filesystem::path program = std::filesystem::path(job_file("dat")).parent_path() / "program";
    std::filesystem::create_directories(program);
    PROGRAM_FOLDER = program.string();
    MESH_COUNTS(kv::MESH_NODE_COUNT) = 4;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = 1;
    int flag = 0;
    EXPECT_EQ(EVALUATE_CONTACT(flag), 1);
    const std::string passed = outcome().forming_folder;
    EXPECT_EQ(std::filesystem::path(passed), std::filesystem::absolute(kv::job_folder(JOB_BASE_NAME)));
    ASSERT_TRUE(kv::request_stop(kv::job_folder(JOB_BASE_NAME)));
    EXPECT_TRUE(kv::stop_requested(passed));
    EXPECT_FALSE(kv::stop_requested(PROGRAM_FOLDER));
    PROGRAM_FOLDER = saved_program;
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactEvaluation,
                         ::testing::Values(ContactCase{"full_table", 0, 1, -1, 1, 4, false},
                                           ContactCase{"answer_word_flag", 6, 1, -1, 1, 4, false},
                                           ContactCase{"negative_flag_reads_nothing", -1, 1, -1, 1, 0, true},
                                           ContactCase{"short_table", 0, 1, 2, kv::STATUS_MESH_TOO_OLD, 2,
                                                       false},
                                           ContactCase{"failing_solver", 0, -100, -1, -100, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
