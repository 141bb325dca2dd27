#include "forming/tool_forces.h"

#include "forming/solver_state.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

double triangle_area(int p, int q, int r) {
    const double ax = st.NODE_COORDS(1, q) - st.NODE_COORDS(1, p),
                 ay = st.NODE_COORDS(2, q) - st.NODE_COORDS(2, p);
    const double bx = st.NODE_COORDS(1, r) - st.NODE_COORDS(1, p),
                 by = st.NODE_COORDS(2, r) - st.NODE_COORDS(2, p);
    return std::fabs(ax * by - ay * bx) / 2.0;
}

// The pressing tool's reaction in the press direction: its magnitude, at least 1e-6, with the sign of
// its schedule (positive for a schedule mean of 0).
void sign_press_reaction(int tool, int d) {
    if (tool < 1 || tool > TOOL_CAPACITY || d < 1 || d > 2) return;
    double& force = st.TOOL_REACTION_FORCE(d, tool);
    st.PRESS_LOAD(tool) = st.TOOL_PROFILE_MEAN(d, tool) < 0.0 ? -force : force;
    const double magnitude = std::fmax(std::fabs(force), 1e-6);
    force = st.TOOL_PROFILE_MEAN(d, tool) < 0.0 ? -magnitude : magnitude;
}

} // namespace

void NODAL_AVERAGE(const double* element_values, double* node_values) {
    const int N = st.NODE_COUNT;
    std::vector<double> W(static_cast<std::size_t>(N) + 1, 0.0), V(static_cast<std::size_t>(N) + 1, 0.0);
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        const int p1 = st.ELEMENT_NODES(1, e), p2 = st.ELEMENT_NODES(2, e);
        const int p3 = st.ELEMENT_NODES(3, e), p4 = st.ELEMENT_NODES(4, e);
        const double A = triangle_area(p1, p2, p3) + triangle_area(p1, p3, p4);
        for (int n : {p1, p2, p3, p4}) {
            if (n < 1 || n > N) continue;
            W[static_cast<std::size_t>(n)] += A / 4.0;
            V[static_cast<std::size_t>(n)] += A * element_values[e - 1] / 4.0;
        }
    }
    for (int n = 1; n <= N; ++n) {
        double w = W[static_cast<std::size_t>(n)];
        if (std::fabs(w) < 1e-10) w = 1e-10;
        node_values[n - 1] = V[static_cast<std::size_t>(n)] / w;
    }
}

void COMPUTE_TOOL_FORCES(int& status) {
    status = 1;
    const int N = st.NODE_COUNT, E = st.ELEMENT_COUNT;
    std::vector<double> element(static_cast<std::size_t>(E) + 1, 0.0);
    std::vector<double> sx(static_cast<std::size_t>(N) + 1, 0.0), sy(static_cast<std::size_t>(N) + 1, 0.0);
    for (int e = 1; e <= E; ++e)
        element[static_cast<std::size_t>(e) - 1] = st.ELEMENT_STRESS(1, e);
    NODAL_AVERAGE(element.data(), sx.data());
    for (int e = 1; e <= E; ++e)
        element[static_cast<std::size_t>(e) - 1] = st.ELEMENT_STRESS(2, e);
    NODAL_AVERAGE(element.data(), sy.data());
    st.TOOL_REACTION_FORCE.fill(0.0);
    for (int t = 1; t <= st.TOOL_COUNT; ++t) {
        const int kind = st.TOOL_LOADING(t);
        if (kind >= 7 && kind <= 10) continue;
        for (int i = 1; i <= st.BOUNDARY_EDGE_COUNT; ++i) {
            const int P = st.BOUNDARY_EDGES(1, i), Q = st.BOUNDARY_EDGES(2, i), e = st.BOUNDARY_EDGES(3, i);
            if (P < 1 || P > N || Q < 1 || Q > N) continue;
            if (st.CONTACT_TOOL(P) != t || st.CONTACT_TOOL(Q) != t) continue;
            const double xP = st.NODE_COORDS(1, P), xQ = st.NODE_COORDS(1, Q);
            const double L = std::hypot(xQ - xP, st.NODE_COORDS(2, Q) - st.NODE_COORDS(2, P));
            const double A =
                st.PROBLEM_TYPE == 0 ? st.ELEMENT_WIDTH(e) * L : std::numbers::pi * std::fabs(xP + xQ) * L;
            const std::size_t p = static_cast<std::size_t>(P) - 1, q = static_cast<std::size_t>(Q) - 1;
            st.TOOL_REACTION_FORCE(1, t) += A * (sx[p] + sx[q]) / 2.0;
            st.TOOL_REACTION_FORCE(2, t) += A * (sy[p] + sy[q]) / 2.0;
        }
    }
    sign_press_reaction(st.PRESS_TOOL, st.PRESS_DIRECTION);
    if (st.PRESS_TOOL_2 != 0) sign_press_reaction(st.PRESS_TOOL_2, st.PRESS_DIRECTION);
}

} // namespace kv::forming
