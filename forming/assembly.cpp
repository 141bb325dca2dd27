#include "forming/assembly.h"

#include "forming/element.h"
#include "forming/solver_state.h"

#include <cmath>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

} // namespace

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
        ElementMatrix K;
        ElementVector r;
        element_contribution(e, xy, v, element_temperature(e), K, r, long_limit);

        // Internal nodal forces in the global frame: the element's share of the residual under
        // Newton-Raphson, the secant matrix times the velocities under direct iteration.
        for (int i = 0; i < 8; ++i) {
            double force = -r[i];
            if (!newton) {
                force = 0.0;
                for (int j = 0; j < 8; ++j)
                    force += K[i][j] * v[j];
            }
            st.NODE_FORCE(i % 2 + 1, nodes[i / 2]) += force;
        }

        ROTATE_ELEMENT_SYSTEM(r, K, angles);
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
        for (int i = 0; i < 8; ++i)
            equation[i] = 2 * nodes[i / 2] - 1 + i % 2;
        for (int i = 0; i < 8; ++i) {
            const int I = equation[i];
            for (int j = 0; j < 8; ++j) {
                const int G = equation[j];
                if (G <= I) a[diag[I] - (I - G) - 1] += K[j][i];
            }
            rhs[I - 1] += r[i];
        }
    }
}

} // namespace kv::forming
