// The conduction path on a small stack: two sheets between an upper and a lower electrode body, each
// held by its tool contour; the closing at time 0 (stepwise and jumping), the chains that are never
// moved, the facing of the schedules and the opening after the hold.
#include "contact_fixture.h"
#include "forming/conduction_path.h"
#include "forming/contact.h"
#include "forming/increment.h"
#include "forming/skyline_profile.h"
#include "platform/records/f32.h"
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace contact_fixture;
using kv::f32;

constexpr int LOWER = 1, LOWER_SHEET = 2, UPPER_SHEET = 3, UPPER = 4;

struct Stack {
    int lower_first = 0, upper_first = 0; // first nodes of the electrode strips
};

// Sheets 0..1.2 wide, 0.5 thick each, meeting at y = 0; electrode bodies 0.2..1.0 wide and 0.5 high,
// `upper_gap` above and `lower_gap` below the sheets, each touching its tool: tool 1 above the upper
// body, tool 2 below the lower one. Schedules in y only: tool 1 `p1y`, tool 2 `p2y`.
Stack stack(double upper_gap, double lower_gap, double p1y = -5.0, double p2y = 5.0, double body_x = 0.2) {
    reset();
    Stack k;
    SolverState& s = SOLVER_STATE;
    k.lower_first = add_strip(body_x, -1.0 - lower_gap, 1.0, -0.5 - lower_gap, 4, LOWER);
    add_strip(0.0, -0.5, 1.2, 0.0, 6, LOWER_SHEET);
    add_strip(0.0, 0.0, 1.2, 0.5, 6, UPPER_SHEET);
    k.upper_first = add_strip(body_x, 0.5 + upper_gap, 1.0, 1.0 + upper_gap, 4, UPPER);
    s.OBJECT_KIND(LOWER) = s.OBJECT_KIND(UPPER) = 1;
    finish_mesh();
    const double top = 1.0 + upper_gap, bottom = -1.0 - lower_gap;
    add_tool(2, {{-0.5, top}, {1.7, top}, {1.7, top + 1.0}, {-0.5, top + 1.0}});
    add_tool(2, {{-0.5, bottom - 1.0}, {1.7, bottom - 1.0}, {1.7, bottom}, {-0.5, bottom}});
    s.OBJECT_SIDE(UPPER) = 1;
    s.OBJECT_SIDE(LOWER) = -1;
    s.TOOL_SIDE(1) = 1;
    s.TOOL_SIDE(2) = -1;
    s.TOOL_PROFILE_COUNT(1) = s.TOOL_PROFILE_COUNT(2) = 2;
    s.TOOL_PROFILES(3, 2, 1) = p1y;
    s.TOOL_PROFILES(3, 2, 2) = p2y;
    s.PHASE_DURATIONS(1) = 0.02;
    s.PHASE_DURATIONS(2) = 0.1;
    s.PHASE_DURATIONS(3) = 0.05;
    for (int p = 1; p <= 3; ++p) {
        s.PHASE_TIME_STEPS(p) = 0.001;
        s.PHASE_SAVE_STEPS(p) = 3;
    }
    return k;
}

double y_of(int n) {
    return SOLVER_STATE.NODE_COORDS(2, n);
}

// The gap between the bottom of the upper body and the top of the upper sheet.
double upper_gap_left(const Stack& k) {
    return y_of(k.upper_first) - 0.5;
}

double lower_gap_left(const Stack& k) {
    return -0.5 - y_of(k.lower_first + 5); // top row of the lower body
}

// Everything the routine may change, for the bit-for-bit comparison.
struct Snapshot {
    std::vector<double> coords, contours;
    std::vector<int> codes, sides;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    const SolverState& s = SOLVER_STATE;
    Snapshot p;
    for (int n = 1; n <= s.NODE_COUNT; ++n) {
        p.coords.insert(p.coords.end(), {s.NODE_COORDS(1, n), s.NODE_COORDS(2, n)});
        p.codes.insert(p.codes.end(), {s.CONTACT_CODES(1, n), s.CONTACT_CODES(2, n), s.CONTACT_PARTNER(1, n),
                                       s.CONTACT_PARTNER(2, n), s.CONTACT_TOOL(n)});
    }
    for (int t = 1; t <= s.TOOL_COUNT; ++t)
        for (int q = 1; q <= s.TOOL_POINT_COUNT(t); ++q)
            p.contours.insert(p.contours.end(), {s.TOOL_CONTOUR_X(q, t), s.TOOL_CONTOUR_Y(q, t)});
    for (int o = 1; o <= s.OBJECT_COUNT; ++o)
        p.sides.push_back(s.OBJECT_SIDE(o));
    return p;
}

TEST(ConductionPath, GapsCloseUntilTheBodiesTouchTheSheets) {
    const double band = 1.5 * T; // no coatings: the search takes a node this far outside an edge
    for (const double gap : {0.05, 0.5, 5.0}) {
        SCOPED_TRACE(gap);
        const Stack k = stack(gap, 0.0);
        const double x = SOLVER_STATE.NODE_COORDS(1, k.upper_first);
        CHECK_CONDUCTION_PATH();
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.CONDUCTION_GROUP_FOUND(1), 1);
        EXPECT_EQ(s.CONDUCTION_GROUP_FOUND(2), 1);
        // The upper body stops at the first step that brings it within the band, its tool with it.
        EXPECT_LE(upper_gap_left(k), band + 1e-12);
        EXPECT_GT(upper_gap_left(k), band - CLOSING_STEP);
        EXPECT_DOUBLE_EQ(s.TOOL_CONTOUR_Y(1, 1) - y_of(k.upper_first + 5), 0.0);
        EXPECT_EQ(s.NODE_COORDS(1, k.upper_first), x); // a schedule in y moves in y only
        EXPECT_EQ(s.CONTACT_CODES(2, k.upper_first), 2);
        // The lower body touched from the start: one step, then done.
        EXPECT_EQ(y_of(k.lower_first + 5), -0.5 + CLOSING_STEP);
        EXPECT_EQ(s.TOOL_CONTOUR_Y(3, 2), -1.0 + CLOSING_STEP);
        // The sheets stay.
        EXPECT_EQ(y_of(k.lower_first + 10), -0.5);
        expect_no_stray_index();
    }
}

TEST(ConductionPath, JumpingLoopEqualsTheStepwiseLoopBitForBit) {
    for (const double gap : {0.05, 0.5, 5.0}) {
        SCOPED_TRACE(gap);
        stack(gap, 0.3 * gap);
        check_conduction_path(ClosingLoop::Stepwise);
        const Snapshot stepwise = snapshot();
        stack(gap, 0.3 * gap);
        check_conduction_path(ClosingLoop::Jumping);
        EXPECT_TRUE(snapshot() == stepwise);
    }
}

TEST(ConductionPath, SchedulesOfOneSignAreTurnedTowardsEachOther) {
    // -5 and -3: the lower body is driven up (+1), the upper one down (-1); -5 and +5 stay as they are.
    for (const double p2y : {-3.0, 5.0}) {
        SCOPED_TRACE(p2y);
        const Stack k = stack(0.02, 0.02, -5.0, p2y);
        CHECK_CONDUCTION_PATH();
        EXPECT_LE(upper_gap_left(k), 1.5 * T + 1e-12);
        EXPECT_LE(lower_gap_left(k), 1.5 * T + 1e-12);
        EXPECT_GT(lower_gap_left(k), 0.0);
    }
}

TEST(ConductionPath, BodyWithNothingAlongItsDirectionStays) {
    // Tool 2 without a schedule: the facing turns tool 1's +5 into +2.5 and -2.5, both away from the
    // sheets. Neither body moves, where stepping would carry them 30.9 mm off.
    const Stack k = stack(0.1, 0.1, 5.0, 0.0);
    const Snapshot before = snapshot();
    CHECK_CONDUCTION_PATH();
    EXPECT_EQ(SOLVER_STATE.CONDUCTION_GROUP_FOUND(1), 1);
    const Snapshot after = snapshot();
    EXPECT_EQ(after.coords, before.coords);
    EXPECT_EQ(after.contours, before.contours);
    EXPECT_DOUBLE_EQ(upper_gap_left(k), 0.1);
}

TEST(ConductionPath, PreShiftWithAnOffPhase) {
    // Upper objects and tools 0.01 mm down, lower ones up, before the closing; the sheets (side 0) stay.
    const Stack k = stack(0.0, 0.0);
    SolverState& s = SOLVER_STATE;
    s.PHASE_DURATIONS(4) = 0.1;
    CHECK_CONDUCTION_PATH();
    bool single = false;
    for (int o = 1; o <= s.OBJECT_COUNT; ++o)
        single = single || std::abs(s.OBJECT_SIDE(o)) == 1;
    ASSERT_TRUE(single); // the stack is built so that the walks leave a body on one side
    const auto shift = [&](int o) {
        return s.OBJECT_SIDE(o) > 0 ? -0.01 : s.OBJECT_SIDE(o) < 0 ? 0.01 : 0.0;
    };
    EXPECT_NEAR(y_of(k.upper_first), 0.5 + shift(UPPER) - CLOSING_STEP, 1e-12);
    EXPECT_NEAR(y_of(k.lower_first + 5), -0.5 + shift(LOWER) + CLOSING_STEP, 1e-12);
    EXPECT_NEAR(y_of(k.lower_first + 10), -0.5 + shift(LOWER_SHEET), 1e-12);
    EXPECT_NEAR(s.TOOL_CONTOUR_Y(1, 1), 1.0 - 0.01 - CLOSING_STEP, 1e-12);
}

TEST(ConductionPath, ChainsThatAreNeverMoved) {
    SolverState& s = SOLVER_STATE;
    // The upper body joined to the upper sheet by shared nodes: one chain with a workpiece.
    {
        reset();
        add_strip(0.0, -0.5, 1.2, 0.0, 6, LOWER_SHEET);
        const int first = add_strip(0.0, 0.0, 1.2, 0.5, 6, UPPER_SHEET);
        const int top = s.NODE_COUNT + 1;
        for (int c = 0; c <= 4; ++c)
            add_node(0.2 + 0.2 * c, 1.0);
        for (int c = 0; c < 4; ++c)
            add_element(first + 8 + c, first + 9 + c, top + c + 1, top + c, UPPER);
        add_strip(0.2, -1.0, 1.0, -0.5, 4, LOWER);
        s.OBJECT_KIND(LOWER) = s.OBJECT_KIND(UPPER) = 1;
        finish_mesh();
        add_tool(2, {{-0.5, 1.0}, {1.7, 1.0}, {1.7, 2.0}, {-0.5, 2.0}});
        s.TOOL_PROFILE_COUNT(1) = 1;
        s.TOOL_PROFILES(3, 1, 1) = -5.0;
        const double y = y_of(top);
        CHECK_CONDUCTION_PATH();
        EXPECT_EQ(s.CONDUCTION_GROUP_FOUND(1), 0);
        EXPECT_EQ(y_of(top), y);
        EXPECT_EQ(s.TOOL_CONTOUR_Y(1, 1), 1.0);
    }
    // Two electrode objects that make up the whole model: the chain holds every object.
    {
        reset();
        const int first = add_strip(0.0, 0.0, 1.0, 0.5, 2, 1);
        const int top = s.NODE_COUNT + 1;
        for (int c = 0; c <= 2; ++c)
            add_node(0.5 * c, 1.0);
        for (int c = 0; c < 2; ++c)
            add_element(first + 3 + c, first + 4 + c, top + c + 1, top + c, 2);
        s.OBJECT_KIND(1) = s.OBJECT_KIND(2) = 1;
        finish_mesh();
        add_tool(2, {{-0.5, 1.0}, {1.5, 1.0}, {1.5, 2.0}, {-0.5, 2.0}});
        s.TOOL_PROFILE_COUNT(1) = 1;
        s.TOOL_PROFILES(3, 1, 1) = -5.0;
        CHECK_CONDUCTION_PATH();
        EXPECT_EQ(s.CONDUCTION_GROUP_FOUND(1), 0);
        EXPECT_EQ(y_of(top), 1.0);
    }
}

TEST(ConductionPath, OneElectrodeObjectReturnsAtOnce) {
    const Stack k = stack(0.1, 0.1);
    SolverState& s = SOLVER_STATE;
    s.OBJECT_KIND(LOWER) = 2;
    const Snapshot before = snapshot();
    CHECK_CONDUCTION_PATH();
    EXPECT_TRUE(snapshot() == before); // no contact update (the tool contacts are not even found)
    EXPECT_EQ(s.CONTACT_CODES(2, k.upper_first + 5), 0);
    EXPECT_EQ(s.CONDUCTION_GROUP_FOUND(1), 0);
}

TEST(ConductionPath, OutsideTimeZeroAndTheWindowNothingMoves) {
    stack(0.1, 0.1);
    SolverState& s = SOLVER_STATE;
    s.CURRENT_TIME = 0.05;
    const Snapshot before = snapshot();
    CHECK_CONDUCTION_PATH();
    const Snapshot after = snapshot();
    EXPECT_EQ(after.coords, before.coords);
    EXPECT_EQ(after.contours, before.contours);
    EXPECT_NE(after.codes, before.codes); // the contact state is renewed: the tools are touched
    EXPECT_NE(after.sides, before.sides); // and the walks change the sides
}

TEST(ConductionPath, OpeningAfterTheHold) {
    struct Case {
        int saves;
        double time; // s after the end of the hold (0.17 s)
        double s;    // expected step
    };
    const double s3 = 0.5 * f32(0.3);
    // The window is 5 x 0.001 s x saves long; a save count of 0 opens as 1 does.
    for (const Case c : {Case{3, 0.002, s3 / 3}, Case{1, 0.002, s3}, Case{0, 0.002, s3}, Case{3, 0.016, 0.0},
                         Case{1, 0.006, 0.0}, Case{3, 0.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.saves << " " << c.time);
        const Stack k = stack(0.0, 0.0);
        SolverState& s = SOLVER_STATE;
        s.PHASE_SAVE_STEPS(3) = c.saves;
        s.CURRENT_TIME = 0.17 + c.time;
        CHECK_CONDUCTION_PATH();
        // Each body moves back against its schedule, then with the sides once more; each tool twice.
        bool single = false;
        for (int o = 1; o <= s.OBJECT_COUNT; ++o)
            single = single || std::abs(s.OBJECT_SIDE(o)) == 1;
        const auto side = [&](int o) {
            return !single ? 0.0 : s.OBJECT_SIDE(o) > 0 ? 1.0 : s.OBJECT_SIDE(o) < 0 ? -1.0 : 0.0;
        };
        EXPECT_NEAR(y_of(k.upper_first), 0.5 + c.s + c.s * side(UPPER), 1e-12);
        EXPECT_NEAR(y_of(k.lower_first + 5), -0.5 - c.s + c.s * side(LOWER), 1e-12);
        EXPECT_NEAR(y_of(k.lower_first + 10), -0.5 + c.s * side(LOWER_SHEET), 1e-12);
        EXPECT_NEAR(s.TOOL_CONTOUR_Y(1, 1), 1.0 + (single ? 2 : 1) * c.s, 1e-12);
        EXPECT_NEAR(s.TOOL_CONTOUR_Y(3, 2), -1.0 - (single ? 2 : 1) * c.s, 1e-12);
        std::printf("sides %d %d %d %d\n", s.OBJECT_SIDE(1), s.OBJECT_SIDE(2), s.OBJECT_SIDE(3),
                    s.OBJECT_SIDE(4));
    }
}

TEST(ConductionPath, TheFirstIncrementClosesTheGapBeforeItPresses) {
    // Axisymmetric, bodies from the axis out; tool 1 presses down at 1 mm/s, steps of 0.001 s.
    const Stack k = stack(0.05, 0.0, -5.0, 5.0, 0.0);
    SolverState& s = SOLVER_STATE;
    solver_fixture::model_settings(1);
    solver_fixture::constant_flow_stress(100.0);
    s.OBJECT_KIND(LOWER) = s.OBJECT_KIND(UPPER) = 1;
    s.SYMMETRY_LINES = 1;
    SET_SYMMETRY_CODES();
    s.PRESS_TOOL = 1;
    s.PRESS_DIRECTION = 2;
    s.TOOL_VELOCITY(2, 1) = -1.0;
    s.TIME_STEP = s.BASE_TIME_STEP = 0.001;
    s.INCREMENT_NUMBER = 1;
    initial_skyline_profile();
    UPDATE_CONTACT(0);
    int status = 0;
    INCREMENT_STEP("", status);
    ASSERT_EQ(status, 1);
    // The body reached the sheet first, so the tool's travel went into the stack.
    EXPECT_LT(upper_gap_left(k), 1.5 * T);
    EXPECT_EQ(s.CONTACT_CODES(2, k.upper_first + 2), 2);
    EXPECT_LT(y_of(k.upper_first + 5), 1.0 + 1e-9);
}

} // namespace
