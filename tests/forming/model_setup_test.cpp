// Set-up of the loaded model: time step of the phase, idle phases, electrode check, tool sides and the
// local thickness of the elements.
#include "forming/forming.h"
#include "forming/load_solver_model.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::forming;

TEST(ModelSetup, TimeStepOfTheCurrentPhase) {
    struct Case {
        const char* name;
        double time;
        double step;
        int save;
    };
    // Squeeze 20 ms by 2 ms saving every 3, weld 100 ms by 1 ms every 5, hold 50 ms by 5 ms every 2,
    // off 10 ms by 10 ms every 4, idle 30 ms by 20 ms saving 0 times.
    const Case cases[] = {
        {"start of the squeeze", 0.0, 0.002, 3},
        {"the step is cut to end the squeeze", 0.0195, 0.0005, 1},
        {"at the end of the squeeze the weld begins", 0.02, 0.001, 5},
        {"in the hold", 0.13, 0.005, 2},
        {"hold cut short", 0.1699, 0.0001, 1},
        {"off", 0.175, 0.005, 1},
        {"the end of idle keeps the full step", 0.21, 0.02, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_solver_state();
        SolverState& s = SOLVER_STATE;
        const double d[] = {0.02, 0.1, 0.05, 0.01, 0.03}, h[] = {0.002, 0.001, 0.005, 0.01, 0.02};
        const int saves[] = {3, 5, 2, 4, 0};
        for (int k = 1; k <= 5; ++k) {
            s.PHASE_DURATIONS(k) = d[k - 1];
            s.PHASE_TIME_STEPS(k) = h[k - 1];
            s.PHASE_SAVE_STEPS(k) = saves[k - 1];
        }
        s.CURRENT_TIME = c.time;
        choose_phase_step();
        EXPECT_NEAR(s.TIME_STEP, c.step, 1e-12);
        EXPECT_EQ(s.BASE_TIME_STEP, s.TIME_STEP);
        EXPECT_EQ(s.SAVE_INTERVAL, c.save);
    }
}

TEST(ModelSetup, OffAndIdleWithoutSaveCountTakeTheHold) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.PHASE_SAVE_STEPS(3) = 7;
    s.PHASE_TIME_STEPS(3) = 0.004;
    s.PHASE_TIME_STEPS(4) = 0.1;
    s.PHASE_TIME_STEPS(5) = 0.2;
    fill_idle_phases();
    for (int k = 4; k <= 5; ++k) {
        EXPECT_EQ(s.PHASE_SAVE_STEPS(k), 7);
        EXPECT_EQ(s.PHASE_TIME_STEPS(k), 0.004);
    }
    s.PHASE_SAVE_STEPS(5) = 2;
    s.PHASE_TIME_STEPS(5) = 0.2;
    s.PHASE_SAVE_STEPS(4) = 0;
    fill_idle_phases();
    EXPECT_EQ(s.PHASE_SAVE_STEPS(5), 2);
    EXPECT_EQ(s.PHASE_TIME_STEPS(5), 0.2);
}

TEST(ModelSetup, ElectrodeCheck) {
    struct Case {
        const char* name;
        int damaged; // electrode elements strained beyond the limit
        double strain;
        int stop;
        int status;
    };
    const Case cases[] = {
        {"six of ten are allowed", 6, 0.5, 1, 1},
        {"the seventh fails", 7, 0.5, 1, FORMING_ELECTRODE_DEFORMED},
        {"the magnitude counts", 7, -0.5, 1, FORMING_ELECTRODE_DEFORMED},
        {"only with the stop setting", 10, 0.5, 0, 1},
        {"0.3 itself is below the single-precision limit", 10, 0.3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_solver_state();
        SolverState& s = SOLVER_STATE;
        s.OBJECT_KIND(1) = 1;
        s.OBJECT_KIND(2) = 2;
        s.ELEMENT_COUNT = 20;
        for (int e = 1; e <= 20; ++e) {
            s.ELEMENT_NODES(5, e) = e % 2 == 0 ? 1 : 2; // ten electrode elements
            s.ELEMENT_STRAIN(e, 1) = e % 2 == 1 || e / 2 <= c.damaged ? c.strain : 0.0;
        }
        s.ELECTRODE_DAMAGE_STOP = c.stop;
        EXPECT_EQ(check_electrode_damage(), c.status);
    }
}

TEST(ModelSetup, ToolSidesByTheLastPointOutsideTheMesh) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.NODE_COUNT = 4;
    const double ys[] = {0, 0, 2, 2};
    for (int n = 1; n <= 4; ++n) {
        s.NODE_COORDS(2, n) = ys[n - 1];
        s.ELEMENT_NODES(n, 1) = n;
    }
    s.ELEMENT_COUNT = 1;
    s.TOOL_COUNT = 4;
    const double contours[4][3] = {{5, 3, -1}, {-3, 1, 4}, {1, 1.5, 2}, {9, 9, 9}};
    const int loading[] = {1, 2, 2, 9};
    for (int t = 1; t <= 4; ++t) {
        s.TOOL_LOADING(t) = loading[t - 1];
        s.TOOL_POINT_COUNT(t) = 3;
        for (int j = 1; j <= 3; ++j)
            s.TOOL_CONTOUR_Y(j, t) = contours[t - 1][j - 1];
    }
    s.TOOL_SIDE(3) = 5;
    SET_TOOL_SIDES();
    EXPECT_EQ(s.TOOL_SIDE(1), -1);
    EXPECT_EQ(s.TOOL_SIDE(2), 1);
    EXPECT_EQ(s.TOOL_SIDE(3), 0); // inside the y range of the mesh
    EXPECT_EQ(s.TOOL_SIDE(4), 0); // loading kind 9 is not classified
    int status = 0;
    BANDWIDTH_SETUP(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(s.EQUATION_COUNT, 8);
}

// A grid of nx x ny elements of one object from (x0, y0) with cells of dx x dy, counter-clockwise
// elements, nodes numbered row by row after the nodes already there.
void grid(int object, int nx, int ny, double x0, double y0, double dx, double dy) {
    SolverState& s = SOLVER_STATE;
    const int first = s.NODE_COUNT;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const int n = first + 1 + j * (nx + 1) + i;
            s.NODE_COORDS(1, n) = x0 + i * dx;
            s.NODE_COORDS(2, n) = y0 + j * dy;
        }
    s.NODE_COUNT = first + (nx + 1) * (ny + 1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int e = ++s.ELEMENT_COUNT;
            const int n1 = first + 1 + j * (nx + 1) + i;
            const int corners[] = {n1, n1 + 1, n1 + nx + 2, n1 + nx + 1};
            for (int c = 1; c <= 4; ++c)
                s.ELEMENT_NODES(c, e) = corners[c - 1];
            s.ELEMENT_NODES(5, e) = object;
        }
}

TEST(LocalThickness, SheetsOfTheirOwnObject) {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.OBJECT_COUNT = 3;
    grid(1, 6, 2, 0.0, 0.0, 0.5, 0.4);  // a sheet 0.8 mm thick
    grid(2, 3, 1, 0.25, 0.8, 1.0, 1.2); // one 1.2 mm thick on it, shifted so no side is shared
    s.ELEMENT_NODES(5, 15) = 4;         // an element of an object beyond OBJECT_COUNT
    COMPUTE_LOCAL_THICKNESS();
    for (int e = 1; e <= s.ELEMENT_COUNT; ++e) {
        const int o = s.ELEMENT_NODES(5, e);
        const double expected = o == 1 ? 0.8 : o == 2 ? 1.2 : 0.0;
        EXPECT_NEAR(s.ELEMENT_LOCAL_THICKNESS(e), expected, 1e-12) << "element " << e;
    }
}

TEST(LocalThickness, ASteppedSheet) {
    // Two elements side by side and a third on top of the right one: the thickness under each centre.
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.OBJECT_COUNT = 1;
    grid(1, 2, 1, 0.0, 0.0, 1.0, 1.0);
    // Third element on top of the right one: nodes 5, 6 of the grid are (1,1) and (2,1).
    s.NODE_COUNT = 8;
    s.NODE_COORDS(1, 7) = 2.0;
    s.NODE_COORDS(2, 7) = 3.0;
    s.NODE_COORDS(1, 8) = 1.0;
    s.NODE_COORDS(2, 8) = 3.0;
    s.ELEMENT_COUNT = 3;
    const int corners[] = {5, 6, 7, 8};
    for (int c = 1; c <= 4; ++c)
        s.ELEMENT_NODES(c, 3) = corners[c - 1];
    s.ELEMENT_NODES(5, 3) = 1;
    COMPUTE_LOCAL_THICKNESS();
    EXPECT_NEAR(s.ELEMENT_LOCAL_THICKNESS(1), 1.0, 1e-12);
    EXPECT_NEAR(s.ELEMENT_LOCAL_THICKNESS(2), 3.0, 1e-12);
    EXPECT_NEAR(s.ELEMENT_LOCAL_THICKNESS(3), 3.0, 1e-12);
}

TEST(LocalThickness, LargestMesh) {
    clear_solver_state();
    SOLVER_STATE.OBJECT_COUNT = 1;
    grid(1, 101, 51, 0.0, 0.0, 0.1, 0.02); // 5151 elements
    COMPUTE_LOCAL_THICKNESS();
    EXPECT_NEAR(SOLVER_STATE.ELEMENT_LOCAL_THICKNESS(2600), 1.02, 1e-9);

    // A strip whose boundary has 5402 sides, far more than a fixed list of 1100 per object would hold.
    clear_solver_state();
    SOLVER_STATE.OBJECT_COUNT = 1;
    grid(1, 2700, 1, 0.0, 0.0, 0.01, 0.7);
    COMPUTE_LOCAL_THICKNESS();
    for (int e : {1, 1350, 2700})
        EXPECT_NEAR(SOLVER_STATE.ELEMENT_LOCAL_THICKNESS(e), 0.7, 1e-12) << "element " << e;
}

} // namespace
