// Pairs of boundary nodes and edges of different objects inside tools of loading kinds 6 and 7.
#include "forming/contact.h"
#include "forming/contact_chain.h"
#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

// The loading kind of tool t, 0 for no tool.
int tool_kind(int t) {
    const SolverState& s = SOLVER_STATE;
    return t >= 1 && t <= s.TOOL_COUNT ? s.TOOL_LOADING(t) : 0;
}

bool is_marker_code(int code) {
    return code >= 6 && code <= 10;
}

// The first candidate edge of another object inside gap tool t that node n (first node of edge i) can be
// held against; returns when n is paired.
void pair_with_gap_edge(const BoundaryChain& chain, int i, int t) {
    SolverState& s = SOLVER_STATE;
    const double T = s.CONTACT_TOLERANCE;
    const int n = chain.first(i), q = chain.second(i), p = chain.predecessor(i), E = chain.element(i);
    const int o = element_object(E);
    const bool on_axis = code1(n) == 1;
    double best = 1e15;
    for (int m = 1; m <= chain.count(); ++m) {
        const int c = chain.first(m), d = chain.second(m), E2 = chain.element(m);
        if ((code1(c) == 1 && code1(d) == 1) || element_object(E2) == o || c == n || d == n || E2 == E)
            continue;
        const int tc = s.CONTACT_TOOL(c), td = s.CONTACT_TOOL(d);
        if (!((tc == 0 && td == t) || (tc == t && (td == 0 || td == t)))) continue;
        if (!passes_angle_screen(on_axis, p, q, chain.predecessor(m), c, d, chain.successor(m))) continue;
        best = std::min(std::fabs(node_line_distance(n, c, d)), best);
        const double reach = 1.5 * node_distance(c, d) + best;
        const double to_c = node_distance(n, c), to_d = node_distance(n, d);
        if ((to_c <= reach || to_d <= reach) && projection_product(n, c, d) <= 0.0 && to_c > 3.0 * T &&
            to_d > 3.0 * T) {
            s.CONTACT_CODES(2, n) = 7;
            s.CONTACT_PARTNER(1, n) = c;
            s.CONTACT_PARTNER(2, n) = d;
            return;
        }
    }
}

} // namespace

void PAIR_GAP_TOOL_NODES() {
    const SolverState& s = SOLVER_STATE;
    const BoundaryChain chain;
    for (int i = 1; i <= chain.count(); ++i) {
        const int n = chain.first(i);
        if (!is_node(n) || is_marker_code(code2(n))) continue;
        const int t = s.CONTACT_TOOL(n);
        if (tool_kind(t) != 7) continue;
        pair_with_gap_edge(chain, i, t);
    }
}

void PAIR_SHARED_TOOL_NODES() {
    SolverState& s = SOLVER_STATE;
    const BoundaryChain chain;
    const int count = chain.count();
    // The edges with both nodes marked by one kind-6 tool, in stored order, by tool.
    std::vector<std::vector<int>> inside(static_cast<std::size_t>(TOOL_CAPACITY) + 1);
    for (int m = 1; m <= count; ++m) {
        const int c = chain.first(m), d = chain.second(m);
        if (!is_node(c) || !is_node(d) || (code1(c) == 1 && code1(d) == 1)) continue;
        const int t = s.CONTACT_TOOL(c);
        if (t == s.CONTACT_TOOL(d) && tool_kind(t) == 6) inside[static_cast<std::size_t>(t)].push_back(m);
    }
    for (int i = 1; i <= count; ++i) {
        const int a = chain.first(i), b = chain.second(i), E = chain.element(i);
        if (!is_node(a) || !is_node(b) || is_marker_code(code2(a))) continue;
        // The edge stored before this one must belong to the same object.
        const int before = i == 1 ? count : i - 1;
        const int pa = chain.first(before);
        const int o = element_object(E);
        if (element_object(chain.element(before)) != o) continue;
        const int t = s.CONTACT_TOOL(a);
        if (t <= 0 || s.CONTACT_TOOL(b) <= 0 || tool_kind(t) != 6 || tool_kind(s.CONTACT_TOOL(b)) != 6)
            continue;
        const std::vector<int>& edges = inside[static_cast<std::size_t>(t)];
        for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
            const int m = *it;
            const int c = chain.first(m), d = chain.second(m), E2 = chain.element(m);
            if (element_object(E2) == o || E2 == E) continue;
            if (c == a || c == b || c == pa || d == a || d == b || d == pa) continue;
            s.CONTACT_CODES(2, a) = 6;
            s.CONTACT_PARTNER(1, a) = c;
            s.CONTACT_PARTNER(2, a) = d;
            break;
        }
    }
    for (int i = 1; i <= count; ++i) {
        const int a = chain.first(i);
        if (is_node(a) && tool_kind(s.CONTACT_TOOL(a)) == 6 && code2(a) == 3) release_object_contact(a);
    }
}

} // namespace kv::forming
