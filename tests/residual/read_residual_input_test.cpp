// The input driver: the process list (its blocks, an early end, a list that stays locked or damaged),
// the sheet sums, and the restart state with its refusals.
#include "platform/records/safe_file.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "tests/residual/residual_job.h"

namespace {

using namespace kv::residual;
using residual_test::read_file;
using residual_test::small_list;

class ResidualInput : public residual_test::JobFolder {
  protected:
    int32_t read() {
        clear_residual_state();
        int32_t method = 1, status = 0;
        READ_RESIDUAL_INPUT(base(), method, status, 11.6);
        return status;
    }
    const ResidualState& s = RESIDUAL_STATE;
};

TEST_F(ResidualInput, ReadsTheProcessListAndTheRestartState) {
    put_small_job(50.0);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_DOUBLE_EQ(s.PROCESS_TIME, 0.05);
    EXPECT_EQ(s.MIX_TOTAL, 4.0);
    EXPECT_EQ(s.NODE_TEMPERATURE(6), 600.0);
    EXPECT_EQ(s.MIX_MARKS(12, 2), 0.5);
    EXPECT_EQ(s.MIX_AMOUNT(2), 2.0);
    // Object 1 is an electrode, object 2 the workpiece holding element 2.
    EXPECT_EQ(s.MIX_WEIGHT(1), 0.0);
    EXPECT_EQ(s.MIX_WEIGHT(2), 2.0);
    // The restart state's deformed nodes, tools, contact state, state values and stresses.
    EXPECT_EQ(s.RES_NODE_XY(1, 6), 6.0);
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 60.0);
    EXPECT_EQ(s.RES_TOOL_POINTS(2)(1, 2), 3.0);
    EXPECT_EQ(s.RES_CONTACT_CODES(1, 3), 3);
    EXPECT_EQ(s.RES_CONTACT_CODES(2, 3), 2);
    EXPECT_EQ(s.RES_CONTACT_TOOL(3), 3);
    EXPECT_EQ(s.RES_CONTACT_SEGMENT(1, 3), 12);
    EXPECT_EQ(s.RES_CONTACT_SEGMENT(2, 3), 15);
    EXPECT_DOUBLE_EQ(s.RESTART_ELEMENT_STRAINS(5, 2), 5.02);
    EXPECT_EQ(s.RESTART_ELEMENT_STRESSES(4, 2), 204.0);
}

TEST_F(ResidualInput, BeforeTheProcessHasBegunNoRestartStateIsNeeded) {
    put_small_job(0.0009);
    std::filesystem::remove(file("rsg"));
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 1.0); // the mesh's
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 5; ++j) {
            EXPECT_EQ(s.RESTART_ELEMENT_STRAINS(j, k), 0.0);
            EXPECT_EQ(s.RESTART_ELEMENT_STRESSES(j, k), 0.0);
        }
    // At 0.001 ms the process has begun.
    put_list(small_list(0.001));
    EXPECT_EQ(read(), RESIDUAL_RESTART_MISSING);
}

TEST_F(ResidualInput, ShortListKeepsNothingOfAnEarlierJob) {
    put_small_job(50.0);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    ASSERT_EQ(s.MIX_MARKS(1, 1), 0.5);
    // A list that ends after the node temperatures: the fractions and element values are 0.
    put_list(small_list(50.0, 0.5, kv::LIST_NODE_VALUES));
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.NODE_TEMPERATURE(2), 200.0);
    EXPECT_EQ(s.MIX_MARKS(1, 1), 0.0);
    EXPECT_EQ(s.MIX_AMOUNT(2), 0.0);
    EXPECT_EQ(s.MIX_WEIGHT(2), 0.0);
}

TEST_F(ResidualInput, SheetSumsCountOnlyWorkpieces) {
    // Both objects workpieces: each holds its element's amount.
    auto recs = forming_test::build_records(small_dat());
    for (auto& r : recs)
        if (r.id == 83) r.v[1] = forming_test::Val(int32_t(2));
    put_small_job(50.0);
    put("dat", forming_test::render(recs, false));
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.MIX_WEIGHT(1), 1.0);
    EXPECT_EQ(s.MIX_WEIGHT(2), 2.0);
}

TEST_F(ResidualInput, RestartStateWithFewerToolsReplacesTheCount) {
    put_small_job(50.0);
    put_rsg(kv_test::sample_rsg(6, 2, 1));
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_TOOL_COUNT, 1);
    EXPECT_EQ(s.RES_TOOL_POINT_COUNT(1), 2);
}

TEST_F(ResidualInput, MissingListEndsBeforeTheRestartState) {
    put_small_job(50.0);
    std::filesystem::remove(file("lst"));
    put("rsg", "damaged");
    EXPECT_EQ(read(), RESIDUAL_PROCESS_LIST_MISSING);
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 1.0); // the restart state was not looked at
    // A list written in upper case is found.
    ASSERT_EQ(kv::write_results_list(file("LST"), 11.6, small_list(50.0)), kv::IO_OK);
    put_rsg(kv_test::sample_rsg(6, 2, 2));
    EXPECT_EQ(read(), RESIDUAL_DONE);
}

TEST_F(ResidualInput, ListHeldLockedOrDamagedEndsAtTheBound) {
    put_small_job(50.0);
    {
        kv::FileLock lock;
        ASSERT_EQ(lock.acquire(file("lst"), 0), kv::IO_OK);
        EXPECT_EQ(read(), RESIDUAL_PROCESS_LIST_MISSING);
    }
    EXPECT_EQ(read(), RESIDUAL_DONE);
    // A letter among the node temperatures, and a temperature that is not a number.
    for (const char* bad : {"x", "Inf"}) {
        std::string text = read_file(file("lst"));
        const std::size_t line2 = text.find("\r\n") + 2;
        text.replace(line2, text.find_first_of(" \r", line2 + 1) - line2, bad);
        put("lst", text);
        EXPECT_EQ(read(), RESIDUAL_PROCESS_LIST_MISSING) << bad;
        // Cut right after it: the end of the list does not make the value good.
        put("lst", text.substr(0, line2 + std::string(bad).size()));
        EXPECT_EQ(read(), RESIDUAL_PROCESS_LIST_MISSING) << bad;
        put_list(small_list(50.0));
    }
}

TEST_F(ResidualInput, RefusesARestartStateThatIsShortDamagedOrOfAnotherMesh) {
    put_small_job(50.0);
    const auto good = kv_test::sample_rsg(6, 2, 2);
    struct Case {
        const char* what;
        kv_test::RsgState rsg;
    } cases[] = {
        {"ends after record 8",
         [&] {
             auto r = good;
             r.records = 8;
             return r;
         }()},
        {"ends before the element stresses",
         [&] {
             auto r = good;
             r.records = 14;
             return r;
         }()},
        {"of a mesh of seven nodes",
         [&] {
             auto r = good;
             r.node_count_record = 7;
             return r;
         }()},
        {"of a mesh of three elements",
         [&] {
             auto r = good;
             r.element_count_record = 3;
             return r;
         }()},
        {"fewer node pairs than nodes",
         [&] {
             auto r = good;
             r.node_xy.resize(10);
             return r;
         }()},
        {"21 tools",
         [&] {
             auto r = good;
             r.tools.resize(21, r.tools[0]);
             return r;
         }()},
        {"a stress that is not a number",
         [&] {
             auto r = good;
             r.element_stresses[3] = NAN;
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_rsg(c.rsg);
        EXPECT_EQ(read(), RESIDUAL_RESTART_MISSING);
        // Never a partial state.
        EXPECT_EQ(s.RES_NODE_XY(2, 6), 1.0);
        EXPECT_EQ(s.RES_TOOL_COUNT, 2);
        EXPECT_EQ(s.RESTART_ELEMENT_STRAINS(1, 1), 0.0);
    }
    // A whole state of 19 records and one of the first 15 are both complete for this reader.
    auto fifteen = good;
    fifteen.records = 15;
    put_rsg(fifteen);
    EXPECT_EQ(read(), RESIDUAL_DONE);
    put("rsg", "");
    EXPECT_EQ(read(), RESIDUAL_RESTART_MISSING);
}

} // namespace
