// The solver's storage: cleared at the start of every call except what is carried between calls.
#include "forming/forming.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace kv::forming;

std::string field(const std::string& text) {
    std::string f = text;
    f.resize(256, ' ');
    return f;
}

struct Words {
    std::string base = field("/nonexistent/job");
    std::string folder = field(".");
    int32_t mode = 8, method = 1, status = 0, elements = 1, nodes = 1, word11 = 0, weld = 1, threads = 0;
    double field_out[1] = {0.0};
    double hold_ms = 0.0, version = 11.6;
    int32_t call() {
        FORMING(base.data(), 256, folder.data(), 256, &mode, &method, &status, &elements, &nodes, field_out,
                &word11, &weld, &hold_ms, &version, &threads);
        return status;
    }
};

TEST(SolverState, ACallClearsTheAreasAndKeepsWhatIsCarried) {
    SolverState& s = SOLVER_STATE;
    s.TOOL_COUNT = 3;
    s.NODE_COORDS(2, NODE_CAPACITY) = 4.5;
    s.FLOW_CURVES(5, CURVE_POINT_CAPACITY, MATERIAL_CAPACITY) = 1.0;
    s.SKYLINE_DIAGONAL(0) = 7;
    s.DATA_VERSION = 11.6; // a previous job's values are never seen by the next call
    s.LST_REFERENCE_TIME = 3.0;
    s.NEW_WELD_SHEETS = 2;
    SOLVER_CARRIED.CONTACT4_SWITCHES = 5;
    SOLVER_CARRIED.CONTACT4_LIMIT = 120;
    SOLVER_CARRIED.ELEMENT_STRAIN_START(ELEMENT_CAPACITY) = 0.25;
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = 0.0001;

    Words w;
    w.status = FORMING_REQUEST_HOLD;
    w.hold_ms = 150.0;
    w.weld = 2;
    w.threads = 3;
    w.call();

    EXPECT_EQ(s.TOOL_COUNT, 0);
    EXPECT_EQ(s.NODE_COORDS(2, NODE_CAPACITY), 0.0);
    EXPECT_EQ(s.FLOW_CURVES(5, CURVE_POINT_CAPACITY, MATERIAL_CAPACITY), 0.0);
    EXPECT_EQ(s.SKYLINE_DIAGONAL(0), 0);
    EXPECT_EQ(s.DATA_VERSION, 0.0);
    EXPECT_EQ(s.LST_REFERENCE_TIME, 0.0);
    EXPECT_EQ(s.NEW_WELD_SHEETS, 0);
    EXPECT_EQ(s.ENTRY_STATUS, FORMING_REQUEST_HOLD);
    EXPECT_DOUBLE_EQ(s.HOLD_TIME_OVERRIDE, 0.15);
    EXPECT_EQ(s.WELD_NUMBER, 2);
    EXPECT_EQ(s.SOLVER_THREAD_COUNT, 3);
    EXPECT_EQ(SOLVER_CARRIED.CONTACT4_SWITCHES, 5);
    EXPECT_EQ(SOLVER_CARRIED.CONTACT4_LIMIT, 120);
    EXPECT_EQ(SOLVER_CARRIED.ELEMENT_STRAIN_START(ELEMENT_CAPACITY), 0.25);
    EXPECT_EQ(SOLVER_CARRIED.STRAIN_RATE_FLOOR, 0.0001);
}

} // namespace
