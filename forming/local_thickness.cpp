// Local thickness of every element: the sum of the signed distances of its centre from the boundary
// sides of its own object that a vertical line through the centre crosses. The boundary sides are
// found through a table of directed sides and the crossing sides through a sweep in x, so the cost
// grows with the element count times the sides crossed, not with its square; the sums keep the order
// of the boundary chain.
#include "forming/load_solver_model.h"
#include "forming/solver_state.h"
#include "geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

struct Side {
    int first = 0;
    int second = 0;
};

std::int64_t side_key(int object, int first, int second) {
    const std::int64_t span = NODE_CAPACITY + 1;
    return (static_cast<std::int64_t>(object) * span + first) * span + second;
}

// Boundary sides of each object, in element and side order: sides that no element of the same object
// has the other way round.
std::vector<std::vector<Side>> boundary_sides(int objects) {
    std::unordered_set<std::int64_t> sides;
    sides.reserve(static_cast<std::size_t>(4 * st.ELEMENT_COUNT));
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e)
        for (int k = 1; k <= 4; ++k)
            sides.insert(
                side_key(st.ELEMENT_NODES(5, e), st.ELEMENT_NODES(k, e), st.ELEMENT_NODES(k % 4 + 1, e)));
    std::vector<std::vector<Side>> listed(static_cast<std::size_t>(objects) + 1);
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        const int o = st.ELEMENT_NODES(5, e);
        if (o < 1 || o > objects) continue;
        for (int k = 1; k <= 4; ++k) {
            const int a = st.ELEMENT_NODES(k, e), b = st.ELEMENT_NODES(k % 4 + 1, e);
            if (!sides.contains(side_key(o, b, a))) listed[static_cast<std::size_t>(o)].push_back({a, b});
        }
    }
    return listed;
}

// The chain of one object's sides: each loop followed from side to side until it closes, then a new
// loop from the first side whose first node no chain entry ends in. A position for which no side
// qualifies ends the chain.
std::vector<Side> chain_sides(const std::vector<Side>& E) {
    const int n = static_cast<int>(E.size());
    std::vector<Side> C;
    if (n == 0) return C;
    C.reserve(E.size());
    // Successor search: the first side from position 2 on that starts at a node.
    std::unordered_map<int, int> starting;
    for (int i = n; i >= 2; --i)
        starting[E[static_cast<std::size_t>(i - 1)].first] = i;
    // Nodes that some chain entry ends in, and the new-loop cursor (a side once passed over stays so).
    std::vector<char> ends(static_cast<std::size_t>(NODE_CAPACITY) + 1, 0);
    int cursor = 1;
    // Within the current loop: the first position at which each node stands as first or second node.
    std::unordered_map<int, int> first_at, second_at;
    bool closed = false;
    const auto add = [&](const Side& s) {
        C.push_back(s);
        const int q = static_cast<int>(C.size());
        ends[static_cast<std::size_t>(s.second)] = 1;
        // A pair two or more positions apart that joins first node to second node closes the loop.
        const auto a = second_at.find(s.first);
        const auto b = first_at.find(s.second);
        if ((a != second_at.end() && a->second <= q - 2) || (b != first_at.end() && b->second <= q - 2))
            closed = true;
        first_at.emplace(s.first, q);
        second_at.emplace(s.second, q);
    };
    add(E[0]);
    for (int p = 2; p <= n; ++p) {
        if (!closed) {
            const auto next = starting.find(C.back().second);
            if (next != starting.end()) {
                add(E[static_cast<std::size_t>(next->second - 1)]);
                continue;
            }
        }
        while (cursor <= n && ends[static_cast<std::size_t>(E[static_cast<std::size_t>(cursor - 1)].first)])
            ++cursor;
        if (cursor > n) break;
        first_at.clear();
        second_at.clear();
        closed = false;
        add(E[static_cast<std::size_t>(cursor - 1)]);
    }
    return C;
}

double node_x(int n) {
    return st.NODE_COORDS(1, n);
}
double node_y(int n) {
    return st.NODE_COORDS(2, n);
}

// Adds the crossing distances of one object's chain to the thickness of each of its elements.
void add_thickness(const std::vector<Side>& chain, const std::vector<int>& elements) {
    struct Centre {
        double x, y;
        int element;
    };
    std::vector<Centre> centres;
    for (int e : elements) {
        double xc = 0.0, yc = 0.0;
        for (int k = 1; k <= 4; ++k) {
            xc += node_x(st.ELEMENT_NODES(k, e));
            yc += node_y(st.ELEMENT_NODES(k, e));
        }
        xc /= 4.0;
        yc /= 4.0;
        if (std::isfinite(xc)) centres.push_back({xc, yc, e});
    }
    std::sort(centres.begin(), centres.end(), [](const Centre& a, const Centre& b) { return a.x < b.x; });
    // Chain positions by the lower x of their side.
    std::vector<int> by_low;
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
        const double xa = node_x(chain[static_cast<std::size_t>(i)].first);
        const double xb = node_x(chain[static_cast<std::size_t>(i)].second);
        if (std::isfinite(xa) && std::isfinite(xb) && std::fabs(xa - xb) >= 1e-6) by_low.push_back(i);
    }
    const auto low = [&](int i) {
        return std::min(node_x(chain[static_cast<std::size_t>(i)].first),
                        node_x(chain[static_cast<std::size_t>(i)].second));
    };
    const auto high = [&](int i) {
        return std::max(node_x(chain[static_cast<std::size_t>(i)].first),
                        node_x(chain[static_cast<std::size_t>(i)].second));
    };
    std::stable_sort(by_low.begin(), by_low.end(), [&](int a, int b) { return low(a) < low(b); });
    std::set<int> active; // chain positions whose x range may hold the centre, in chain order
    std::size_t next = 0;
    for (const Centre& c : centres) {
        while (next < by_low.size() && low(by_low[next]) < c.x)
            active.insert(by_low[next++]);
        double sum = 0.0;
        for (auto it = active.begin(); it != active.end();) {
            const int i = *it;
            if (high(i) <= c.x) {
                it = active.erase(it);
                continue;
            }
            ++it;
            const Side& s = chain[static_cast<std::size_t>(i)];
            const double xa = node_x(s.first), ya = node_y(s.first);
            const double xb = node_x(s.second), yb = node_y(s.second);
            if ((c.x - xa) * (c.x - xb) < 0.0) {
                double d = 0.0;
                GET_LINE_DISTANCE(c.x, c.y, xa, ya, xb, yb, d);
                sum += d;
            }
        }
        st.ELEMENT_LOCAL_THICKNESS(c.element) = sum;
    }
}

} // namespace

void COMPUTE_LOCAL_THICKNESS() {
    st.ELEMENT_LOCAL_THICKNESS.fill(0.0);
    const int objects = std::clamp(st.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    const std::vector<std::vector<Side>> sides = boundary_sides(objects);
    std::vector<std::vector<int>> elements(static_cast<std::size_t>(objects) + 1);
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        const int o = st.ELEMENT_NODES(5, e);
        if (o >= 1 && o <= objects) elements[static_cast<std::size_t>(o)].push_back(e);
    }
    for (int o = 1; o <= objects; ++o)
        add_thickness(chain_sides(sides[static_cast<std::size_t>(o)]), elements[static_cast<std::size_t>(o)]);
}

} // namespace kv::forming
