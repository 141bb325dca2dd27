// Prescribed velocities of the nodes touching tools, their enforcement on the diagonal, the local
// frames of the nodes and the check of the skyline profile.
#include "forming/velocity_conditions.h"

#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

bool is_node(int n) {
    return n >= 1 && n <= st.NODE_COUNT;
}

// Heights the elements and the object contacts need; `height[k]` for equation k.
void required_heights(std::vector<int>& height) {
    height.assign(static_cast<std::size_t>(st.EQUATION_COUNT) + 1, 1);
    auto need = [&](int p, int q) {
        if (!is_node(p) || !is_node(q) || p == q) return;
        const int lo = std::min(p, q), hi = std::max(p, q);
        auto& h1 = height[static_cast<std::size_t>(2 * hi - 1)];
        auto& h2 = height[static_cast<std::size_t>(2 * hi)];
        h1 = std::max(h1, 2 * (hi - lo) + 1);
        h2 = std::max(h2, 2 * (hi - lo) + 2);
    };
    for (int n = 1; n <= st.NODE_COUNT; ++n)
        height[static_cast<std::size_t>(2 * n)] = 2; // the two equations of a node couple
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e)
        for (int i = 1; i <= 4; ++i)
            for (int j = i + 1; j <= 4; ++j)
                need(st.ELEMENT_NODES(i, e), st.ELEMENT_NODES(j, e));
    for (int n = 1; n <= st.NODE_COUNT; ++n) {
        const int code = st.CONTACT_CODES(2, n);
        if (code != 2 && code != 7) continue;
        const int a = st.CONTACT_PARTNER(1, n), b = st.CONTACT_PARTNER(2, n);
        need(n, a);
        need(n, b);
        need(a, b);
    }
}

} // namespace

void IMPOSE_VELOCITY_CONDITIONS() {
    for (int i = 1; i <= st.BOUNDARY_EDGE_COUNT; ++i) {
        const int n = st.BOUNDARY_EDGES(1, i);
        if (!is_node(n)) continue;
        const int t = st.CONTACT_TOOL(n);
        if (t <= 0 || t > st.TOOL_COUNT) continue;
        const int kind = st.TOOL_LOADING(t);
        if (kind == 6 || kind == 8 || kind == 9 || kind == 10) continue;
        if (st.CONTACT_CODES(1, n) == 1) st.NODE_VELOCITY(1, n) = 0.0;
        if (st.CONTACT_CODES(2, n) == 1) {
            st.NODE_VELOCITY(2, n) = 0.0;
            continue;
        }
        if (st.CONTACT_CODES(2, n) != 3) continue;
        const double a = st.CONTACT_ANGLE(n);
        const double tx = st.TOOL_VELOCITY(1, t), ty = st.TOOL_VELOCITY(2, t);
        const double along = tx * std::cos(a) + ty * std::sin(a);
        const double across = ty * std::cos(a) - tx * std::sin(a);
        st.NODE_VELOCITY(2, n) = across;
        st.CONTACT_SLIDING_VELOCITY(n) = st.NODE_VELOCITY(1, n) - along;
        if (st.CONTACT_CODES(1, n) == 1) continue;
        if (kind == 7 && (st.CONTACT_SWITCH == 0 || st.CONTACT_SWITCH == 2)) {
            st.CONTACT_CODES(1, n) = 0;
        } else {
            st.CONTACT_CODES(1, n) = 3;
            st.NODE_VELOCITY(1, n) = along;
        }
    }
}

void APPLY_TOOL_CONTACT(const double* velocity, const int* codes, double* rhs, double* a, int equation_count,
                        const int* diag, int /*length*/, int method) {
    for (int i = 1; i <= equation_count; ++i) {
        const int code = codes[i - 1];
        if (code != 1 && code != 3) continue;
        double& d = a[diag[i] - 1];
        d = code == 1 ? d * 1e6 / 100.0 : d * 1e6;
        rhs[i - 1] = method != 0 ? 0.0 : velocity[i - 1] * d;
    }
    switch (st.CONTACT_MODE) {
    case 0:
        SLIDING_CONTACT(rhs, a, CONTACT_PENALTY);
        break;
    case 1:
        STICKING_CONTACT(rhs, a, CONTACT_PENALTY);
        break;
    case 2:
        SHEAR_FRICTION_CONTACT(rhs, a, CONTACT_PENALTY);
        break;
    case 3:
        ARCTAN_FRICTION_CONTACT(rhs, a, CONTACT_PENALTY);
        break;
    case 4:
        SWITCHED_CONTACT(rhs, a, CONTACT_PENALTY);
        break;
    default:
        break;
    }
}

void ROTATE_TO_LOCAL_FRAMES() {
    for (int n = 1; n <= st.NODE_COUNT; ++n) {
        const double a = st.CONTACT_ANGLE(n);
        if (a == 0.0) continue;
        const double f = st.NODE_VELOCITY(1, n), s = st.NODE_VELOCITY(2, n);
        st.NODE_VELOCITY(1, n) = f * std::cos(a) + s * std::sin(a);
        st.NODE_VELOCITY(2, n) = s * std::cos(a) - f * std::sin(a);
    }
}

void ROTATE_TO_GLOBAL_FRAMES() {
    for (int n = 1; n <= st.NODE_COUNT; ++n) {
        const double a = st.CONTACT_ANGLE(n);
        if (a == 0.0) continue;
        const double f = st.NODE_VELOCITY(1, n), s = st.NODE_VELOCITY(2, n);
        st.NODE_VELOCITY(1, n) = f * std::cos(a) - s * std::sin(a);
        st.NODE_VELOCITY(2, n) = f * std::sin(a) + s * std::cos(a);
    }
}

bool GROW_SKYLINE_COLUMNS(int p, int q, int r) {
    const auto& D = st.SKYLINE_DIAGONAL;
    auto covered = [&](int u, int w) {
        if (u == w) return true;
        const int lo = std::min(u, w), hi = std::max(u, w);
        return D(2 * hi - 1) - D(2 * hi - 2) >= 2 * (hi - lo) + 1 &&
               D(2 * hi) - D(2 * hi - 1) >= 2 * (hi - lo) + 2;
    };
    return covered(p, q) && covered(p, r) && covered(q, r);
}

bool ensure_skyline_profile() {
    std::vector<int> height;
    required_heights(height);
    auto& D = st.SKYLINE_DIAGONAL;
    bool covered = D(0) == 0;
    for (int k = 1; k <= st.EQUATION_COUNT && covered; ++k)
        covered = D(k) - D(k - 1) >= height[static_cast<std::size_t>(k)];
    if (covered) return false;
    // Each column keeps what it has where that is more: the contact update may have reached further.
    std::vector<int> keep(height.size(), 0);
    for (int k = 1; k <= st.EQUATION_COUNT; ++k)
        keep[static_cast<std::size_t>(k)] = std::clamp(D(k) - D(k - 1), 0, k);
    D(0) = 0;
    for (int k = 1; k <= st.EQUATION_COUNT; ++k)
        D(k) = D(k - 1) + std::max(height[static_cast<std::size_t>(k)], keep[static_cast<std::size_t>(k)]);
    st.SKYLINE_LENGTH = D(st.EQUATION_COUNT);
    st.SKYLINE_RUNNING_LENGTH = st.SKYLINE_LENGTH;
    ++st.PROFILE_REBUILDS;
    return true;
}

} // namespace kv::forming
