// The contact evaluation through FORMING: mode 8 writes the contact table of a freshly meshed job and
// mode 0 the same contact state into the state file.
#include "contact_fixture.h"
#include "contact_table.h"
#include "dat_builder.h"
#include "forming/contact.h"
#include "forming/forming.h"
#include "forming/load_solver_model.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace kv::forming;
using forming_test::build_records;
using forming_test::DatSpec;
namespace fs = std::filesystem;
using forming_test::NodeContact;
using forming_test::read_contact_table;
using forming_test::render;
using kv_test::read_file;
using kv_test::write_file;

// An electrode block of three stacked elements (object 1, nodes 1 to 8, its top edge from node 7 to
// node 8) under a workpiece strip of two square elements (object 2, bottom nodes 9 to 11 on the block's
// top face, top nodes 12 to 14), tool 1 lying on the strip's top face and tool 2 far away.
const char* const MESH = "14\n"
                         "1 0 0\n2 1 0\n3 1 0.3\n4 0 0.3\n5 1 0.6\n6 0 0.6\n7 1 1\n8 0 1\n"
                         "9 0.2 1\n10 0.5 1\n11 0.8 1\n12 0.2 1.3\n13 0.5 1.3\n14 0.8 1.3\n"
                         "5\n"
                         "1 1 2 3 4 1 1.0\n"
                         "2 4 3 5 6 1 1.0\n"
                         "3 6 5 7 8 1 1.0\n"
                         "4 9 10 13 12 2 1.0\n"
                         "5 10 11 14 13 2 1.0\n"
                         "14\n"
                         "1 1 2 1\n2 2 3 1\n3 3 5 2\n4 5 7 3\n5 7 8 3\n6 8 6 3\n7 6 4 2\n8 4 1 1\n"
                         "9 9 10 4\n10 10 11 5\n11 11 14 5\n12 14 13 5\n13 13 12 4\n14 12 9 4\n"
                         "2\n"
                         "1 4\n0 1.3 1 1.3 1 3 0 3\n"
                         "2 2\n5 5 6 5\n";

class ContactModes : public forming_test::JobFolder {
  protected:
    void SetUp() override {
        JobFolder::SetUp();
        write_dat(render(build_records(DatSpec{}), false));
        write_file(dir_ / "job.msh", MESH);
    }
    int run(int mode) {
        forming_test::FormingCall call{base_};
        call.mode = mode;
        call.elements = 5;
        call.nodes = 14;
        return call.run();
    }
    // Loads the job and reads the state file back into the solver's areas.
    void load_state() {
        clear_solver_state();
        auto work = std::make_unique<CallWork>();
        int32_t method = 1, status = 0;
        LOAD_SOLVER_MODEL(base_.c_str(), 0, method, status, *work, 11.6);
        ASSERT_EQ(status, 1);
        READ_LSG_FILE(base_.c_str());
    }
};

TEST_F(ContactModes, TableOfAFreshlyMeshedJob) {
    ASSERT_EQ(run(8), 1);
    EXPECT_FALSE(fs::exists(dir_ / "job.lsg"));
    const std::vector<NodeContact> table = read_contact_table(read_file(dir_ / "job.tmp"));
    ASSERT_EQ(table.size(), 14u);
    // Hand-checked: the bottom nodes 9, 10 and 11 of the strip lie on the block's top face, edge 7 -> 8.
    // Node 11 (0.8, 1) also lies on the boundary of the block's top element, whose side 5 -> 7 comes
    // first in the list and passes the angle screen; that side is 0.2 mm away, and the top face the
    // node lies on is nearer, so the top face it is. The block's corner 7 (1, 1) lies 0.2 mm beyond
    // the strip's corner: free, although nodes 9, 10 and 11 all lie on the edge that starts at it. The
    // strip's top face lies on the tool's bottom segment; the rest is free.
    const int code2[] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 3, 3, 3};
    const int tool[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    const int partners[][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                               {0, 0}, {7, 8}, {7, 8}, {7, 8}, {0, 0}, {0, 0}, {0, 0}};
    for (int n = 1; n <= 14; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(table[n - 1].code2, code2[n - 1]);
        EXPECT_EQ(table[n - 1].tool, tool[n - 1]);
        EXPECT_EQ(table[n - 1].code1, SOLVER_STATE.CONTACT_CODES(1, n));
        EXPECT_EQ(SOLVER_STATE.CONTACT_PARTNER(1, n), partners[n - 1][0]);
        EXPECT_EQ(SOLVER_STATE.CONTACT_PARTNER(2, n), partners[n - 1][1]);
    }

    // Mode 0 writes the same state into the state file.
    ASSERT_EQ(run(0), 1);
    load_state();
    for (int n = 1; n <= 14; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(1, n), table[n - 1].code1);
        EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(2, n), table[n - 1].code2);
        EXPECT_EQ(SOLVER_STATE.CONTACT_TOOL(n), table[n - 1].tool);
    }
    EXPECT_EQ(SOLVER_STATE.CONTACT_PARTNER(1, 10), 7);
}

TEST_F(ContactModes, StateWithoutAPartnerIsReleasedSoundly) {
    ASSERT_EQ(run(0), 1);
    // A state file whose object contact names node 0 as a partner.
    load_state();
    SOLVER_STATE.CONTACT_PARTNER(1, 10) = 0;
    int32_t status = 0;
    WRITE_LSG_FILE(0, base_.c_str(), status);
    ASSERT_EQ(status, 1);
    load_state();
    ASSERT_EQ(SOLVER_STATE.CONTACT_PARTNER(1, 10), 0);
    ASSERT_EQ(SOLVER_STATE.CONTACT_CODES(2, 10), 2);
    UPDATE_CONTACT(0);
    contact_fixture::expect_no_stray_index();
    // Released, then found again on the block's top edge.
    EXPECT_EQ(SOLVER_STATE.CONTACT_CODES(2, 10), 2);
    EXPECT_EQ(SOLVER_STATE.CONTACT_PARTNER(1, 10), 7);
    EXPECT_EQ(SOLVER_STATE.CONTACT_PARTNER(2, 10), 8);
}

} // namespace
