// The solver's storage: cleared at the start of every call except what is carried between calls; the
// skyline profile of the elements.
#include "dat_builder.h"
#include "forming/forming.h"
#include "forming/skyline_profile.h"
#include "forming/solver_state.h"
#include "platform/records/f32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace forming_test;
using namespace kv::forming;

using SolverStorage = JobFolder;

TEST_F(SolverStorage, ACallStartsFromClearedAreasAndKeepsWhatIsCarried) {
    SolverState& s = SOLVER_STATE;
    const std::vector<Rec> recs = build_records(DatSpec{});
    write_dat(render(recs, false));
    // A second job whose data file ends after its header.
    write_file(dir_ / "other.dat", render(recs, false, 4));
    SOLVER_CARRIED.CONTACT4_SWITCHES = 5;
    SOLVER_CARRIED.CONTACT4_LIMIT = 120;
    SOLVER_CARRIED.CONTACT4_RATIO = kv::f32(0.8);
    SOLVER_CARRIED.ELEMENT_STRAIN_START(ELEMENT_CAPACITY) = 0.25;
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.0001;

    FormingCall first{base_};
    first.status = FORMING_REQUEST_HOLD;
    first.hold_ms = 150.0;
    first.weld = 2;
    first.threads = 3;
    first.run();
    ASSERT_EQ(s.TOOL_COUNT, 2);
    EXPECT_DOUBLE_EQ(s.PHASE_DURATIONS(3), 0.15); // the hold duration of word 13
    EXPECT_EQ(s.ENTRY_STATUS, FORMING_REQUEST_HOLD);
    EXPECT_DOUBLE_EQ(s.HOLD_TIME_OVERRIDE, 0.15);
    EXPECT_EQ(s.WELD_NUMBER, 2);
    EXPECT_EQ(s.SOLVER_THREAD_COUNT, 3);
    EXPECT_EQ(s.NEWTON_FACTOR, 1.0);
    EXPECT_EQ(s.CONTACT_TOLERANCE, 0.0005);
    s.NODE_COORDS(2, NODE_CAPACITY) = 4.5;
    s.SKYLINE_DIAGONAL(0) = 7;
    s.LST_REFERENCE_TIME = 3.0;

    FormingCall second{field((dir_ / "other").string())};
    EXPECT_EQ(second.run(), FORMING_DATA_FILE_UNREADABLE);
    // Nothing of the first job is left, also not the values every reader sets again.
    EXPECT_EQ(s.TOOL_COUNT, 0);
    EXPECT_EQ(s.OBJECT_COUNT, 0);
    EXPECT_EQ(s.MATERIAL_COUNT, 0);
    EXPECT_EQ(s.TOOL_PROFILES(1, 1, 1), 0.0);
    EXPECT_EQ(s.FLOW_CURVES(1, 1, 1), 0.0);
    EXPECT_EQ(s.PHASE_DURATIONS(3), 0.0);
    EXPECT_EQ(s.NODE_COORDS(2, NODE_CAPACITY), 0.0);
    EXPECT_EQ(s.SKYLINE_DIAGONAL(0), 0);
    EXPECT_EQ(s.NEW_WELD_SHEETS, 0);
    EXPECT_EQ(s.LST_REFERENCE_TIME, 0.0);
    EXPECT_EQ(s.ENTRY_STATUS, 0);
    EXPECT_EQ(s.HOLD_TIME_OVERRIDE, 0.0);
    EXPECT_EQ(s.INTERFACE_SIDES(1, 1), 1); // the reader's own start value
    // The contact-model-4 schedule and the start strains live on from job to job.
    EXPECT_EQ(SOLVER_CARRIED.CONTACT4_SWITCHES, 5);
    EXPECT_EQ(SOLVER_CARRIED.CONTACT4_LIMIT, 120);
    EXPECT_EQ(SOLVER_CARRIED.CONTACT4_RATIO, kv::f32(0.8));
    EXPECT_EQ(SOLVER_CARRIED.ELEMENT_STRAIN_START(ELEMENT_CAPACITY), 0.25);
    EXPECT_EQ(SOLVER_CARRIED.STRAIN_RATE_FLOOR, 0.0001);
}

// The curve tables are cleared where they were written, not where the counts reach: a count lowered
// after its points were read, the last point of the last material, a point beyond any count.
TEST(CurveTables, ClearingEmptiesEveryPointWrittenWhateverTheCounts) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.FLOW_CURVE_COUNT(7) = 40;
    s.FLOW_CURVES(3, 40, 7) = 3.0;
    s.FLOW_CURVE_COUNT(7) = 2;
    s.FLOW_CURVES(5, CURVE_POINT_CAPACITY, MATERIAL_CAPACITY) = 1.0;
    s.FLOW_CURVES(1, 1, 1) = 2.0;
    s.MODULUS_CURVES(2, 17, MATERIAL_CAPACITY) = 4.0;
    s.POISSON_CURVES(1, 5, 2) = 5.0;
    {
        const kv::CountFaultsInstead counted;
        s.FLOW_CURVES(6, 1, 1) = 9.0; // outside the table: a miss, and nothing written
    }
    EXPECT_EQ(s.FLOW_CURVES.misses(), 1);
    clear_solver_state();
    const SolverState& c = SOLVER_STATE;
    const auto non_zero = [](const auto& table, int values) {
        int n = 0;
        for (int m = 1; m <= MATERIAL_CAPACITY; ++m)
            for (int k = 1; k <= CURVE_POINT_CAPACITY; ++k)
                for (int i = 1; i <= values; ++i)
                    n += table(i, k, m) != 0.0;
        return n;
    };
    EXPECT_EQ(non_zero(c.FLOW_CURVES, 5), 0);
    EXPECT_EQ(non_zero(c.MODULUS_CURVES, 2), 0);
    EXPECT_EQ(non_zero(c.POISSON_CURVES, 2), 0);
    EXPECT_EQ(c.FLOW_CURVES.misses(), 0);
}

TEST(SkylineProfile, RunningSumsOfTheColumnHeightsOfTheElements) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    // Two elements in a row of six nodes: 1 2 5 4 and 2 3 6 5.
    s.NODE_COUNT = 6;
    s.ELEMENT_COUNT = 2;
    const int nodes[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
    for (int e = 1; e <= 2; ++e)
        for (int k = 1; k <= 4; ++k)
            s.ELEMENT_NODES(k, e) = nodes[e - 1][k - 1];
    s.SKYLINE_DIAGONAL(EQUATION_CAPACITY) = 99; // cleared first
    initial_skyline_profile();
    // Heights per equation (x, y of nodes 1..6): node 1: 1 2; node 2: 3 4 (from element 1, m = 1);
    // node 3: 3 4 (m = 2); node 4: 7 8; node 5: 9 10; node 6: 9 10 (m = 2).
    const int heights[12] = {1, 2, 3, 4, 3, 4, 7, 8, 9, 10, 9, 10};
    int sum = 0;
    EXPECT_EQ(s.SKYLINE_DIAGONAL(0), 0);
    for (int i = 1; i <= 12; ++i) {
        sum += heights[i - 1];
        EXPECT_EQ(s.SKYLINE_DIAGONAL(i), sum) << i;
    }
    EXPECT_EQ(s.SKYLINE_DIAGONAL(EQUATION_CAPACITY), sum);
    EXPECT_EQ(s.EQUATION_COUNT, 12);
    EXPECT_EQ(s.SKYLINE_LENGTH, 70);
    EXPECT_EQ(s.SKYLINE_RUNNING_LENGTH, 70);
}

} // namespace
