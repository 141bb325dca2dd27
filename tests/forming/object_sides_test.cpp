// Coating hosts and the electrode body of each object and tool, from the outlines.
#include "forming/object_sides.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace {

using namespace kv::forming;

void set_object(int o, int kind, int material, std::initializer_list<std::array<double, 2>> points) {
    SolverState& s = SOLVER_STATE;
    s.OBJECT_KIND(o) = kind;
    s.OBJECT_MATERIAL_INDEX(o) = material;
    int j = 0;
    for (const auto& p : points) {
        ++j;
        s.OBJECT_OUTLINES(j, o, 1) = p[0];
        s.OBJECT_OUTLINES(j, o, 2) = p[1];
    }
    s.OUTLINE_POINT_COUNT(o) = j;
}

void set_tool(int t, int loading, std::initializer_list<double> ys) {
    SolverState& s = SOLVER_STATE;
    s.TOOL_LOADING(t) = loading;
    int j = 0;
    for (double y : ys)
        s.TOOL_CONTOUR_Y(++j, t) = y;
    s.TOOL_POINT_COUNT(t) = j;
}

// A stack from x = 0 to 5, counter-clockwise outlines: lower electrode, a coating on it, the sheet,
// an interface to the upper electrode, the upper electrode, its cap with an interface between the two,
// and a coating away from everything.
void stack() {
    clear_solver_state();
    SolverState& s = SOLVER_STATE;
    s.SOLIDUS_TEMPERATURE(1) = 1400;
    s.SOLIDUS_TEMPERATURE(2) = 420;
    s.SOLIDUS_TEMPERATURE(3) = 1500;
    s.OBJECT_COUNT = 8;
    set_object(1, 1, 1, {{0, -10}, {5, -10}, {5, 0}, {0, 0}});
    set_object(2, 3, 2, {{0, 0}, {5, 0}, {5, 0.1}, {0, 0.1}});
    set_object(3, 2, 3, {{0, 0.1}, {5, 0.1}, {5, 1.1}, {0, 1.1}});
    set_object(4, -1, -1, {{0, 1.1}, {5, 1.1}, {5, 1.2}, {0, 1.2}});
    set_object(5, 1, 1, {{0, 1.2}, {5, 1.2}, {5, 11.2}, {0, 11.2}});
    set_object(6, 1, 1, {{0, 11.3}, {5, 11.3}, {5, 20}, {0, 20}});
    set_object(7, -2, -2, {{0, 11.2}, {5, 11.2}, {5, 11.3}, {0, 11.3}});
    set_object(8, 3, 2, {{100, 0}, {101, 0}, {101, 0.1}, {100, 0.1}});
    s.INTERFACE_SIDES(1, 4) = 3;
    s.INTERFACE_SIDES(2, 4) = 5;
    s.INTERFACE_SIDES(1, 7) = 5;
    s.INTERFACE_SIDES(2, 7) = 6;
    s.TOOL_COUNT = 5;
    set_tool(1, 2, {30, 10});
    set_tool(2, 8, {30, 10});
    set_tool(3, 2, {30, 10});
    set_tool(4, 1, {-30, -10});
    set_tool(5, 1, {});
}

TEST(ObjectSides, HostsAndSidesOfAStack) {
    stack();
    CLASSIFY_SOLVER_OBJECTS();
    const SolverState& s = SOLVER_STATE;
    struct Expect {
        int object, host1, host2, side;
    };
    const Expect expected[] = {
        {1, 0, 0, -1}, // lower electrode
        {2, 3, 1, -1}, // coating between sheet and electrode: the sheet first, the electrode's side
        {3, 0, 0, 0},  // sheet
        {4, 0, 0, 0},  // interface between sheet and electrode
        {5, 0, 0, 1},  // upper electrode
        {6, 0, 0, 1},  // its cap
        {7, 0, 0, 1},  // interface between two electrode objects: the side of its position
        {8, 0, 0, 0},  // coating that touches nothing
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.object);
        EXPECT_EQ(s.COATING_HOST(e.object, 1), e.host1);
        EXPECT_EQ(s.COATING_HOST(e.object, 2), e.host2);
        EXPECT_EQ(s.OBJECT_SIDE(e.object), e.side);
    }
    // Tools: force and velocity tools 1 and 2 by their mean y, from the third on only force tools,
    // never loading kind 8, and a tool without points keeps 0.
    const int tool_sides[] = {1, 0, 0, -1, 0};
    for (int t = 1; t <= 5; ++t)
        EXPECT_EQ(s.TOOL_SIDE(t), tool_sides[t - 1]) << "tool " << t;
}

TEST(ObjectSides, HostOrderAndInterfaceNeighbours) {
    // Between two sheets the higher solidus comes first; the data file's own first host is discarded.
    stack();
    SolverState& s = SOLVER_STATE;
    s.OBJECT_KIND(1) = 2;
    s.COATING_HOST(8, 1) = 5;
    FIND_COATING_HOSTS();
    EXPECT_EQ(s.COATING_HOST(2, 1), 3);
    EXPECT_EQ(s.COATING_HOST(2, 2), 1);
    EXPECT_EQ(s.COATING_HOST(8, 1), 0);
    s.SOLIDUS_TEMPERATURE(3) = 1000;
    FIND_COATING_HOSTS();
    EXPECT_EQ(s.COATING_HOST(2, 1), 1);
    EXPECT_EQ(s.COATING_HOST(2, 2), 3);

    // An interface object is never a host: the coating then has the electrode only.
    stack();
    s.OBJECT_KIND(3) = -3;
    CLASSIFY_SOLVER_OBJECTS();
    EXPECT_EQ(s.COATING_HOST(2, 1), 1);
    EXPECT_EQ(s.COATING_HOST(2, 2), 0);
    EXPECT_EQ(s.OBJECT_SIDE(2), 1); // no sheet left: the mid-height is 0
    EXPECT_EQ(s.OBJECT_SIDE(1), -1);
}

} // namespace
