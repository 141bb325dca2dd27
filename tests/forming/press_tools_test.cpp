// Press tools, tool schedules and the nominal contact pressure.
#include "forming/press_tools.h"
#include "forming/solver_state.h"
#include "platform/records/f32.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

using namespace kv::forming;

void set_profile(int t, int loading, std::initializer_list<std::array<double, 3>> points) {
    SolverState& s = SOLVER_STATE;
    s.TOOL_LOADING(t) = loading;
    int k = 0;
    for (const auto& p : points) {
        ++k;
        for (int i = 1; i <= 3; ++i)
            s.TOOL_PROFILES(i, k, t) = p[static_cast<std::size_t>(i - 1)];
    }
    s.TOOL_PROFILE_COUNT(t) = k;
}

class PressTools : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_solver_state();
        SOLVER_STATE.PHASE_TIME_STEPS(1) = 0.002;
    }
};

TEST_F(PressTools, ProfileInterpolation) {
    set_profile(1, 2, {{{10, 0, -2}}, {{110, 0, -4}}});
    struct Case {
        double time, time_after, y;
    };
    const Case cases[] = {
        {60, 60, -3}, {5, 5, -2}, {110, 110, -4}, {500, 500, -4}, {0.001, 0.002, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        double time = c.time, x = 9, y = 9;
        INTERPOLATE_TOOL_PROFILE(time, 1, x, y);
        EXPECT_EQ(time, c.time_after);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_EQ(x, 0.0);
    }
    // No profile points, a tool outside the tables, or a time that is not a number: outputs unchanged.
    for (int t : {2, 0, 21}) {
        double time = 50, x = 9, y = 9;
        INTERPOLATE_TOOL_PROFILE(time, t, x, y);
        EXPECT_EQ(y, 9.0);
    }
    double time = std::nan(""), x = 9, y = 9;
    INTERPOLATE_TOOL_PROFILE(time, 1, x, y);
    EXPECT_EQ(y, 9.0);
    // Two points at the same time: the zero time difference counts as 1e-6.
    set_profile(3, 2, {{{0, 0, 0}}, {{10, 0, 1}}, {{10, 0, 5}}, {{20, 0, 5}}});
    time = 15;
    INTERPOLATE_TOOL_PROFILE(time, 3, x, y);
    EXPECT_EQ(y, 5.0);
}

TEST_F(PressTools, SelectionOfThePressTools) {
    SolverState& s = SOLVER_STATE;
    struct Case {
        const char* name;
        int tools;
        int P, Q, direction, control;
    };
    // Tool 1 and 2 with equal force profiles, 3 all but zero, 4 larger by velocity along x, 5 a gap tool.
    set_profile(1, 1, {{{0, 0, -1000}}, {{100, 0, -3000}}});
    set_profile(2, 1, {{{0, 0, 1000}}, {{100, 0, 3000}}});
    set_profile(3, 2, {{{0, 0, 1e-7}}, {{100, 0, -1e-7}}});
    set_profile(4, 2, {{{0, 5000, 0}}, {{100, 3000, 0}}});
    set_profile(5, 7, {{{0, 0, 1e6}}});
    const Case cases[] = {
        {"the first of two equal profiles presses", 2, 1, 2, 2, 1},
        {"values within 1e-6 of zero never press", 3, 1, 2, 2, 1},
        {"a larger mean takes over, the earlier tool becomes the second", 4, 4, 1, 1, 1},
        {"loading kinds 7 to 10 never press", 5, 4, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.TOOL_COUNT = c.tools;
        SELECT_PRESS_TOOLS();
        EXPECT_EQ(s.PRESS_TOOL, c.P);
        EXPECT_EQ(s.PRESS_TOOL_2, c.Q);
        EXPECT_EQ(s.PRESS_DIRECTION, c.direction);
        EXPECT_EQ(s.PRESS_CONTROL, c.control);
    }
    EXPECT_EQ(s.TOOL_PROFILE_MEAN(2, 1), -2000.0);
    EXPECT_EQ(s.TOOL_PROFILE_MEAN(1, 1), 0.0); // no x value counted
    EXPECT_EQ(s.TOOL_PROFILE_MEAN(2, 3), 0.0);
    EXPECT_EQ(s.TOOL_PROFILE_MEAN(1, 4), 4000.0);
    EXPECT_EQ(s.TOOL_PROFILE_MEAN(2, 5), 0.0);
}

TEST_F(PressTools, ScheduleKeepsThePressToolDriven) {
    SolverState& s = SOLVER_STATE;
    s.TOOL_COUNT = 3;
    set_profile(1, 1, {{{0, 0, 0}}, {{50, 0, 0}}, {{100, 0, -2000}}}); // force 0 until 50 ms
    set_profile(2, 2, {{{0, 0, 0}}, {{100, 0, 4}}});                   // velocity rising from 0
    set_profile(3, 1, {{{0, 0, 500}}});
    SELECT_PRESS_TOOLS();
    ASSERT_EQ(s.PRESS_TOOL, 1);
    ASSERT_EQ(s.PRESS_TOOL_2, 3); // the last tool that does not take over
    s.CURRENT_TIME = 0.0;
    s.TIME_STEP = 0.01; // schedule time 10 ms
    SCHEDULE_TOOL_MOTION();
    EXPECT_EQ(s.TOOL_TARGET_FORCE(2, 1), -1e-6); // a zero target takes the sign of the mean profile value
    EXPECT_NEAR(s.TOOL_VELOCITY(2, 2), 0.4, 1e-12);
    EXPECT_EQ(s.TOOL_TARGET_FORCE(2, 3), 500.0);
    EXPECT_EQ(s.TOOLS_MOVING, 1);
    s.CURRENT_TIME = 0.07; // 80 ms
    SCHEDULE_TOOL_MOTION();
    EXPECT_NEAR(s.TOOL_TARGET_FORCE(2, 1), -1200.0, 1e-9);

    // Nothing moves: the press tool is still driven by +-1e-6, but TOOLS_MOVING stays 0.
    clear_solver_state();
    s.PHASE_TIME_STEPS(1) = 0.002;
    s.TOOL_COUNT = 1;
    set_profile(1, 2, {{{0, 0, 0}}, {{50, 0, 0}}, {{100, 0, 3}}});
    SELECT_PRESS_TOOLS();
    s.TIME_STEP = 0.01;
    SCHEDULE_TOOL_MOTION();
    EXPECT_EQ(s.TOOL_VELOCITY(2, 1), 1e-6);
    EXPECT_EQ(s.TOOLS_MOVING, 0);
}

// An electrode of elements 1 and 2 from x = 0 to 5 mm, a workpiece element of width 2.
void pressure_model() {
    SolverState& s = SOLVER_STATE;
    s.OBJECT_COUNT = 3;
    s.OBJECT_KIND(1) = 1;
    s.OBJECT_KIND(2) = 2;
    s.OBJECT_KIND(3) = -1;
    const double xs[] = {0, 2.5, 5};
    s.NODE_COUNT = 6;
    for (int i = 0; i < 3; ++i) {
        s.NODE_COORDS(1, i + 1) = xs[i];
        s.NODE_COORDS(1, i + 4) = xs[i];
        s.NODE_COORDS(2, i + 4) = 1.0;
    }
    s.ELEMENT_COUNT = 3;
    const int corners[3][5] = {{1, 2, 5, 4, 1}, {2, 3, 6, 5, 1}, {1, 2, 5, 4, 2}};
    for (int e = 1; e <= 3; ++e)
        for (int c = 1; c <= 5; ++c)
            s.ELEMENT_NODES(c, e) = corners[e - 1][c - 1];
    s.ELEMENT_WIDTH(3) = -2.0;
    s.PRESS_TOOL = 1;
    s.TOOL_TARGET_FORCE(1, 1) = 300.0;
    s.TOOL_TARGET_FORCE(2, 1) = -400.0; // |F| = 500
    s.CONTACT_LIST(0) = 3;
    s.CONTACT_LIST(1) = -1;
    s.CONTACT_LIST(2) = -2;
    s.CONTACT_LIST(3) = -1000; // beyond the pressure array: skipped
}

TEST_F(PressTools, NominalContactPressure) {
    SolverState& s = SOLVER_STATE;
    const double pi = 3.141592653589793;
    struct Case {
        const char* name;
        int problem_type;
        double xmin; // of the electrode
        bool electrode, workpiece;
        double area; // 0: no pressure
    };
    const double rc = kv::f32(0.382) * 5.0;
    const Case cases[] = {
        {"axisymmetric, electrode on the axis: 11.46 mm2", 1, 0.0, true, true, rc * rc * pi},
        {"axisymmetric ring", 1, 1.0, true, true, (25.0 - 1.0) * pi},
        {"a radius below 1e-6 counts as the axis", 1, 5e-7, true, true, rc * rc * pi},
        {"plane: mean workpiece width times the electrode extent", 0, 1.0, true, true, 2.0 * 4.0},
        {"no electrode element", 1, 0.0, false, true, 0.0},
        {"plane without workpiece element", 0, 0.0, true, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_solver_state();
        pressure_model();
        s.PROBLEM_TYPE = c.problem_type;
        s.NODE_COORDS(1, 1) = s.NODE_COORDS(1, 4) = c.xmin;
        if (!c.electrode) s.OBJECT_KIND(1) = 0;
        if (!c.workpiece) s.OBJECT_KIND(2) = 0;
        InterfacePressures p;
        p.fill(-7.0);
        ESTIMATE_CONTACT_PRESSURE(p);
        const double expected = c.area > 0.0 ? 500.0 / c.area : 0.0;
        EXPECT_NEAR(p(1), expected, 1e-12);
        EXPECT_NEAR(p(2), expected, 1e-12);
        EXPECT_EQ(p(3), -7.0); // not in the contact list
        EXPECT_EQ(p.misses(), 0);
    }
    EXPECT_NEAR(rc * rc * pi, 11.46, 0.01);
}

} // namespace
