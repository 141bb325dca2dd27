// The closing of a gap at time 0 between the upper electrode body and a two-sheet stack: single steps
// with a contact search after each against the jumping loop that applies the steps in which no contact
// can arise without the searches. The stack is an axisymmetric block model: bodies of 40 x 8 elements
// (4 mm radius, 4 mm high) on sheets of 60 x 4 elements (6 mm radius, 1 mm thick each).
#include <benchmark/benchmark.h>

#include "forming/conduction_path.h"
#include "forming/contact.h"
#include "forming/solver_state.h"
#include "geometry/mesh_numbering.h"

#include <algorithm>
#include <memory>
#include <span>

namespace {

using namespace kv::forming;

SolverState& st = SOLVER_STATE;

int add_node(double x, double y) {
    const int n = ++st.NODE_COUNT;
    st.NODE_COORDS(1, n) = x;
    st.NODE_COORDS(2, n) = y;
    return n;
}

// A block of columns x rows elements of `object` on [0, w] x [y0, y0 + h].
void add_block(double w, double y0, double h, int columns, int rows, int object, int kind) {
    const int first = st.NODE_COUNT + 1;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            add_node(w * i / columns, y0 + h * j / rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int a = first + j * (columns + 1) + i,
                      corners[4] = {a, a + 1, a + columns + 2, a + columns + 1};
            const int e = ++st.ELEMENT_COUNT;
            for (int k = 1; k <= 4; ++k) {
                st.ELEMENT_NODES(k, e) = corners[k - 1];
                st.NODE_ELEMENT(corners[k - 1]) = e;
                st.NODE_OBJECT(corners[k - 1]) = object;
            }
            st.ELEMENT_NODES(5, e) = object;
        }
    st.OBJECT_COUNT = std::max(st.OBJECT_COUNT, object);
    st.OBJECT_KIND(object) = kind;
}

void add_tool(double y0, double y1, double profile_y) {
    const int t = ++st.TOOL_COUNT;
    const double x[4] = {-1.0, 8.0, 8.0, -1.0}, y[4] = {y0, y0, y1, y1};
    for (int k = 1; k <= 4; ++k) {
        st.TOOL_CONTOUR_X(k, t) = x[k - 1];
        st.TOOL_CONTOUR_Y(k, t) = y[k - 1];
    }
    st.TOOL_POINT_COUNT(t) = 4;
    st.TOOL_LOADING(t) = 2;
    st.TOOL_PROFILE_COUNT(t) = 1;
    st.TOOL_PROFILES(3, 1, t) = profile_y;
}

const SolverState& stack(double gap) {
    static std::unique_ptr<SolverState> saved;
    if (saved) return *saved;
    clear_solver_state();
    st.CONTACT_TOLERANCE = 0.0005;
    st.SYMMETRY_LINES = 1;
    add_block(4.0, -5.0, 4.0, 40, 8, 1, 1);
    add_block(6.0, -1.0, 1.0, 60, 4, 2, 2);
    add_block(6.0, 0.0, 1.0, 60, 4, 3, 2);
    add_block(4.0, 1.0 + gap, 4.0, 40, 8, 4, 1);
    int32_t count = 0;
    CHAIN_BOUNDARY_EDGES(
        st.ELEMENT_COUNT,
        std::span<const int32_t>(st.ELEMENT_NODES.data(), 5 * std::size_t(st.ELEMENT_COUNT)), count,
        std::span<int32_t>(st.BOUNDARY_EDGES.data(), 3 * std::size_t(BOUNDARY_EDGE_CAPACITY)));
    st.BOUNDARY_EDGE_COUNT = count;
    for (int n = 1; n <= st.NODE_COUNT; ++n)
        st.CONTACT_CODES(1, n) = st.CONTACT_CODES(2, n) = -1;
    for (int i = 1; i <= count; ++i)
        st.CONTACT_CODES(1, st.BOUNDARY_EDGES(1, i)) = st.CONTACT_CODES(2, st.BOUNDARY_EDGES(1, i)) = 0;
    SET_SYMMETRY_CODES();
    add_tool(5.0 + gap, 6.0 + gap, -5.0);
    add_tool(-6.0, -5.0, 5.0);
    saved = std::make_unique<SolverState>(st);
    return *saved;
}

void BM_ClosingLoop(benchmark::State& state) {
    const SolverState& start = stack(1.0);
    const ClosingLoop loop = state.range(0) == 0 ? ClosingLoop::Stepwise : ClosingLoop::Jumping;
    for (auto _ : state) {
        state.PauseTiming();
        st = start;
        state.ResumeTiming();
        check_conduction_path(loop);
    }
    state.counters["gap_left_um"] = (st.NODE_COORDS(2, st.NODE_COUNT - 41 * 9 + 1) - 1.0) * 1000.0;
    state.counters["found"] = st.CONDUCTION_GROUP_FOUND(1) + st.CONDUCTION_GROUP_FOUND(2);
}

} // namespace

BENCHMARK(BM_ClosingLoop)->Arg(0)->Arg(1)->ArgName("stepwise0_jumping1")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
