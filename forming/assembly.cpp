#include "forming/assembly.h"

#include "forming/element.h"
#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

// The entries of the upper triangle that one element adds into the store, in the order of the
// scatter (column i of the element system, then row j): the store position of each and the entry of
// K (8 j + i) it takes. A degenerate element with a repeated node has more than 36.
struct StorePositions {
    int count = 0;
    int position[64];
    unsigned char entry[64];
};

std::vector<StorePositions> kept_positions;
bool keeping_positions = false;

void element_equations(const int nodes[4], int equation[8]) {
    for (int i = 0; i < 8; ++i)
        equation[i] = 2 * nodes[i / 2] - 1 + i % 2;
}

void find_store_positions(const int equation[8], const int* diag, StorePositions& p) {
    p.count = 0;
    for (int i = 0; i < 8; ++i) {
        const int I = equation[i];
        for (int j = 0; j < 8; ++j) {
            const int G = equation[j];
            if (G > I) continue;
            p.position[p.count] = diag[I] - (I - G) - 1;
            p.entry[p.count] = static_cast<unsigned char>(8 * j + i);
            ++p.count;
        }
    }
}

// Whether the rotation of an element system can be left out. With every angle +-0, T^T K T and T^T r
// take each entry as x * 1 + y * (+-0) (twice for K); for finite y that is x but for the sign of a zero.
// The friction terms and the width only add to and scale the entries, and the scatter adds them into
// the store and the right-hand side, whose entries start at +0 and so are never -0 (a sum of doubles is
// -0 only when both terms are): x + (+0) and x + (-0) are then the same, and the store and the
// right-hand side come out bit for bit as with the rotation. A non-finite entry is rotated, since
// (+-0) * inf is not a number.
bool rotation_left_out(const double angles[4], const ElementMatrix& K, const ElementVector& r) {
    if (angles[0] != 0.0 || angles[1] != 0.0 || angles[2] != 0.0 || angles[3] != 0.0) return false;
    bool finite = true;
    for (int i = 0; i < 8; ++i) {
        finite &= std::isfinite(r[i]);
        for (int j = 0; j < 8; ++j)
            finite &= std::isfinite(K[i][j]);
    }
    return finite;
}

} // namespace

void keep_store_positions() {
    const int count = std::max(st.ELEMENT_COUNT, 0);
    kept_positions.resize(static_cast<std::size_t>(count));
    const int* diag = st.SKYLINE_DIAGONAL.data();
    for (int e = 1; e <= count; ++e) {
        int nodes[4], equation[8];
        for (int k = 0; k < 4; ++k)
            nodes[k] = st.ELEMENT_NODES(k + 1, e);
        element_equations(nodes, equation);
        find_store_positions(equation, diag, kept_positions[static_cast<std::size_t>(e - 1)]);
    }
    keeping_positions = true;
}

void drop_store_positions() {
    keeping_positions = false;
}

void ROTATE_ELEMENT_SYSTEM(ElementVector& r, ElementMatrix& K, const double angles[4]) {
    // cos(+-0) is 1 and sin(+-0) is +-0 exactly: a node off the tools needs neither.
    double c[4], s[4];
    for (int a = 0; a < 4; ++a) {
        const bool straight = angles[a] == 0.0;
        c[a] = straight ? 1.0 : std::cos(angles[a]);
        s[a] = straight ? angles[a] : std::sin(angles[a]);
    }
    // r := T^T r.
    for (int a = 0; a < 4; ++a) {
        const double f = r[2 * a], g = r[2 * a + 1];
        r[2 * a] = c[a] * f + s[a] * g;
        r[2 * a + 1] = -s[a] * f + c[a] * g;
    }
    // K := T^T K (rows), then K T (columns).
    for (int a = 0; a < 4; ++a)
        for (int j = 0; j < 8; ++j) {
            const double f = K[2 * a][j], g = K[2 * a + 1][j];
            K[2 * a][j] = c[a] * f + s[a] * g;
            K[2 * a + 1][j] = -s[a] * f + c[a] * g;
        }
    for (int a = 0; a < 4; ++a)
        for (int i = 0; i < 8; ++i) {
            const double f = K[i][2 * a], g = K[i][2 * a + 1];
            K[i][2 * a] = c[a] * f + s[a] * g;
            K[i][2 * a + 1] = -s[a] * f + c[a] * g;
        }
}

bool tool_friction_active() {
    double largest = 0.0;
    for (int t = 1; t <= TOOL_CAPACITY; ++t)
        largest = std::fmax(largest, st.TOOL_FRICTION_VALUE(t));
    return largest > 0.0001;
}

void ASSEMBLE_STIFFNESS(double* rhs, double* a, int& status, int& long_limit) {
    status = 1;
    const bool newton = st.ITERATION_METHOD != 0;
    const bool friction = tool_friction_active();
    const int* diag = st.SKYLINE_DIAGONAL.data();
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        st.CURRENT_MATERIAL = element_material(e);
        int nodes[4];
        double xy[8], v[8], angles[4];
        for (int k = 0; k < 4; ++k) {
            const int n = st.ELEMENT_NODES(k + 1, e);
            nodes[k] = n;
            xy[2 * k] = st.NODE_COORDS(1, n);
            xy[2 * k + 1] = st.NODE_COORDS(2, n);
            angles[k] = st.CONTACT_ANGLE(n);
            const double f = st.NODE_VELOCITY(1, n), g = st.NODE_VELOCITY(2, n);
            if (angles[k] != 0.0) {
                const double c = std::cos(angles[k]), s = std::sin(angles[k]);
                v[2 * k] = c * f - s * g;
                v[2 * k + 1] = s * f + c * g;
            } else {
                v[2 * k] = f;
                v[2 * k + 1] = g;
            }
        }
        // The store entries the element adds into, asked for before its matrix is formed so that they
        // are near by the time of the scatter.
        const bool kept = keeping_positions && e <= static_cast<int>(kept_positions.size());
        const StorePositions* p = kept ? &kept_positions[static_cast<std::size_t>(e - 1)] : nullptr;
        if (kept)
            for (int q = 0; q < p->count; ++q)
                __builtin_prefetch(a + p->position[q], 1);
        ElementMatrix K;
        ElementVector r;
        element_contribution(e, xy, v, element_temperature(e), K, r, long_limit);

        // Internal nodal forces in the global frame: the element's share of the residual under
        // Newton-Raphson, the secant matrix times the velocities under direct iteration.
        for (int i = 0; i < 8; ++i) {
            double force = -r[i];
            if (!newton)
                for (int j = 0; j < 8; ++j)
                    force += K[i][j] * v[j];
            st.NODE_FORCE(i % 2 + 1, nodes[i / 2]) += force;
        }

        if (!rotation_left_out(angles, K, r)) ROTATE_ELEMENT_SYSTEM(r, K, angles);
        if (friction) add_side_friction(e, nodes, xy, K, r);
        if (st.PROBLEM_TYPE == 0) {
            const double width = std::fabs(st.ELEMENT_WIDTH(e));
            for (int i = 0; i < 8; ++i) {
                r[i] *= width;
                for (int j = 0; j < 8; ++j)
                    K[i][j] *= width;
            }
        }

        int equation[8];
        element_equations(nodes, equation);
        StorePositions found;
        if (!kept) {
            find_store_positions(equation, diag, found);
            p = &found;
        }
        // The entries of each store position in the order of the elements, as the store takes them.
        const double* k = &K[0][0];
        for (int q = 0; q < p->count; ++q)
            a[p->position[q]] += k[p->entry[q]];
        for (int i = 0; i < 8; ++i)
            rhs[equation[i] - 1] += r[i];
    }
}

} // namespace kv::forming
