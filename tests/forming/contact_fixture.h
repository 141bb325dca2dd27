#pragma once
// Small meshes, tools and contact states for the contact tests, built straight into SOLVER_STATE.
#include "forming/solver_state.h"
#include "geometry/mesh_numbering.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <span>

namespace contact_fixture {

using namespace kv::forming;

inline constexpr double T = 0.0005; // mm

// Cleared storage with the contact tolerance set.
inline void reset() {
    clear_solver_state();
    SOLVER_STATE.CONTACT_TOLERANCE = T;
}

inline int add_node(double x, double y) {
    SolverState& s = SOLVER_STATE;
    const int n = ++s.NODE_COUNT;
    s.NODE_COORDS(1, n) = x;
    s.NODE_COORDS(2, n) = y;
    return n;
}

// A quadrilateral with counter-clockwise corners, of `object`.
inline int add_element(int n1, int n2, int n3, int n4, int object) {
    SolverState& s = SOLVER_STATE;
    const int e = ++s.ELEMENT_COUNT;
    const int corners[] = {n1, n2, n3, n4};
    for (int k = 1; k <= 4; ++k) {
        s.ELEMENT_NODES(k, e) = corners[k - 1];
        s.NODE_ELEMENT(corners[k - 1]) = e;
        s.NODE_OBJECT(corners[k - 1]) = object;
    }
    s.ELEMENT_NODES(5, e) = object;
    if (object > s.OBJECT_COUNT) s.OBJECT_COUNT = object;
    return e;
}

// A row of `columns` elements of `object` from (x0, y0) to (x1, y1); returns the first node number.
// Nodes: bottom row left to right, then the top row.
inline int add_strip(double x0, double y0, double x1, double y1, int columns, int object) {
    const int first = SOLVER_STATE.NODE_COUNT + 1;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k <= columns; ++k)
            add_node(x0 + (x1 - x0) * k / columns, row == 0 ? y0 : y1);
    for (int k = 0; k < columns; ++k) {
        const int b = first + k, t = first + columns + 1 + k;
        add_element(b, b + 1, t + 1, t, object);
    }
    return first;
}

// The boundary chain of the elements and the loader's initial codes: -1 everywhere, 0 on the boundary.
inline void finish_mesh() {
    SolverState& s = SOLVER_STATE;
    int32_t count = 0;
    const int status = ::CHAIN_BOUNDARY_EDGES(
        s.ELEMENT_COUNT, std::span<const int32_t>(s.ELEMENT_NODES.data(), 5 * std::size_t(s.ELEMENT_COUNT)),
        count, std::span<int32_t>(s.BOUNDARY_EDGES.data(), 3 * std::size_t(BOUNDARY_EDGE_CAPACITY)));
    ASSERT_EQ(status, kv::NUMBERING_DONE);
    s.BOUNDARY_EDGE_COUNT = count;
    for (int n = 1; n <= s.NODE_COUNT; ++n)
        s.CONTACT_CODES(1, n) = s.CONTACT_CODES(2, n) = -1;
    for (int i = 1; i <= count; ++i) {
        const int n = s.BOUNDARY_EDGES(1, i);
        s.CONTACT_CODES(1, n) = s.CONTACT_CODES(2, n) = 0;
    }
    for (int o = 1; o <= s.OBJECT_COUNT; ++o)
        if (s.OBJECT_KIND(o) == 0) s.OBJECT_KIND(o) = 2;
}

// The stored boundary edge from node a to node b, 0 for none.
inline int edge_of(int a, int b) {
    const SolverState& s = SOLVER_STATE;
    for (int i = 1; i <= s.BOUNDARY_EDGE_COUNT; ++i)
        if (s.BOUNDARY_EDGES(1, i) == a && s.BOUNDARY_EDGES(2, i) == b) return i;
    return 0;
}

inline void add_tool(int loading, std::initializer_list<std::array<double, 2>> points) {
    SolverState& s = SOLVER_STATE;
    const int j = ++s.TOOL_COUNT;
    s.TOOL_LOADING(j) = loading;
    int k = 0;
    for (const auto& p : points) {
        ++k;
        s.TOOL_CONTOUR_X(k, j) = p[0];
        s.TOOL_CONTOUR_Y(k, j) = p[1];
    }
    s.TOOL_POINT_COUNT(j) = k;
}

inline void set_velocity(int n, double vx, double vy) {
    SOLVER_STATE.NODE_VELOCITY(1, n) = vx;
    SOLVER_STATE.NODE_VELOCITY(2, n) = vy;
}

inline void set_contact(int n, int code, int a, int b) {
    SolverState& s = SOLVER_STATE;
    s.CONTACT_CODES(2, n) = code;
    s.CONTACT_PARTNER(1, n) = a;
    s.CONTACT_PARTNER(2, n) = b;
}

// No routine read or wrote outside the node, element and contact areas.
inline void expect_no_stray_index() {
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(s.NODE_COORDS.misses(), 0);
    EXPECT_EQ(s.NODE_VELOCITY.misses(), 0);
    EXPECT_EQ(s.CONTACT_CODES.misses(), 0);
    EXPECT_EQ(s.CONTACT_PARTNER.misses(), 0);
    EXPECT_EQ(s.ELEMENT_NODES.misses(), 0);
    EXPECT_EQ(s.NODE_ELEMENT.misses(), 0);
    EXPECT_EQ(s.NODE_PEAK_TEMPERATURE.misses(), 0);
}

} // namespace contact_fixture
